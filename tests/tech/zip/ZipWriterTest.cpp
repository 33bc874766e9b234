// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes the writer puts into an archive, checked record by record with
// plain offsets, and the writer's limits and calling order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZipTestUtil.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/zip/ZipReader.h"
#include "tech/zip/ZipWriter.h"

using namespace ziptest;

namespace {

// Checks the writer from the outside: fields are read back at fixed offsets and compared with
// values worked out from the members, not with what TZipReader says. ExpectFields does this for
// one record at a time, given where the record starts. Other tests log the order of the writes, or
// use a stream without content to reach the 2 GiB limit. The writer expects an empty output, then
// begin, data and end for each member, and one Finish.
struct Field {
  size_t offset;
  int width;
  uint32_t value;
  const char* what;
};

void ExpectFields(const std::string& archive, size_t base, const std::vector<Field>& fields) {
  for (const Field& f : fields)
    EXPECT_EQ(Get(archive, base + f.offset, f.width), f.value) << f.what << " at " << base;
}

// Logs where each write of the writer lands.
class TRecordingStream : public TFastMemoryStream {
public:
  struct Write {
    int64_t position;
    int32_t count;
  };
  std::vector<Write> writes;
  // The position is noted before the write is passed on, because the write moves it.
  int32_t Write(const void* buffer, int32_t count) override {
    writes.push_back({Position(), count});
    return TFastMemoryStream::Write(buffer, count);
  }
};

} // namespace

// Walks the local headers and the directory side by side, with local and central pointing at the
// records of member i. Both advance by the lengths just checked, so a wrong length would also
// throw off the records after it.
TEST(ZipWriter, WritesTheHeadersOfEveryKindOfMember) {
  const std::vector<Member> members = {
      {"styles/a.xsl", SampleText(100000, 1), Kind::Deflated},
      {Ansi("images/Картинка.png"), SampleText(3000, 2), Kind::Stored},
      {"images/1.dat", SampleText(5000, 3), Kind::Raw},
      {"empty-stored", "", Kind::Stored},
      {"empty-deflated", "", Kind::Deflated},
  };
  const std::string archive = WriteArchive(members);

  size_t local = 0;
  const size_t directory = Get(archive, EndRecordOffset(archive) + 16, 4);
  size_t central = directory;
  for (size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    SCOPED_TRACE(m.name);
    const uint32_t method = m.kind == Kind::Stored ? 0 : 8;
    const size_t dataStart = local + 30 + m.name.size();
    // Taken from the archive, not computed, and then tested in other ways: the slice must inflate
    // to the member's data, the directory must hold the same number, and the members must end
    // exactly where the directory starts.
    const uint32_t compressed = Get(archive, local + 18, 4);
    const std::string data = archive.substr(dataStart, compressed);
    EXPECT_EQ(m.kind == Kind::Stored ? data : RawInflate(data), m.data);
    if (m.kind == Kind::Raw) {
      EXPECT_EQ(data, RawDeflate(m.data));
    }
    const auto size = static_cast<uint32_t>(m.data.size());
    const auto nameLength = static_cast<uint32_t>(m.name.size());
    ExpectFields(archive, local,
                 {{0, 4, 0x04034B50, "signature"},
                  {4, 2, 20, "version needed"},
                  {6, 2, 0, "flags"},
                  {8, 2, method, "method"},
                  {10, 2, 0, "time"},
                  {12, 2, 0x2821, "date"},
                  {14, 4, Crc(m.data), "crc"},
                  {22, 4, size, "uncompressed size"},
                  {26, 2, nameLength, "name length"},
                  {28, 2, 0, "extra length"}});
    EXPECT_EQ(archive.substr(local + 30, m.name.size()), m.name);
    ExpectFields(archive, central,
                 {{0, 4, 0x02014B50, "signature"},
                  {4, 2, 20, "made by"},
                  {6, 2, 20, "needed"},
                  {8, 2, 0, "flags"},
                  {10, 2, method, "method"},
                  {12, 2, 0, "time"},
                  {14, 2, 0x2821, "date"},
                  {16, 4, Crc(m.data), "crc"},
                  {20, 4, compressed, "compressed size"},
                  {24, 4, size, "uncompressed size"},
                  {28, 2, nameLength, "name length"},
                  {30, 2, 0, "extra length"},
                  {32, 2, 0, "comment length"},
                  {34, 2, 0, "disk"},
                  {36, 2, 0, "internal"},
                  {38, 4, 0x20, "external"},
                  {42, 4, static_cast<uint32_t>(local), "offset"}});
    EXPECT_EQ(archive.substr(central + 46, m.name.size()), m.name);
    local = dataStart + compressed;
    central += 46 + m.name.size();
  }
  EXPECT_EQ(local, directory); // the members follow one another without gaps
  EXPECT_EQ(central, EndRecordOffset(archive));
  ExpectFields(archive, EndRecordOffset(archive),
               {{0, 4, 0x06054B50, "signature"},
                {4, 2, 0, "disk"},
                {6, 2, 0, "directory disk"},
                {8, 2, 5, "records here"},
                {10, 2, 5, "records"},
                {12, 4, static_cast<uint32_t>(central - directory), "directory size"},
                {16, 4, static_cast<uint32_t>(directory), "directory offset"},
                {20, 2, 0, "comment length"}});
  // A deflated member of no bytes is the two-byte empty deflate stream.
  const size_t last = LocalHeaderOffset(archive, 4);
  // The name "empty-deflated" is 14 bytes long. The expected string is given its length because it
  // contains a NUL.
  EXPECT_EQ(archive.substr(last + 30 + 14, 2), std::string("\x03\x00", 2));
}

