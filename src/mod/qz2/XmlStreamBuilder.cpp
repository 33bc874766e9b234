// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/XmlStreamBuilder.h"

#include <algorithm>

#include "mod/qz2/CodePageUtf8.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

// Turns calls for tags and attributes into UTF-8 bytes, gathered in a fixed buffer that goes to
// the target stream when room runs out and at EndDocument. While startTagOpen_ is set, the start
// tag still lacks its closing bracket so that attributes can follow; the next element, instruction
// or line break adds it through CloseStartTag. Element names are neither remembered nor matched,
// so the caller keeps the nesting right.
TXmlStreamBuilder::TXmlStreamBuilder(TStream& target) : target_(target) {}

void TXmlStreamBuilder::WriteXmlDeclaration() {
  Put("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
}

void TXmlStreamBuilder::WriteProcessingInstruction(std::string_view target, std::string_view data) {
  CloseStartTag();
  Put("<?");
  Put(target);
  Put(' ');
  Put(data);
  Put("?>");
}

void TXmlStreamBuilder::StartElement(std::string_view name) {
  CloseStartTag();
  Put('<');
  Put(name);
  startTagOpen_ = true;
}

std::string_view TXmlStreamBuilder::Escape(char c) {
  switch (c) {
  case '"':
    return "&quot;";
  case '&':
    return "&amp;";
  case '\'':
    return "&apos;";
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  default:
    return {};
  }
}

void TXmlStreamBuilder::WriteAttribute(std::string_view name, std::u16string_view value) {
  TV_ASSERT(startTagOpen_);
  Put(' ');
  Put(name);
  Put("=\"");
  PutValue(value);
  Put('"');
}

void TXmlStreamBuilder::WriteAttribute(std::string_view name, std::string_view ansiValue,
                                       bool replaceControls) {
  TV_ASSERT(startTagOpen_);
  Put(' ');
  Put(name);
  Put("=\"");
  const TUtf8Sequence* utf8 = Utf8OfAnsiTable();
  for (char c : ansiValue) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes are stored below without a check for room, so it is made here: 6 covers the longest
    // reference, and a character of code page 1251 needs at most 3 bytes in UTF-8.
    if (used_ > kBufferSize - 6)
      Flush();
    if (std::string_view reference = Escape(c); !reference.empty()) {
      Put(reference);
      continue;
    }
    if (byte < 32 && c != '\t' && c != '\n' && c != '\r') {
      // A null character is refused even with replaceControls.
      TV_ASSERT(replaceControls && c != '\0');
      buffer_[used_++] = '?';
      continue;
    }
    const TUtf8Sequence& sequence = utf8[byte];
    if (sequence.Length == 0) {
      // Raises the conversion's own message for the byte.
      AnsiToUnicode(ansiValue);
      TV_PROGRAMMING_ERROR("XmlStreamBuilder: No character for a byte.");
    }
    for (int i = 0; i < sequence.Length; ++i)
      buffer_[used_++] = sequence.Bytes[i];
  }
  Put('"');
}

void TXmlStreamBuilder::WriteLineBreak(int indent) {
  CloseStartTag();
  Put('\n');
  for (int i = 0; i < indent; ++i)
    Put(' ');
}

void TXmlStreamBuilder::EndElement(std::string_view name) {
  // A start tag still open means that nothing followed the attributes, so the element ends in its
  // short form and name goes unused.
  if (startTagOpen_) {
    Put("/>");
    startTagOpen_ = false;
    return;
  }
  Put("</");
  Put(name);
  Put('>');
}

void TXmlStreamBuilder::EndDocument() {
  TV_ASSERT(!startTagOpen_);
  Flush();
}

void TXmlStreamBuilder::CloseStartTag() {
  if (startTagOpen_) {
    Put('>');
    startTagOpen_ = false;
  }
}

void TXmlStreamBuilder::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    // Flushing only when full splits long input: 5000 bytes put into an empty buffer go in as
    // 4096, then a flush, then 904 that wait for the next one.
    if (used_ == kBufferSize)
      Flush();
    size_t n = std::min<size_t>(bytes.size(), size_t(kBufferSize - used_));
    bytes.copy(buffer_ + used_, n);
    used_ += int32_t(n);
    bytes.remove_prefix(n);
  }
}

void TXmlStreamBuilder::PutValue(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      // Control characters have no reference and pass through unchanged, so a caller of the UTF-16
      // overload replaces them beforehand.
      std::string_view reference = Escape(char(c));
      if (reference.empty())
        Put(char(c));
      else
        Put(reference);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // second half is then skipped.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Text comes from the checked code-page conversion, which never makes a
      // lone surrogate half.
      TV_PROGRAMMING_ERROR("XmlStreamBuilder: Lone surrogate in text.");
    }
    char bytes[4];
    Put(std::string_view(bytes, EncodeUtf8(c, bytes)));
  }
}

void TXmlStreamBuilder::Flush() {
  if (used_ > 0)
    target_.WriteBuffer(buffer_, used_);
  used_ = 0;
}
