// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/crypt/SecureRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <thread>

#include "TestSupport.h"
#include "tech/crypt/RipeMD160.h"

namespace {

// Checks the random generator and its helpers by predicting their results. TModel computes from
// the same seed the bytes TSecureRandom must hand out, so a test has to give both the same entropy
// in the same order. Shuffle and the permutation functions run mostly on TScriptedRandom, which
// makes their choices known in advance. The program-wide generator and the system seed cannot be
// predicted and are tested by statistics and by shape.
const std::string Seed = "known seed text";

std::string LE64(uint64_t value) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 8; ++i)
    bytes[size_t(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// Builds the word from its highest byte down: the bytes 01 02 00 00 give 2 * 256 + 1 = 513. Needs
// four bytes from at onward.
uint32_t LE32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = v << 8 | static_cast<uint8_t>(bytes[at + size_t(i)]);
  return v;
}

std::string Xor(const std::string& a, const std::string& b) {
  std::string r = a;
  for (size_t i = 0; i < r.size(); ++i)
    r[i] = static_cast<char>(r[i] ^ b[i]);
  return r;
}

// What the generator must produce, worked out from its definition: the pool is
// the XOR of the digests of every entropy with its entropy counter, and block k
// is the digest of the pool and k.
struct TModel {
  std::string pool = std::string(20, '\0');
  uint64_t blockCounter = 0;
  uint64_t entropyCounter = 0;

  // Hashing the entropy counter with the bytes keeps equal entropy given twice from cancelling out
  // in the XOR. The block counter moves on too and is not set back, so after the first entropy the
  // first block is number 1.
  void AddEntropy(const std::string& bytes) {
    pool = Xor(pool, TRipeMD160::Digest(bytes + LE64(entropyCounter++)));
    ++blockCounter;
  }
  std::string Blocks(int count) {
    std::string stream;
    for (int i = 0; i < count; ++i)
      stream += TRipeMD160::Digest(pool + LE64(blockCounter++));
    return stream;
  }
};

std::string Take(TSecureRandom& random, int32_t count) {
  std::string bytes(size_t(count), '\0');
  random.RandomBytes(bytes.data(), count);
  return bytes;
}

// Returns the scripted values in turn and records the arguments.
struct TScriptedRandom {
  explicit TScriptedRandom(std::vector<int32_t> scripted) : values(std::move(scripted)) {}
  std::vector<int32_t> values;
  std::vector<int32_t> arguments;
  size_t next = 0;
  TRandomFunction Function() {
    // Captures this, so the object must outlive the function. at throws once the script runs out,
    // which exposes a draw too many.
    return [this](int32_t n) {
      arguments.push_back(n);
      return values.at(next++);
    };
  }
};

class TMemoryStream : public TStream {
public:
  TMemoryStream(std::string data, int32_t maxRead) : data_(std::move(data)), maxRead_(maxRead) {}
  int32_t Read(void* buffer, int32_t count) override {
    // Capped by maxRead_ as well, to imitate a stream that gives less than asked; at the end of
    // the data the result is 0.
    const auto n = static_cast<int32_t>(
        std::min<int64_t>({count, maxRead_, int64_t(data_.size()) - position_}));
    std::memcpy(buffer, data_.data() + position_, size_t(n));
    position_ += n;
    return n;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    position_ = offset + (origin == SeekOrigin::Current ? position_
                          : origin == SeekOrigin::End   ? int64_t(data_.size())
                                                        : 0);
    return position_;
  }

private:
  std::string data_;
  int32_t maxRead_;
  int64_t position_ = 0;
};

} // namespace

TEST(SecureRandom, RequestsAreServedFromOneStreamOfBlocks) {
  // {10, 10, 20}: two 10-byte requests are the halves of the first block and
  // the 20-byte request after them is the whole second block.
  const std::vector<std::vector<int32_t>> requests = {
      {10, 10, 20}, {20, 20}, {45, 20}, {19, 1, 21, 39}, {0, 3, 17, 40, 0, 1}, {7, 7, 7, 7, 7, 7}};
  for (const auto& sizes : requests) {
    TSecureRandom random([] { return Seed; });
    std::string got;
    for (int32_t size : sizes)
      got += Take(random, size);
    TModel model;
    model.AddEntropy(Seed);
    // One block more than the whole ones covers the remainder: 65 bytes need 65 / 20 + 1 = 4
    // blocks, or 80 bytes, of which the first 65 are compared.
    const std::string stream = model.Blocks(int(got.size() / 20) + 1);
    EXPECT_EQ(got, stream.substr(0, got.size())) << "requests starting with " << sizes[0];
  }
}

TEST(SecureRandom, SeedsOnceOnTheFirstRequestForBytes) {
  int seeds = 0;
  TSecureRandom random([&] {
    ++seeds;
    return Seed;
  });
  // A range of 1 or less leaves only the answer 0, so it must not seed the generator.
  EXPECT_EQ(random.RandomInt(1), 0);
  EXPECT_EQ(random.RandomInt(0), 0);
  EXPECT_EQ(random.RandomInt(-7), 0);
  EXPECT_EQ(seeds, 0);
  Take(random, 3);
  Take(random, 50);
  random.RandomInt(100);
  EXPECT_EQ(seeds, 1);
  EXPECT_PROGRAMMING_ERROR(random.RandomBytes(nullptr, -1));
}

