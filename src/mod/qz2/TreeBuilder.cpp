// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/TreeBuilder.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "mod/qz2/CodePageUtf8.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Stream.h"
#include "tech/MiscUtils/TextUtils.h"

// expat normalises attribute values as XML asks (each tab, line feed and
// carriage return becomes a space), but the values of a test document keep
// their white space exactly as written. So the attributes are taken from the
// start tag as it stands in the document: expat has checked the tag when it
// reports it, and the raw value between the quotes only needs its references
// resolved. expat tokenises in its own input buffer, where the whole tag lies
// while it is reported, however the input was cut into pieces.

EXmlParsingError::EXmlParsingError() : ETavoError("XML parsing error.") {}

namespace {

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

uint32_t CharacterReference(std::string_view digits) {
  int base = 10;
  if (!digits.empty() && digits[0] == 'x') {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty())
    throw EXmlParsingError();
  uint32_t value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      throw EXmlParsingError();
    value = value * uint32_t(base) + uint32_t(digit);
    if (value > 0x10FFFF)
      throw EXmlParsingError();
  }
  if (!IsXmlChar(value))
    throw EXmlParsingError();
  return value;
}

// The code point of the reference between "&" and ";".
uint32_t ReferenceValue(std::string_view reference) {
  if (reference == "lt")
    return '<';
  if (reference == "gt")
    return '>';
  if (reference == "amp")
    return '&';
  if (reference == "apos")
    return '\'';
  if (reference == "quot")
    return '"';
  if (!reference.empty() && reference[0] == '#')
    return CharacterReference(reference.substr(1));
  throw EXmlParsingError();
}

// Calls take(code point) for every character of the raw text between the
// quotes of an attribute value, references resolved; stops when take gives
// false and returns false then.
template <class Take> bool ForEachCharacter(std::string_view raw, Take take) {
  for (size_t i = 0; i < raw.size();) {
    const auto b0 = static_cast<unsigned char>(raw[i]);
    uint32_t c;
    if (b0 == '&') {
      size_t semicolon = raw.find(';', i);
      if (semicolon == std::string_view::npos)
        throw EXmlParsingError();
      c = ReferenceValue(raw.substr(i + 1, semicolon - i - 1));
      i = semicolon + 1;
    } else if (b0 < 0x80) {
      c = b0;
      ++i;
    } else {
      // expat has checked the encoding; the lengths are checked all the same.
      const int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
      if (i + size_t(extra) >= raw.size())
        throw EXmlParsingError();
      c = b0 & (0x3F >> extra);
      for (int k = 1; k <= extra; ++k)
        c = (c << 6) | (static_cast<unsigned char>(raw[i + size_t(k)]) & 0x3F);
      i += size_t(extra) + 1;
    }
    if (!take(c))
      return false;
  }
  return true;
}

// The value in program text into target, which has room for raw.size()
// bytes (no character takes more bytes in code page 1251 than written in
// UTF-8 or as a reference); gives the length. Characters that code page 1251
// lacks fail with the checked conversion's message.
size_t AttributeValue(std::string_view raw, char* target) {
  const int16_t* ansi = AnsiOfCodePointTable();
  size_t length = 0;
  bool mapped = ForEachCharacter(raw, [&](uint32_t c) {
    int byte = c < 0x10000 ? ansi[c] : -1;
    if (byte < 0)
      return false;
    target[length++] = char(byte);
    return true;
  });
  if (mapped)
    return length;
  std::string utf8;
  ForEachCharacter(raw, [&](uint32_t c) {
    AppendUtf8(utf8, c);
    return true;
  });
  AnsiString value = Utf8ToAnsi(utf8);
  TV_ASSERT(value.size() <= raw.size());
  value.copy(target, value.size());
  return value.size();
}

// Names as the plain conversion gives them: a character outside code page
// 1251 becomes "?" instead of failing.
AnsiString LossyName(std::string_view utf8) {
  try {
    return Utf8ToAnsi(utf8);
  } catch (const ETavoError&) {
  }
  AnsiString out;
  for (char16_t c : Utf8ToUtf16(utf8)) {
    try {
      out += UnicodeToAnsi(std::u16string_view(&c, 1));
    } catch (const ETavoError&) {
      out += '?';
    }
  }
  return out;
}

