// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an archive: open it, list the members, read every member
// to its end both ordinarily and raw. Data errors are expected; a crash, a
// hang, an overlarge allocation or a programming error is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/zip/MemberName.h"
#include "tech/zip/ZipReader.h"

namespace {

void Drain(TStream* stream) {
  char block[8192];
  while (stream->Read(block, sizeof block) > 0) {
  }
}

// A member whose reading fails is still closed, so the next one can be opened.
void ReadMember(TZipReader& reader, const AnsiString& name, bool raw) {
  bool open = false;
  try {
    int32_t size = 0;
    uint32_t crc = 0;
    if (raw) {
      open = reader.OpenRawEntry(name, size, crc);
      if (!open)
        return;
    } else {
      reader.OpenEntry(name);
      open = true;
    }
    Drain(reader.EntryStream());
  } catch (const ETavoError&) {
  }
  if (!open)
    return;
  try {
    reader.CloseEntry();
  } catch (const ETavoError&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFastStringStream in(AnsiString(reinterpret_cast<const char*>(data), size));
  try {
    TZipReader reader(&in);
    for (int i = 0; i < reader.EntryCount(); ++i) {
      const AnsiString name = reader.EntryName(i);
      IsSafeMemberName(name);
      ReadMember(reader, name, false);
      ReadMember(reader, name, true);
    }
  } catch (const ETavoError&) {
  }
  return 0;
}
