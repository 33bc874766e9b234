// SPDX-License-Identifier: GPL-3.0-or-later
// The reader on small documents: what it builds, what it accepts beyond what
// the writer writes, and every refusal with its message.
#include <gtest/gtest.h>

#include "Qz2TestSupport.h"
#include "TestSupport.h"
#include "mod/paper/GPO.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoScript/tvmodScript.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Tests the reader by starting from one valid document and changing it through text replacement.
// EditedArchive applies the edits and packs the XML with two picture members, LoadArchive runs the
// result through the reader, and the tests look at the model built or the error raised. Accepted
// and refused variants are tables of edits run in a loop; the later tests build archives of their
// own for damaged members, shared pictures and deep nesting. Since an edit hits the first match,
// the order of elements in this text decides which one a case changes.
const char kDocument[] = R"(<?xml version="1.0" encoding="utf-8"?>
<tavoTest version="2">
  <section title="S">
    <questions>
      <question type="select" id="1" weight="2" enabled="true">
        <content>
          <text value="Q"/>
          <img src="images/1.png" clipboardFormat="Rich Text Format" clipboardData="images/1.dat"/>
        </content>
        <choices>
          <choice correct="false" fixed="true" negative="false">
            <content/>
          </choice>
          <choice correct="true" fixed="false" negative="true">
            <content/>
          </choice>
        </choices>
        <labels>
          <label value="L1"/>
        </labels>
      </question>
      <question type="input" id="2" weight="1" enabled="false">
        <content/>
        <patterns>
          <pattern type="text" value="v" quality="0,5" caseSensitive="false" spaces="normalize" numericAware="true" precision="0,50" wildcard="false"/>
          <pattern type="regexp" value="r" quality="1" caseSensitive="true" spaces="exact"/>
        </patterns>
      </question>
      <question type="match" id="3" weight="1" enabled="true">
        <content/>
        <matchOptions baseItemsUsed="all" distractorsUsed="0"/>
      </question>
      <question type="classify" id="7" weight="1" enabled="true">
        <content/>
        <classifyOptions itemsUsed="all" minItemsPerCategoryUsed="all"/>
      </question>
    </questions>
    <modifiers>
      <modifier type="setEvaluationModel" newEvaluationModel="lax">
        <applyTo>
          <questionType value="input"/>
        </applyTo>
      </modifier>
      <modifier type="script">
        <script line="begin"/>
        <script line="  x := &apos;a&#9;b&apos;;"/>
        <script line="end."/>
      </modifier>
    </modifiers>
  </section>
  <profiles>
    <profile title="P">
      <questionSelection questionsPerSection="all" shuffleQuestions="false"/>
      <sessionOptions durationMinutes="unlimited" editableAnswers="false" browsableQuestions="false" weightCues="false"/>
      <instantFeedback answerCorrectness="false" totalPercentCorrect="true"/>
      <testResults percentCorrect="true" points="false" mark="true">
        <sectionResults percentCorrect="true" points="true" questionCount="false" questionList="false"/>
      </testResults>
      <markScale>
        <marks>
          <mark title="2" lowerBound="0"/>
          <mark title="5" lowerBound="0,5"/>
        </marks>
      </markScale>
    </profile>
  </profiles>
  <testInfo nextQuestionId="10"/>
</tavoTest>
)";

using TEdits = std::vector<std::pair<std::string, std::string>>;

// The document with each edit's first occurrence replaced, as an archive with
// its two picture members.
AnsiString EditedArchive(const TEdits& edits, bool sourceStored = false) {
  std::string xml = kDocument;
  // Edits run in turn on the text already changed, so a later one can match what an earlier one
  // wrote. Renaming an element takes two edits, one for its opening tag and one for its closing
  // tag.
  for (const auto& [find, replace] : edits) {
    size_t at = xml.find(find);
    // A text that is not found fails the test here; otherwise a mistyped edit would quietly load
    // the unchanged document.
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos)
      xml.replace(at, find.size(), replace);
  }
  // The member names stay fixed whatever the edits do, so a case that changes a path in the XML
  // points at a member the archive does not have.
  return MakeArchive({{"images/1.png", true, "png bytes"},
                      {"images/1.dat", sourceStored, "{\\rtf1 source}"},
                      {"test.xml", false, xml}});
}

