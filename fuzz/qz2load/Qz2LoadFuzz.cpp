// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a test file: an input that starts like a ZIP archive is
// opened as it is; anything else becomes the "test.xml" of an archive that
// also holds a few pictures, so that the fuzzer works on the document rather
// than on the container. Data errors are expected; a crash, a hang, an
// overlarge allocation or a programming error is a fault. A document that
// opens must also save, and what it saves must open and save again to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "mod/qz2/qz2_Export.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/zip/ZipWriter.h"

namespace {

AnsiString WrapXml(std::string_view xml) {
  TFastMemoryStream output;
  TZipWriter writer(&output);
  struct TMember {
    const char* Name;
    bool Stored;
    std::string_view Data;
  } members[] = {
      {"images/1.png", true, "png"},
      {"images/2.jpg", false, "jpeg"},
      {"images/3.png", true, "png"},
      {"images/1.dat", false, "{\\rtf1 deflated}"},
      {"images/2.dat", true, "{\\rtf1 stored}"},
      {"test.xml", false, xml},
  };
  for (const TMember& member : members) {
    writer.BeginEntry(member.Name, member.Stored);
    writer.EntryStream()->WriteBytes(member.Data);
    writer.EndEntry();
  }
  writer.Finish();
  return output.ToString();
}

AnsiString Save(const TtvTestDocument& document) {
  TFastMemoryStream output;
  SaveTestDocument(document, output, 0);
  return output.ToString();
}

std::unique_ptr<TtvTestDocument> Load(const AnsiString& archive) {
  TFastStringStream input(archive);
  return LoadTestDocumentFromStream(input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoStartup_RegisterScripts();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  AnsiString archive = bytes.starts_with("PK") ? AnsiString(bytes) : WrapXml(bytes);
  std::unique_ptr<TtvTestDocument> document;
  try {
    document = Load(archive);
  } catch (const ETavoError&) {
    return 0;
  }
  AnsiString first;
  try {
    first = Save(*document);
  } catch (const ETavoError& e) {
    // Only the writer's own frames may reach the stack guard where the
    // reader's did not.
    if (e.Message() != Ansi("Превышена допустимая глубина вложенности."))
      __builtin_trap();
    return 0;
  }
  if (Save(*Load(first)) != first)
    __builtin_trap();
  return 0;
}
