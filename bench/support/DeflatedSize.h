// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The least work any writer of compressed data must do: zlib's deflate of the
// same bytes, for the baselines of the file and export benchmarks.
#include <zlib.h>

#include <cstddef>
#include <string_view>
#include <vector>

// The size of `data` deflated in one go at `level`, the output passing
// through `block`. `windowBits` 15 gives the zlib format, -15 the raw stream
// that ZIP members hold.
inline size_t DeflatedSize(std::string_view data, int level, int windowBits,
                           std::vector<unsigned char>& block) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  size_t total = 0;
  int rc;
  do {
    z.next_out = block.data();
    z.avail_out = uInt(block.size());
    rc = deflate(&z, Z_FINISH);
    total += block.size() - z.avail_out;
  } while (rc != Z_STREAM_END);
  deflateEnd(&z);
  return total;
}
