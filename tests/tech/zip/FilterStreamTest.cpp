// SPDX-License-Identifier: GPL-3.0-or-later
// The stream adapters under the ZIP classes: limits, callbacks, forward-only
// seeking, and the deflate and inflate streams against plain zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZipTestUtil.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/zip/DeflateStream.h"
#include "tech/zip/InflateStream.h"
#include "tech/zip/InputFilterStream.h"
#include "tech/zip/OutputFilterStream.h"

using namespace ziptest;

namespace {

// Tests each stream adapter by placing it on an in-memory stream and comparing what passes through
// with the plain data or with zlib's own result. The filters must hand bytes on unchanged, report
// them through their callbacks and refuse operations of the other direction. Deflate input is
// written in pieces and closed by Finish before the output is examined; inflate output is pulled
// by ReadAll until a read returns nothing. Misuse is expected as a programming error, bad data as
// an error with a message.
std::string ReadAll(TStream& s, int32_t block) {
  std::string out;
  std::vector<char> buffer(static_cast<size_t>(block));
  for (int32_t n; (n = s.Read(buffer.data(), block)) > 0;)
    out.append(buffer.data(), n);
  return out;
}

} // namespace

TEST(InputFilterStream, DeliversUpToItsLimitAndReportsEveryRead) {
  const std::string source = SampleText(10000, 1);
  // A limit of -1 means none. 4097 bytes in blocks of 4096 end with a read cut to 1 byte, and with
  // a limit of 20000 the source's own end comes first.
  struct Case {
    int64_t limit;
    int32_t block;
    size_t expected;
  } cases[] = {{-1, 777, 10000}, {0, 100, 0}, {4097, 4096, 4097}, {20000, 3000, 10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    TFastStringStream in(source);
    TInputFilterStream filter(&in, c.limit);
    std::string seen;
    filter.OnRead = [&](TInputFilterStream& sender, const void* buffer, int32_t count) {
      EXPECT_EQ(&sender, &filter);
      seen.append(static_cast<const char*>(buffer), count);
    };
    const std::string got = ReadAll(filter, c.block);
    EXPECT_EQ(got, source.substr(0, c.expected));
    EXPECT_EQ(seen, got);
    EXPECT_EQ(filter.Position(), static_cast<int64_t>(c.expected));
    // The source is not read past the limit.
    EXPECT_EQ(in.Position(), static_cast<int64_t>(c.expected));
  }
}

TEST(InputFilterStream, SeeksOnlyForwardAndSkippedBytesReachOnRead) {
  const std::string source = SampleText(20000, 2);
  TFastStringStream in(source);
  TInputFilterStream filter(&in, 15000);
  std::string seen;
  filter.OnRead = [&](TInputFilterStream&, const void* buffer, int32_t count) {
    seen.append(static_cast<const char*>(buffer), count);
  };
  EXPECT_EQ(filter.Seek(5000, SeekOrigin::Current), 5000);
  EXPECT_EQ(filter.Seek(9000, SeekOrigin::Beginning), 9000);
  // A seek to the present position is allowed and reports nothing to OnRead.
  EXPECT_EQ(filter.Seek(9000, SeekOrigin::Beginning), 9000);
  char c = 0;
  filter.ReadBuffer(&c, 1);
  EXPECT_EQ(c, source[9000]);
  // 9000 bytes skipped and 1 read make 9001, each reported once and in order.
  EXPECT_EQ(seen, source.substr(0, 9001));

  EXPECT_PROGRAMMING_ERROR(filter.Seek(-1, SeekOrigin::Current));
  EXPECT_PROGRAMMING_ERROR(filter.Seek(100, SeekOrigin::Beginning));
  EXPECT_PROGRAMMING_ERROR(filter.Seek(0, SeekOrigin::End));
  EXPECT_PROGRAMMING_ERROR(filter.Write("x", 1));
  EXPECT_PROGRAMMING_ERROR(filter.SetSize(0));
  // Skipping past the limit is a short read.
  EXPECT_TAVO_ERROR(filter.Seek(7000, SeekOrigin::Current), "Stream read error");
}

TEST(OutputFilterStream, CountsAndReportsWritesAndOnlyTellsItsPosition) {
  TFastMemoryStream out;
  // Already in the target, so the two positions differ: the filter counts only its own 8 bytes
  // while the target holds 12.
  out.WriteBytes("head");
  TOutputFilterStream filter(&out);
  std::string seen;
  filter.OnWrite = [&](TOutputFilterStream& sender, const void* buffer, int32_t count) {
    EXPECT_EQ(&sender, &filter);
    // seen is extended only afterwards, so this holds only if the filter counts the bytes before
    // it calls OnWrite.
    EXPECT_EQ(sender.Position(), static_cast<int64_t>(seen.size()) + count);
    seen.append(static_cast<const char*>(buffer), count);
  };
  filter.WriteBytes("abc");
  filter.WriteBytes("defgh");
  EXPECT_EQ(filter.Position(), 8);
  EXPECT_EQ(seen, "abcdefgh");
  EXPECT_EQ(out.ToString(), "headabcdefgh");
  char c;
  EXPECT_PROGRAMMING_ERROR(filter.Read(&c, 1));
  EXPECT_PROGRAMMING_ERROR(filter.Seek(1, SeekOrigin::Current));
  EXPECT_PROGRAMMING_ERROR(filter.Seek(0, SeekOrigin::Beginning));
  EXPECT_PROGRAMMING_ERROR(filter.SetSize(0));
}

TEST(DeflateStream, AgreesWithZlibInBothFormats) {
  // Level -1 is zlib's default. Case lists the window before the level; the constructor takes them
  // the other way round.
  struct Case {
    std::string data;
    int window;
    int level;
  } cases[] = {{"", TDeflateStream::kRawDeflate, -1},
               {SampleText(300000, 3), TDeflateStream::kRawDeflate, -1},
               {SampleText(70000, 4), TDeflateStream::kZlibFormat, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    TFastMemoryStream out;
    TDeflateStream deflater(&out, c.level, c.window);
    // Uneven pieces, so input crosses the output blocks at odd places.
    for (size_t p = 0; p < c.data.size(); p += 12345)
      deflater.WriteBytes(c.data.substr(p, 12345));
    EXPECT_EQ(deflater.Position(), static_cast<int64_t>(c.data.size()));
    // Completes the compressed data; the output must not be examined before this, and no more
    // input is accepted after it.
    deflater.Finish();
    EXPECT_PROGRAMMING_ERROR(deflater.Write("x", 1));
    const std::string packed = out.ToString();
    if (c.window == TDeflateStream::kRawDeflate) {
      // Asks for equal bytes, not just a successful round trip, so it holds only while both sides
      // use the same zlib settings.
      EXPECT_EQ(packed, RawDeflate(c.data));
    } else {
      std::string unpacked(c.data.size(), '\0');
      // uncompress takes the room available from size and puts the length written there. It
      // accepts the zlib format but not raw deflate, hence the separate branch.
      uLongf size = unpacked.size();
      ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size,
                           reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
                Z_OK);
      EXPECT_EQ(unpacked, c.data);
    }
    // The 10 extra bytes are for the empty input, whose stream still takes a few bytes while half
    // its size is 0.
    EXPECT_LT(packed.size(), c.data.size() / 2 + 10);
  }
}

TEST(InflateStream, ReadsWhatZlibDeflatedAndStopsAtTheEnd) {
  for (size_t size : {size_t(0), size_t(1), size_t(65536), size_t(400000)}) {
    SCOPED_TRACE(size);
    const std::string data = SampleText(size, 5);
    // Bytes after the deflate stream are not part of it.
    TFastStringStream in(RawDeflate(data) + "trailing");
    TInflateStream inflater(&in);
    EXPECT_EQ(ReadAll(inflater, 4096), data);
    EXPECT_TRUE(inflater.Finished());
    EXPECT_EQ(inflater.Position(), static_cast<int64_t>(size));
    char c;
    // Reading on after the end gives 0 again and must not run into the trailing bytes.
    EXPECT_EQ(inflater.Read(&c, 1), 0);
  }
}

TEST(InflateStream, CollectsOutputZlibHoldsAfterTakingInTheLastInput) {
  // Runs of zero bytes inflate from a few bytes: zlib takes in the last of
  // them while much of the output is still to come, and some of these ends
  // fall exactly on the end of a caller's read.
  for (int level : {1, 6, 9})
    for (size_t size : {size_t(4096), size_t(65536), size_t(300000)})
      for (int32_t block : {1000, 4096, 65536}) {
        // 65536 bytes in blocks of 4096 end exactly with the 16th read, so no short read announces
        // the end; blocks of 1000 leave a last read of 536.
        SCOPED_TRACE(testing::Message() << level << " " << size << " " << block);
        const std::string data(size, '\0');
        TFastStringStream in(RawDeflate(data, level));
        TInflateStream inflater(&in);
        EXPECT_EQ(ReadAll(inflater, block), data);
        EXPECT_TRUE(inflater.Finished());
      }
}

TEST(InflateStream, ReadsZlibFormatWhenAskedTo) {
  const std::string data = SampleText(100000, 12);
  // compressBound gives room for the worst case; compress2 puts the real length into size, and the
  // string is then cut to it.
  std::string packed(compressBound(data.size()), '\0');
  uLongf size = packed.size();
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                      reinterpret_cast<const Bytef*>(data.data()), data.size(), 9),
            Z_OK);
  packed.resize(size);
  TFastStringStream in(packed);
  TInflateStream inflater(&in, TInflateStream::kZlibFormat);
  EXPECT_EQ(ReadAll(inflater, 65536), data);
  // A zlib stream is not raw deflate data.
  TFastStringStream raw(packed);
  // Without a second argument the stream expects raw deflate data, so the zlib header is taken for
  // the start of a block.
  TInflateStream wrong(&raw);
  EXPECT_TAVO_ERROR(ReadAll(wrong, 65536), "Decompression error.");
}

TEST(InflateStream, DamagedOrTruncatedDataFail) {
  const std::string packed = RawDeflate(SampleText(50000, 6));
  std::string badType = packed;
  badType[0] = static_cast<char>(0x07); // final block of the reserved type 3
  // Losing just the last byte must be an error, and so must empty input: a deflate stream ends
  // only with its final block, and even one of no data has bytes.
  const std::string cases[] = {"", packed.substr(0, packed.size() / 2),
                               packed.substr(0, packed.size() - 1), badType};
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.size());
    TFastStringStream in(c);
    TInflateStream inflater(&in);
    EXPECT_TAVO_ERROR(ReadAll(inflater, 4096), "Decompression error.");
  }
  TFastStringStream in(packed);
  TInflateStream inflater(&in);
  EXPECT_PROGRAMMING_ERROR(inflater.Write("x", 1));
  // Unlike TInputFilterStream, this stream refuses even a forward seek.
  EXPECT_PROGRAMMING_ERROR(inflater.Seek(10, SeekOrigin::Current));
}
