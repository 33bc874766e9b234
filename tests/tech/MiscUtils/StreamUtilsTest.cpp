// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "TestSupport.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/InputStream.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {
// Checks the stream helpers: budgeted reading, length-prefixed strings, copying, and streams over
// real files. Input is mostly built as raw bytes, with Le32 writing the 32-bit little-endian
// length or number that the readers take apart again. Bad input has to raise an error with an
// exact message, so the texts here are part of what is tested. The memory cases share nothing; the
// file case works step by step on one file in a temporary folder, where each step relies on the
// contents the one before left.
std::string Le32(int32_t v) {
  // The unsigned copy gives a negative number its two's complement bytes: -2 becomes FE FF FF FF.
  const auto u = static_cast<uint32_t>(v);
  return std::string{char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}

// A stream that cannot tell its size and hands out at most 3 bytes per read.
class TDribbleStream : public TStream {
public:
  explicit TDribbleStream(std::string data) : data_(std::move(data)) {}
  // Returns the least of the asked count, 3 and what is left, so 0 means the end. A reader that
  // takes a short read for the end would stop after 3 bytes.
  int32_t Read(void* buffer, int32_t count) override {
    const auto n = std::min<size_t>({size_t(count), size_t(3), data_.size() - at_});
    std::memcpy(buffer, data_.data() + at_, n);
    at_ += n;
    return int32_t(n);
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  // Raises an error instead of returning a position, so a helper that seeks on this stream to
  // learn its size fails the test.
  int64_t Seek(int64_t, SeekOrigin) override { TV_PROGRAMMING_ERROR("no seek"); }

private:
  std::string data_;
  size_t at_ = 0;
};
} // namespace

TEST(InputStream, ReadsWithinItsBudget) {
  TFastStringStream source(Le32(-2) + Le32(3) + "abc" + "xyz");
  // The source holds 14 bytes but the budget is 13, so the final "z" stays out of reach. The
  // number takes 4 bytes and the string 4 + 3, which leaves 2.
  TInputStream in(source, 13);
  EXPECT_EQ(in.ReadInt32(), -2);
  EXPECT_EQ(in.ReadString(), "abc");
  EXPECT_EQ(in.Left(), 2);
  EXPECT_TAVO_ERROR(in.ReadBytes(3), "Insufficient data: 3 byte(s) needed, 2 available.");
  // The refused read of 3 bytes must not use up the budget or move the source, or "xy" would no
  // longer be here.
  EXPECT_EQ(in.ReadBytes(2), "xy");
  EXPECT_TAVO_ERROR(in.ReadInt32(), "Insufficient data: 4 byte(s) needed, 0 available.");
}

TEST(InputStream, RejectsBadStringLengthsBeforeReading) {
  struct Case {
    std::string data;
    const char* message;
  };
  const Case cases[] = {
      {Le32(-1), "Invalid string size: -1."},
      {Le32(0x7FFFFFFF) + "ab", "Insufficient data: 2147483647 byte(s) needed, 2 available."},
  };
  for (const auto& c : cases) {
    TFastStringStream source(c.data);
    // The budget is the whole source. In the second case 6 bytes less the 4 of the length leave
    // the 2 that the message names.
    TInputStream in(source, source.Size());
    EXPECT_TAVO_ERROR(in.ReadString(), c.message);
  }
}

TEST(StreamUtils, CopyAndReadRestStartAtThePosition) {
  std::string data(10000, '\0');
  // The byte pattern repeats only after 256 bytes, so a copy that starts at a wrong nearby offset
  // does not compare equal.
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = char(i * 7);
  TFastStringStream source(data);
  source.SetPosition(123);
  TFastMemoryStream target;
  // Copying starts at the current position, not at the beginning, and returns the bytes moved,
  // here 9877. The source is then at its end, so a second copy moves 0.
  EXPECT_EQ(CopyStream(source, target), 10000 - 123);
  EXPECT_EQ(target.ToString(), data.substr(123));
  EXPECT_EQ(CopyStream(source, target), 0);
  source.SetPosition(9990);
  EXPECT_EQ(ReadRestAsString(source), data.substr(9990));
  EXPECT_EQ(ReadRestAsString(source), "");
  TDribbleStream dribble(data);
  EXPECT_EQ(ReadStreamAsString(dribble), data);
}

TEST(StreamUtils, LengthStringsRoundTripAndBoundsAreChecked) {
  TFastMemoryStream s;
  WriteLengthString(s, "");
  WriteLengthString(s, "abc");
  EXPECT_EQ(s.ToString(), Le32(0) + Le32(3) + "abc");
  s.SetPosition(0);
  // The limit is inclusive: an empty string passes a limit of 0, and 3 bytes pass a limit of 3.
  EXPECT_EQ(ReadBoundedString(s, 0), "");
  EXPECT_EQ(ReadBoundedString(s, 3), "abc");

  struct Case {
    std::string data;
    int32_t limit;
    const char* message;
  };
  // In the last case the 2 bytes are too few even for the 4-byte length.
  const Case cases[] = {
      {Le32(4) + "abcd", 3, "String size 4 is out of range 0...3."},
      {Le32(-5), 100, "String size -5 is out of range 0...100."},
      // A length within the limit but beyond the data: the read fails, and
      // memory is not taken for the whole claimed length up front.
      {Le32(0x7FFFFFF0) + "ab", 0x7FFFFFFF, "Stream read error"},
      {"ab", 10, "Stream read error"},
  };
  for (const auto& c : cases) {
    TFastStringStream source(c.data);
    EXPECT_TAVO_ERROR(ReadBoundedString(source, c.limit), c.message);
  }
}

TEST(FileStream, CreatesWritesSeeksAndReopens) {
  TempDir dir;
  const std::string name = dir.File("a.bin");
  {
    TFileStream f(name, FileOpenMode::Create);
    f.WriteBytes("hello world");
    EXPECT_EQ(f.Size(), 11);
    f.Seek(6, SeekOrigin::Beginning);
    f.WriteBytes("WORLD");
    f.SetSize(8);
    // The second write ended at 11; cutting the file to 8 has to pull the position back to the new
    // end.
    EXPECT_EQ(f.Position(), 8);
    f.Sync();
    f.Close();
    EXPECT_FALSE(f.IsOpen());
  }
  EXPECT_EQ(ReadFileBytes(name), "hello WO");
  {
    TFileStream f(name, FileOpenMode::Read);
    EXPECT_EQ(ReadRestAsString(f), "hello WO");
    EXPECT_TAVO_ERROR(f.WriteBytes("x"),
                      "Ошибка записи в файл \"" + name + "\": файл не открыт для этой операции.");
  }
  {
    // Create on an existing file empties it.
    TFileStream f(name, FileOpenMode::Create);
    EXPECT_EQ(f.Size(), 0);
  }
  // A folder opens like a file; it is refused at once, not at the first read.
  // A FIFO would block the opener until someone writes; it and a device are
  // refused without waiting.
  const std::string fifo = dir.File("x.qz2");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The message depends on the mode as well as the cause: Create reports that the file could not
  // be created, the other modes that it could not be opened.
  const struct {
    std::string name;
    FileOpenMode mode;
    std::string message;
  } failures[] = {
      {dir.File("none"), FileOpenMode::Read,
       "Не удалось открыть файл \"" + dir.File("none") + "\": нет такого файла или папки."},
      {dir.Path(), FileOpenMode::Read,
       "Не удалось открыть файл \"" + dir.Path() + "\": это папка."},
      {dir.Path(), FileOpenMode::ReadWrite,
       "Не удалось открыть файл \"" + dir.Path() + "\": это папка."},
      {fifo, FileOpenMode::Read, "Не удалось открыть файл \"" + fifo + "\": это не обычный файл."},
      {fifo, FileOpenMode::ReadWrite,
       "Не удалось открыть файл \"" + fifo + "\": это не обычный файл."},
      {"/dev/null", FileOpenMode::Read,
       "Не удалось открыть файл \"/dev/null\": это не обычный файл."},
      {dir.File("no/such"), FileOpenMode::Create,
       "Не удалось создать файл \"" + dir.File("no/such") + "\": нет такого файла или папки."},
  };
  for (const auto& c : failures)
    EXPECT_TAVO_ERROR(TFileStream(c.name, c.mode), c.message);
}
