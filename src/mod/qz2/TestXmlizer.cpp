// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/TestXmlizer.h"

#include <limits>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/qz2/Qz2Tables.h"
#include "mod/qz2/XmlTestEventSink.h"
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
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"

namespace {

// Turns a test document into a stream of start, attribute, end and resource events on the sink.
// The walk goes from the root section through its questions and nested sections, then to the
// profiles and last to the next free question identifier. The methods for questions, answers,
// items and modifiers all meet in the one that writes a content, and from there pictures leave as
// separate resources. The picture number is the only state of the walk itself, so the order of the
// calls decides both the layout and the picture names. Each element gets its attributes before its
// first child, and lists without entries are mostly left out.
constexpr std::string_view kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// The schema of the format, under the publisher's web site.
constexpr std::string_view kSchemaLocation = "http://tavo.example.org/schema/qz2.xsd";

// Shared by two refusals: a question whose identifier is not positive, and a test whose last used
// identifier has no positive successor.
[[noreturn]] void NoQuestionIds() {
  throw ETavoError("No question IDs available.");
}

AnsiString IntegerText(int64_t value) {
  return std::to_string(value);
}

} // namespace

void TTestXmlizer::Start(std::string_view name) {
  sink_.StartElement(name);
}

void TTestXmlizer::End() {
  sink_.EndElement();
}

void TTestXmlizer::Attribute(std::string_view name, std::string_view value) {
  sink_.WriteAttribute(name, value);
}

// A bare string literal would pick this overload, since C++ prefers turning a pointer into bool
// over building a string_view. Literal values are therefore wrapped in std::string_view by the
// callers; without that, "2" would be written as a boolean.
void TTestXmlizer::Attribute(std::string_view name, bool value) {
  sink_.WriteAttribute(name, BooleanText(value));
}

void TTestXmlizer::WriteDocument(const TtvTestDocument& document) {
  TV_ASSERT(document.Test() && document.Collection());
  const TtvTest& test = *document.Test();
  // Restarted for each document, so a second call on the same object names its pictures from 1
  // again.
  pictureNumber_ = 1;
  Start("tavoTest");
  Attribute("version", std::string_view("2"));
  Attribute("xmlns:xsi", kSchemaInstanceNamespace);
  Attribute("xsi:noNamespaceSchemaLocation", kSchemaLocation);
  WriteSection(test.RootSection());
  const TtvTestProfileCollection& collection = *document.Collection();
  if (collection.Count() > 0) {
    Start("profiles");
    for (int i = 0; i < collection.Count(); ++i)
      WriteProfile(*collection.Profiles(i));
    End();
  }
  int64_t last = test.LastUsedQuestionTag();
  // The maximum is tested first because adding 1 to it would overflow a signed integer, which is
  // undefined. A last identifier of 41 gives 42 and 0 gives 1, while -1 gives 0 and is refused. A
  // failure here comes after the sections and profiles went out, so the sink is left with an
  // unfinished root element.
  if (last == std::numeric_limits<int64_t>::max() || last + 1 <= 0)
    NoQuestionIds();
  Start("testInfo");
  Attribute("nextQuestionId", IntegerText(last + 1));
  End();
  End();
}

void TTestXmlizer::WriteSection(const TtvSection& section) {
  // Sections nest by recursion, so the depth is checked at each level before its element is
  // started.
  CheckNestingDepth();
  Start("section");
  Attribute("title", section.Name());
  // A section without questions gets no empty list element; the same holds for its subsections and
  // modifiers below.
  if (section.QuestionCount() > 0) {
    Start("questions");
    for (int i = 0; i < section.QuestionCount(); ++i)
      WriteQuestion(*section.Questions(i));
    End();
  }
  if (section.SectionCount() > 0) {
    Start("sections");
    for (int i = 0; i < section.SectionCount(); ++i)
      WriteSection(*section.Sections(i));
    End();
  }
  WriteModifiers(section.Modifiers());
  End();
}

