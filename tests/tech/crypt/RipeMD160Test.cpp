// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/crypt/RipeMD160.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

// Checks TRipeMD160 against the published digests, for what a reset leaves in its block buffer,
// and against the openssl command on random input. The one-call Digest and the Update and Final
// pair run over the same vectors, so both ways must give the same result. Digests are compared as
// lowercase hex text, the form used by the vectors and by openssl. The last comparison is skipped
// when openssl cannot compute the hash.
std::string ToHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += piece;
  return text;
}

struct TVector {
  std::string message;
  const char* digest;
};

// The test vectors published with the algorithm.
std::vector<TVector> PublishedVectors() {
  return {
      {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
      {"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
      {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
      {"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
      {"abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "b0e20b6e3116640286ed3a87a5713079b21f5189"},
      {Repeat("1234567890", 8), "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
      {std::string(1000000, 'a'), "52783243c1697bdbe16d37f97f68f08325dc1528"},
  };
}

// Exposes the block buffer, to see what a reset leaves in it.
class TInspectedRipeMD160 : public TRipeMD160 {
public:
  // Asks for both signs of a reset: a zeroed block and a zero count of buffered bytes. An
  // unfinished message made of zero bytes would pass the first test alone.
  bool BufferIsClear() {
    for (int i = 0; i < BlockSize(); ++i)
      if (Buffer()[i] != 0)
        return false;
    return Buffered() == 0;
  }
};

// Runs `openssl dgst -ripemd160 -r` on the files and returns its lines, or
// nothing when this machine's openssl cannot do RIPEMD-160.
std::vector<std::string> OpenSslDigests(const std::vector<std::string>& files,
                                        const std::string& options) {
  // With -r openssl prints one line per file in the order given, so the caller can match lines to
  // files by index. Each path sits in single quotes and so must not contain one.
  std::string command = "openssl dgst -ripemd160 " + options + " -r";
  for (const auto& file : files)
    command += " '" + file + "'";
  command += " 2>/dev/null";
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return lines;
  char line[4096];
  while (fgets(line, sizeof(line), pipe) != nullptr)
    lines.emplace_back(line);
  // openssl may print some lines before it fails, so a nonzero exit status discards them all.
  if (pclose(pipe) != 0)
    lines.clear();
  return lines;
}

} // namespace

TEST(RipeMD160, PublishedVectorsInOneCallAndInPieces) {
  TRipeMD160 hash; // reused: every Final must leave it ready for a new message
  EXPECT_EQ(hash.DigestSize(), 20);
  EXPECT_EQ(hash.BlockSize(), 64);
  for (const auto& v : PublishedVectors()) {
    SCOPED_TRACE(v.message.substr(0, 60));
    EXPECT_EQ(ToHex(TRipeMD160::Digest(v.message)), v.digest);
    // Sizes around the 64-byte block: 63 leaves it one byte short, 64 fills it and 65 spills one
    // byte over; 55 is the longest tail whose padding byte and 8-byte length still fit the same
    // block.
    for (size_t piece : {1u, 7u, 55u, 63u, 64u, 65u, 1000u}) {
      for (size_t at = 0; at < v.message.size(); at += piece)
        hash.Update(std::string_view(v.message).substr(at, piece));
      EXPECT_EQ(ToHex(hash.Final()), v.digest) << "pieces of " << piece;
    }
  }
}

TEST(RipeMD160, ResetAndFinalWipeTheBlockBuffer) {
  TInspectedRipeMD160 hash;
  // Shorter than one 64-byte block, so it all waits in the buffer until Reset.
  hash.Update("secret key material, 43 bytes of it here.");
  EXPECT_FALSE(hash.BufferIsClear());
  hash.Reset();
  EXPECT_TRUE(hash.BufferIsClear());
  hash.Update("abc");
  EXPECT_EQ(ToHex(hash.Final()), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");
  EXPECT_TRUE(hash.BufferIsClear());

  uint8_t memory[37];
  for (auto& b : memory)
    b = 0x5A;
  TBaseHash::Wipe(memory, sizeof(memory));
  for (auto b : memory)
    EXPECT_EQ(b, 0);
}

TEST(RipeMD160, AgreesWithOpenSslOnRandomInputs) {
  TempDir dir;
  std::mt19937 random(20240601);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 200; ++n)
    lengths.push_back(n); // every padding case
  for (int i = 0; i < 8; ++i)
    lengths.push_back(1000 + random() % 200000);
  std::vector<std::string> files, messages;
  for (size_t i = 0; i < lengths.size(); ++i) {
    std::string message(lengths[i], '\0');
    for (auto& c : message)
      c = static_cast<char>(random());
    files.push_back(dir.File("m" + std::to_string(i)));
    WriteFileBytes(files.back(), message);
    messages.push_back(std::move(message));
  }
  // OpenSSL 3 may keep RIPEMD-160 in its legacy provider only.
  std::vector<std::string> lines = OpenSslDigests(files, "");
  // A missing or short answer counts as a refusal; a second one skips the test.
  if (lines.size() != files.size())
    lines = OpenSslDigests(files, "-provider legacy -provider default");
  if (lines.size() != files.size())
    GTEST_SKIP() << "openssl cannot compute RIPEMD-160 here";
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE("length " + std::to_string(messages[i].size()));
    // openssl's line is the digest, a space, an asterisk and the path, with the newline that fgets
    // keeps.
    EXPECT_EQ(lines[i], ToHex(TRipeMD160::Digest(messages[i])) + " *" + files[i] + "\n");
  }
}
