// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small writer of XML text in UTF-8 (no byte order mark). It knows tags,
// attributes and escaping; the layout (line feeds, indentation) is the caller's.
// A start tag stays open for attributes until the next element, line break or
// end tag; an element that received nothing is closed as an empty-element tag.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/Stream.h"

class TXmlStreamBuilder {
public:
  static constexpr int32_t kBufferSize = 4096;

  // Writes into target, which stays the caller's, through a buffer of
  // kBufferSize bytes; call EndDocument to flush it.
  explicit TXmlStreamBuilder(TStream& target);
  TXmlStreamBuilder(const TXmlStreamBuilder&) = delete;
  TXmlStreamBuilder& operator=(const TXmlStreamBuilder&) = delete;

  // <?xml version="1.0" encoding="utf-8"?>
  void WriteXmlDeclaration();
  // <?target data?>
  void WriteProcessingInstruction(std::string_view target, std::string_view data);
  // Element names are UTF-8 as they are.
  void StartElement(std::string_view name);
  // Only while the start tag is open. The value is escaped: the quote,
  // apostrophe, ampersand and angle brackets become references; everything
  // else, tab, line feed and carriage return included, is written as it is.
  void WriteAttribute(std::string_view name, std::u16string_view value);
  // The same for a value in program text (code page 1251), converted on the
  // way; with replaceControls, characters below 32 other than tab, line feed
  // and carriage return become "?", else the caller must have refused them.
  void WriteAttribute(std::string_view name, std::string_view ansiValue, bool replaceControls);
  // A line feed and the given number of spaces.
  void WriteLineBreak(int indent);
  // The name of the element being closed, for its end tag.
  void EndElement(std::string_view name);
  // Flushes the buffer into the target.
  void EndDocument();

private:
  void CloseStartTag();
  void Put(char c) {
    if (used_ == kBufferSize)
      Flush();
    buffer_[used_++] = c;
  }
  void Put(std::string_view bytes);
  // An attribute value in UTF-16 as escaped UTF-8.
  void PutValue(std::u16string_view text);
  // The reference that stands for a character in an attribute value, or none.
  static std::string_view Escape(char c);
  void Flush();

  TStream& target_;
  bool startTagOpen_ = false;
  int32_t used_ = 0;
  char buffer_[kBufferSize];
};
