#pragma once
// Parses a test document into a tree of TXmlElement. Only what the test file
// format uses is accepted: elements, attributes, white space between tags,
// comments and processing instructions. Everything else (a document type
// declaration, CDATA sections, references or letters in content) and every
// malformation fail with EXmlParsingError.
#include <deque>
#include <exception>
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

class TTreeBuilder {
public:
  // Bytes given to the parser at a time.
  static constexpr size_t kInputBufferSize = 4096;

  TTreeBuilder();
  ~TTreeBuilder();
  TTreeBuilder(const TTreeBuilder&) = delete;
  TTreeBuilder& operator=(const TTreeBuilder&) = delete;

  // Builds the tree of a whole document, which must be UTF-8. Errors of the
  // code-page conversion of attribute values pass through as they are. A
  // builder parses one document.
  void Parse(std::string_view document);
  // The document element; null before a successful Parse.
  const TXmlElement* Root() const { return root_; }

private:
  struct TExpatEvents;

  void StartElement(const char* name, const char** expatAttributes);
  void EndElement(const char* name);
  void CharacterData(const char* text, int length);
  // The start tag of the current event as written, and its attribute values
  // with their references resolved but the white space untouched.
  void ReadRawAttributes(std::vector<std::string>& values);
  const AnsiString& NameText(const char* utf8Name);

  std::deque<TXmlElement> elements_; // every element created
  std::vector<TXmlElement*> open_;   // innermost last
  TXmlElement* root_ = nullptr;
  std::unordered_map<std::string, AnsiString> names_; // UTF-8 name -> program text
  std::string_view document_;
  void* parser_ = nullptr; // XML_Parser while parsing
  bool failed_ = false;
  std::exception_ptr error_; // the first error of a handler
};