class TestParser : public ::testing::Test {
protected:
  void SetUp() override { tavoStartup_RegisterScripts(); }
};

} // namespace

TEST_F(TestParser, BuildsTheModel) {
  // The picture's source may be stored or deflated in the archive; the model must come out the
  // same.
  for (bool sourceStored : {false, true}) {
    std::unique_ptr<TtvTestDocument> document = LoadArchive(EditedArchive({}, sourceStored));
    const TtvTest& test = *document->Test();
    const TtvSection& root = test.RootSection();
    EXPECT_EQ(root.Name(), "S");
    ASSERT_EQ(root.QuestionCount(), 4);
    // The file holds the next identifier and the model the last one used: 10 - 1 = 9, although the
    // highest question here is 7.
    EXPECT_EQ(test.LastUsedQuestionTag(), 9);

    // Casting to a reference throws for any other class, so these casts also check which class
    // each question type builds: select, input, match and classify in turn.
    auto& choice = dynamic_cast<TTestQuestion&>(*root.Questions(0));
    EXPECT_EQ(choice.Tag(), 1);
    EXPECT_EQ(choice.Points(), 2);
    EXPECT_FALSE(choice.Disabled());
    EXPECT_EQ(choice.Labels(), AnsiStringList{"L1"});
    ASSERT_EQ(choice.Formulation().Count(), 2);
    auto& picture = dynamic_cast<TGPO&>(*choice.Formulation().Objects(1));
    // The bytes are not a real PNG image, so the format can only have come from the extension in
    // the path.
    EXPECT_EQ(picture.GetDataFormat(), "PNGObject");
    TFastMemoryStream image;
    picture.GetData(image);
    EXPECT_EQ(image.ToString(), "png bytes");
    EXPECT_EQ(picture.SourceFormat(), "Rich Text Format");
    EXPECT_EQ(picture.GetSourceData(), "{\\rtf1 source}");
    ASSERT_EQ(choice.AnswerCount(), 2);
    // The second choice is the correct one, which is index 1. Correctness is kept here and not in
    // the answer's flags, as the two checks below show.
    EXPECT_EQ(choice.TestState().Indices(), std::vector<int32_t>{1});
    EXPECT_EQ(choice.GetAnswer(0).Flags(), TTestAnswer::kFixed);
    EXPECT_EQ(choice.GetAnswer(1).Flags(), TTestAnswer::kNegative);

    auto& input = dynamic_cast<TSimpleQuestion&>(*root.Questions(1));
    // The file says enabled and the model says disabled, so the value is inverted on reading.
    EXPECT_TRUE(input.Disabled());
    ASSERT_EQ(input.RightAnswer().Count(), 2);
    auto& basic = dynamic_cast<TBasicTextPattern&>(*input.RightAnswer().Patterns(0));
    EXPECT_EQ(basic.CriterionText(), "v");
    // The file has "0,5" with a decimal comma.
    EXPECT_EQ(basic.Quality(), 0.5f);
    EXPECT_TRUE(basic.AreSpacesConsidered());
    EXPECT_TRUE(basic.IsNumberAware());
    // Precision is kept as text but in a normal form: "0,50" gets a decimal point and loses its
    // last zero.
    EXPECT_EQ(basic.Precision(), "0.5");
    auto& regExp = dynamic_cast<TRegExpTextPattern&>(*input.RightAnswer().Patterns(1));
    EXPECT_EQ(regExp.Quality(), 1.0f);
    EXPECT_TRUE(regExp.IsCaseSensitive());
    EXPECT_FALSE(regExp.PreprocessSpaces());
    EXPECT_TRUE(regExp.NormalizeSentence());

    // The model's numbers differ from the file's: "0" distractors becomes -1, because 0 in the
    // model stands for "all". A change to this mapping must keep the two apart.
    EXPECT_EQ(dynamic_cast<TBindQuestion&>(*root.Questions(2)).RightExtraItemsUsed(), -1);
    // Here too 0 in the model stands for "all" in the file.
    EXPECT_EQ(dynamic_cast<TArrangeQuestion&>(*root.Questions(3)).ItemsUsed(), 0);

    ASSERT_EQ(root.Modifiers().Count(), 2);
    auto& model = dynamic_cast<TtvmodSetEvaluationModel&>(*root.Modifiers().Items(0));
    EXPECT_NE(dynamic_cast<TevmLax*>(&model.Model()), nullptr);
    // The file names the question type "input"; the modifier holds the class name it maps to.
    EXPECT_EQ(model.QuestionClassNames(), AnsiStringList{"SIMPLEQUESTION"});
    auto& script = dynamic_cast<TtvmodScript&>(*root.Modifiers().Items(1));
    // The tab is written as a character reference because an XML parser turns a literal tab inside
    // an attribute into a space. The leading spaces of the line must survive as well.
    EXPECT_EQ(script.Script(), (AnsiStringList{"begin", "  x := 'a\tb';", "end."}));

    ASSERT_EQ(document->Collection()->Count(), 1);
    std::unique_ptr<TtvTestProfile> profile = document->Collection()->Profiles(0);
    EXPECT_EQ(profile->Title(), "P");
    EXPECT_FALSE(profile->Configuration().InstantQuestionResults());
    EXPECT_TRUE(profile->Configuration().InstantOverallPercent());
    const TtvStudentResultPolicy& policy = profile->ResultPolicy();
    // What the file calls percentCorrect is PartRight in the model, and points is WeightRight;
    // here points is false for the total and true for the sections below.
    EXPECT_TRUE(policy.ResultsAvailable() && policy.TotalPartRightAvailable() &&
                !policy.TotalWeightRightAvailable() && policy.TotalMarkAvailable());
    EXPECT_FALSE(policy.QuestionResultsAvailable());
    EXPECT_TRUE(policy.SectionResultsAvailable() && policy.SectionPartRightAvailable() &&
                policy.SectionWeightRightAvailable() && !policy.SectionQuestionCountAvailable());
    EXPECT_EQ(profile->MarkScale().Count(), 2);
    EXPECT_EQ(profile->MarkScale().Bound(1), 0.5f);
  }
}

