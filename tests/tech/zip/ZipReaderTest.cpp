// SPDX-License-Identifier: GPL-3.0-or-later
// Reading archives: round trips, lookups, raw members, and every way a damaged
// archive is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZipTestUtil.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/zip/ZipReader.h"
#include "tech/zip/ZipWriter.h"

using namespace ziptest;

namespace {

// Builds archives in memory with WriteArchive, damages copies of them at computed offsets with
// Put, and checks what TZipReader makes of the result. The stages of refusal are kept apart: a bad
// directory fails the constructor, a bad member header fails the opening, and bad data fail while
// reading or in CloseEntry. A member has to be closed before the next is opened. Each stream is
// declared before its reader, which reads from it, and so outlives it.
const char kDamaged[] = "Файл поврежден или имеет неизвестный формат.";

// Holds each byte value once, NUL and 0xFF included, so data treated as text or cut at a NUL would
// show.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i)
    s += static_cast<char>(i);
  return s;
}

// The position in this list is also the entry index in the archive; the tests rely on that when
// they pair EntryName(i) or a record offset with SampleMembers()[i].
const std::vector<Member>& SampleMembers() {
  static const std::vector<Member> members = {
      {"styles/qz2html.xsl", SampleText(70000, 1), Kind::Deflated},
      {"images/1.png", AllBytes() + SampleText(9000, 2), Kind::Stored},
      {"images/1.dat", SampleText(300000, 3), Kind::Raw},
      {Ansi("images/Рисунок.jpg"), "", Kind::Stored},
      {"empty", "", Kind::Deflated},
      // Inflates from a few bytes; zlib still holds output when it has them all.
      {"images/blank.png", std::string(4096, '\0'), Kind::Deflated},
      {"test.xml", SampleText(5000, 4), Kind::Deflated},
  };
  return members;
}

// An archive with one member, and the offsets of its records.
struct OneMember {
  std::string archive;
  size_t local, central, end;
  // archive is declared before the offsets, so it is ready when the body looks them up. The
  // offsets stay right after Put, which never changes the length.
  explicit OneMember(const Member& m) : archive(WriteArchive({m})) {
    local = LocalHeaderOffset(archive, 0);
    central = CentralRecordOffset(archive, 0);
    end = EndRecordOffset(archive);
  }
};

} // namespace

TEST(ZipReader, ReadsBackEveryKindOfMember) {
  const std::string archive = WriteArchive(SampleMembers());
  TFastStringStream in(archive);
  TZipReader reader(&in);
  ASSERT_EQ(reader.EntryCount(), static_cast<int>(SampleMembers().size()));
  for (size_t i = 0; i < SampleMembers().size(); ++i) {
    const Member& m = SampleMembers()[i];
    SCOPED_TRACE(m.name);
    EXPECT_EQ(reader.EntryName(static_cast<int>(i)), m.name);
    EXPECT_EQ(ReadMember(reader, m.name), m.data);
  }
  // In any order, and again.
  for (size_t i = SampleMembers().size(); i-- > 0;)
    EXPECT_EQ(ReadMember(reader, SampleMembers()[i].name), SampleMembers()[i].data);
}

