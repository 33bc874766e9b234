#pragma once
// Little-endian encoding of the fixed-size values of an object data block,
// byte by byte so that the layout never depends on the host.
#include <cstdint>
#include <cstring>

namespace bag_detail {

inline void PutLE(uint8_t* out, uint64_t value, int size) {
  for (int i = 0; i < size; ++i)
    out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint64_t GetLE(const uint8_t* in, int size) {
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
