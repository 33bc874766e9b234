#pragma once
// A small writer of XML text in UTF-8 (no byte order mark). It knows tags,
// attributes and escaping; the layout (line feeds, indentation) is the caller's.
// A start tag stays open for attributes until the next element, text or end
// tag; an element that received nothing is closed as an empty-element tag.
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
  // Character data; "&", "<" and ">" are escaped.
  void WriteText(std::u16string_view text);
  // Element names are UTF-8 as they are.
  void StartElement(std::string_view name);
  // Only while the start tag is open. The value is escaped: the quote,
  // apostrophe, ampersand and angle brackets become references; everything
  // else, tab, line feed and carriage return included, is written as it is.
  void WriteAttribute(std::string_view name, std::u16string_view value);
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
  // One UTF-16 text as UTF-8, each character first looked up by escape.
  template <class Escape> void PutText(std::u16string_view text, Escape escape);
  void Flush();

  TStream& target_;
  bool startTagOpen_ = false;
  int32_t used_ = 0;
  char buffer_[kBufferSize];
};