// The reader does not use the counts, so it reads such archives whole.
TEST(ZipWriter, CountsOfTheEndRecordWrapAt65536) {
  TFastMemoryStream out;
  TZipWriter writer(&out);
  for (int i = 0; i < 65537; ++i) {
    writer.BeginEntry("", true);
    writer.EndEntry();
  }
  writer.Finish();
  const std::string archive = out.ToString();
  EXPECT_EQ(Get(archive, EndRecordOffset(archive) + 8, 2), 1u);
  EXPECT_EQ(Get(archive, EndRecordOffset(archive) + 10, 2), 1u);
  EXPECT_EQ(Get(archive, EndRecordOffset(archive) + 12, 4), 65537u * 46);
  TFastStringStream in(archive);
  TZipReader reader(&in);
  EXPECT_EQ(reader.EntryCount(), 65537);
}

// Sizes and CRCs are known after the data, so Finish goes back to fill in the headers. Counted
// from the end, write i must be the 30-byte header of member i: the very last is member 0 at
// position 0. This leaves the output's position near the start, not at its end.
TEST(ZipWriter, CompletesTheLocalHeadersLastFromLastToFirst) {
  TRecordingStream out;
  TZipWriter writer(&out);
  for (const char* name : {"a", "bb", "ccc"}) {
    writer.BeginEntry(name, false);
    writer.EntryStream()->WriteBytes(SampleText(1000, 7));
    writer.EndEntry();
  }
  writer.Finish();
  const std::string archive = out.ToString();
  ASSERT_GE(out.writes.size(), 3u);
  const size_t n = out.writes.size();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out.writes[n - 1 - i].position, static_cast<int64_t>(LocalHeaderOffset(archive, i)));
    EXPECT_EQ(out.writes[n - 1 - i].count, 30);
  }
  EXPECT_EQ(out.writes[n - 1].position, 0);
  EXPECT_NE(out.Position(), out.Size());
  // Every local header equals its central record in the fields they share.
  for (int i = 0; i < 3; ++i) {
    const size_t l = LocalHeaderOffset(archive, i), c = CentralRecordOffset(archive, i);
    // The 26 bytes from the version needed to the extra length are laid out alike in both records.
    // They start two bytes later in the directory record, which has the made-by version in front.
    EXPECT_EQ(archive.substr(l + 4, 26), archive.substr(c + 6, 26)) << i;
  }
}