TEST(SecureRandom, AddedEntropyChangesThePoolAndDropsBufferedBytes) {
  TSecureRandom random([] { return Seed; });
  TModel model;
  // Entropy given before the first request comes first; the seed follows it.
  random.AddEntropy("early");
  model.AddEntropy("early");
  model.AddEntropy(Seed);
  // Two entropies have moved the model's block counter to 2, so this is block 2.
  std::string expected = model.Blocks(1);
  EXPECT_EQ(Take(random, 10), expected.substr(0, 10));
  // The other half of the block is dropped with the old pool.
  random.AddEntropy(std::string("late\0entropy", 12));
  model.AddEntropy(std::string("late\0entropy", 12));
  // Block 2 and the new entropy bring the counter to 4, so these are blocks 4 and 5, read below as
  // 10 and 30 bytes.
  expected = model.Blocks(2);
  const std::string first = Take(random, 10);
  EXPECT_EQ(first + Take(random, 30), expected);
}

TEST(SecureRandom, IntegersAndFloatsComeFromLittleEndianWords) {
  TSecureRandom random([] { return Seed; });
  TModel model;
  model.AddEntropy(Seed);
  const std::string stream = model.Blocks(3);
  const int32_t ranges[] = {2, 3, 10, 1000, 65537, 2147483647};
  size_t at = 0;
  for (int32_t n : ranges) {
    EXPECT_EQ(random.RandomInt(1), 0); // consumes nothing
    const int32_t value = random.RandomInt(n);
    // The word is scaled by n / 2^32, not reduced by a remainder: with n = 10 the word 0x80000000
    // gives 5. The product needs 64 bits.
    EXPECT_EQ(value, int32_t((uint64_t(LE32(stream, at)) * uint64_t(n)) >> 32)) << n;
    EXPECT_TRUE(value >= 0 && value < n);
    at += 4;
  }
  for (; at + 4 <= stream.size(); at += 4)
    EXPECT_EQ(random.RandomFloat(), LE32(stream, at) / 4294967296.0);
}

TEST(SecureRandom, ConcurrentRequestsShareTheStreamWithoutOverlap) {
  TSecureRandom random([] { return Seed; });
  constexpr int Threads = 4, Requests = 2500, Size = 8;
  std::vector<std::vector<std::string>> pieces(Threads);
  std::vector<std::thread> threads;
  // t is captured by value because the loop goes on changing it. Each thread appends only to its
  // own list, so the lists need no lock.
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < Requests; ++i)
        pieces[size_t(t)].push_back(Take(random, Size));
    });
  for (auto& thread : threads)
    thread.join();
  // Which thread gets which piece is not fixed, so both sides are compared as multisets. A piece
  // given out twice or mixed from two places would make them differ.
  std::multiset<std::string> got;
  for (const auto& list : pieces)
    got.insert(list.begin(), list.end());
  TModel model;
  model.AddEntropy(Seed);
  // 4 * 2500 * 8 = 80000 bytes, exactly 4000 blocks. As 20 is not a multiple of 8, some pieces
  // also cross a block boundary.
  const std::string stream = model.Blocks(Threads * Requests * Size / 20);
  std::multiset<std::string> expected;
  for (size_t at = 0; at < stream.size(); at += Size)
    expected.insert(stream.substr(at, Size));
  EXPECT_TRUE(got == expected);
}

TEST(SecureRandom, ProgramWideGeneratorIsUniform) {
  constexpr int Sides = 6, Draws = 60000;
  int counts[Sides] = {};
  for (int i = 0; i < Draws; ++i) {
    const int32_t v = RandomInt(Sides);
    ASSERT_TRUE(v >= 0 && v < Sides);
    ++counts[v];
  }
  // About 7 standard deviations: a correct generator does not fail this.
  for (int c : counts)
    EXPECT_NEAR(c, Draws / Sides, 650);
  double sum = 0;
  for (int i = 0; i < Draws; ++i) {
    const double f = RandomFloat();
    ASSERT_TRUE(f >= 0 && f < 1);
    sum += f;
  }
  // The mean of 60000 uniform draws has a standard deviation of about 0.0012, so 0.01 is more than
  // 8 of them.
  EXPECT_NEAR(sum / Draws, 0.5, 0.01);
  std::string a(32, '\0'), b(32, '\0');
  RandomBytes(a.data(), 32);
  RandomBytes(b.data(), 32);
  EXPECT_NE(a, b);
}

TEST(SecureRandom, SystemSeedTextHasEverySource) {
  const auto start = std::chrono::steady_clock::now();
  const std::string text = SystemSeedText();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  // Group 1 is the leading number and group 3 the trailing one; group 2 is only the repeated
  // optional part. The part in braces has the shape of a version 4 UUID.
  const std::regex shape(
      R"(^(\d+)\.(\d+/\d+\.){0,2}[0-9A-F]{64}\.\d+\.\d+\.\d+\.)"
      R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\}\.)"
      R"(\d{5}\.\d+\.(\d+)$)");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(text, match, shape)) << text;
  // The two readings of the clock are 50 ms apart at least.
  EXPECT_GE(std::stoull(match[3]) - std::stoull(match[1]), 50000000ull) << text;
  EXPECT_NE(SystemSeedText(), text);
}

