// SPDX-License-Identifier: GPL-3.0-or-later
// The writer on documents built in memory: what the fixtures cannot show
// (picture numbering, derived attributes, every refusal).
#include <gtest/gtest.h>

#include <limits>

#include "Qz2TestSupport.h"
#include "TestSupport.h"
#include "mod/paper/GPO.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

// Builds test documents in memory, saves them through the qz2 writer and checks the archive
// members, the XML text or the error that results. The fixture owns one document; Add and Root
// fill its root section, and Xml and ExpectLines examine what a save produced. The document lives
// as long as the fixture, so tests that run several cases on it clear it before each case. The
// result policy test also loads the saved archive again, because there the question is what a
// reader gets back.
class TestXmlizer : public ::testing::Test {
public:
  // The document member is already constructed when this runs; the registration only has to come
  // before the test body fills and saves it.
  void SetUp() override { tavoStartup_RegisterScripts(); }

  TtvSection& Root() { return document.Test()->RootSection(); }
  // The cast relies on AddQuestion handing back the very object it was given. The section owns the
  // question, so the reference is good until the question is deleted.
  template <class Q> Q& Add() {
    return static_cast<Q&>(*Root().AddQuestion(std::make_unique<Q>()));
  }
  AnsiString Xml(uint32_t flags = 0) {
    return MemberData(SaveArchive(document, flags), "test.xml");
  }
  // Expects the XML (UTF-8) to hold the lines, without their indentation, one
  // after another.
  void ExpectLines(const AnsiString& xml, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
      // The bracket in front and the newline behind tie the match to a tag that ends its line, so
      // an attribute missing from the expected text makes the search fail instead of matching a
      // part of the tag.
      size_t found = xml.find("<" + line + "\n", at);
      // The second search, from the start, tells a misplaced line from a missing one. A missing
      // line ends this helper, though not the calling test; a misplaced one is reported and the
      // search goes on from where it was found.
      if (found == std::string::npos)
        found = xml.find("<" + line + "\n", 0);
      ASSERT_NE(found, std::string::npos) << line << "\nin\n" << xml;
      EXPECT_GE(found, at) << "out of order: " << line;
      at = found;
    }
  }

  TtvTestDocument document;
};

void AddText(TPaper& paper, const std::string& utf8) {
  paper.Add(std::make_unique<TTPO>(Ansi(utf8)));
}

// The paper owns the picture. The returned reference lets a test set the source format and data
// afterwards, and look at the picture again once the document has been saved.
TGPO& AddPicture(TPaper& paper, const char* format, const AnsiString& bytes) {
  auto picture = std::make_unique<TGPO>();
  TFastStringStream image(bytes);
  picture->SetData(format, image);
  return static_cast<TGPO&>(*paper.Add(std::move(picture)));
}

// Stands for a content class the writer has no name for. The refusal test expects the class name
// in the message without its leading T, as "UnlistedObject"; the modifier and the model below work
// the same way.
class TUnlistedObject : public TTPO {
public:
  std::unique_ptr<TPaperObject> Create() const override {
    return std::make_unique<TUnlistedObject>();
  }
};

class TUnlistedModifier : public TtvModifier {};

class TUnlistedModel : public TEvaluationModel {};

} // namespace