// The last three cases end at 7 by two routes. Without testInfo, or without its attribute, the
// highest identifier in use is taken, which is 7. With nextQuestionId 8, the lowest value allowed
// here, the result is 8 - 1.
TEST_F(TestParser, AcceptsWhatTheWriterDoesNotWrite) {
  struct TCase {
    TEdits Edits;
    std::function<void(const TtvTestDocument&)> Check;
  } cases[] = {
      {{{"<tavoTest version", "<TAVOTEST VERSION"},
        {"</tavoTest>", "</TAVOTEST>"},
        {"<section title", "<Section Title"},
        {"</section>", "</Section>"},
        {"type=\"select\"", "TYPE=\"SELECT\""}},
       [](const TtvTestDocument& d) { EXPECT_EQ(d.Test()->RootSection().QuestionCount(), 4); }},
      {{{"<content/>", "<!-- note --><?tool data?><content><!----></content>"},
        {"<labels>", "<unknown a=\"1\"><question/></unknown><labels other=\"x\">"}},
       [](const TtvTestDocument& d) {
         // The unknown element is skipped together with the question inside it, and the labels
         // after it are still read.
         EXPECT_EQ(d.Test()->RootSection().Questions(0)->LabelCount(), 1);
       }},
      {{{"distractorsUsed=\"0\"", "distractorsUsed=\"ALL\""}},
       [](const TtvTestDocument& d) {
         auto& match = dynamic_cast<TBindQuestion&>(*d.Test()->RootSection().Questions(2));
         // The keyword is matched without regard to case, and "all" is 0 in the model.
         EXPECT_EQ(match.RightExtraItemsUsed(), 0);
       }},
      {{{"distractorsUsed=\"0\"", "distractorsUsed=\"3\""}},
       [](const TtvTestDocument& d) {
         auto& match = dynamic_cast<TBindQuestion&>(*d.Test()->RootSection().Questions(2));
         // A positive number is kept as it is, unlike "0" and "all".
         EXPECT_EQ(match.RightExtraItemsUsed(), 3);
       }},
      {{{"  <testInfo nextQuestionId=\"10\"/>\n", ""}},
       [](const TtvTestDocument& d) { EXPECT_EQ(d.Test()->LastUsedQuestionTag(), 7); }},
      {{{"<testInfo nextQuestionId=\"10\"/>", "<testInfo/>"}},
       [](const TtvTestDocument& d) { EXPECT_EQ(d.Test()->LastUsedQuestionTag(), 7); }},
      {{{"nextQuestionId=\"10\"", "nextQuestionId=\"8\""}},
       [](const TtvTestDocument& d) { EXPECT_EQ(d.Test()->LastUsedQuestionTag(), 7); }},
  };
  for (const TCase& c : cases) {
    // Cases are told apart by their replacement text, since several of them search for the same
    // text.
    SCOPED_TRACE(c.Edits.front().second);
    // The document is a temporary that lives until the end of this statement, so a check must not
    // keep references into it.
    c.Check(*LoadArchive(EditedArchive(c.Edits)));
  }
}

