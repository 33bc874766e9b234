// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Parses a test document into a tree of TXmlElement. Only what the test file
// format uses is accepted: elements, attributes, white space between tags,
// comments and processing instructions. Everything else (a document type
// declaration, CDATA sections, references or letters in content) and every
// malformation fail with EXmlParsingError.
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mod/qz2/XmlElement.h"
#include "tech/MiscUtils/Errors.h"

// "XML parsing error."
class EXmlParsingError : public ETavoError {
public:
  EXmlParsingError();
};

class TStream;

class TTreeBuilder {
public:
  // Bytes given to the parser at a time, at least: while a token is not
  // complete (a long attribute value, a long comment), each piece is as long
  // as what the parser holds of it, so the parser, which scans an unfinished
  // token again with every piece, scans each byte a few times at most.
  static constexpr size_t kInputBufferSize = 4096;

  TTreeBuilder();
  ~TTreeBuilder();
  TTreeBuilder(const TTreeBuilder&) = delete;
  TTreeBuilder& operator=(const TTreeBuilder&) = delete;

  // Builds the tree of a whole document, which must be UTF-8, read from the
  // stream's position to its end as it goes (errors of the stream pass
  // through). Errors of the code-page conversion of attribute values pass
  // through as they are. A builder parses one document.
  void Parse(TStream& input);
  void Parse(std::string_view document);
  // The document element; null until a Parse has succeeded.
  const TXmlElement* Root() const { return parsed_ ? root_ : nullptr; }

private:
  struct TExpatEvents;
  // Gives up to `count` bytes of the document; 0 at its end.
  using TReadInput = std::function<int32_t(char* buffer, int32_t count)>;

  void ParseInput(const TReadInput& read);
  // The bytes of the current event as written in the document.
  std::string_view EventBytes() const;

  void StartElement(const char* name, const char** expatAttributes);
  void EndElement(const char* name);
  void CharacterData(const char* text, int length);
  // The attribute values of the start tag as they are written between their
  // quotes, into rawValues_.
  void ReadRawAttributes(std::string_view tag);
  const AnsiString& NameText(const char* utf8Name);

  // Room for at least `size` bytes at the end of the last value block.
  char* ValueSpace(size_t size);
  // After parsing: every element's children, one element's after another's.
  void LinkChildren();

  friend class TXmlElement;

  std::deque<TXmlElement> elements_;     // every element created, in document order
  std::vector<int32_t> parents_;         // per element, its parent's index (-1: none)
  std::deque<TXmlAttribute> attributes_; // each element's attributes one after another
  // The attribute values in program text, one after another in blocks that
  // never move; a value never spans two blocks.
  std::vector<std::unique_ptr<char[]>> valueBlocks_;
  size_t blockSize_ = 0; // of the last block
  size_t blockUsed_ = 0;
  std::vector<const TXmlElement*> children_;
  std::vector<size_t> open_; // indexes of the open elements, innermost last
  TXmlElement* root_ = nullptr;
  // Names met so far, UTF-8 -> program text; looked up without a copy.
  struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::unordered_map<std::string, AnsiString, TNameHash, std::equal_to<>> names_;
  std::vector<std::string_view> rawValues_; // of the start tag being read
  void* parser_ = nullptr;                  // XML_Parser while parsing
  int64_t reported_ = 0;                    // bytes of the document up to the end of the last event
  bool failed_ = false;
  bool parsed_ = false;
  std::exception_ptr error_; // the first error of a handler
};