// Numbers run through the whole document, not per question: the third picture sits in an answer of
// the second question and still becomes images/3.png. A source takes the number of its picture
// with the extension dat.
TEST_F(TestXmlizer, NumbersPicturesInTheOrderMetAndWritesSourcesAfterThem) {
  auto& first = Add<TTestQuestion>();
  AddPicture(first.Formulation(), "PNGObject", "png one");
  TGPO& withSource = AddPicture(first.Formulation(), "jpegimage", "jpeg two");
  withSource.SetSourceFormat("Rich Text Format");
  withSource.SetSourceData("{\\rtf1 x}");
  auto& second = Add<TTestQuestion>();
  TGPO& emptySource = AddPicture(second.AddAnswer().Content(), "PNGObject", "png three");
  // Only the format is set here, no data. The picture is still expected to get a source member,
  // images/3.dat, with nothing in it.
  emptySource.SetSourceFormat("HTML Format");

  const AnsiString archive = SaveArchive(document);
  std::vector<TArchiveMember> members = ReadArchive(archive);
  std::vector<std::pair<std::string, std::string>> expected = {
      {"styles/qz2html.xsl", SourceFile("resources/qz2html.xsl")},
      {"images/1.png", "png one"},
      {"images/2.jpg", "jpeg two"},
      {"images/2.dat", "{\\rtf1 x}"},
      {"images/3.png", "png three"},
      {"images/3.dat", ""},
  };
  // The one member more is test.xml, checked apart because it must close the archive. A wrong
  // count has to stop the test here, since the loop indexes members by the size of the expected
  // list.
  ASSERT_EQ(members.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(members[i].Name, expected[i].first);
    // Compared inside EXPECT_TRUE, a mismatch prints the member name and not the bytes of a
    // picture or the whole stylesheet.
    EXPECT_TRUE(members[i].Data == expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(members.back().Name, "test.xml");
  ExpectLines(members.back().Data, {"img src=\"images/1.png\"/>",
                                    "img src=\"images/2.jpg\" clipboardFormat=\"Rich Text Format\" "
                                    "clipboardData=\"images/2.dat\"/>",
                                    "img src=\"images/3.png\" clipboardFormat=\"HTML Format\" "
                                    "clipboardData=\"images/3.dat\"/>"});
  // The empty source was made on the way and is the picture's now.
  EXPECT_TRUE(emptySource.HasSourceData());
}

TEST_F(TestXmlizer, WritesDerivedAttributesOfTheKinds) {
  auto& match = Add<TBindQuestion>();
  // Gives five right items and three left ones: b0 to b2 pair with m0 to m2, and m3 and m4 are
  // left over, to be written as distractors.
  for (int i = 0; i < 5; ++i) {
    auto item = std::make_unique<TContentItem>();
    AddText(item->Content(), "m" + std::to_string(i));
    match.Right().Add(std::move(item));
    if (i < 3) {
      auto base = std::make_unique<TContentItem>();
      AddText(base->Content(), "b" + std::to_string(i));
      match.Left().Add(std::move(base));
    }
  }
  // This -1 is expected to come out as distractorsUsed="0", while the 2 set for the left items is
  // written as it is.
  match.SetRightExtraItemsUsed(-1);
  match.SetLeftItemsUsed(2);
  auto& classify = Add<TArrangeQuestion>();
  // No items or categories are added, and the 3 is expected as "all". The count of 4 set for the
  // sequence question below is expected unchanged, although that question gets no trash items
  // either.
  classify.SetMinItemsPerCategoryUsed(3);
  auto& order = Add<TSequenceQuestion>();
  order.SetTrashItemsUsed(4);
  auto& input = Add<TSimpleQuestion>();
  auto pattern = std::make_unique<TBasicTextPattern>();
  pattern->SetQuality(1);
  pattern->SetIsNumberAware(false);
  // The pattern is not number aware, so the precision must not be written: the expected pattern
  // line ends right after the wildcard attribute.
  pattern->SetPrecision("0.5");
  input.RightAnswer().Add(std::move(pattern));
  TtvTestProfile profile;
  profile.Configuration().SetEditableAnswers(true);
  // The bounds are written with four decimals, 0.5 as "0.5000", and the titles go from program
  // text back to UTF-8.
  profile.MarkScale().SetItems({{Ansi("плохо"), 0}, {Ansi("хорошо"), 0.5f}});
  document.Collection()->Add(profile);

  // The order of this list is checked too: options come before the items of their question, and
  // the profile follows the questions. Four questions were added, so the next ID is 5.
  ExpectLines(Xml(), {
                         "matchOptions baseItemsUsed=\"2\" distractorsUsed=\"0\"/>",
                         "text value=\"b2\"/>",
                         "text value=\"m2\"/>",
                         "distractors>",
                         "text value=\"m3\"/>",
                         "text value=\"m4\"/>",
                         "classifyOptions itemsUsed=\"all\" minItemsPerCategoryUsed=\"all\"/>",
                         "orderOptions sequenceItemsUsed=\"all\" distractorsUsed=\"4\"/>",
                         "pattern type=\"text\" value=\"\" quality=\"1.0000\" "
                         "caseSensitive=\"false\" spaces=\"ignore\" numericAware=\"false\" "
                         "wildcard=\"false\"/>",
                         "sessionOptions durationMinutes=\"unlimited\" editableAnswers=\"true\" "
                         "browsableQuestions=\"false\" weightCues=\"false\"/>",
                         "markScale>",
                         "mark title=\"плохо\" lowerBound=\"0.0000\"/>",
                         "mark title=\"хорошо\" lowerBound=\"0.5000\"/>",
                         "testInfo nextQuestionId=\"5\"/>",
                     });
  EXPECT_EQ(Xml().find("instantFeedback"), std::string::npos);
  // The first and the last occurrence coincide only if there is no second pairs element, so the
  // left over items must not open one.
  EXPECT_EQ(Xml().find("<pairs>"), Xml().rfind("<pairs>"));
}

// The reader refuses a section question list without question results, so
// such a policy must not reach the file as it is, or the test no longer opens.
TEST_F(TestXmlizer, EveryResultPolicyOpensAgain) {
  // The second case asks for the section question list without question results. It must come back
  // with the list switched off, while the first case keeps both.
  struct TCase {
    bool QuestionResults;
    bool ListAfterReading;
  } cases[] = {{true, true}, {false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.QuestionResults);
    // Without this the profile of the first case would still be there, and the count checked below
    // would be 2 in the second case.
    document.Collection()->Clear();
    TtvTestProfile profile;
    TtvStudentResultPolicy& policy = profile.ResultPolicy();
    policy.SetResultsAvailable(true);
    policy.SetQuestionResultsAvailable(c.QuestionResults);
    policy.SetSectionResultsAvailable(true);
    policy.SetSectionQuestionsAvailable(true);
    document.Collection()->Add(profile);
    std::unique_ptr<TtvTestDocument> loaded = LoadArchive(SaveArchive(document));
    ASSERT_EQ(loaded->Collection()->Count(), 1);
    std::unique_ptr<TtvTestProfile> readProfile = loaded->Collection()->Profiles(0);
    const TtvStudentResultPolicy& read = readProfile->ResultPolicy();
    // Section results stay on in both cases; giving up the question list must not take them along.
    EXPECT_TRUE(read.SectionResultsAvailable());
    EXPECT_EQ(read.QuestionResultsAvailable(), c.QuestionResults);
    EXPECT_EQ(read.SectionQuestionsAvailable(), c.ListAfterReading);
  }
}

// Each case spoils an otherwise empty document in one way and names the exact message. The lambdas
// capture nothing and get the fixture as an argument.
TEST_F(TestXmlizer, RefusesWhatTheFormatCannotName) {
  struct TCase {
    const char* Message;
    std::function<void(TestXmlizer&)> Spoil;
  } cases[] = {
      {"No question IDs available.", [](TestXmlizer& t) { t.Add<TTestQuestion>().SetTag(0); }},
      {"No question IDs available.",
       [](TestXmlizer& t) {
         // No question is added here. The highest 64-bit value leaves no number above it for the
         // next question ID, and that alone must refuse the save.
         t.document.Test()->SetLastUsedQuestionTag(std::numeric_limits<int64_t>::max());
       }},
      {"Unknown content class: \"UnlistedObject\".",
       [](TestXmlizer& t) {
         t.Add<TTestQuestion>().Formulation().Add(std::make_unique<TUnlistedObject>());
       }},
      {"Unknown image class: \"GIFImage\".",
       [](TestXmlizer& t) { AddPicture(t.Add<TTestQuestion>().Formulation(), "GIFImage", "g"); }},
      {"Unknown pattern class: \"CompositeTextPattern\".",
       [](TestXmlizer& t) {
         t.Add<TSimpleQuestion>().RightAnswer().Add(std::make_unique<TCompositeTextPattern>());
       }},
      {"Unknown modifier class: \"UnlistedModifier\".",
       [](TestXmlizer& t) { t.Root().Modifiers().Add(std::make_unique<TUnlistedModifier>()); }},
      {"Unknown evaluation model class: \"UnlistedModel\".",
       [](TestXmlizer& t) {
         auto modifier = std::make_unique<TtvmodSetEvaluationModel>();
         modifier->SetModel(std::make_unique<TUnlistedModel>());
         t.Root().Modifiers().Add(std::move(modifier));
       }},
      {"Unknown question class: \"FooQuestion\".",
       [](TestXmlizer& t) {
         auto modifier = std::make_unique<TtvmodSetEvaluationModel>();
         // The message has to name FooQuestion, so the first name must get through although it is
         // in capitals: question class names are matched without regard to case.
         modifier->SetQuestionClassNames({"TESTQUESTION", "FooQuestion"});
         t.Root().Modifiers().Add(std::move(modifier));
       }},
      {"Value of the attribute \"title\" contains control character 7.",
       [](TestXmlizer& t) { t.Root().SetName("bell\x07"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    // Undoes what the cases before have done. A last used tag left at its maximum, for instance,
    // would make the later cases fail with the message about question IDs instead of their own.
    document.Test()->RootSection().Modifiers().Clear();
    while (Root().QuestionCount() > 0)
      Root().DeleteQuestion(0);
    Root().SetName("");
    document.Test()->SetLastUsedQuestionTag(0);
    c.Spoil(*this);
    TFastMemoryStream stream;
    EXPECT_TAVO_ERROR(SaveTestDocument(document, stream, 0), c.Message);
  }
}

TEST_F(TestXmlizer, DeepSectionsEndInTheNestingError) {
  // Deep enough to pass the small stack's 128 KiB in an optimised build too;
  // built from the bottom up, so that no step climbs the chain.
  auto chain = std::make_unique<TtvSection>();
  // Counting from 1, the loop adds 3999 parents to the first section, which makes a chain of 4000
  // below the root.
  for (int i = 1; i < 4000; ++i) {
    auto parent = std::make_unique<TtvSection>();
    parent->AddSection(std::move(chain));
    chain = std::move(parent);
  }
  Root().AddSection(std::move(chain));
  // Only the save runs on the small stack; the chain is built outside. The nesting error has to
  // come before the stack runs out.
  RunWithSmallStack([&] {
    TFastMemoryStream stream;
    EXPECT_TAVO_ERROR(SaveTestDocument(document, stream, 0),
                      "Превышена допустимая глубина вложенности.");
  });
}

TEST_F(TestXmlizer, AFailedSaveLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string path = dir.File("test.qz2");
  WriteFileBytes(path, "previous");
  // A negative tag must be refused just as the 0 in the refusal test is.
  Add<TTestQuestion>().SetTag(-5);
  EXPECT_TAVO_ERROR(SaveTestDocumentToFile(document, path, 0), "No question IDs available.");
  EXPECT_EQ(ReadFileBytes(path), "previous");
  // The name with ".$$$" added must not be left beside the target after the failure.
  EXPECT_FALSE(std::filesystem::exists(path + ".$$$"));
}
