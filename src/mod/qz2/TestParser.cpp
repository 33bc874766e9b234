// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/TestParser.h"

#include <algorithm>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/qz2/Qz2Tables.h"
#include "mod/qz2/ResourceResolver.h"
#include "mod/qz2/XmlElement.h"
#include "mod/qz2/XmlValues.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoScript/tvmodScript.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Decimal.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Fills a test document from a parsed XML tree, walking from the root down: sections recurse,
// questions branch by their kind, and contents, items and modifiers go through methods shared by
// their various owners. New objects are mostly added to their owner first and filled in place, so
// an error midway leaves the document partly filled. Pictures come from the resolver and are
// cached by member, so one used repeatedly is read once. Question IDs collect in questionIds_
// during the walk and are checked only after it, when all of them are known.
bool BooleanAttribute(const TXmlElement& element, std::string_view name) {
  return ReadBoolean(element.GetAttribute(name));
}

int32_t CountAttribute(const TXmlElement& element, std::string_view name,
                       std::string_view keyword) {
  return ReadKeywordOrCount(element.GetAttribute(name), keyword, name);
}

// The children of a list element, each of which must be an itemName element.
template <class Read>
void ForEachItem(const TXmlElement& list, std::string_view itemName, Read read) {
  for (int i = 0; i < list.ChildCount(); ++i) {
    const TXmlElement& child = list.Child(i);
    // Names are checked one at a time, just before reading, so the items ahead of a wrong one have
    // already been added when it is met.
    child.CheckName(itemName);
    read(child);
  }
}

} // namespace

TTestParser::TTestParser(TResourceResolver& resolver) : resolver_(resolver) {}

TTestParser::~TTestParser() = default;

// The document must already hold a test and a profile collection; they are filled, not created.
void TTestParser::ReadDocument(const TXmlElement& root, TtvTestDocument& document) {
  TV_ASSERT(document.Test() && document.Collection());
  TtvTest& test = *document.Test();
  root.CheckName("tavoTest");
  std::string_view version = root.GetAttribute("version");
  // Checked before anything in the document is touched, so a file of another version leaves it as
  // it was.
  if (!SameTextAnsi(version, "2"))
    throw ETavoError(Format(Ansi("Неизвестная версия файла: \"%s\"."), {version}));
  // Without this, a parser used for a second document would report the IDs of the first as
  // duplicates.
  questionIds_.clear();
  {
    // Both guards cover the whole walk, including the identifiers at its end. They are released in
    // reverse order, so the modification ends while the test still counts as loading.
    TtvTest::TLoadingGuard loading(test);
    TModifyGuard modifying(test);
    ReadSection(root.GetChild("section"), test.RootSection());
    if (const TXmlElement* profiles = root.FindChild("profiles")) {
      TtvTestProfileCollection& collection = *document.Collection();
      ForEachItem(*profiles, "profile", [&](const TXmlElement& element) {
        // A new profile for each element: optional parts that one leaves out, such as the mark
        // scale, keep their defaults instead of the previous profile's values.
        TtvTestProfile profile;
        ReadProfile(element, profile);
        collection.Add(profile);
      });
    }
    // Has to come last, since it needs the IDs of the questions in all nested sections.
    ReadIdentifiers(root, test);
  }
}

void TTestParser::ReadSection(const TXmlElement& element, TtvSection& section) {
  // Each level of sections in the file is one more recursive call, so the depth is checked on
  // entry, before anything is added.
  CheckNestingDepth();
  element.CheckName("section");
  TModifyGuard modifying(section);
  section.SetName(element.GetAttribute("title"));
  if (const TXmlElement* questions = element.FindChild("questions"))
    ForEachItem(*questions, "question",
                [&](const TXmlElement& child) { ReadQuestion(child, section); });
  if (const TXmlElement* sections = element.FindChild("sections"))
    for (int i = 0; i < sections->ChildCount(); ++i) {
      // The parent owns the subsection before it is read. ForEachItem is not needed here, because
      // ReadSection checks the element's name itself.
      TtvSection& subsection = *section.AddSection(std::make_unique<TtvSection>());
      ReadSection(sections->Child(i), subsection);
    }
  if (const TXmlElement* modifiers = element.FindChild("modifiers"))
    ReadModifiers(*modifiers, section.Modifiers());
}

