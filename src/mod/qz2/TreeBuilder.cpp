#include "mod/qz2/TreeBuilder.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/TextUtils.h"

// expat normalises attribute values as XML asks (each tab, line feed and
// carriage return becomes a space), but the values of a test document keep
// their white space exactly as written. So the attributes are taken from the
// start tag as it stands in the document: expat has checked the tag when it
// reports it, and the raw value between the quotes only needs its references
// resolved. The document is held whole in memory, so the raw tag is always at
// hand, however the input was cut into buffers.

EXmlParsingError::EXmlParsingError() : ETavoError("XML parsing error.") {}

namespace {

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
    return;
  }
  if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
  }
  out += char(0x80 | (c & 0x3F));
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

// The raw text between the quotes of an attribute value, references resolved.
std::string ResolveReferences(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    size_t semicolon = raw.find(';', i);
    if (semicolon == std::string_view::npos)
      throw EXmlParsingError();
    std::string_view reference = raw.substr(i + 1, semicolon - i - 1);
    if (reference == "lt")
      out += '<';
    else if (reference == "gt")
      out += '>';
    else if (reference == "amp")
      out += '&';
    else if (reference == "apos")
      out += '\'';
    else if (reference == "quot")
      out += '"';
    else if (!reference.empty() && reference[0] == '#')
      AppendUtf8(out, CharacterReference(reference.substr(1)));
    else
      throw EXmlParsingError();
    i = semicolon;
  }
  return out;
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

void TTreeBuilder::Parse(std::string_view document) {
  TV_ASSERT(!root_ && !parser_ && !failed_);
  // expat follows a UTF-16 byte order mark even when told the encoding; the
  // raw start tags would then not be UTF-8.
  if (document.starts_with("\xFF\xFE") || document.starts_with("\xFE\xFF"))
    throw EXmlParsingError();
  std::unique_ptr<XML_ParserStruct, TParserFree> parser(XML_ParserCreate("UTF-8"));
  if (!parser)
    throw std::bad_alloc();
  XML_Parser p = parser.get();
  parser_ = p;
  document_ = document;
  struct TDetach {
    TTreeBuilder& builder;
    ~TDetach() {
      builder.parser_ = nullptr;
      builder.document_ = {};
    }
  } detach{*this};

  XML_SetUserData(p, this);
  XML_SetElementHandler(p, &TExpatEvents::Start, &TExpatEvents::End);
  XML_SetCharacterDataHandler(p, &TExpatEvents::Characters);
  XML_SetStartCdataSectionHandler(p, &TExpatEvents::StartCdata);
  XML_SetStartDoctypeDeclHandler(p, &TExpatEvents::StartDoctype);
  XML_SetEntityDeclHandler(p, &TExpatEvents::EntityDeclaration);
  XML_SetSkippedEntityHandler(p, &TExpatEvents::SkippedEntity);
  XML_SetXmlDeclHandler(p, &TExpatEvents::Declaration);
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
  // A document type declaration is refused as soon as it starts, so no entity
  // can be declared; the limit guards against expansion all the same.
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(p, 100.0f);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(p, 1u << 20);
#endif

  size_t offset = 0;
  do {
    size_t length = std::min(kInputBufferSize, document.size() - offset);
    bool last = offset + length == document.size();
    if (XML_Parse(p, document.data() + offset, int(length), last) != XML_STATUS_OK) {
      if (error_)
        std::rethrow_exception(error_);
      throw EXmlParsingError();
    }
    offset += length;
  } while (offset < document.size());
  if (failed_ && error_)
    std::rethrow_exception(error_);
  if (!open_.empty() || !root_)
    throw EXmlParsingError();
}

const AnsiString& TTreeBuilder::NameText(const char* utf8Name) {
  auto found = names_.find(utf8Name);
  if (found == names_.end())
    found = names_.emplace(utf8Name, LossyName(utf8Name)).first;
  return found->second;
}

void TTreeBuilder::StartElement(const char* name, const char** expatAttributes) {
  TXmlElement& element = elements_.emplace_back(NameText(name));
  if (!root_) {
    root_ = &element;
  } else {
    if (open_.empty())
      throw EXmlParsingError();
    open_.back()->AddChild(&element);
  }
  open_.push_back(&element);
  if (!expatAttributes[0])
    return;
  std::vector<std::string> values;
  ReadRawAttributes(values);
  size_t count = 0;
  while (expatAttributes[2 * count])
    ++count;
  if (values.size() != count)
    throw EXmlParsingError();
  for (size_t i = 0; i < count; ++i)
    element.AddAttribute(NameText(expatAttributes[2 * i]), Utf8ToAnsi(values[i]));
}

void TTreeBuilder::ReadRawAttributes(std::vector<std::string>& values) {
  auto p = static_cast<XML_Parser>(parser_);
  XML_Index at = XML_GetCurrentByteIndex(p);
  int count = XML_GetCurrentByteCount(p);
  if (at < 0 || count <= 0 || uint64_t(at) + uint64_t(count) > document_.size())
    throw EXmlParsingError();
  std::string_view tag = document_.substr(size_t(at), size_t(count));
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
    values.push_back(ResolveReferences(tag.substr(i + 1, end - i - 1)));
    i = end + 1;
  }
}

void TTreeBuilder::EndElement(const char* name) {
  if (open_.empty() || open_.back()->Name() != NameText(name))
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
  XML_Index at = XML_GetCurrentByteIndex(static_cast<XML_Parser>(parser_));
  if (at >= 0 && size_t(at) < document_.size() && document_[size_t(at)] == '&')
    throw EXmlParsingError();
}
