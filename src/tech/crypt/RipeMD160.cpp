// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/crypt/RipeMD160.h"

#include <bit>
#include <cstring>

namespace {

// The five nonlinear functions, one per round; the right line uses them in
// reverse order.
template <int Round> [[gnu::always_inline]] inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) {
  if constexpr (Round == 0)
    return x ^ y ^ z;
  // Each bit of x chooses: a 1 gives z ^ (y ^ z) = y, a 0 leaves z.
  if constexpr (Round == 1)
    return z ^ (x & (y ^ z)); // (x & y) | (~x & z)
  if constexpr (Round == 2)
    return (x | ~y) ^ z;
  // The same choice made by z: a 1 gives y ^ (x ^ y) = x, a 0 leaves y.
  if constexpr (Round == 3)
    return y ^ (z & (x ^ y)); // (x & z) | (y & ~z)
  if constexpr (Round == 4)
    return x ^ (y | ~z);
}

// Added constants, one per round. The left line adds nothing in its first round, the right line
// nothing in its last.
constexpr uint32_t KLeft[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr uint32_t KRight[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

// Message word and rotation of every step, line by line.
constexpr uint8_t RLeft[80] = {0, 1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15, //
                               7, 4,  13, 1,  10, 6,  15, 3,  12, 0, 9,  5,  2,  14, 11, 8,  //
                               3, 10, 14, 4,  9,  15, 8,  1,  2,  7, 0,  6,  13, 11, 5,  12, //
                               1, 9,  11, 10, 0,  8,  12, 4,  13, 3, 7,  15, 14, 5,  6,  2,  //
                               4, 0,  5,  9,  7,  12, 2,  10, 14, 1, 3,  8,  11, 6,  15, 13};
// Each row of 16 holds every index from 0 to 15 once, so both lines read the whole block in each
// round, but in different orders.
constexpr uint8_t RRight[80] = {5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, //
                                6,  11, 3,  7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,  //
                                15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13, //
                                8,  6,  4,  1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14, //
                                12, 15, 10, 4, 1, 5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
// Rotations are indexed by step, not by message word, and all lie between 5 and 15, so rotl never
// gets a zero or full-width count.
constexpr uint8_t SLeft[80] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  //
                               7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12, //
                               11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,  //
                               11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12, //
                               9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t SRight[80] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  //
                                9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11, //
                                9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,  //
                                15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8,  //
                                8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};

struct TLine {
  uint32_t a, b, c, d, e;
};

// One round of both lines, interleaved so that the processor can run the two
// independent chains side by side. The loop is unrolled completely: every table
// look-up becomes a constant and the rotation of the five words a renaming.
template <int Round>
[[gnu::always_inline]] inline void DoRound(TLine& l, TLine& r, const uint32_t* x) {
#pragma GCC unroll 16
  for (int j = 0; j < 16; ++j) {
    // Position in the 80-entry tables: Round 2 with j = 3 is step 35, where the left line reads
    // x[4] and rotates by 7.
    const int step = Round * 16 + j;
    uint32_t t =
        std::rotl(l.a + F<Round>(l.b, l.c, l.d) + x[RLeft[step]] + KLeft[Round], SLeft[step]) + l.e;
    // t already holds the new b, computed from the old words. The moves run in the order a, e, d,
    // c, b so that each word is read before it is overwritten; another order would lose one.
    l.a = l.e;
    l.e = l.d;
    l.d = std::rotl(l.c, 10);
    l.c = l.b;
    l.b = t;
    // The function index runs backwards, F<4> in round 0, while KRight, RRight and SRight are
    // stored in the right line's own order and take the plain index.
    t = std::rotl(r.a + F<4 - Round>(r.b, r.c, r.d) + x[RRight[step]] + KRight[Round],
                  SRight[step]) +
        r.e;
    r.a = r.e;
    r.e = r.d;
    r.d = std::rotl(r.c, 10);
    r.c = r.b;
    r.b = t;
  }
}

inline uint32_t LoadLE32(const uint8_t* p) {
  uint32_t v;
  // memcpy allows p at any alignment, which matters because Update passes the caller's memory
  // directly. The bytes 01 02 03 04 load as 0x04030201 on either byte order.
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big)
    v = __builtin_bswap32(v);
  return v;
}

} // namespace

TRipeMD160::TRipeMD160() : TBaseMD(64) {
  // Makes a new object ready for Update without a Reset; later messages start from the Reset at
  // the end of Final.
  InitState();
}

TRipeMD160::~TRipeMD160() {
  // The base destructor wipes only its own buffer, so the chaining state has to be cleared here.
  Wipe(state_.data(), sizeof(state_));
}

AnsiString TRipeMD160::Digest(std::string_view bytes) {
  TRipeMD160 hash;
  hash.Update(bytes);
  return hash.Final();
}

void TRipeMD160::InitState() {
  state_ = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
}

void TRipeMD160::ProcessBlocks(const uint8_t* blocks, size_t count) {
  // The chaining value is worked on in locals and stored once after the last block, so a call with
  // several blocks gives the same state as one call per block.
  uint32_t h0 = state_[0], h1 = state_[1], h2 = state_[2], h3 = state_[3], h4 = state_[4];
  for (; count > 0; --count, blocks += 64) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
      x[i] = LoadLE32(blocks + 4 * i);
    // Both lines start from the same chaining value and meet again only in the sums after the last
    // round.
    TLine l{h0, h1, h2, h3, h4};
    TLine r = l;
    DoRound<0>(l, r, x);
    DoRound<1>(l, r, x);
    DoRound<2>(l, r, x);
    DoRound<3>(l, r, x);
    DoRound<4>(l, r, x);
    // The new h0 waits in t because the old h0 is still needed for h4. Every sum joins one old
    // chaining word with one word from each line, and each h is read before it is replaced.
    const uint32_t t = h1 + l.c + r.d;
    h1 = h2 + l.d + r.e;
    h2 = h3 + l.e + r.a;
    h3 = h4 + l.a + r.b;
    h4 = h0 + l.b + r.c;
    h0 = t;
  }
  state_ = {h0, h1, h2, h3, h4};
}

void TRipeMD160::OutputDigest(uint8_t* digest) {
  // Each word goes out lowest byte first: 0x67452301 would be written as 01 23 45 67. The last
  // index is 4 * 4 + 3 = 19, so digest needs room for Size bytes.
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 4; ++k)
      digest[4 * i + k] = static_cast<uint8_t>(state_[i] >> (8 * k));
}
