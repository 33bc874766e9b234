// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/BankXml.h"

#include <expat.h>

#include <exception>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Feeds a document to expat in chunks and rebuilds each child of the document element as a tree,
// which goes to the callback when its end tag arrives and is then freed. The three handlers share
// one TParse, passed as user data, whose depth and stack of open nodes tell where new elements and
// text belong. No exception may cross expat's C frames, so handlers store the first one and stop
// the parser, and ParseBankXml rethrows it.
constexpr int kMaxDepth = 64;
// Bytes given to the parser at a time.
constexpr size_t kChunk = 1 << 16;

struct TParse {
  XML_Parser Parser = nullptr;
  const std::function<void(const TBankXmlNode&)>* Element = nullptr;
  // Borrowed pointers into the tree owned by Current. They stay valid as siblings are added,
  // because nodes are held by unique_ptr and don't move.
  std::vector<TBankXmlNode*> Open; // below the document element
  std::unique_ptr<TBankXmlNode> Current;
  int Depth = 0;
  std::exception_ptr Error;

  // Only the first error is kept: expat may still call a handler after being stopped, and a later
  // failure would hide the cause.
  void Fail(std::exception_ptr error) {
    if (!Error)
      Error = std::move(error);
    XML_StopParser(Parser, XML_FALSE);
  }
};

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& parse = *static_cast<TParse*>(data);
  try {
    if (++parse.Depth > kMaxDepth)
      throw ETavoError(Ansi("Слишком глубокая вложенность элементов XML."));
    if (parse.Depth == 1) {
      if (std::string_view(name) != "quiz")
        throw ETavoError(Ansi("Файл не является файлом Moodle XML."));
      return;
    }
    auto node = std::make_unique<TBankXmlNode>();
    node->Name = name;
    for (const XML_Char** a = attributes; *a != nullptr; a += 2)
      node->Attributes.emplace_back(a[0], a[1]);
    TBankXmlNode* raw = node.get();
    // Depth 2 starts a new tree; anything deeper hangs on the innermost open node. The document
    // element itself gets no node.
    if (parse.Depth == 2)
      parse.Current = std::move(node);
    else
      parse.Open.back()->Children.push_back(std::move(node));
    parse.Open.push_back(raw);
  } catch (...) {
    parse.Fail(std::current_exception());
  }
}

void XMLCALL EndElement(void* data, const XML_Char*) {
  auto& parse = *static_cast<TParse*>(data);
  if (parse.Error)
    return;
  try {
    // Depth 1 here means the document element is closing, which never entered the stack, so there
    // is nothing to pop.
    if (parse.Depth-- == 1)
      return;
    parse.Open.pop_back();
    if (parse.Open.empty()) {
      // Moved to a local so that the tree is freed on leaving, even when the callback throws.
      const std::unique_ptr<TBankXmlNode> node = std::move(parse.Current);
      (*parse.Element)(*node);
    }
  } catch (...) {
    parse.Fail(std::current_exception());
  }
}

// Expat may deliver one text in several pieces, hence the append. Text directly in the document
// element finds no open node and is ignored.
void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
  auto& parse = *static_cast<TParse*>(data);
  if (!parse.Open.empty() && !parse.Error)
    parse.Open.back()->Text.append(text, static_cast<size_t>(length));
}

} // namespace

const TBankXmlNode* TBankXmlNode::Child(std::string_view name) const {
  for (const auto& child : Children)
    if (child->Name == name)
      return child.get();
  return nullptr;
}

std::string TBankXmlNode::ChildText(std::string_view name) const {
  const TBankXmlNode* child = Child(name);
  if (child == nullptr)
    return {};
  const TBankXmlNode* text = child->Child("text");
  return text != nullptr ? text->Text : child->Text;
}

std::string TBankXmlNode::Attribute(std::string_view name) const {
  for (const auto& [key, value] : Attributes)
    if (key == name)
      return value;
  return {};
}

void ParseBankXml(std::string_view document,
                  const std::function<void(const TBankXmlNode&)>& element) {
  TParse parse;
  parse.Element = &element;
  parse.Parser = XML_ParserCreate(nullptr);
  if (parse.Parser == nullptr)
    throw std::bad_alloc();
  struct TFree {
    XML_Parser parser;
    ~TFree() { XML_ParserFree(parser); }
  } free{parse.Parser};
  XML_SetUserData(parse.Parser, &parse);
  XML_SetElementHandler(parse.Parser, &StartElement, &EndElement);
  XML_SetCharacterDataHandler(parse.Parser, &CharacterData);
  size_t offset = 0;
  // Runs at least once, so an empty document also reaches expat and fails as malformed. 150000
  // bytes go as 65536, 65536 and 18928, the last marked final.
  do {
    const size_t size = std::min(kChunk, document.size() - offset);
    const bool last = offset + size == document.size();
    const XML_Status status = XML_Parse(parse.Parser, document.data() + offset,
                                        static_cast<int>(size), last ? XML_TRUE : XML_FALSE);
    // Checked before the status: a stopped parser also returns an error status, and its message
    // would replace the real cause.
    if (parse.Error)
      std::rethrow_exception(parse.Error);
    if (status != XML_STATUS_OK)
      throw ETavoError(Format(Ansi("Ошибка в XML, строка %d: %s."),
                              {static_cast<int>(XML_GetCurrentLineNumber(parse.Parser)),
                               AnsiString(XML_ErrorString(XML_GetErrorCode(parse.Parser)))}));
    offset += size;
  } while (offset < document.size());
}
