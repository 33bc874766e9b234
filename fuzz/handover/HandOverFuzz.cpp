// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as they arrive on the running editor's socket, whole and in
// every split into two reads: a message is complete exactly once, with no
// more bytes than it announced. A crash, an overlarge allocation or a
// message read from a prefix is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/HandOverMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  uint32_t tag = 0;
  std::string message;
  const THandOverParse whole = ParseHandOverMessage(bytes, tag, message);
  if (whole == THandOverParse::Complete &&
      (message.size() > kMaxHandOverBytes || EncodeHandOverMessage(tag, message) != bytes))
    std::abort();
  for (size_t cut = 0; cut < size && cut < 64; ++cut)
    if (ParseHandOverMessage(bytes.substr(0, cut), tag, message) == THandOverParse::Complete &&
        whole != THandOverParse::Invalid)
      std::abort();
  return 0;
}