// OpenRawEntry hands out the size and CRC from the directory and a stream over the bytes as they
// lie in the archive. For a stored member it returns false and leaves nothing open, so that branch
// skips CloseEntry.
TEST(ZipReader, RawMembersGiveTheirCompressedBytesUnchecked) {
  const std::string archive = WriteArchive(SampleMembers());
  TFastStringStream in(archive);
  TZipReader reader(&in);
  for (size_t i = 0; i < SampleMembers().size(); ++i) {
    const Member& m = SampleMembers()[i];
    SCOPED_TRACE(m.name);
    int32_t size = -1;
    uint32_t crc = 1;
    if (m.kind == Kind::Stored) {
      EXPECT_FALSE(reader.OpenRawEntry(m.name, size, crc));
      EXPECT_PROGRAMMING_ERROR(reader.EntryStream()); // nothing is open
      continue;
    }
    ASSERT_TRUE(reader.OpenRawEntry(m.name, size, crc));
    EXPECT_EQ(size, static_cast<int32_t>(m.data.size()));
    EXPECT_EQ(crc, Crc(m.data));
    const size_t local = LocalHeaderOffset(archive, static_cast<int>(i));
    const size_t compressed = Get(archive, local + 18, 4);
    // Ten bytes longer than the member, so a stream that ran on into what follows would deliver
    // too much and fail the comparison below.
    std::string got(compressed + 10, '\0');
    got.resize(static_cast<size_t>(
        reader.EntryStream()->Read(got.data(), static_cast<int32_t>(got.size()))));
    EXPECT_EQ(got, archive.substr(local + 30 + m.name.size(), compressed));
    EXPECT_EQ(RawInflate(got), m.data);
    reader.CloseEntry();
  }
  // A raw member entered with a wrong CRC is still read raw without complaint.
  const std::string wrong = WriteArchive({{"x", "abc", Kind::Deflated}});
  std::string patched = wrong;
  // Offset 16 of the directory record is the CRC. The reader must report 12345 as it stands and
  // must not compare it with the data on closing.
  Put(patched, CentralRecordOffset(patched, 0) + 16, 4, 12345);
  TFastStringStream in2(patched);
  TZipReader reader2(&in2);
  int32_t size;
  uint32_t crc;
  ASSERT_TRUE(reader2.OpenRawEntry("x", size, crc));
  EXPECT_EQ(crc, 12345u);
  reader2.CloseEntry();
}

// One reader serves the whole table, because each lookup depends on those before. The search
// starts at the entry found last, that entry included: after "b" at 2, "test.xml" meets 3 before
// 0, and asking again gives 3 again. A failed lookup does not move the start, so the last row
// still gives 3.
TEST(ZipReader, LooksNamesUpIgnoringCaseFromWhereTheLastLookupEnded) {
  const std::string archive = WriteArchive(
      {{"Test.XML", "1"}, {Ansi("Картинки/Ёж.PNG"), "2"}, {"b", "3"}, {"TEST.xml", "4"}});
  TFastStringStream in(archive);
  TZipReader reader(&in);
  struct Case {
    std::string name;
    int index;
  } cases[] = {{"test.xml", 0}, {Ansi("картинки/ёж.png"), 1},
               {"B", 2},        {"test.xml", 3}, // found after "b", so the later twin
               {"Test.xml", 3}, {"test.xm", -1},
               {"", -1},        {"test.xml", 3}};
  for (const Case& c : cases)
    EXPECT_EQ(reader.IndexOfEntry(c.name), c.index) << c.name;
  // The last hit was 3, so reaching "B" at 2 takes a wrap past the end. From there "tEST.xML"
  // meets 3 first and reads "4", not the "1" at 0.
  EXPECT_EQ(ReadMember(reader, "B"), "3");
  EXPECT_EQ(ReadMember(reader, "tEST.xML"), "4");
  EXPECT_TAVO_ERROR(reader.OpenEntry("test.xm"), "Файл \"test.xm\" не найден.");
  int32_t size;
  uint32_t crc;
  EXPECT_TAVO_ERROR(reader.OpenRawEntry(Ansi("нет"), size, crc), "Файл \"нет\" не найден.");
}

TEST(ZipReader, AnArchiveOfOnlyAnEndRecordHasNoMembers) {
  const std::string archive = WriteArchive({});
  ASSERT_EQ(archive.size(), 22u);
  TFastStringStream in(archive);
  TZipReader reader(&in);
  EXPECT_EQ(reader.EntryCount(), 0);
  EXPECT_EQ(reader.IndexOfEntry("test.xml"), -1);
  EXPECT_TAVO_ERROR(reader.OpenEntry("test.xml"), "Файл \"test.xml\" не найден.");
  EXPECT_PROGRAMMING_ERROR(reader.EntryName(0));
}