void TTestParser::ReadQuestion(const TXmlElement& element, TtvSection& section) {
  // The "type" attribute picks the class, and an unknown one throws before the section gets a
  // question. The section then owns the question, and the rest is filled in through the reference.
  TQuestion& question = *section.AddQuestion(CreateQuestionOfType(element.GetAttribute("type")));
  TModifyGuard modifying(question);
  int64_t id = ReadInteger64(element.GetAttribute("id"));
  // IDs start at 1. Only the range is checked here; duplicates are looked for in ReadIdentifiers.
  if (id <= 0)
    throw ETavoError(Format("Invalid question ID: %d.", {id}));
  questionIds_.push_back(id);
  question.SetTag(id);
  question.SetPoints(TQuestion::WeightFromText(element.GetAttribute("weight")));
  // The file says whether the question is enabled, the question stores the opposite.
  question.SetDisabled(!BooleanAttribute(element, "enabled"));
  // Every kind of the table is a paper question.
  ReadContent(element.GetChild("content"), dynamic_cast<TPaperQuestion&>(question).Formulation());
  // One branch for each row of the question table. A kind without a branch would still get its
  // formulation, labels and modifiers, but its own items would be skipped without an error.
  if (auto* choice = dynamic_cast<TTestQuestion*>(&question))
    ReadChoices(element, *choice);
  else if (auto* match = dynamic_cast<TBindQuestion*>(&question))
    ReadMatch(element, *match);
  else if (auto* order = dynamic_cast<TSequenceQuestion*>(&question))
    ReadOrder(element, *order);
  else if (auto* input = dynamic_cast<TSimpleQuestion*>(&question))
    ReadPatterns(element, *input);
  else if (auto* classify = dynamic_cast<TArrangeQuestion*>(&question))
    ReadClassify(element, *classify);
  if (const TXmlElement* labels = element.FindChild("labels"))
    ForEachItem(*labels, "label",
                [&](const TXmlElement& label) { question.AddLabel(label.GetAttribute("value")); });
  if (const TXmlElement* modifiers = element.FindChild("modifiers"))
    ReadModifiers(*modifiers, question.Modifiers());
}

// Replaces whatever the paper held with the element's children, in file order.
void TTestParser::ReadContent(const TXmlElement& element, TPaper& paper) {
  element.CheckName("content");
  TPaperUpdateGuard updating(paper);
  paper.Clear();
  for (int i = 0; i < element.ChildCount(); ++i) {
    const TXmlElement& child = element.Child(i);
    // Here the element's name is itself the type, so an unknown element fails in the table lookup.
    TPaperObject* object = paper.Add(CreateContentOfType(child.Name()));
    // Only text and pictures have data to read; an object of another class is complete once
    // created.
    if (auto* text = dynamic_cast<TTPO*>(object))
      text->SetText(child.GetAttribute("value"));
    else if (auto* picture = dynamic_cast<TGPO*>(object))
      ReadPicture(child, *picture);
  }
}

void TTestParser::ReadPicture(const TXmlElement& element, TGPO& picture) {
  std::string_view source = element.GetAttribute("src");
  // The format follows from the name alone: "a.png" gives "png" and so "PNGObject". An unlisted
  // extension throws before the member is opened.
  std::string_view format = ImageFormatOfExtension(TextAfterLast(source, '.'));
  picture.ShareData(ImageOf(source, format));
  AnsiString clipboardFormat;
  // The source data is optional, and "clipboardFormat" decides: without it "clipboardData" is not
  // even looked at, with it the data is read too.
  if (!element.FindAttribute("clipboardFormat", clipboardFormat))
    return;
  picture.SetSourceFormat(clipboardFormat);
  picture.ShareSource(SourceOf(element.GetAttribute("clipboardData")));
}

// Gives the cached picture of a member, reading it on first use. The key is the member's number
// and not its name, so different names that find the same member share one picture; the format is
// part of the key because the same bytes may be asked for under two formats. The cache keeps
// ownership.
const TGPO& TTestParser::ImageOf(std::string_view source, std::string_view format) {
  // A name that finds no member is opened all the same, for its message.
  const int member = resolver_.IndexOfResource(source);
  std::unique_ptr<TGPO>& image = images_[{member, AnsiString(format)}];
  // All names that find nothing share the key -1, so the cache must not answer for them: opening
  // the member gives the error for the name asked now.
  if (!image || member < 0) {
    auto read = std::make_unique<TGPO>();
    resolver_.OpenResource(source);
    read->SetData(format, *resolver_.ResourceStream());
    resolver_.CloseResource();
    // Stored only after the member is closed, which checks its CRC-32. A picture that failed on
    // the way leaves an empty entry, and the next request reads it again.
    image = std::move(read);
  }
  return *image;
}

