// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of an HTML page come from a test archive, that is from outside.
// The first byte of an input chooses what the rest becomes: the archive itself;
// the bytes of a member "images/1.png", so that the picture decoder and the
// flattening onto white get the input; or a member name (up to the first line
// feed) with its data. Data errors are expected. A fault is a crash, a hang, an
// overlarge allocation, a programming error, or any file written elsewhere
// than directly inside the pictures' folder under a name MakeValidFileName
// keeps. The rest of the input is also checked as a stylesheet parameter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "mod/tavoHtmlExport/PictureExtraction.h"
#include "mod/tavoHtmlExport/XsltProcessor.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/zip/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

AnsiString Archive(std::string_view name, std::string_view data) {
  TFastMemoryStream output;
  TZipWriter writer(&output);
  writer.BeginEntry("test.xml", false);
  writer.EntryStream()->WriteBytes("<tavoTest/>");
  writer.EndEntry();
  writer.BeginEntry(name, name.size() % 2 == 0);
  writer.EntryStream()->WriteBytes(data);
  writer.EndEntry();
  writer.Finish();
  return output.ToString();
}

// Pictures are written with a sync each; memory-backed storage keeps the run fast.
const fs::path& Root() {
  // Never destroyed, so that the handler removing the folder at exit can use it.
  static const fs::path* root = [] {
    // Qt reports every refused picture; the refusals are expected here.
    ::setenv("QT_LOGGING_RULES", "qt.gui.imageio=false", 0);
    std::string pattern =
        (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()).string() +
        "/tavo-fuzz-htmlpictures-XXXXXX";
    if (!::mkdtemp(pattern.data()))
      std::abort();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Root(), ignored);
    });
    return new fs::path(pattern);
  }();
  return *root;
}

void CheckWritten(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(Root())) {
    if (entry.path() == folder)
      continue;
    // Names on disk are UTF-8; the rule is about program text.
    const AnsiString name = PathToAnsi(entry.path().filename());
    if (entry.path().parent_path() != folder || !entry.is_regular_file() ||
        MakeValidFileName(name) != name)
      __builtin_trap();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const fs::path folder = Root() / "t_files";
  try {
    AnsiString archive;
    switch (data[0] % 3) {
    case 0:
      archive = AnsiString(rest);
      break;
    case 1:
      archive = Archive("images/1.png", rest);
      break;
    default: {
      const size_t feed = rest.find('\n');
      const std::string_view name = rest.substr(0, std::min<size_t>(feed, 200));
      archive =
          Archive("images/" + std::string(name),
                  feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1));
    }
    }
    TFastStringStream input(archive);
    ExtractPictures(input, folder);
  } catch (const ETavoError&) {
  }
  CheckWritten(folder);
  std::error_code ignored;
  fs::remove_all(folder, ignored);

  try {
    BuildXsltParameters({"p=" + AnsiString(rest.substr(0, 300))});
  } catch (const ETavoError&) {
  }
  return 0;
}