struct TParserFree {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

} // namespace

// The C callbacks of expat. No exception may cross expat's frames: a handler
// keeps the first error, stops the parser and ignores whatever expat still
// reports afterwards.
struct TTreeBuilder::TExpatEvents {
  template <class F> static void Guard(void* user, F action) {
    auto* builder = static_cast<TTreeBuilder*>(user);
    if (builder->failed_)
      return;
    try {
      Reached(*builder);
      action(*builder);
    } catch (...) {
      Fail(*builder, std::current_exception());
    }
  }
  static void Fail(TTreeBuilder& builder, std::exception_ptr error) {
    builder.failed_ = true;
    builder.error_ = error;
    XML_StopParser(static_cast<XML_Parser>(builder.parser_), XML_FALSE);
  }
  static void Refuse(void* user) {
    Guard(user, [](TTreeBuilder&) { throw EXmlParsingError(); });
  }
  // Every event says how far the parser has got, so that the next piece of
  // input can be made as long as what it still holds unparsed.
  static void Reached(TTreeBuilder& builder) {
    auto p = static_cast<XML_Parser>(builder.parser_);
    const XML_Index at = XML_GetCurrentByteIndex(p);
    const int count = XML_GetCurrentByteCount(p);
    if (at >= 0 && count >= 0)
      builder.reported_ = std::max<int64_t>(builder.reported_, int64_t(at) + count);
  }
  // Comments, processing instructions and the rest (white space outside the
  // document element) are only counted as progress.
  static void Progress(void* user) {
    Guard(user, [](TTreeBuilder&) {});
  }
  static void Comment(void* user, const XML_Char*) { Progress(user); }
  static void Instruction(void* user, const XML_Char*, const XML_Char*) { Progress(user); }
  static void Other(void* user, const XML_Char*, int) { Progress(user); }

  static void Start(void* user, const XML_Char* name, const XML_Char** attributes) {
    Guard(user, [&](TTreeBuilder& b) { b.StartElement(name, attributes); });
  }
  static void End(void* user, const XML_Char* name) {
    Guard(user, [&](TTreeBuilder& b) { b.EndElement(name); });
  }
  static void Characters(void* user, const XML_Char* text, int length) {
    Guard(user, [&](TTreeBuilder& b) { b.CharacterData(text, length); });
  }
  static void StartCdata(void* user) { Refuse(user); }
  static void StartDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    Refuse(user);
  }
  static void EntityDeclaration(void* user, const XML_Char*, int, const XML_Char*, int,
                                const XML_Char*, const XML_Char*, const XML_Char*,
                                const XML_Char*) {
    Refuse(user);
  }
  static void SkippedEntity(void* user, const XML_Char*, int) { Refuse(user); }
  // The parser reads UTF-8 whatever the declaration says, so a document that
  // declares another encoding would be misread: it is refused.
  static void Declaration(void* user, const XML_Char*, const XML_Char* encoding, int) {
    Guard(user, [&](TTreeBuilder&) {
      if (encoding && !SameTextAnsi(encoding, "UTF-8"))
        throw EXmlParsingError();
    });
  }
};

TTreeBuilder::TTreeBuilder() = default;
TTreeBuilder::~TTreeBuilder() = default;

void TTreeBuilder::Parse(TStream& input) {
  ParseInput([&input](char* buffer, int32_t count) { return input.Read(buffer, count); });
}

void TTreeBuilder::Parse(std::string_view document) {
  ParseInput([&document](char* buffer, int32_t count) {
    const size_t length = std::min(document.size(), size_t(count));
    document.copy(buffer, length);
    document.remove_prefix(length);
    return int32_t(length);
  });
}