TEST(SecureRandom, ShuffleExchangesWithTheRandomFunctionsChoice) {
  struct TCase {
    std::string list;
    std::vector<int32_t> values;
    std::vector<int32_t> arguments;
    std::string result;
  };
  // The exchange runs from the last position down, asking for a choice below 4, then 3, then 2.
  // With 1, 2, 0 the list "abcd" becomes "adcb", stays so as position 2 meets itself, and ends as
  // "dacb".
  const TCase cases[] = {
      {"", {}, {}, ""},
      {"a", {}, {}, "a"},
      {"ab", {0}, {2}, "ba"},
      {"abcd", {0, 0, 0}, {4, 3, 2}, "bcda"},
      {"abcd", {3, 2, 1}, {4, 3, 2}, "abcd"},
      {"abcd", {1, 2, 0}, {4, 3, 2}, "dacb"},
  };
  for (const auto& c : cases) {
    TScriptedRandom random(c.values);
    std::string list = c.list;
    Shuffle(list, random.Function());
    EXPECT_EQ(list, c.result) << c.list;
    EXPECT_EQ(random.arguments, c.arguments) << c.list;
  }
  TScriptedRandom outOfRange({3});
  std::string list = "abc";
  EXPECT_PROGRAMMING_ERROR(Shuffle(list, outOfRange.Function()));
}

TEST(SecureRandom, RandomPermutationShufflesTheIdentity) {
  TScriptedRandom random({0, 0, 0});
  EXPECT_EQ(RandomPermutation(4, random.Function()), (std::vector<int32_t>{1, 2, 3, 0}));
  EXPECT_TRUE(RandomPermutation(0, RandomInt).empty());
  std::vector<int32_t> permutation = RandomPermutation(50, RandomInt);
  // Sorting must give back 0 to 49, so no number is lost or doubled.
  std::sort(permutation.begin(), permutation.end());
  for (int32_t i = 0; i < 50; ++i)
    EXPECT_EQ(permutation[size_t(i)], i);
  EXPECT_PROGRAMMING_ERROR(RandomPermutation(-1, RandomInt));
}

TEST(SecureRandom, ApplyPermutationTakesFormerElements) {
  std::vector<std::unique_ptr<char>> list;
  for (char c : {'a', 'b', 'c'})
    list.push_back(std::make_unique<char>(c));
  // Position i receives the former element permutation[i], so positions 0, 1, 2 take c, a, b. The
  // unique_ptr elements cannot be copied, only moved.
  ApplyPermutation(list, {2, 0, 1});
  ASSERT_TRUE(list[0] && list[1] && list[2]);
  EXPECT_EQ(std::string({*list[0], *list[1], *list[2]}), "cab");

  std::vector<char> single = {'x'};
  // A list of one element is left alone and its permutation is not checked.
  ApplyPermutation(single, {5, 5});
  EXPECT_EQ(single, std::vector<char>{'x'});
  const std::vector<std::vector<int32_t>> wrong = {
      {0, 1}, {0, 1, 2, 3}, {0, 0, 1}, {0, 1, 3}, {-1, 0, 1}};
  for (const auto& permutation : wrong) {
    std::vector<char> abc = {'a', 'b', 'c'};
    EXPECT_PROGRAMMING_ERROR(ApplyPermutation(abc, permutation));
    // A refused permutation must leave the list untouched, so it has to be checked before the
    // first element moves.
    EXPECT_EQ(abc, (std::vector<char>{'a', 'b', 'c'}));
  }
}

TEST(SecureRandom, StreamDigestHashesFromThePositionToTheEnd) {
  struct TCase {
    size_t size;
    int64_t position;
    int32_t maxRead; // streams may return less than asked
  };
  const TCase cases[] = {{0, 0, 4096},    {1, 0, 4096},     {4095, 0, 4096},   {4096, 0, 4096},
                         {4097, 0, 4096}, {12289, 7, 4096}, {9000, 100, 1000}, {300, 300, 4096}};
  for (const auto& c : cases) {
    std::string data(c.size, '\0');
    // Without i / 251 the bytes would repeat every 256 and all full 4096-byte blocks would be
    // equal, hiding a block read twice or out of order.
    for (size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<char>(i * 7 + i / 251);
    TMemoryStream stream(data, c.maxRead);
    stream.SetPosition(c.position);
    EXPECT_EQ(StreamDigest(DigestRipeMD160, stream),
              TRipeMD160::Digest(std::string_view(data).substr(size_t(c.position))))
        << c.size << " from " << c.position;
    EXPECT_EQ(stream.Position(), int64_t(c.size));
  }
  TMemoryStream stream("abc", 4096);
  EXPECT_EQ(StreamDigest(1, stream), "");
}