// Each case breaks the valid document in one respect and expects the message for it. Some cases
// also fix the order of checks: images/1.gif is missing from the archive just as images/9.png is,
// yet its unknown format is reported. Others show that a value depends on its place:
// spaces="exact" is refused for a text pattern but accepted for a regexp one. For nextQuestionId
// the bound is strict: 7 is refused because question 7 exists, while 8 passes in the test above.
TEST_F(TestParser, RefusesWithTheMessageNamingTheFault) {
  struct TCase {
    TEdits Edits;
    // The message as the reader words it, Russian in some cases and English in others, so a
    // rewording there has to be repeated here.
    std::string Message;
  } cases[] = {
      {{{"version=\"2\"", "version=\"3\""}}, "Неизвестная версия файла: \"3\"."},
      {{{"version=\"2\"", ""}}, "Attribute \"version\" of element \"tavoTest\" is missing."},
      {{{"<tavoTest", "<test"}, {"</tavoTest>", "</test>"}},
       "Element \"test\" found instead of expected \"tavoTest\"."},
      {{{"<section title=\"S\">", "<part>"}, {"</section>", "</part>"}},
       "Element \"section\" not found in parent element \"tavoTest\"."},
      {{{"<questions>", "<questions><questio/>"}},
       "Element \"questio\" found instead of expected \"question\"."},
      {{{"type=\"select\"", "type=\"essay\""}}, "Unknown question type: \"essay\"."},
      {{{"id=\"1\"", "id=\"0\""}}, "Invalid question ID: 0."},
      {{{"id=\"1\"", "id=\"-3\""}}, "Invalid question ID: -3."},
      {{{"id=\"1\"", "id=\"one\""}}, "'one' is not a valid integer value."},
      {{{"id=\"2\"", "id=\"1\""}}, "Duplicate question ID: 1."},
      {{{"weight=\"2\"", "weight=\"1001\""}}, "Вес вопроса должен быть в пределах от 1 до 1000."},
      {{{"enabled=\"true\"", "enabled=\"yes\""}}, "\"yes\" is not a valid boolean value."},
      {{{"<content>\n          <text value=\"Q\"/>", "<contents>\n          <text value=\"Q\"/>"},
        {"</content>", "</contents>"}},
       "Element \"content\" not found in parent element \"question\"."},
      {{{"<text value=\"Q\"/>", "<b/>"}}, "Unknown content type: \"b\"."},
      {{{"<text value=\"Q\"/>", "<text/>"}}, "Attribute \"value\" of element \"text\" is missing."},
      {{{"images/1.png\"", "images/1.gif\""}}, "Unknown image format: \"gif\"."},
      {{{"images/1.png\"", "images/9.png\""}}, "Файл \"images/9.png\" не найден."},
      {{{" clipboardData=\"images/1.dat\"", ""}},
       "Attribute \"clipboardData\" of element \"img\" is missing."},
      {{{"correct=\"true\"", "correct=\"1\""}}, "\"1\" is not a valid boolean value."},
      {{{"value=\"L1\"", "value=\"a b\""}}, "Недопустимая метка вопроса: \"a b\"."},
      {{{"type=\"text\"", "type=\"fuzzy\""}}, "Unknown pattern type: \"fuzzy\"."},
      {{{"spaces=\"normalize\"", "spaces=\"exact\""}},
       "\"exact\" is not a valid value for the attribute \"spaces\"."},
      {{{"spaces=\"exact\"", "spaces=\"keep\""}},
       "\"keep\" is not a valid value for the attribute \"spaces\"."},
      {{{" precision=\"0,50\"", ""}}, "Attribute \"precision\" of element \"pattern\" is missing."},
      {{{"precision=\"0,50\"", "precision=\"half\""}}, "Invalid number: \"half\"."},
      {{{"quality=\"0,5\"", "quality=\"0.5.0\""}}, "'0.5.0' is not a valid floating point value."},
      {{{"distractorsUsed=\"0\"", "distractorsUsed=\"-1\""}},
       "\"-1\" is not a valid value for the attribute \"distractorsUsed\"."},
      {{{"<matchOptions", "<options"}},
       "Element \"matchOptions\" not found in parent element \"question\"."},
      {{{"minItemsPerCategoryUsed=\"all\"", "minItemsPerCategoryUsed=\"2\""}},
       "\"2\" is not a valid value for the attribute \"minItemsPerCategoryUsed\"."},
      {{{"type=\"setEvaluationModel\"", "type=\"setColour\""}},
       "Unknown modifier type: \"setColour\"."},
      {{{"newEvaluationModel=\"lax\"", "newEvaluationModel=\"strict\""}},
       "Unknown evaluation model type: \"strict\"."},
      {{{"<questionType value=\"input\"/>", "<questionType value=\"essay\"/>"}},
       "Unknown question type: \"essay\"."},
      {{{"<questionType value=\"input\"/>", "<kind value=\"input\"/>"}},
       "Element \"kind\" found instead of expected \"questionType\"."},
      {{{"<script line=\"begin\"/>", "<script/>"}},
       "Attribute \"line\" of element \"script\" is missing."},
      {{{"<script line=\"begin\"/>", "<line value=\"begin\"/>"}},
       "Element \"line\" found instead of expected \"script\"."},
      {{{"durationMinutes=\"unlimited\"", "durationMinutes=\"0\""}},
       "\"0\" is not a valid value for the attribute \"durationMinutes\"."},
      {{{"editableAnswers=\"false\"", "editableAnswers=\"true\""}},
       "Element \"instantFeedback\" is not allowed in the given context."},
      {{{"<instantFeedback answerCorrectness=\"false\" totalPercentCorrect=\"true\"/>", ""}},
       "Element \"instantFeedback\" not found in parent element \"profile\"."},
      {{{"questionList=\"false\"", "questionList=\"true\""}},
       "Attribute \"questionList\" of element \"sectionResults\" has invalid value in the given "
       "context."},
      {{{"lowerBound=\"0\"", "lowerBound=\"0,1\""}}, "Ошибочная шкала оценивания."},
      {{{"nextQuestionId=\"10\"", "nextQuestionId=\"7\""}},
       "Invalid attribute value: nextQuestionId = 7 (must be greater than the maximum used "
       "question ID, which is 7)."},
      {{{"<content/>", "<content><![CDATA[ ]]></content>"}}, "XML parsing error."},
      {{{"<content/>", "<content>x</content>"}}, "XML parsing error."},
      {{{"<?xml version=\"1.0\" encoding=\"utf-8\"?>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE tavoTest>"}},
       "XML parsing error."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Edits.front().second);
    // The archive is built anew from kDocument for each case, so no edit carries over to the next.
    EXPECT_TAVO_ERROR(LoadArchive(EditedArchive(c.Edits)), c.Message);
  }
}