void TTreeBuilder::ParseInput(const TReadInput& read) {
  TV_ASSERT(!root_ && !parser_ && !failed_);
  std::unique_ptr<XML_ParserStruct, TParserFree> parser(XML_ParserCreate("UTF-8"));
  if (!parser)
    throw std::bad_alloc();
  XML_Parser p = parser.get();
  parser_ = p;
  struct TDetach {
    TTreeBuilder& builder;
    ~TDetach() { builder.parser_ = nullptr; }
  } detach{*this};

  XML_SetUserData(p, this);
  XML_SetElementHandler(p, &TExpatEvents::Start, &TExpatEvents::End);
  XML_SetCharacterDataHandler(p, &TExpatEvents::Characters);
  XML_SetStartCdataSectionHandler(p, &TExpatEvents::StartCdata);
  XML_SetStartDoctypeDeclHandler(p, &TExpatEvents::StartDoctype);
  XML_SetEntityDeclHandler(p, &TExpatEvents::EntityDeclaration);
  XML_SetSkippedEntityHandler(p, &TExpatEvents::SkippedEntity);
  XML_SetXmlDeclHandler(p, &TExpatEvents::Declaration);
  XML_SetCommentHandler(p, &TExpatEvents::Comment);
  XML_SetProcessingInstructionHandler(p, &TExpatEvents::Instruction);
  // The expanding kind: references are still resolved as without it.
  XML_SetDefaultHandlerExpand(p, &TExpatEvents::Other);
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
  // A document type declaration is refused as soon as it starts, so no entity
  // can be declared; the limit guards against expansion all the same.
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(p, 100.0f);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(p, 1u << 20);
#endif
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 6)
  // Newer parsers put off scanning a long token again by themselves.
  XML_SetReparseDeferralEnabled(p, XML_TRUE);
#endif

  int64_t fed = 0;
  bool last = false;
  while (!last) {
    // As long as what the parser still holds, so that its scans of an
    // unfinished token add up to a few times the token's length.
    const int64_t held = fed - reported_;
    const int64_t wanted = std::max<int64_t>(int64_t(kInputBufferSize), held);
    if (wanted > INT32_MAX / 2)
      throw EXmlParsingError(); // a token beyond any test document
    auto* piece = static_cast<char*>(XML_GetBuffer(p, int(wanted)));
    if (!piece) {
      if (XML_GetErrorCode(p) == XML_ERROR_NO_MEMORY)
        throw std::bad_alloc();
      throw EXmlParsingError();
    }
    int32_t length = 0;
    while (length < wanted) {
      const int32_t got = read(piece + length, int32_t(wanted - length));
      if (got <= 0) {
        last = true;
        break;
      }
      length += got;
    }
    // expat follows a UTF-16 byte order mark even when told the encoding;
    // the raw start tags would then not be UTF-8.
    if (fed == 0 && length >= 2 &&
        (std::string_view(piece, 2) == "\xFF\xFE" || std::string_view(piece, 2) == "\xFE\xFF"))
      throw EXmlParsingError();
    fed += length;
    if (XML_ParseBuffer(p, length, last) != XML_STATUS_OK) {
      if (error_)
        std::rethrow_exception(error_);
      throw EXmlParsingError();
    }
  }
  if (failed_ && error_)
    std::rethrow_exception(error_);
  if (!open_.empty() || !root_)
    throw EXmlParsingError();
  LinkChildren();
  parsed_ = true;
}

std::string_view TTreeBuilder::EventBytes() const {
  auto p = static_cast<XML_Parser>(parser_);
  int offset = 0;
  int size = 0;
  const char* buffer = XML_GetInputContext(p, &offset, &size);
  const int count = XML_GetCurrentByteCount(p);
  if (!buffer || offset < 0 || count < 0 || offset > size || count > size - offset)
    throw EXmlParsingError();
  return std::string_view(buffer + offset, size_t(count));
}