void TTestXmlizer::WriteQuestion(const TQuestion& question) {
  std::string_view type = QuestionTypeOf(question);
  // Checked before the element is started, so a refused identifier leaves no question element
  // open.
  if (question.Tag() <= 0)
    NoQuestionIds();
  Start("question");
  Attribute("type", type);
  Attribute("id", IntegerText(question.Tag()));
  Attribute("weight", IntegerText(question.Points()));
  Attribute("enabled", !question.Disabled());
  // Every kind of the table is a paper question.
  WriteContent(dynamic_cast<const TPaperQuestion&>(question).Formulation());
  // The first cast that succeeds decides which parts follow the content, and a question matching
  // none of them gets just the common parts. These parts stand between the content and the labels.
  if (auto* choice = dynamic_cast<const TTestQuestion*>(&question))
    WriteChoices(*choice);
  else if (auto* match = dynamic_cast<const TBindQuestion*>(&question))
    WriteMatch(*match);
  else if (auto* order = dynamic_cast<const TSequenceQuestion*>(&question))
    WriteOrder(*order);
  else if (auto* input = dynamic_cast<const TSimpleQuestion*>(&question))
    WritePatterns(*input);
  else if (auto* classify = dynamic_cast<const TArrangeQuestion*>(&question))
    WriteClassify(*classify);
  if (question.LabelCount() > 0) {
    Start("labels");
    for (const AnsiString& label : question.Labels()) {
      Start("label");
      Attribute("value", label);
      End();
    }
    End();
  }
  WriteModifiers(question.Modifiers());
  End();
}

void TTestXmlizer::WriteContent(const TPaper& paper) {
  Start("content");
  for (int i = 0; i < paper.Count(); ++i) {
    // Kept as a pointer to a mutable object although the paper is const: writing a picture may
    // give it an empty source, so WritePicture needs a reference it can change.
    TPaperObject* object = paper.Objects(i);
    std::string_view type = ContentTypeOf(*object);
    if (auto* text = dynamic_cast<const TTPO*>(object)) {
      Start(type);
      Attribute("value", text->Text());
      End();
    } else if (auto* picture = dynamic_cast<TGPO*>(object)) {
      WritePicture(*picture);
    } else {
      // Any object that is neither text nor picture is reduced to an empty element of its type.
      Start(type);
      End();
    }
  }
  End();
}

// Emits the picture's bytes first and the img element that names them afterwards. Image and source
// share one number: the third picture, with the extension png, becomes images/3.png and, if it has
// a source format, images/3.dat.
void TTestXmlizer::WritePicture(TGPO& picture) {
  std::string_view extension = ImageExtensionOf(picture.GetDataFormat());
  AnsiString imageName = Format("%s/%d.%s", {"images", pictureNumber_, extension});
  sink_.BeginResource(imageName);
  picture.GetData(*sink_.ResourceStream());
  sink_.EndResource();
  AnsiString sourceName;
  if (!picture.SourceFormat().empty()) {
    sourceName = Format("%s/%d.%s", {"images", pictureNumber_, "dat"});
    // Without a source yet, the size and CRC-32 are those of no data (0, 0),
    // and WriteCompressedSource makes the deflated form of no data.
    sink_.BeginRawResource(sourceName, picture.SourceSize(), picture.SourceCrc32());
    // These bytes are already deflated, so the sink is told the size and CRC-32 beforehand and
    // takes the data raw.
    picture.WriteCompressedSource(*sink_.ResourceStream());
    sink_.EndResource();
  }
  Start("img");
  Attribute("src", imageName);
  // The name is set only when there is a source format, so both clipboard attributes appear
  // together or not at all.
  if (!sourceName.empty()) {
    Attribute("clipboardFormat", picture.SourceFormat());
    Attribute("clipboardData", sourceName);
  }
  End();
  // Raised only after both names are built from it; raising it earlier would split the image and
  // its source over two numbers.
  ++pictureNumber_;
}

// Writes the items from index first to the end. With first 3 and five items, those at 3 and 4 are
// written; with three items or fewer, not even the list element is.
void TTestXmlizer::WriteItems(std::string_view listName, std::string_view itemName,
                              const TContentPackage& package, int first) {
  if (package.Count() <= first)
    return;
  Start(listName);
  for (int i = first; i < package.Count(); ++i) {
    Start(itemName);
    WriteContent(package.Items(i)->Content());
    End();
  }
  End();
}

void TTestXmlizer::WriteChoices(const TTestQuestion& question) {
  if (question.AnswerCount() == 0)
    return;
  Start("choices");
  for (int i = 0; i < question.AnswerCount(); ++i) {
    const TTestAnswer& answer = question.GetAnswer(i);
    Start("choice");
    // Correctness is not part of the answer: the question keeps a set of the indexes of its right
    // answers, so i must be the answer's index in the question.
    Attribute("correct", question.TestState().Contains(i));
    Attribute("fixed", answer.IsFixed());
    Attribute("negative", answer.IsNegative());
    WriteContent(answer.Content());
    End();
  }
  End();
}

void TTestXmlizer::WritePatterns(const TSimpleQuestion& question) {
  const TCompositeTextPattern& patterns = question.RightAnswer();
  if (patterns.Count() == 0)
    return;
  Start("patterns");
  for (int i = 0; i < patterns.Count(); ++i)
    WritePattern(*patterns.Patterns(i));
  End();
}

