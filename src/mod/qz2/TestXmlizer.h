// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Walks a test document and emits it as the elements, attributes and members
// of a test file, depth first, in the order the file lays them out. Pictures
// are emitted as members the moment their element is reached and numbered in
// that order from 1, so the same document always gives the same names.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

class TArrangeQuestion;
class TBindQuestion;
class TContentPackage;
class TGPO;
class TPaper;
class TQuestion;
class TSequenceQuestion;
class TSimpleQuestion;
class TTestQuestion;
class TTextPattern;
class TXmlTestEventSink;
class TtvModifier;
class TtvModifierList;
class TtvSection;
class TtvTestDocument;
class TtvTestProfile;

class TTestXmlizer {
public:
  // The sink stays the caller's.
  explicit TTestXmlizer(TXmlTestEventSink& sink) : sink_(sink) {}

  // The root element and everything in it. A picture that had a source format
  // but no source yet is given an empty source on the way.
  void WriteDocument(const TtvTestDocument& document);

private:
  void Start(std::string_view name);
  void End();
  void Attribute(std::string_view name, std::string_view value);
  void Attribute(std::string_view name, bool value);

  void WriteSection(const TtvSection& section);
  void WriteQuestion(const TQuestion& question);
  void WriteContent(const TPaper& paper);
  void WritePicture(TGPO& picture);
  void WriteItems(std::string_view listName, std::string_view itemName,
                  const TContentPackage& package, int first);
  void WriteChoices(const TTestQuestion& question);
  void WritePatterns(const TSimpleQuestion& question);
  void WritePattern(const TTextPattern& pattern);
  void WriteMatch(const TBindQuestion& question);
  void WriteOrder(const TSequenceQuestion& question);
  void WriteClassify(const TArrangeQuestion& question);
  void WriteModifiers(const TtvModifierList& modifiers);
  void WriteModifier(const TtvModifier& modifier);
  void WriteProfile(const TtvTestProfile& profile);

  TXmlTestEventSink& sink_;   // not owned
  int64_t pictureNumber_ = 1; // of the next picture
};