// Works like ImageOf, but the key is the member alone, since source bytes are kept without regard
// to a format.
const TGPO& TTestParser::SourceOf(std::string_view data) {
  const int member = resolver_.IndexOfResource(data);
  std::unique_ptr<TGPO>& source = sources_[member];
  if (!source || member < 0) {
    auto read = std::make_unique<TGPO>();
    int32_t size = 0;
    uint32_t crc32 = 0;
    // A compressed member is taken over as it is, without unpacking and packing again. Its size
    // and CRC-32 go along, because closing a raw open does not check them.
    if (resolver_.OpenRawResource(data, size, crc32)) {
      read->SetCompressedSource(*resolver_.ResourceStream(), size, crc32);
    } else {
      // A stored member (written by another program): the picture compresses it.
      resolver_.OpenResource(data);
      read->SetSourceData(ReadStreamAsString(*resolver_.ResourceStream()));
    }
    // One close serves both branches: a raw open that returns false has opened nothing, so exactly
    // one member is open here.
    resolver_.CloseResource();
    source = std::move(read);
  }
  return *source;
}

// Shared by the plain item lists of match, order and classify questions; the items go to the end
// of the package, after those already there.
void TTestParser::ReadItems(const TXmlElement& list, std::string_view itemName,
                            TContentPackage& package) {
  ForEachItem(list, itemName, [&](const TXmlElement& child) {
    TContentItem& item = *package.Add(std::make_unique<TContentItem>());
    ReadContent(child.GetChild("content"), item.Content());
  });
}

void TTestParser::ReadChoices(const TXmlElement& element, TTestQuestion& question) {
  const TXmlElement* choices = element.FindChild("choices");
  if (!choices)
    return;
  ForEachItem(*choices, "choice", [&](const TXmlElement& child) {
    TTestAnswer& answer = question.AddAnswer();
    // Correctness is kept in the question's TestState as an index, not in the answer. The answer
    // just added is the last one, so the third choice gives index 2; this has to stay after
    // AddAnswer.
    if (BooleanAttribute(child, "correct"))
      question.TestState().Add(question.AnswerCount() - 1);
    // The two flags are independent, so they are combined first and set together.
    uint16_t flags = 0;
    if (BooleanAttribute(child, "fixed"))
      flags |= TTestAnswer::kFixed;
    if (BooleanAttribute(child, "negative"))
      flags |= TTestAnswer::kNegative;
    answer.SetFlags(flags);
    ReadContent(child.GetChild("content"), answer.Content());
  });
}

void TTestParser::ReadPatterns(const TXmlElement& element, TSimpleQuestion& question) {
  const TXmlElement* patterns = element.FindChild("patterns");
  if (!patterns)
    return;
  ForEachItem(*patterns, "pattern", [&](const TXmlElement& child) {
    TTextPattern& pattern =
        *question.RightAnswer().Add(CreatePatternOfType(child.GetAttribute("type")));
    if (auto* basic = dynamic_cast<TBasicTextPattern*>(&pattern)) {
      basic->SetCriterionText(child.GetAttribute("value"));
      basic->SetQuality(ReadDecimal(child.GetAttribute("quality")));
      basic->SetIsCaseSensitive(BooleanAttribute(child, "caseSensitive"));
      std::string_view spaces = child.GetAttribute("spaces");
      // Both accepted words are checked first, because the line after takes anything but
      // "normalize" as "ignore". The "exact" that regular expressions accept is refused here.
      if (!SameTextAnsi(spaces, "normalize") && !SameTextAnsi(spaces, "ignore"))
        InvalidAttributeValue(spaces, "spaces");
      basic->SetAreSpacesConsidered(SameTextAnsi(spaces, "normalize"));
      basic->SetIsNumberAware(BooleanAttribute(child, "numericAware"));
      // "precision" is read only for a pattern that compares numbers; otherwise it may be missing
      // and "0" is stored. The number setting therefore has to be made before this line.
      basic->SetPrecision(basic->IsNumberAware()
                              ? NormalizeDecimalText(child.GetAttribute("precision"))
                              : AnsiString("0"));
      basic->SetAreWildcardsSupported(BooleanAttribute(child, "wildcard"));
    } else if (auto* regExp = dynamic_cast<TRegExpTextPattern*>(&pattern)) {
      regExp->SetRegExp(child.GetAttribute("value"));
      regExp->SetQuality(ReadDecimal(child.GetAttribute("quality")));
      regExp->SetIsCaseSensitive(BooleanAttribute(child, "caseSensitive"));
      std::string_view spaces = child.GetAttribute("spaces");
      // Three modes go into two settings: "exact" gives no preprocessing with sentence normalising
      // on, "normalize" turns both on, and "ignore" preprocesses without normalising.
      if (SameTextAnsi(spaces, "exact")) {
        regExp->SetPreprocessSpaces(false);
        regExp->SetNormalizeSentence(true);
      } else if (SameTextAnsi(spaces, "normalize") || SameTextAnsi(spaces, "ignore")) {
        regExp->SetPreprocessSpaces(true);
        regExp->SetNormalizeSentence(SameTextAnsi(spaces, "normalize"));
      } else {
        InvalidAttributeValue(spaces, "spaces");
      }
    }
  });
}

