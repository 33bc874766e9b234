// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the model of a test document from the element tree of its
// "test.xml", opening the picture members through a resource resolver. What
// the tree lacks or holds wrongly fails with a message that names it; children
// and attributes the reader does not look for are ignored, except inside list
// elements, whose every child must have the list's item name.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TArrangeQuestion;
class TBindQuestion;
class TContentPackage;
class TGPO;
class TPaper;
class TQuestion;
class TResourceResolver;
class TSequenceQuestion;
class TSimpleQuestion;
class TTestQuestion;
class TXmlElement;
class TtvModifier;
class TtvModifierList;
class TtvSection;
class TtvTest;
class TtvTestDocument;
class TtvTestProfile;

class TTestParser {
public:
  // The resolver stays the caller's.
  explicit TTestParser(TResourceResolver& resolver);
  ~TTestParser();

  // Reads the root element into the document's test (whose root section it
  // fills) and profile collection, which must be new.
  void ReadDocument(const TXmlElement& root, TtvTestDocument& document);

private:
  void ReadSection(const TXmlElement& element, TtvSection& section);
  void ReadQuestion(const TXmlElement& element, TtvSection& section);
  void ReadContent(const TXmlElement& element, TPaper& paper);
  void ReadPicture(const TXmlElement& element, TGPO& picture);
  // Items of a list element, each an itemName element holding a content.
  void ReadItems(const TXmlElement& list, std::string_view itemName, TContentPackage& package);
  void ReadChoices(const TXmlElement& element, TTestQuestion& question);
  void ReadPatterns(const TXmlElement& element, TSimpleQuestion& question);
  void ReadMatch(const TXmlElement& element, TBindQuestion& question);
  void ReadOrder(const TXmlElement& element, TSequenceQuestion& question);
  void ReadClassify(const TXmlElement& element, TArrangeQuestion& question);
  void ReadModifiers(const TXmlElement& element, TtvModifierList& modifiers);
  void ReadModifier(const TXmlElement& element, TtvModifier& modifier);
  void ReadProfile(const TXmlElement& element, TtvTestProfile& profile);
  // The identifiers read, checked, and the test's identifier counter set.
  void ReadIdentifiers(const TXmlElement& root, TtvTest& test);

  // Pictures whose members were read already, by member (and, for images,
  // the format): every later picture that names the member shares the bytes
  // of the one kept here instead of reading and keeping them again.
  const TGPO& ImageOf(std::string_view source, std::string_view format);
  const TGPO& SourceOf(std::string_view data);

  TResourceResolver& resolver_;      // not owned
  std::vector<int64_t> questionIds_; // in the order read
  std::map<std::pair<int, AnsiString>, std::unique_ptr<TGPO>> images_;
  std::map<int, std::unique_ptr<TGPO>> sources_;
};