TEST_F(TestParser, WithoutQuestionsTheNextIdentifierNeedOnlyBePositive) {
  // The section has no questions element and the document no profiles, and still the identifier is
  // what gets reported, so leaving those out is no fault in itself.
  AnsiString archive = MakeArchive({{"test.xml", false,
                                     "<tavoTest version=\"2\"><section title=\"\"/>"
                                     "<testInfo nextQuestionId=\"0\"/></tavoTest>"}});
  // With no questions there is no highest identifier to compare with, so the message lacks the
  // explanation given in the refusal of 7 above.
  EXPECT_TAVO_ERROR(LoadArchive(archive), "Invalid attribute value: nextQuestionId = 0.");
}

TEST_F(TestParser, ArchiveFaultsAreReportedBeforeAnythingIsRead) {
  AnsiString good = EditedArchive({});
  // The valid document is present under another name, which shows that the reader goes by the name
  // test.xml and does not search the members for a document.
  AnsiString noXml =
      MakeArchive({{"images/1.png", true, "png bytes"}, {"other.xml", false, kDocument}});
  EXPECT_TAVO_ERROR(LoadArchive(noXml), "Файл \"test.xml\" не найден.");
  // A stored member whose bytes changed: the CRC fails although every byte was read.
  AnsiString damagedPicture = good;
  // This works because the picture is stored, so its bytes stand in the archive as they are. Three
  // bytes replace three, which keeps the sizes and offsets right and leaves the CRC as the one
  // thing that no longer fits.
  damagedPicture.replace(damagedPicture.find("png bytes"), 3, "PNG");
  EXPECT_TAVO_ERROR(LoadArchive(damagedPicture), "Файл \"images/1.png\" поврежден (ошибка CRC).");
  // Stored here, unlike in EditedArchive, so that the XML can be found and changed inside the
  // archive.
  AnsiString damagedXml = MakeArchive({{"test.xml", true, kDocument}});
  // The offset 7 skips title=" and lands on the S. The XML stays well formed, so parsing alone
  // would not notice the change. The pictures it names are not in this archive either, yet the CRC
  // error is the one reported.
  damagedXml[damagedXml.find("title=\"S\"") + 7] = 'T';
  EXPECT_TAVO_ERROR(LoadArchive(damagedXml), "Файл \"test.xml\" поврежден (ошибка CRC).");
  // The document is parsed as it is read, and here the damage makes it fail
  // early: the member is still read to its end, and its CRC error reported.
  damagedXml[damagedXml.find("<tavoTest")] = '*';
  EXPECT_TAVO_ERROR(LoadArchive(damagedXml), "Файл \"test.xml\" поврежден (ошибка CRC).");
  EXPECT_TAVO_ERROR(LoadArchive("not an archive"), "Файл поврежден или имеет неизвестный формат.");
}