void TTreeBuilder::LinkChildren() {
  // Children appear in the document after their parent and in their order,
  // so one pass over the elements fills each parent's range.
  for (size_t i = 1; i < elements_.size(); ++i)
    ++elements_[size_t(parents_[i])].childCount_;
  size_t next = 0;
  for (TXmlElement& element : elements_) {
    element.firstChild_ = next;
    next += size_t(element.childCount_);
    element.childCount_ = 0;
  }
  children_.resize(next);
  for (size_t i = 1; i < elements_.size(); ++i) {
    TXmlElement& parent = elements_[size_t(parents_[i])];
    children_[parent.firstChild_ + size_t(parent.childCount_++)] = &elements_[i];
  }
  std::vector<int32_t>().swap(parents_);
}

const AnsiString& TTreeBuilder::NameText(const char* utf8Name) {
  auto found = names_.find(std::string_view(utf8Name));
  if (found == names_.end())
    found = names_.emplace(utf8Name, LossyName(utf8Name)).first;
  return found->second;
}

void TTreeBuilder::StartElement(const char* name, const char** expatAttributes) {
  if (root_ && open_.empty())
    throw EXmlParsingError();
  if (elements_.size() >= size_t(INT32_MAX))
    throw EXmlParsingError();
  TXmlElement& element = elements_.emplace_back(*this, NameText(name));
  parents_.push_back(open_.empty() ? -1 : int32_t(open_.back()));
  if (!root_)
    root_ = &element;
  open_.push_back(elements_.size() - 1);
  if (!expatAttributes[0])
    return;
  ReadRawAttributes(EventBytes());
  size_t count = 0;
  while (expatAttributes[2 * count])
    ++count;
  if (rawValues_.size() != count)
    throw EXmlParsingError();
  element.firstAttribute_ = attributes_.size();
  for (size_t i = 0; i < count; ++i) {
    char* value = ValueSpace(rawValues_[i].size());
    size_t length = AttributeValue(rawValues_[i], value);
    blockUsed_ += length;
    attributes_.push_back({NameText(expatAttributes[2 * i]), std::string_view(value, length)});
  }
  element.attributeCount_ = int(count);
}

char* TTreeBuilder::ValueSpace(size_t size) {
  // Blocks grow with the document, from 4 KiB to 1 MiB.
  if (valueBlocks_.empty() || blockSize_ - blockUsed_ < size) {
    size_t next = std::clamp<size_t>(2 * blockSize_, 4096, 1 << 20);
    blockSize_ = std::max(next, size);
    valueBlocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
    blockUsed_ = 0;
  }
  return valueBlocks_.back().get() + blockUsed_;
}

void TTreeBuilder::ReadRawAttributes(std::string_view tag) {
  rawValues_.clear();
  if (tag.empty() || tag[0] != '<')
    throw EXmlParsingError();
  auto skipSpaces = [&](size_t& i) {
    while (i < tag.size() && IsXmlSpace(tag[i]))
      ++i;
  };
  size_t i = 1; // after "<"
  while (i < tag.size() && !IsXmlSpace(tag[i]) && tag[i] != '>' && tag[i] != '/')
    ++i;
  for (;;) {
    skipSpaces(i);
    if (i >= tag.size() || tag[i] == '>' || tag[i] == '/')
      return;
    while (i < tag.size() && !IsXmlSpace(tag[i]) && tag[i] != '=')
      ++i;
    skipSpaces(i);
    if (i >= tag.size() || tag[i] != '=')
      throw EXmlParsingError();
    ++i;
    skipSpaces(i);
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
      throw EXmlParsingError();
    size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos)
      throw EXmlParsingError();
    rawValues_.push_back(tag.substr(i + 1, end - i - 1));
    i = end + 1;
  }
}

void TTreeBuilder::EndElement(const char* name) {
  if (open_.empty() || elements_[open_.back()].Name() != NameText(name))
    throw EXmlParsingError();
  open_.pop_back();
}

void TTreeBuilder::CharacterData(const char* text, int length) {
  if (open_.empty() || length <= 0)
    throw EXmlParsingError();
  for (int i = 0; i < length; ++i)
    if (!IsXmlSpace(text[i]))
      throw EXmlParsingError();
  // A character reference to white space still is a reference in content.
  if (EventBytes().starts_with('&'))
    throw EXmlParsingError();
}
