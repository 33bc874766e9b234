// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>

#include "TestSupport.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {
constexpr int32_t kChunk = TFastMemoryStream::kChunkSize;

// The bytes run through 251 distinct values before repeating, so data shifted by fewer than 251
// places, lost or doubled fails the comparison. With seed 5 the first bytes are 5, 136 and 16 (267
// % 251).
std::string Pattern(size_t n, int seed = 0) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 131 + seed) % 251);
  return s;
}
} // namespace

TEST(FastMemoryStream, ChunkShapeFollowsSizeTrimAndRegrowth) {
  TFastMemoryStream s;
  EXPECT_EQ(s.ChunkCount(), 0);
  // Filling a chunk exactly must not open an empty second one; only the next byte does.
  s.WriteBytes(Pattern(kChunk));
  EXPECT_EQ(s.ChunkCount(), 1);
  EXPECT_EQ(s.LastChunkUsed(), kChunk);
  s.WriteBytes("x");
  EXPECT_EQ(s.ChunkCount(), 2);
  EXPECT_EQ(s.LastChunkUsed(), 1);
  EXPECT_EQ(s.LastChunkCapacity(), kChunk);
  s.Trim();
  EXPECT_EQ(s.LastChunkCapacity(), 1);
  // Two more bytes don't fit the trimmed capacity of 1, so the last chunk must return to full size
  // and keep its "x".
  s.WriteBytes("yz");
  EXPECT_EQ(s.ChunkCount(), 2);
  EXPECT_EQ(s.LastChunkCapacity(), kChunk);
  EXPECT_EQ(s.LastChunkUsed(), 3);
  EXPECT_EQ(s.Size(), kChunk + 3);
  EXPECT_EQ(s.ToString(), Pattern(kChunk) + "xyz");
}

TEST(FastMemoryStream, WritesAndReadsAcrossChunkBoundaries) {
  // Pieces of awkward sizes so that reads and writes straddle chunk edges.
  const std::string data = Pattern(3 * kChunk + 777, 5);
  // A piece of kChunk + 1 makes the first write cross an edge, and data.size() moves everything in
  // one call.
  for (size_t piece : {size_t(1), size_t(4093), size_t(kChunk + 1), data.size()}) {
    TFastMemoryStream s;
    for (size_t at = 0; at < data.size(); at += piece)
      s.WriteBytes(std::string_view(data).substr(at, piece));
    ASSERT_EQ(s.Size(), int64_t(data.size()));
    s.SetPosition(0);
    std::string back;
    std::string buffer(piece, '\0');
    for (;;) {
      const int32_t n = s.Read(buffer.data(), int32_t(piece));
      if (n == 0)
        break;
      // The last read usually returns less than a whole piece, so only the n bytes delivered
      // count; the rest of the buffer is left from the read before.
      back.append(buffer, 0, size_t(n));
    }
    EXPECT_EQ(back, data) << "piece " << piece;
  }
}

TEST(FastMemoryStream, OverwriteInsideAndWriteBeyondEndZeroFills) {
  TFastMemoryStream s;
  s.WriteBytes(Pattern(kChunk + 10));
  // Starting two bytes before the edge puts "AB" in the first chunk and "CD" in the second.
  s.SetPosition(kChunk - 2);
  s.WriteBytes("ABCD");
  EXPECT_EQ(s.Size(), kChunk + 10);
  EXPECT_EQ(s.ToString().substr(kChunk - 3, 6), Pattern(kChunk + 10).substr(kChunk - 3, 1) +
                                                    "ABCD" +
                                                    Pattern(kChunk + 10).substr(kChunk + 2, 1));
  // A gap created by seeking past the end reads back as zeros, even where a
  // chunk had held data before a shrink.
  s.SetSize(5);
  s.Seek(2 * kChunk, SeekOrigin::Beginning);
  s.WriteBytes("end");
  const std::string all = s.ToString();
  ASSERT_EQ(all.size(), size_t(2 * kChunk + 3));
  EXPECT_EQ(all.substr(0, 5), Pattern(5));
  EXPECT_EQ(all.find_first_not_of('\0', 5), size_t(2 * kChunk));
  EXPECT_EQ(all.substr(2 * kChunk), "end");
}