TEST_F(TestParser, AMemberUsedByManyPicturesIsReadAndKeptOnce) {
  // 64 << 10 is 65536 bytes. Fifty uses of this picture would come to over 3 million bytes if each
  // one were read separately, which makes repeated reading easy to tell from a single one.
  const std::string image(64 << 10, 'i');
  const std::string source = "{\\rtf1 " + std::string(10000, 's') + "}";
  std::string questions;
  const int count = 50;
  for (int i = 1; i <= count; ++i)
    questions += "<question type=\"select\" id=\"" + std::to_string(i) +
                 "\" weight=\"1\" enabled=\"true\"><content>"
                 // The same members under names that differ in case only.
                 "<img src=\"images/" +
                 std::string(i % 2 ? "a.png" : "A.PNG") +
                 "\" clipboardFormat=\"Rich Text Format\" clipboardData=\"images/a.dat\"/>"
                 "<img src=\"images/b.png\"/></content></question>";
  const std::string xml = "<tavoTest version=\"2\"><section title=\"\"><questions>" + questions +
                          "</questions></section></tavoTest>";
  // Sharing must work for the source whether it is stored or deflated.
  for (bool sourceStored : {false, true}) {
    SCOPED_TRACE(sourceStored);
    // Counts the bytes the reader takes from the archive, which the check after loading compares
    // with the archive's size.
    TCountingStream input(MakeArchive({{"images/a.png", true, image},
                                       {"images/a.dat", sourceStored, source},
                                       {"images/b.png", false, image},
                                       {"test.xml", false, xml}}));
    std::unique_ptr<TtvTestDocument> document = LoadTestDocumentFromStream(input);
    // Each member once (and the directory and headers): far less than the
    // pictures hold together.
    EXPECT_LT(input.BytesRead, 2 * input.Size());
    const TtvSection& root = document->Test()->RootSection();
    ASSERT_EQ(root.QuestionCount(), count);
    // Returns a reference into the document, which therefore has to outlive its use; a question or
    // object of another class makes the cast throw.
    auto picture = [&](int question, int index) -> const TGPO& {
      return dynamic_cast<const TGPO&>(
          *dynamic_cast<TPaperQuestion&>(*root.Questions(question)).Formulation().Objects(index));
    };
    TFastMemoryStream shown;
    // The last question has identifier 50, an even number, so its picture is named A.PNG. Its
    // content shows that the name was matched to the member a.png.
    picture(count - 1, 0).GetData(shown);
    EXPECT_EQ(shown.ToString(), image);
    EXPECT_EQ(picture(count - 1, 0).GetSourceData(), source);
    for (int i = 0; i < count; ++i) {
      // Compares addresses, not contents: equal copies would pass a comparison of bytes but fail
      // here.
      EXPECT_EQ(&picture(i, 0).Data(), &picture(0, 0).Data());
      EXPECT_EQ(&picture(i, 1).Data(), &picture(0, 1).Data());
      // For the sources the checksums are compared, not addresses; the content itself was checked
      // once above.
      EXPECT_EQ(picture(i, 0).SourceCrc32(), picture(0, 0).SourceCrc32());
    }
    // The two members hold the same bytes but stay separate objects, so sharing goes by member and
    // not by content.
    EXPECT_NE(&picture(0, 0).Data(), &picture(0, 1).Data());
  }
}