void TTestXmlizer::WritePattern(const TTextPattern& pattern) {
  std::string_view type = PatternTypeOf(pattern);
  Start("pattern");
  Attribute("type", type);
  if (auto* basic = dynamic_cast<const TBasicTextPattern*>(&pattern)) {
    Attribute("value", basic->CriterionText());
    Attribute("quality", FixedDecimalText(basic->Quality()));
    Attribute("caseSensitive", basic->IsCaseSensitive());
    Attribute("spaces", std::string_view(basic->AreSpacesConsidered() ? "normalize" : "ignore"));
    Attribute("numericAware", basic->IsNumberAware());
    // The precision is written only for a number-aware pattern; otherwise the attribute is absent.
    if (basic->IsNumberAware())
      Attribute("precision", basic->Precision());
    Attribute("wildcard", basic->AreWildcardsSupported());
  } else if (auto* regExp = dynamic_cast<const TRegExpTextPattern*>(&pattern)) {
    Attribute("value", regExp->RegExp());
    Attribute("quality", FixedDecimalText(regExp->Quality()));
    Attribute("caseSensitive", regExp->IsCaseSensitive());
    // Three outcomes here, against two for the basic pattern. Without preprocessing the result is
    // "exact" whatever NormalizeSentence says; that flag only chooses between the other two.
    std::string_view spaces = !regExp->PreprocessSpaces()   ? "exact"
                              : regExp->NormalizeSentence() ? "normalize"
                                                            : "ignore";
    Attribute("spaces", spaces);
  }
  End();
}

void TTestXmlizer::WriteMatch(const TBindQuestion& question) {
  Start("matchOptions");
  Attribute("baseItemsUsed", KeywordOrCountText(question.LeftItemsUsed(), "all"));
  int32_t extra = question.RightExtraItemsUsed();
  // The value -1 is written as the count 0 before KeywordOrCountText sees it, because that
  // function may give the keyword instead of a count.
  Attribute("distractorsUsed", extra == -1 ? AnsiString("0") : KeywordOrCountText(extra, "all"));
  End();
  const TContentPackage& left = question.Left();
  const TContentPackage& right = question.Right();
  if (left.Count() > 0) {
    Start("pairs");
    // Item i on the left belongs to item i on the right, so the right side must hold at least as
    // many items as the left. What it holds beyond that are the distractors: with three left and
    // five right items, 0 to 2 form pairs and 3 and 4 go to the list below.
    for (int i = 0; i < left.Count(); ++i) {
      Start("pair");
      Start("baseItem");
      WriteContent(left.Items(i)->Content());
      End();
      Start("matchingItem");
      WriteContent(right.Items(i)->Content());
      End();
      End();
    }
    End();
  }
  WriteItems("distractors", "distractor", right, left.Count());
}

void TTestXmlizer::WriteOrder(const TSequenceQuestion& question) {
  // The options are written even when both item lists are empty and therefore omitted.
  Start("orderOptions");
  Attribute("sequenceItemsUsed", KeywordOrCountText(question.SequenceItemsUsed(), "all"));
  Attribute("distractorsUsed", KeywordOrCountText(question.TrashItemsUsed(), "all"));
  End();
  WriteItems("sequence", "sequenceItem", question.Sequence(), 0);
  WriteItems("distractors", "distractor", question.Trash(), 0);
}

void TTestXmlizer::WriteClassify(const TArrangeQuestion& question) {
  Start("classifyOptions");
  Attribute("itemsUsed", KeywordOrCountText(question.ItemsUsed(), "all"));
  // With ItemsUsed at 0 the stored minimum is ignored: a minimum of 2 is written as "all" then,
  // but as "2" when ItemsUsed is 6.
  Attribute("minItemsPerCategoryUsed", question.ItemsUsed() == 0
                                           ? AnsiString("all")
                                           : IntegerText(question.MinItemsPerCategoryUsed()));
  End();
  if (question.CategoryCount() == 0)
    return;
  Start("categories");
  for (int i = 0; i < question.CategoryCount(); ++i) {
    const TArrangeCategory& category = *question.Categories(i);
    Start("category");
    Start("categoryTitle");
    WriteContent(category.Title().Content());
    End();
    WriteItems("categoryItems", "categoryItem", category.Data(), 0);
    End();
  }
  End();
}