TEST(FastMemoryStream, SetSizeShrinksAndGrowsAndClampsPosition) {
  TFastMemoryStream s;
  s.WriteBytes(Pattern(3 * kChunk));
  struct Case {
    int64_t size;
    int32_t chunks;
    int32_t lastUsed;
  };
  // The cases share one stream, so their order matters: each starts from the size the one before
  // left, and the last grows from empty. An exact multiple of kChunk reports a full last chunk,
  // not an empty extra one.
  for (const Case c : {Case{2 * kChunk + 1, 3, 1}, Case{2 * kChunk, 2, kChunk}, Case{1, 1, 1},
                       Case{0, 0, 0}, Case{kChunk + 2, 2, 2}}) {
    s.SetSize(c.size);
    EXPECT_EQ(s.Size(), c.size);
    EXPECT_EQ(s.ChunkCount(), c.chunks) << c.size;
    EXPECT_EQ(s.LastChunkUsed(), c.lastUsed) << c.size;
    EXPECT_LE(s.Position(), c.size);
  }
  // Grown bytes are zeros.
  EXPECT_EQ(s.ToString(), std::string(size_t(kChunk + 2), '\0'));
}

TEST(FastMemoryStream, TrimmedChunkKeepsContentWhenShrunkAndRegrown) {
  TFastMemoryStream s;
  s.WriteBytes(Pattern(kChunk + 100));
  s.Trim();
  s.SetSize(kChunk + 50);
  EXPECT_EQ(s.LastChunkCapacity(), 100);
  // 60 bytes would fit the trimmed capacity of 100, yet growing restores the full chunk. The ten
  // added bytes must read as zeros although they held pattern data before the shrink.
  s.SetSize(kChunk + 60);
  EXPECT_EQ(s.LastChunkCapacity(), kChunk);
  EXPECT_EQ(s.ToString(), Pattern(kChunk + 50) + std::string(10, '\0'));
}

TEST(FastMemoryStream, SeekRulesAndWriteCap) {
  TFastMemoryStream s;
  s.WriteBytes("hello");
  EXPECT_EQ(s.Seek(-2, SeekOrigin::End), 3);
  EXPECT_EQ(s.Seek(1, SeekOrigin::Current), 4);
  // Seeking past the end is allowed here and leaves the size alone; reading there returns 0.
  EXPECT_EQ(s.Seek(100, SeekOrigin::Beginning), 100);
  char c;
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_PROGRAMMING_ERROR(s.Seek(-1, SeekOrigin::Beginning));
  // Five bytes minus six gives position -1, which is refused.
  EXPECT_PROGRAMMING_ERROR(s.Seek(-6, SeekOrigin::End));
  EXPECT_PROGRAMMING_ERROR(s.SetSize(-1));
  // At the 2^31-1 limit nothing more is written (and nothing is allocated).
  s.Seek(TFastMemoryStream::kMaxSize, SeekOrigin::Beginning);
  EXPECT_EQ(s.Write("x", 1), 0);
  EXPECT_EQ(s.Size(), 5);
}

TEST(FastStringStream, ReadsItsStringAndRefusesChanges) {
  TFastStringStream s("abcdef");
  EXPECT_EQ(s.Size(), 6);
  char buffer[4];
  EXPECT_EQ(s.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(s.Read(buffer, 4), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(s.Read(buffer, 4), 0);
  EXPECT_EQ(s.Seek(-1, SeekOrigin::End), 5);
  EXPECT_EQ(s.Seek(6, SeekOrigin::Beginning), 6);
  // Unlike the memory stream, this one can't go past its end: 6 is the last valid position. The
  // refused seek must also leave the position at 6, or the next step back by 7 would not fall
  // below zero.
  EXPECT_PROGRAMMING_ERROR(s.Seek(7, SeekOrigin::Beginning));
  EXPECT_PROGRAMMING_ERROR(s.Seek(-7, SeekOrigin::Current));
  EXPECT_PROGRAMMING_ERROR(s.Write("x", 1));
  EXPECT_PROGRAMMING_ERROR(s.SetSize(2));
}