namespace {

// Sections nested `depth` levels below the root section.
AnsiString NestedSections(int depth) {
  // The bottom section comes on top of the loop's levels: depth 2 gives the root, one section in
  // it and the bottom, which is two levels below the root. With depth 0 the bottom is itself the
  // root.
  std::string xml = "<tavoTest version=\"2\">";
  for (int i = 0; i < depth; ++i)
    xml += "<section title=\"\"><sections>";
  xml += "<section title=\"bottom\"/>";
  // Closes as many levels as were opened; any other count would make the XML malformed and give a
  // parsing error instead of the nesting one.
  for (int i = 0; i < depth; ++i)
    xml += "</sections></section>";
  xml += "</tavoTest>";
  return MakeArchive({{"test.xml", false, xml}});
}

} // namespace

TEST_F(TestParser, DeepSectionsEndInTheNestingError) {
  // Deep enough that an optimised build, whose frames are small, reaches the
  // guard on the small stack too.
  const AnsiString archive = NestedSections(10000);
  // The archive is built beforehand, so what runs on the small stack is the reading. It has to end
  // in an error that can be caught, not in a stack overflow.
  RunWithSmallStack([&] {
    EXPECT_TAVO_ERROR(LoadArchive(archive), "Превышена допустимая глубина вложенности.");
  });
  // Far deeper than any stack: each level costs the same, so the reader soon
  // reaches the guard (it used to climb every level above each new one and
  // took many minutes).
  EXPECT_TAVO_ERROR(LoadArchive(NestedSections(200000)),
                    "Превышена допустимая глубина вложенности.");
}

TEST_F(TestParser, ReadsSectionsAsDeepAsTheStackAllows) {
  // The counterpart of the test above: the guard must not refuse a depth of 500 on the normal
  // stack.
  std::unique_ptr<TtvTestDocument> document = LoadArchive(NestedSections(500));
  int depth = 0;
  const TtvSection* section = &document->Test()->RootSection();
  // Walks down while there is exactly one subsection and stops at the bottom, which has none. The
  // root counts as 0, so the bottom is reached at 500. The pointer refers into document, which
  // stays alive to the end of the test.
  for (; section->SectionCount() == 1; section = section->Sections(0))
    ++depth;
  EXPECT_EQ(depth, 500);
  EXPECT_EQ(section->Name(), "bottom");
}