// The name length is a 16-bit field, so 65535 is the longest that fits. A refused name leaves no
// member open and writes nothing: the next one begins at offset 0, where its length is read back.
TEST(ZipWriter, NameLengthLimit) {
  TFastMemoryStream out;
  TZipWriter writer(&out);
  EXPECT_TAVO_ERROR(writer.BeginEntry(std::string(65536, 'n'), false), "File name is too long.");
  EXPECT_TAVO_ERROR(writer.BeginRawEntry(std::string(70000, 'n'), 0, 0), "File name is too long.");
  writer.BeginEntry(std::string(65535, 'n'), true);
  writer.EndEntry();
  writer.Finish();
  EXPECT_EQ(Get(out.ToString(), 26, 2), 65535u);
}

TEST(ZipWriter, RefusesPositionsAndSizesBeyond2GiB) {
  constexpr int64_t kMax = 0x7FFFFFFF;
  // The second row misses by one byte: from kMax - 31, the 30-byte header and the two-byte name
  // end at kMax + 1. The position and the name are known at the start and fail there; the data's
  // end and the uncompressed size are refused by EndEntry.
  struct Case {
    const char* what;
    int64_t startAt;      // where the output already is when the member begins
    int64_t rawSize;      // given uncompressed size
    int64_t bytesWritten; // how far the caller moves the output inside the member
    bool failsAtBegin;
  } cases[] = {
      {"member begins beyond the limit", kMax + 1, 0, 0, true},
      {"name ends beyond the limit", kMax - 31, 0, 0, true},
      {"data end beyond the limit", 0, 10, kMax, false},
      {"uncompressed size beyond the limit", 0, kMax + 1, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSparseStream out;
    TZipWriter writer(&out);
    out.SetPosition(c.startAt);
    if (c.failsAtBegin) {
      EXPECT_TAVO_ERROR(writer.BeginRawEntry("xx", c.rawSize, 0), "File is too big.");
      continue;
    }
    writer.BeginRawEntry("xx", c.rawSize, 0);
    // The stream of a raw member may be sought, so a jump forward passes for gigabytes of written
    // data.
    writer.EntryStream()->Seek(c.bytesWritten, SeekOrigin::Current);
    EXPECT_TAVO_ERROR(writer.EndEntry(), "File is too big.");
  }
  // Up to the limit itself everything is accepted.
  TSparseStream out;
  TZipWriter writer(&out);
  writer.BeginRawEntry("xx", kMax, 0);
  // header and name 32, directory record 48, end record 22: the archive ends at the limit.
  writer.EntryStream()->Seek(kMax - 32 - 48 - 22, SeekOrigin::Current);
  writer.EndEntry();
  writer.Finish();
  EXPECT_EQ(out.Size(), kMax);
}

// Misuse is reported as a programming error and does not spoil the writer: after the refused calls
// "a" can still be begun, ended and finished. Nothing may follow Finish, not even a second one.
TEST(ZipWriter, CallingOrderIsChecked) {
  {
    TFastMemoryStream out;
    out.WriteBytes("x");
    EXPECT_PROGRAMMING_ERROR(TZipWriter writer(&out));
  }
  TFastMemoryStream out;
  TZipWriter writer(&out);
  EXPECT_PROGRAMMING_ERROR(writer.EntryStream());
  EXPECT_PROGRAMMING_ERROR(writer.EndEntry());
  EXPECT_PROGRAMMING_ERROR(writer.BeginRawEntry("x", -1, 0));
  writer.BeginEntry("a", false);
  EXPECT_PROGRAMMING_ERROR(writer.BeginEntry("b", false));
  EXPECT_PROGRAMMING_ERROR(writer.BeginRawEntry("b", 0, 0));
  EXPECT_PROGRAMMING_ERROR(writer.Finish());
  // The stream of an ordinary member counts; it cannot be read or sought.
  char c;
  EXPECT_PROGRAMMING_ERROR(writer.EntryStream()->Read(&c, 1));
  EXPECT_PROGRAMMING_ERROR(writer.EntryStream()->Seek(0, SeekOrigin::Beginning));
  writer.EndEntry();
  writer.Finish();
  EXPECT_PROGRAMMING_ERROR(writer.BeginEntry("c", true));
  EXPECT_PROGRAMMING_ERROR(writer.Finish());
}