void TTestXmlizer::WriteProfile(const TtvTestProfile& profile) {
  const TtvWorkConfiguration& configuration = profile.Configuration();
  const TtvStudentResultPolicy& policy = profile.ResultPolicy();
  Start("profile");
  Attribute("title", profile.Title());

  Start("questionSelection");
  Attribute("questionsPerSection", KeywordOrCountText(configuration.QuestionsPerSection(), "all"));
  // The filter text is written only while the expression is in use; a text kept but switched off
  // is lost in the file.
  if (configuration.UseLabelExpression())
    Attribute("labelFilter", configuration.LabelExpression().Text());
  Attribute("shuffleQuestions", configuration.ShuffleQuestions());
  End();

  Start("sessionOptions");
  Attribute("durationMinutes", KeywordOrCountText(configuration.TimeLimitMinutes(), "unlimited"));
  Attribute("editableAnswers", configuration.EditableAnswers());
  Attribute("browsableQuestions", configuration.ClientBrowsableQuestions());
  Attribute("weightCues", configuration.WeightsAvailable());
  End();

  // Instant feedback is written only when answers cannot be edited; with editable answers both
  // settings are dropped, whatever their values.
  if (!configuration.EditableAnswers()) {
    Start("instantFeedback");
    Attribute("answerCorrectness", configuration.InstantQuestionResults());
    Attribute("totalPercentCorrect", configuration.InstantOverallPercent());
    End();
  }

  // Each level hides the ones inside it: question and section settings are left out when results
  // as a whole are unavailable, even if they are switched on themselves.
  if (policy.ResultsAvailable()) {
    Start("testResults");
    Attribute("percentCorrect", policy.TotalPartRightAvailable());
    Attribute("points", policy.TotalWeightRightAvailable());
    Attribute("mark", policy.TotalMarkAvailable());
    if (policy.QuestionResultsAvailable()) {
      Start("questionResults");
      Attribute("percentCorrect", policy.QuestionPartRightAvailable());
      Attribute("points", policy.QuestionWeightAvailable());
      Attribute("correctAnswer", policy.QuestionRightAnswerAvailable());
      End();
    }
    if (policy.SectionResultsAvailable()) {
      Start("sectionResults");
      Attribute("percentCorrect", policy.SectionPartRightAvailable());
      Attribute("points", policy.SectionWeightRightAvailable());
      Attribute("questionCount", policy.SectionQuestionCountAvailable());
      // The list links a section to its questions' results and does nothing
      // without them; the reader refuses it then, so it is not written then.
      Attribute("questionList",
                policy.SectionQuestionsAvailable() && policy.QuestionResultsAvailable());
      End();
    }
    End();
  }

  const TtvMarkScale& scale = profile.MarkScale();
  if (scale.Count() > 0) {
    Start("markScale");
    Start("marks");
    // Title and lower bound are joined by index, so bound i must belong to mark i. The order of
    // the scale is kept.
    for (int i = 0; i < scale.Count(); ++i) {
      Start("mark");
      Attribute("title", scale.Mark(i));
      Attribute("lowerBound", FixedDecimalText(scale.Bound(i)));
      End();
    }
    End();
    End();
  }
  WriteModifiers(profile.ModifierList());
  End();
}

// Used for sections, questions and profiles alike.
void TTestXmlizer::WriteModifiers(const TtvModifierList& modifiers) {
  if (modifiers.Count() == 0)
    return;
  Start("modifiers");
  for (int i = 0; i < modifiers.Count(); ++i)
    WriteModifier(*modifiers.Items(i));
  End();
}

void TTestXmlizer::WriteModifier(const TtvModifier& modifier) {
  std::string_view type = ModifierTypeOf(modifier);
  Start("modifier");
  Attribute("type", type);
  if (auto* content = dynamic_cast<const TtvmodSetNoCorrectAnswerContent*>(&modifier)) {
    WriteContent(content->Content());
  } else if (auto* model = dynamic_cast<const TtvmodSetEvaluationModel*>(&modifier)) {
    Attribute("newEvaluationModel", EvaluationModelTypeOf(model->Model()));
    const AnsiStringList& kinds = model->QuestionClassNames();
    // An empty list of kinds writes no applyTo element at all, rather than an empty one.
    if (!kinds.empty()) {
      Start("applyTo");
      for (const AnsiString& kind : kinds) {
        Start("questionType");
        // The model keeps registry names of question classes, while the file uses the type names
        // that questions carry, so each is translated.
        Attribute("value", QuestionTypeOfRegistryName(kind));
        End();
      }
      End();
    }
  } else if (auto* weight = dynamic_cast<const TtvmodSetWeight*>(&modifier)) {
    Attribute("newWeight", IntegerText(weight->NewWeight()));
  } else if (auto* script = dynamic_cast<const TtvmodScript*>(&modifier)) {
    // One script element per line, in order, so an empty line still gives an element and the line
    // count is kept.
    for (const AnsiString& line : script->Script()) {
      Start("script");
      Attribute("line", line);
      End();
    }
  }
  End();
}
