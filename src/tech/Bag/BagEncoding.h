// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian encoding of the fixed-size values of an object data block. The
// layout never depends on the host: a little-endian host copies the bytes of
// the integer as they are, any other goes byte by byte.
#include <bit>
#include <cstdint>
#include <cstring>

namespace bag_detail {

template <class T> inline void CopyIn(uint8_t* out, uint64_t value) {
  const auto narrow = static_cast<T>(value);
  std::memcpy(out, &narrow, sizeof narrow);
}

template <class T> inline uint64_t CopyOut(const uint8_t* in) {
  T value;
  std::memcpy(&value, in, sizeof value);
  return value;
}

inline void PutLE(uint8_t* out, uint64_t value, int size) {
  if constexpr (std::endian::native == std::endian::little) {
    switch (size) {
    case 1:
      out[0] = static_cast<uint8_t>(value);
      return;
    case 2:
      return CopyIn<uint16_t>(out, value);
    case 4:
      return CopyIn<uint32_t>(out, value);
    case 8:
      return CopyIn<uint64_t>(out, value);
    }
  }
  for (int i = 0; i < size; ++i)
    out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint64_t GetLE(const uint8_t* in, int size) {
  if constexpr (std::endian::native == std::endian::little) {
    switch (size) {
    case 1:
      return in[0];
    case 2:
      return CopyOut<uint16_t>(in);
    case 4:
      return CopyOut<uint32_t>(in);
    case 8:
      return CopyOut<uint64_t>(in);
    }
  }
  uint64_t value = 0;
  for (int i = 0; i < size; ++i)
    value |= uint64_t(in[i]) << (8 * i);
  return value;
}

// The marks that open a block and its directory, and the kinds of directory entry.
inline constexpr char kBlockMagic[4] = {'B', 'A', 'G', '\x1A'};
inline constexpr char kDirectoryMagic[4] = {'P', 'C', 'K', '\x1A'};
inline constexpr char kElementKind[4] = {'E', 'L', 'E', 'M'};
inline constexpr char kObjectKind[4] = {'O', 'B', 'J', ' '};

} // namespace bag_detail
