// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the test-document walker emits: an element tree with attributes, and the
// archive members (pictures and their sources) the tree refers to. A member is
// written completely between its Begin and EndResource, and members may come
// between elements, never inside an attribute list.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/Stream.h"

class TXmlTestEventSink {
public:
  virtual ~TXmlTestEventSink() = default;
  virtual void StartElement(std::string_view name) = 0;
  virtual void EndElement() = 0;
  // For the element started last, before any child of it; the value is
  // program text (code page 1251).
  virtual void WriteAttribute(std::string_view name, std::string_view value) = 0;
  // A member whose bytes the receiver compresses (or stores) itself.
  virtual void BeginResource(std::string_view memberName) = 0;
  // A member whose bytes are raw deflate data of the given size and CRC-32.
  virtual void BeginRawResource(std::string_view memberName, int64_t uncompressedSize,
                                uint32_t crc32) = 0;
  // Where the open member's bytes go.
  virtual TStream* ResourceStream() = 0;
  virtual void EndResource() = 0;
};