void TTestParser::ReadMatch(const TXmlElement& element, TBindQuestion& question) {
  const TXmlElement& options = element.GetChild("matchOptions");
  question.SetLeftItemsUsed(CountAttribute(options, "baseItemsUsed", "all"));
  std::string_view distractors = options.GetAttribute("distractorsUsed");
  int32_t extra = -1;
  // The text "0" is stored as -1, and other values go through the keyword reader. A -1 from that
  // reader is refused, so a file can reach the stored -1 only by writing "0".
  if (distractors != "0") {
    extra = ReadKeywordOrCount(distractors, "all", "distractorsUsed");
    if (extra == -1)
      InvalidAttributeValue(distractors, "distractorsUsed");
  }
  question.SetRightExtraItemsUsed(extra);
  if (const TXmlElement* pairs = element.FindChild("pairs"))
    ForEachItem(*pairs, "pair", [&](const TXmlElement& pair) {
      const TXmlElement& base = pair.GetChild("baseItem");
      const TXmlElement& matching = pair.GetChild("matchingItem");
      // Left and right items are added together, so a pair is recognised by its equal index in
      // both packages.
      TContentItem& left = *question.Left().Add(std::make_unique<TContentItem>());
      TContentItem& right = *question.Right().Add(std::make_unique<TContentItem>());
      ReadContent(base.GetChild("content"), left.Content());
      ReadContent(matching.GetChild("content"), right.Content());
    });
  // Distractors must follow the pairs: with 3 pairs and 2 distractors the right side holds 5
  // items, of which 3 and 4 have no left partner. Reading them earlier would shift the pairs
  // apart.
  if (const TXmlElement* list = element.FindChild("distractors"))
    ReadItems(*list, "distractor", question.Right());
}

void TTestParser::ReadOrder(const TXmlElement& element, TSequenceQuestion& question) {
  const TXmlElement& options = element.GetChild("orderOptions");
  question.SetSequenceItemsUsed(CountAttribute(options, "sequenceItemsUsed", "all"));
  question.SetTrashItemsUsed(CountAttribute(options, "distractorsUsed", "all"));
  if (const TXmlElement* list = element.FindChild("sequence"))
    ReadItems(*list, "sequenceItem", question.Sequence());
  // Unlike in a match question, distractors have a package of their own, so the sequence holds
  // only the items to be ordered.
  if (const TXmlElement* list = element.FindChild("distractors"))
    ReadItems(*list, "distractor", question.Trash());
}

void TTestParser::ReadClassify(const TXmlElement& element, TArrangeQuestion& question) {
  const TXmlElement& options = element.GetChild("classifyOptions");
  int32_t itemsUsed = CountAttribute(options, "itemsUsed", "all");
  std::string_view minimum = options.GetAttribute("minItemsPerCategoryUsed");
  int32_t minItems = 0;
  // The two options depend on each other. When itemsUsed is not 0, the minimum is a number: 6
  // items with a minimum of "1" stores 1. When it is 0, the minimum has to be "all" and 0 is
  // stored; a number there is an error.
  if (itemsUsed != 0)
    minItems = ReadInteger(minimum);
  else if (!SameTextAnsi(minimum, "all"))
    InvalidAttributeValue(minimum, "minItemsPerCategoryUsed");
  question.SetItemsUsed(itemsUsed);
  question.SetMinItemsPerCategoryUsed(minItems);
  const TXmlElement* categories = element.FindChild("categories");
  if (!categories)
    return;
  ForEachItem(*categories, "category", [&](const TXmlElement& child) {
    // The category is added first; its title and items are then read into the packages it already
    // has.
    TArrangeCategory& category = *question.AddCategory(std::make_unique<TArrangeCategory>());
    ReadContent(child.GetChild("categoryTitle").GetChild("content"), category.Title().Content());
    if (const TXmlElement* items = child.FindChild("categoryItems"))
      ReadItems(*items, "categoryItem", category.Data());
  });
}

