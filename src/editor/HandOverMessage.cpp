// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/HandOverMessage.h"

namespace {

// Packs a tag and its bytes into one buffer for the socket, and checks such a buffer while it
// fills. The parser keeps no state: it is given everything received so far each time, and it sets
// its outputs only when the message is whole.
constexpr std::string_view kMagic = "TAVO";
constexpr size_t kHeaderSize = 12;

void PutUInt32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetUInt32(std::string_view bytes) {
  uint32_t value = 0;
  // Starts from the most significant byte: 05 01 00 00 gives 0x105, which is 261.
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
  return value;
}

} // namespace

std::string EncodeHandOverMessage(uint32_t tag, std::string_view data) {
  std::string out(kMagic);
  PutUInt32(out, tag);
  PutUInt32(out, static_cast<uint32_t>(data.size()));
  out += data;
  return out;
}

THandOverParse ParseHandOverMessage(std::string_view received, uint32_t& tag, std::string& data) {
  // Compares only as much of the mark as has arrived: "TA" is still incomplete, while "TX" is
  // refused at once.
  const size_t magic = std::min(received.size(), kMagic.size());
  if (received.substr(0, magic) != kMagic.substr(0, magic))
    return THandOverParse::Invalid;
  if (received.size() < kHeaderSize)
    return THandOverParse::Incomplete;
  const uint32_t count = GetUInt32(received.substr(8, 4));
  // Tested before waiting for the data, so a count that is too large is refused from the header
  // alone.
  if (count > kMaxHandOverBytes)
    return THandOverParse::Invalid;
  if (received.size() < kHeaderSize + count)
    return THandOverParse::Incomplete;
  if (received.size() > kHeaderSize + count)
    return THandOverParse::Invalid; // one message per connection
  tag = GetUInt32(received.substr(4, 4));
  data.assign(received.substr(kHeaderSize, count));
  return THandOverParse::Complete;
}
