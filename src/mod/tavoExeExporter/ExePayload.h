// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file of an exported test: the player program, then the payload, found
// from the end of the file (little-endian numbers):
//
//   0          P  the player program, byte for byte
//   P         16  the marker (ExePayloadMarker)
//   P + 16     C  the payload as a zlib stream (deflate level 9, 32 KiB window)
//   P + 16 + C 4  signed 32-bit L = 16 + C
//   P + 20 + C 20 RIPEMD-160 of every byte before it
//
// The payload itself: the test's title as a length-prefixed string (at most
// 200 characters), then the test and the profile, each as a signed 32-bit byte
// count followed by its object data block (compact).
//
// The reader is what a player runs on its own file, so it treats the file as
// outside data: every length is checked against the bytes really there, the
// digest is checked before anything is inflated, and the inflated payload may
// not grow past MaxPayloadSize.
#include <cstdint>
#include <memory>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"

class TStream;
class TFastMemoryStream;
class TtvTest;
class TtvTestProfile;

// A file whose layout or payload does not hold together: "Файл с тестом
// повреждён или записан не полностью.".
class EDamagedExeFile : public ETavoError {
public:
  EDamagedExeFile();
};

namespace ExePayload {

constexpr int32_t MarkerSize = 16;
constexpr int32_t DigestSize = 20;
constexpr int32_t TitleLimit = 200;
// A test with thousands of questions and pictures stays far below this.
constexpr int64_t MaxPayloadSize = int64_t(256) << 20;

// The 16 marker bytes.
std::string_view Marker();

// The payload before compression: the title shortened to TitleLimit, the test
// and the profile.
void Build(std::string_view title, const TtvTest& test, const TtvTestProfile& profile,
           TFastMemoryStream& payload);

// The compressed payload of a whole file, after checking the digest, L and the
// marker. Fails with EDamagedExeFile.
AnsiString ReadCompressed(TStream& file);
// Inflates a zlib stream that must end exactly with the given bytes and give
// at most `limit` bytes. Fails with EDamagedExeFile.
void Inflate(std::string_view compressed, TFastMemoryStream& payload,
             int64_t limit = MaxPayloadSize);

struct TContent {
  AnsiString Title;
  std::unique_ptr<TtvTest> Test;
  std::unique_ptr<TtvTestProfile> Profile;

  TContent();
  TContent(TContent&&) noexcept;
  ~TContent();
};

// Reads an inflated payload from its start to its end. A layout that does not
// fit fails with EDamagedExeFile; the errors of loading the objects (the Bag
// format's data errors) pass unchanged.
TContent Parse(TStream& payload);
// ReadCompressed, Inflate and Parse.
TContent Read(TStream& file);

} // namespace ExePayload