// Serves sections, questions and profiles alike; the order of the list is the order in the file.
void TTestParser::ReadModifiers(const TXmlElement& element, TtvModifierList& modifiers) {
  ForEachItem(element, "modifier", [&](const TXmlElement& child) {
    TtvModifier& modifier = *modifiers.Add(CreateModifierOfType(child.GetAttribute("type")));
    ReadModifier(child, modifier);
  });
}

// Reads the parameters of the modifiers that have them. One that matches no branch is fully
// described by its type, and anything else in its element is ignored.
void TTestParser::ReadModifier(const TXmlElement& element, TtvModifier& modifier) {
  if (auto* content = dynamic_cast<TtvmodSetNoCorrectAnswerContent*>(&modifier)) {
    // Read into a local paper first, so the modifier receives the finished content in one step.
    TPaper paper;
    ReadContent(element.GetChild("content"), paper);
    content->SetContent(paper);
  } else if (auto* model = dynamic_cast<TtvmodSetEvaluationModel*>(&modifier)) {
    model->SetModel(CreateEvaluationModelOfType(element.GetAttribute("newEvaluationModel")));
    // The file names question types as "select" or "input", while the modifier takes the registry
    // names of their classes in capitals. Without "applyTo" the list stays empty and is set all
    // the same.
    AnsiStringList kinds;
    if (const TXmlElement* applyTo = element.FindChild("applyTo"))
      ForEachItem(*applyTo, "questionType", [&](const TXmlElement& child) {
        const TClassRef& kind = QuestionClassOfType(child.GetAttribute("value"));
        kinds.push_back(AnsiUpperCase(RegistryName(kind)));
      });
    model->SetQuestionClassNames(kinds);
  } else if (auto* weight = dynamic_cast<TtvmodSetWeight*>(&modifier)) {
    weight->SetNewWeight(TQuestion::WeightFromText(element.GetAttribute("newWeight")));
  } else if (auto* script = dynamic_cast<TtvmodScript*>(&modifier)) {
    AnsiStringList lines;
    ForEachItem(element, "script",
                [&](const TXmlElement& line) { lines.emplace_back(line.GetAttribute("line")); });
    script->SetScript(lines);
  }
}