// Each edit breaks one rule of the end record or the directory, and the constructor itself must
// refuse the archive. The offsets come from the intact archive and hold in the copies, as no edit
// moves bytes before using one.
TEST(ZipReader, RefusesDamagedOrUnsupportedDirectories) {
  const std::string good = WriteArchive({{"a.txt", "alpha", Kind::Stored}, {"b.txt", "beta"}});
  const size_t end = EndRecordOffset(good);
  const size_t c0 = CentralRecordOffset(good, 0), c1 = CentralRecordOffset(good, 1);
  const uint32_t directorySize = Get(good, end + 12, 4);
  using Edit = std::function<void(std::string&)>;
  struct Case {
    const char* what;
    Edit edit;
  } cases[] = {
      {"shorter than an end record", [](std::string& a) { a = a.substr(a.size() - 21); }},
      {"empty", [](std::string& a) { a.clear(); }},
      {"no end record at the end", [](std::string& a) { a += '\0'; }},
      {"an archive comment",
       [&](std::string& a) {
         // Length and comment agree here, so the zip format would allow this archive; the reader
         // accepts no comment at all.
         Put(a, end + 20, 2, 3);
         a += "abc";
       }},
      {"comment length without comment", [&](std::string& a) { Put(a, end + 20, 2, 1); }},
      {"end record signature", [&](std::string& a) { a[end + 3] = 7; }},
      {"second disk", [&](std::string& a) { Put(a, end + 4, 2, 1); }},
      {"directory on another disk", [&](std::string& a) { Put(a, end + 6, 2, 1); }},
      {"record counts differ", [&](std::string& a) { Put(a, end + 8, 2, 1); }},
      {"directory beyond the end record",
       [&](std::string& a) { Put(a, end + 12, 4, directorySize + 1); }},
      {"directory offset past the end", [&](std::string& a) { Put(a, end + 16, 4, 0xFFFFFFF0); }},
      {"directory size overflows", [&](std::string& a) { Put(a, end + 12, 4, 0xFFFFFFFF); }},
      {"directory shorter than a record",
       [&](std::string& a) { Put(a, end + 12, 4, directorySize - 1); }},
      {"directory record signature", [&](std::string& a) { a[c1] = 'X'; }},
      {"name beyond the directory", [&](std::string& a) { Put(a, c1 + 28, 2, 100); }},
      {"extra field beyond the directory", [&](std::string& a) { Put(a, c1 + 30, 2, 100); }},
      {"comment beyond the directory", [&](std::string& a) { Put(a, c0 + 32, 2, 60000); }},
      {"two records on one member",
       [&](std::string& a) { Put(a, c1 + 42, 4, Get(a, c0 + 42, 4)); }},
      {"member data reach into the next member",
       [&](std::string& a) { Put(a, c0 + 20, 4, Get(a, c0 + 20, 4) + 25); }},
      {"member data reach into the directory",
       [&](std::string& a) { Put(a, c1 + 20, 4, Get(a, c1 + 20, 4) + 20); }},
      {"member offset past the directory", [&](std::string& a) { Put(a, c1 + 42, 4, 0x7FFFFFF0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string archive = good;
    c.edit(archive);
    TFastStringStream in(archive);
    EXPECT_TAVO_ERROR(TZipReader reader(&in), kDamaged);
  }
  // An archive longer than 2^31-1 bytes.
  TSparseStream huge;
  // One byte over the limit, 2147483648. The sum is done in 64 bits because it would overflow an
  // int.
  huge.SetSize(int64_t(0x7FFFFFFF) + 1);
  EXPECT_TAVO_ERROR(TZipReader reader(&huge), kDamaged);
}

// The constructor must accept these archives; the error has to come from opening the member. Both
// ways of opening use the same reader, which also shows that a failed open leaves nothing open,
// since the second call would then be a programming error.
TEST(ZipReader, RefusesMembersWithBadHeadersWhenTheyAreOpened) {
  const Member member{"m.txt", SampleText(2000, 5), Kind::Deflated};
  const OneMember one(member);
  using Edit = std::function<void(std::string&)>;
  struct Case {
    const char* what;
    Edit edit;
  } cases[] = {
      {"method 12", [&](std::string& a) { Put(a, one.central + 10, 2, 12); }},
      {"method 9", [&](std::string& a) { Put(a, one.central + 10, 2, 9); }},
      {"disk number start", [&](std::string& a) { Put(a, one.central + 34, 2, 1); }},
      {"local signature", [&](std::string& a) { a[one.local + 2] = 9; }},
      {"local name beyond the member", [&](std::string& a) { Put(a, one.local + 26, 2, 0xFFFF); }},
      {"local extra field shifts the data past the member",
       [&](std::string& a) { Put(a, one.local + 28, 2, 1); }},
      {"uncompressed size beyond 2^31-1",
       [&](std::string& a) { Put(a, one.central + 24, 4, 0x80000000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string archive = one.archive;
    c.edit(archive);
    TFastStringStream in(archive);
    TZipReader reader(&in);
    EXPECT_TAVO_ERROR(reader.OpenEntry("m.txt"), kDamaged);
    int32_t size;
    uint32_t crc;
    EXPECT_TAVO_ERROR(reader.OpenRawEntry("m.txt", size, crc), kDamaged);
  }
  // The local header's own sizes, CRC, flags and versions are not used.
  std::string archive = one.archive;
  // Each write covers four bytes, so offsets 4 and 6 together overwrite bytes 4 to 9, the local
  // method included. The name and extra lengths at 26 and 28 are left alone, because the reader
  // needs them to find the data.
  for (size_t offset : {4, 6, 14, 18, 22})
    Put(archive, one.local + offset, 4, 0xDEADBEEF);
  TFastStringStream in(archive);
  TZipReader reader(&in);
  EXPECT_EQ(ReadMember(reader, "m.txt"), member.data);
}

// Flips one bit in each of the 600 bytes in turn. CRC-32 catches any single changed bit, and as
// one byte is read before CloseEntry, the close has to run through the rest to notice damage
// further on.
TEST(ZipReader, ClosingChecksTheCrcOverTheWholeMember) {
  const Member member{"s", SampleText(600, 6), Kind::Stored};
  const OneMember one(member);
  const size_t data = one.local + 30 + 1;
  for (size_t i = 0; i < member.data.size(); ++i) {
    std::string archive = one.archive;
    archive[data + i] ^= 0x20;
    TFastStringStream in(archive);
    TZipReader reader(&in);
    // Opened as "S", yet the message below says "s": it quotes the name recorded in the archive.
    reader.OpenEntry("S");
    char c;
    ASSERT_EQ(reader.EntryStream()->Read(&c, 1), 1);
    EXPECT_TAVO_ERROR(reader.CloseEntry(), "Файл \"s\" поврежден (ошибка CRC).");
    // The member is closed all the same and can be opened again.
    EXPECT_PROGRAMMING_ERROR(reader.CloseEntry());
    reader.OpenEntry("s");
    EXPECT_TAVO_ERROR(reader.CloseEntry(), "Файл \"s\" поврежден (ошибка CRC).");
    if (HasFailure())
      break;
  }
  // The same for a deflated member whose recorded CRC is wrong, opened and
  // closed without reading anything.
  OneMember deflated({"d", SampleText(100000, 7), Kind::Deflated});
  Put(deflated.archive, deflated.central + 16, 4, Crc(SampleText(100000, 7)) ^ 1);
  TFastStringStream in(deflated.archive);
  TZipReader reader(&in);
  reader.OpenEntry("d");
  EXPECT_TAVO_ERROR(reader.CloseEntry(), "Файл \"d\" поврежден (ошибка CRC).");
}

// Deflate data cannot be entered in the middle, so a forward seek has to inflate the bytes it
// passes. They still count for the CRC: after two seeks and a short read the position is 30005 of
// 50000, and the final CloseEntry must not complain.
TEST(ZipReader, SkippingThroughAMemberStillCountsItsCrc) {
  const Member member{"d", SampleText(50000, 8), Kind::Deflated};
  const OneMember one(member);
  TFastStringStream in(one.archive);
  TZipReader reader(&in);
  reader.OpenEntry("d");
  TStream* s = reader.EntryStream();
  EXPECT_EQ(s->Seek(10000, SeekOrigin::Current), 10000);
  EXPECT_EQ(s->Seek(30000, SeekOrigin::Beginning), 30000);
  char block[5];
  s->ReadBuffer(block, 5);
  EXPECT_EQ(std::string(block, 5), member.data.substr(30000, 5));
  // This would go back from 30005; a member's stream moves forward and cannot be written or
  // resized.
  EXPECT_PROGRAMMING_ERROR(s->Seek(0, SeekOrigin::Beginning));
  EXPECT_PROGRAMMING_ERROR(s->Write("x", 1));
  EXPECT_PROGRAMMING_ERROR(s->SetSize(0));
  reader.CloseEntry();
}

TEST(ZipReader, SizesThatDisagreeWithTheDataAreCaught) {
  // A member whose data inflate far beyond its recorded size is cut at that
  // size: the reader never delivers more, and closing refuses the member even
  // though the recorded CRC matches what was delivered.
  const std::string bomb = std::string(4 << 20, '\0');
  struct Case {
    const char* what;
    std::string data;
    uint32_t declaredSize;
    bool deflated;
  } cases[] = {
      {"inflates past the recorded size", bomb, 1000, true},
      {"inflates to less than the recorded size", std::string(1000, 'a'), 2000, true},
      {"stored, more data than the recorded size", std::string(1000, 'b'), 999, false},
      {"stored, less data than the recorded size", std::string(1000, 'c'), 1001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneMember one({"m", c.data, c.deflated ? Kind::Deflated : Kind::Stored});
    // The data cut at the recorded size. substr stops at the end of the data, so 1000 bytes
    // recorded as 2000 give the full 1000.
    const std::string delivered = c.data.substr(0, c.declaredSize);
    Put(one.archive, one.central + 24, 4, c.declaredSize);
    // With the CRC made to fit the delivered bytes, the wrong size is what is left for CloseEntry
    // to object to.
    Put(one.archive, one.central + 16, 4, Crc(delivered));
    TFastStringStream in(one.archive);
    TZipReader reader(&in);
    reader.OpenEntry("m");
    std::string got(c.data.size() + 100, '\0');
    int32_t total = 0;
    for (int32_t n; (n = reader.EntryStream()->Read(got.data() + total, 4096)) > 0;)
      total += n;
    EXPECT_EQ(got.substr(0, static_cast<size_t>(total)), delivered);
    EXPECT_TAVO_ERROR(reader.CloseEntry(), "Файл \"m\" поврежден (ошибка CRC).");
  }
}

// OpenEntry counts a member's recorded size towards a total and refuses the member when that
// passes a limit set by the archive's size. The first block tests the total over several members,
// the table the limit itself.
TEST(ZipReader, WhatTheMembersInflateToTogetherIsBounded) {
  const char* const tooMuch = "Файл \"%s\" распаковывается в слишком большой объём данных.";
  auto tooMuchFor = [&](const char* name) {
    std::string message = tooMuch;
    message.replace(message.find("%s"), 2, name);
    return message;
  };
  {
    // Two members of zeros, 33 MiB each, in an archive of a few hundred
    // kilobytes: together beyond what a small archive may hold.
    const std::string zeros(33 << 20, '\0');
    const std::string archive =
        WriteArchive({{"a", zeros, Kind::Raw}, {"b", zeros, Kind::Raw}, {"c", "small", Kind::Raw}});
    // A hundred times 640 KiB is 62.5 MiB, still under the 64 MiB floor, so the floor applies here
    // and 33 + 33 = 66 MiB is too much.
    ASSERT_LT(archive.size(), 640u << 10);
    TFastStringStream in(archive);
    TZipReader reader(&in);
    reader.OpenEntry("a");
    reader.CloseEntry();
    EXPECT_TAVO_ERROR(reader.OpenEntry("b"), tooMuchFor("b"));
    // Refused before anything was inflated; the raw bytes are still there.
    int32_t size = 0;
    uint32_t crc = 0;
    EXPECT_TRUE(reader.OpenRawEntry("b", size, crc));
    reader.CloseEntry();
    // A member opened again does not count again.
    EXPECT_EQ(ReadMember(reader, "a"), zeros);
    // Had the refused "b" been counted, the total would stand at 66 MiB and even these five bytes
    // would be turned down.
    EXPECT_EQ(ReadMember(reader, "c"), "small");
  }
  // The recorded size is what counts: the floor for small archives, a
  // multiple of the size for larger ones, and a ceiling above all.
  const int64_t MiB = 1 << 20;
  // In figures: a tiny archive may declare 64 MiB and no more; about 1 MiB of archive allows 100
  // MiB but not 101; 11 MiB would give some 1100 MiB, but the ceiling of 1024 MiB comes first.
  struct Case {
    int64_t padding; // bytes of a stored member in front
    int64_t declared;
    bool opens;
  } cases[] = {
      {0, 64 * MiB, true},     {0, 64 * MiB + 1, false},     {MiB, 100 * MiB, true},
      {MiB, 101 * MiB, false}, {11 * MiB, 1024 * MiB, true}, {11 * MiB, 1024 * MiB + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.padding << " " << c.declared);
    std::string archive = WriteArchive({{"pad", std::string(size_t(c.padding), 'p'), Kind::Stored},
                                        {"m", "data", Kind::Deflated}});
    Put(archive, CentralRecordOffset(archive, 1) + 24, 4, uint32_t(c.declared));
    TFastStringStream in(archive);
    TZipReader reader(&in);
    if (c.opens) {
      reader.OpenEntry("m");
      // The recorded size is wrong, which only closing finds.
      EXPECT_TAVO_ERROR(reader.CloseEntry(), "Файл \"m\" поврежден (ошибка CRC).");
    } else {
      EXPECT_TAVO_ERROR(reader.OpenEntry("m"), tooMuchFor("m"));
    }
  }
}

// Both archives pass the constructor and OpenEntry, because the damage shows when the member is
// inflated. CloseEntry inflates the unread rest for the CRC, so it fails without a prior read. It
// closes the member even so; otherwise the second OpenEntry would be refused.
TEST(ZipReader, InvalidOrCutDeflateDataFail) {
  const Member member{"d", SampleText(40000, 9), Kind::Deflated};
  const OneMember one(member);
  const size_t data = one.local + 30 + 1;
  const uint32_t compressed = Get(one.archive, one.central + 20, 4);
  // Cut: the recorded compressed size ends the member inside the deflate stream.
  std::string cut = one.archive;
  // A smaller compressed size keeps the member inside its own space, so the directory checks still
  // pass.
  Put(cut, one.central + 20, 4, compressed / 2);
  std::string invalid = one.archive;
  invalid[data] = 0x07; // a final block of the reserved type
  for (const std::string& archive : {cut, invalid}) {
    TFastStringStream in(archive);
    TZipReader reader(&in);
    reader.OpenEntry("d");
    EXPECT_TAVO_ERROR(reader.CloseEntry(), "Decompression error.");
    // Reading fails the same way.
    reader.OpenEntry("d");
    std::string buffer(member.data.size(), '\0');
    EXPECT_TAVO_ERROR(
        reader.EntryStream()->ReadBuffer(buffer.data(), static_cast<int32_t>(buffer.size())),
        "Decompression error.");
  }
}

// Tries each length from 0 to one byte short of the whole. None of these pieces ends in a complete
// end record, so the constructor has to refuse them.
TEST(ZipReader, EveryTruncationOfAnArchiveIsRefused) {
  const std::string archive = WriteArchive(
      {{"a", SampleText(300, 10), Kind::Deflated}, {"b", SampleText(200, 11), Kind::Stored}});
  for (size_t length = 0; length < archive.size(); ++length) {
    TFastStringStream in(archive.substr(0, length));
    EXPECT_TAVO_ERROR(TZipReader reader(&in), kDamaged);
    if (HasFailure())
      break;
  }
}

// A wrong calling order is a programming error, not a damaged file. One member may be open at a
// time, and with two members the valid indexes are 0 and 1.
TEST(ZipReader, CallingOrderIsChecked) {
  const std::string archive = WriteArchive({{"a", "x"}, {"b", "y"}});
  TFastStringStream in(archive);
  TZipReader reader(&in);
  EXPECT_PROGRAMMING_ERROR(reader.EntryStream());
  EXPECT_PROGRAMMING_ERROR(reader.CloseEntry());
  EXPECT_PROGRAMMING_ERROR(reader.EntryName(2));
  EXPECT_PROGRAMMING_ERROR(reader.EntryName(-1));
  reader.OpenEntry("a");
  EXPECT_PROGRAMMING_ERROR(reader.OpenEntry("b"));
  int32_t size;
  uint32_t crc;
  EXPECT_PROGRAMMING_ERROR(reader.OpenRawEntry("b", size, crc));
  // Destroying a reader with a member open frees the member.
}