// Takes over a profile's settings group by group. Question selection and session options must be
// present; results, mark scale and modifiers may be missing, and then the profile keeps what it
// had.
void TTestParser::ReadProfile(const TXmlElement& element, TtvTestProfile& profile) {
  TtvWorkConfiguration& configuration = profile.Configuration();
  TtvStudentResultPolicy& policy = profile.ResultPolicy();
  profile.SetTitle(element.GetAttribute("title"));

  const TXmlElement& selection = element.GetChild("questionSelection");
  configuration.SetQuestionsPerSection(CountAttribute(selection, "questionsPerSection", "all"));
  AnsiString labelFilter;
  // The attribute's presence switches the filter on, not its text: an empty "labelFilter" still
  // counts as used.
  configuration.SetUseLabelExpression(selection.FindAttribute("labelFilter", labelFilter));
  configuration.LabelExpression().SetText(labelFilter);
  configuration.SetShuffleQuestions(BooleanAttribute(selection, "shuffleQuestions"));

  const TXmlElement& session = element.GetChild("sessionOptions");
  configuration.SetTimeLimitMinutes(CountAttribute(session, "durationMinutes", "unlimited"));
  configuration.SetEditableAnswers(BooleanAttribute(session, "editableAnswers"));
  configuration.SetClientBrowsableQuestions(BooleanAttribute(session, "browsableQuestions"));
  configuration.SetWeightsAvailable(BooleanAttribute(session, "weightCues"));

  // Feedback after each answer makes no sense when answers can still change.
  if (configuration.EditableAnswers()) {
    // The element is refused rather than ignored when answers are editable, and required when they
    // are not. Both settings are also cleared, so no earlier value survives.
    if (element.FindChild("instantFeedback"))
      throw ETavoError(
          Format("Element \"%s\" is not allowed in the given context.", {"instantFeedback"}));
    configuration.SetInstantQuestionResults(false);
    configuration.SetInstantOverallPercent(false);
  } else {
    const TXmlElement& feedback = element.GetChild("instantFeedback");
    configuration.SetInstantQuestionResults(BooleanAttribute(feedback, "answerCorrectness"));
    configuration.SetInstantOverallPercent(BooleanAttribute(feedback, "totalPercentCorrect"));
  }

  // The presence of an element is itself a setting here: "testResults", "questionResults" and
  // "sectionResults" each switch on their group, and their attributes refine it.
  if (const TXmlElement* results = element.FindChild("testResults")) {
    policy.SetResultsAvailable(true);
    policy.SetTotalPartRightAvailable(BooleanAttribute(*results, "percentCorrect"));
    policy.SetTotalWeightRightAvailable(BooleanAttribute(*results, "points"));
    policy.SetTotalMarkAvailable(BooleanAttribute(*results, "mark"));
    // Kept outside the condition because the section results below need to know whether question
    // results exist.
    const TXmlElement* questions = results->FindChild("questionResults");
    if (questions) {
      policy.SetQuestionResultsAvailable(true);
      policy.SetQuestionPartRightAvailable(BooleanAttribute(*questions, "percentCorrect"));
      policy.SetQuestionWeightAvailable(BooleanAttribute(*questions, "points"));
      policy.SetQuestionRightAnswerAvailable(BooleanAttribute(*questions, "correctAnswer"));
    }
    if (const TXmlElement* sections = results->FindChild("sectionResults")) {
      policy.SetSectionResultsAvailable(true);
      policy.SetSectionPartRightAvailable(BooleanAttribute(*sections, "percentCorrect"));
      policy.SetSectionWeightRightAvailable(BooleanAttribute(*sections, "points"));
      policy.SetSectionQuestionCountAvailable(BooleanAttribute(*sections, "questionCount"));
      bool questionList = BooleanAttribute(*sections, "questionList");
      // The list of a section's questions links to their results.
      if (questionList && !questions)
        throw ETavoError(
            Format("Attribute \"%s\" of element \"%s\" has invalid value in the given context.",
                   {"questionList", "sectionResults"}));
      policy.SetSectionQuestionsAvailable(questionList);
    }
  }

  if (const TXmlElement* scale = element.FindChild("markScale")) {
    // The marks are collected first and set as a whole, so the scale never holds half of the new
    // bounds.
    TMarkScaleItems items;
    ForEachItem(scale->GetChild("marks"), "mark", [&](const TXmlElement& mark) {
      float bound = ReadDecimal(mark.GetAttribute("lowerBound"));
      items.push_back({AnsiString(mark.GetAttribute("title")), bound});
    });
    profile.MarkScale().SetItems(items);
  }
  if (const TXmlElement* modifiers = element.FindChild("modifiers"))
    ReadModifiers(*modifiers, profile.ModifierList());
}

void TTestParser::ReadIdentifiers(const TXmlElement& root, TtvTest& test) {
  // A sorted copy puts equal IDs side by side: 7, 3, 7 becomes 3, 7, 7, and adjacent_find stops at
  // 7. The last element is then the maximum as well.
  std::vector<int64_t> ids = questionIds_;
  std::sort(ids.begin(), ids.end());
  auto duplicate = std::adjacent_find(ids.begin(), ids.end());
  if (duplicate != ids.end())
    throw ETavoError(Format("Duplicate question ID: %d.", {*duplicate}));
  int64_t maximum = ids.empty() ? 0 : ids.back();
  AnsiString nextText;
  const TXmlElement* info = root.FindChild("testInfo");
  // "nextQuestionId" is optional; without it the highest ID in use counts as the last one, or 0 in
  // a test without questions.
  if (!info || !info->FindAttribute("nextQuestionId", nextText)) {
    test.SetLastUsedQuestionTag(maximum);
    return;
  }
  int64_t next = ReadInteger64(nextText);
  // The next ID must be above all IDs in use: with a maximum of 7, 7 is refused and 8 accepted.
  // Without questions the maximum is 0, so the least value is 1, and the message leaves out the
  // explanation.
  if (next <= maximum) {
    AnsiString detail;
    if (maximum > 0)
      detail =
          Format(" (must be greater than the maximum used question ID, which is %d)", {maximum});
    throw ETavoError(
        Format("Invalid attribute value: %s = %d%s.", {"nextQuestionId", next, detail}));
  }
  // The file keeps the next ID, the test the last one used. The value may lie above the maximum:
  // with a highest ID of 5 and a next ID of 9, 8 is stored.
  test.SetLastUsedQuestionTag(next - 1);
}
