// SPDX-License-Identifier: GPL-3.0-or-later
// Tests written to GIFT and Moodle XML and read back: a test of every kind
// and the bundled sample come back as they were, as far as each format
// carries them (the table of what may differ is below); the Moodle XML is
// well-formed and its pictures come back byte for byte; the writers report
// what they cannot carry.
#include <gtest/gtest.h>

#include <map>

#include "BankTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qbank/qbank_Export.h"
#include "mod/qbank/qbank_Import.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/RunProcess.h"

namespace {

// The signature and 8 awkward bytes, 16 in all: a zero, the "]]>" that would end a CDATA section,
// and 0xFF, which is never valid UTF-8. The explicit lengths keep the literal from ending at its
// zero byte.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\1\2\3]]>\xFF", 8);
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(300, '\x7F');

// Appends a new text object and leaves what the paper holds, so calls can be mixed with Picture to
// build a paper piece by piece.
void Text(TPaper& paper, const char* utf8) {
  paper.Add(std::make_unique<TTPO>(Ansi(utf8)));
}

void Picture(TPaper& paper, const std::string& bytes) {
  auto picture = std::make_unique<TGPO>();
  TFastStringStream image(bytes);
  // Whatever is not kPng is stored as a JPEG; a third kind of picture would need its own class
  // name here.
  picture->SetData(bytes == kPng ? "PNGObject" : "JPEGImage", image);
  paper.Add(std::move(picture));
}

// The package owns the item. The reference is returned so that the caller can add to its content,
// as EveryKind does with pictures.
TContentItem& Item(TContentPackage& package, const char* utf8) {
  TContentItem& item = *package.Add(std::make_unique<TContentItem>());
  Text(item.Content(), utf8);
  return item;
}

std::unique_ptr<TBasicTextPattern> TextAnswer(const char* utf8, float quality, bool number,
                                              const char* tolerance = "0") {
  auto pattern = std::make_unique<TBasicTextPattern>();
  // The defaults come first so that the settings below stand.
  pattern->SetDefaults();
  pattern->SetIsNumberAware(number);
  // An answer is either a number with a tolerance or a text in which "*" is a wildcard, never
  // both.
  pattern->SetAreWildcardsSupported(!number);
  pattern->SetCriterionText(Ansi(utf8));
  pattern->SetPrecision(tolerance);
  pattern->SetQuality(quality);
  return pattern;
}

// The right options are given by index from 0. An empty list leaves the question without a right
// answer, which the tests of refused questions rely on.
std::unique_ptr<TTestQuestion> Choice(const char* text, std::vector<const char*> options,
                                      std::vector<int> right) {
  auto question = std::make_unique<TTestQuestion>();
  Text(question->Formulation(), text);
  for (const char* option : options)
    Text(question->AddAnswer().Content(), option);
  for (int index : right)
    question->TestState().Add(index);
  return question;
}

// A test with a question of every kind and every detail both formats carry.
std::unique_ptr<TtvTestDocument> EveryKind() {
  // The order of the questions matters: the expected differences and reports go by number. Seven
  // stand in the root section and three in the inner one, so the ordering question is number 10.
  auto document = std::make_unique<TtvTestDocument>();
  TtvSection& root = document->Test()->RootSection();
  root.SetName(Ansi("Банк"));

  auto single = Choice("Столица России?", {"Москва", "Омск"}, {0});
  single->Formulation().Add(std::make_unique<TLPO>());
  Picture(single->Formulation(), kPng);
  single->SetPoints(2);
  single->AddLabel(Ansi("лёгкий"));
  single->AddLabel("geo");
  root.AddQuestion(std::move(single));

  auto several = Choice("Простые числа?", {"2", "3", "4"}, {0, 1});
  // Credit for part of the right options. Without this model the question would be graded all or
  // nothing, which WritersReportWhatNoBankCarries expects to be reported as lost.
  several->SetEvaluationModel(std::make_unique<TevmLax>());
  root.AddQuestion(std::move(several));

  // This question and the next have shapes for which GIFT has notations of its own, true/false and
  // a missing word. They must still read back as plain choices with the same options.
  root.AddQuestion(Choice("Земля круглая.", {"Верно", "Неверно"}, {0}));
  root.AddQuestion(Choice("Москва - _____ России.", {"столица", "деревня"}, {0}));
  // Signs that mean something in GIFT or in XML, in the text and in the options. The right option
  // is the one starting with "~", which in GIFT marks a wrong answer, so a missed escape would
  // turn the answer round.
  root.AddQuestion(Choice("Знаки: a < b & c {x} ~ = # \\ -> ]]>", {"50% {=}", "~b: c"}, {1}));

  auto text = std::make_unique<TSimpleQuestion>();
  Text(text->Formulation(), "Автор \"Онегина\"?");
  text->RightAnswer().Add(TextAnswer("Пушкин", 1, false));
  text->RightAnswer().Add(TextAnswer("А*Пушкин", 0.5f, false));
  // TextAnswer leaves letter case alone, so it is set here on both patterns. Moodle XML keeps it;
  // GIFT loses it and has to report that.
  for (int i = 0; i < 2; ++i)
    dynamic_cast<TBasicTextPattern*>(text->RightAnswer().Patterns(i))->SetIsCaseSensitive(true);
  root.AddQuestion(std::move(text));

  auto number = std::make_unique<TSimpleQuestion>();
  Text(number->Formulation(), "Число пи?");
  // Each answer has its own tolerance and quality: 3.14 within 0.01 earns everything, 3 with no
  // tolerance earns half.
  number->RightAnswer().Add(TextAnswer("3.14", 1, true, "0.01"));
  number->RightAnswer().Add(TextAnswer("3", 0.5f, true));
  root.AddQuestion(std::move(number));

  auto section = std::make_unique<TtvSection>();
  // A slash separates the levels of a category path in both formats, yet here it belongs to the
  // name and must come back as part of it.
  section->SetName(Ansi("Раздел / второй"));
  TtvSection& inner = *root.AddSection(std::move(section));

  auto matching = std::make_unique<TBindQuestion>();
  Text(matching->Formulation(), "Столицы");
  // Items pair up by index, so left and right are added in step. The byte-for-byte test looks for
  // this picture in left item 0.
  Picture(Item(matching->Left(), "Россия ").Content(), kJpeg);
  Item(matching->Right(), "Москва");
  Item(matching->Left(), "Франция");
  Item(matching->Right(), "Париж");
  // A right item without a partner, which must come back as such.
  Item(matching->Right(), "Рим");
  inner.AddQuestion(std::move(matching));

  auto classification = std::make_unique<TArrangeQuestion>();
  Text(classification->Formulation(), "Части света");
  // The last category has no items and must not vanish on the way.
  for (const auto& [title, items] : std::vector<std::pair<const char*, std::vector<const char*>>>{
           {"Европа", {"Париж", "Вена"}}, {"Азия", {"Токио"}}, {"Африка", {}}}) {
    auto category = std::make_unique<TArrangeCategory>();
    Text(category->Title().Content(), title);
    for (const char* item : items)
      Item(category->Data(), item);
    classification->AddCategory(std::move(category));
  }
  inner.AddQuestion(std::move(classification));

  auto ordering = std::make_unique<TSequenceQuestion>();
  Text(ordering->Formulation(), "По порядку");
  Item(ordering->Sequence(), "один");
  // The byte-for-byte test looks for this picture in sequence item 1.
  Picture(Item(ordering->Sequence(), "два").Content(), kPng);
  Item(ordering->Sequence(), "три");
  inner.AddQuestion(std::move(ordering));
  return document;
}

// What a round trip leaves to be checked: the questions as DescribeTest words them, the writer's
// report of what was lost, and the document read back, for checks that go beyond the descriptions.
struct TReadBack {
  std::vector<std::string> Questions;
  AnsiStringList WriteReport;
  std::unique_ptr<TtvTestDocument> Document;
};

TReadBack RoundTrip(const TtvTest& test, TBankFormat format, std::string* bank = nullptr) {
  TReadBack back;
  const std::string written = WriteQuestionBank(test, format, back.WriteReport);
  // The importer is not told the format; it has to recognise it from the text, which the next
  // check confirms.
  TImportedBank imported = ImportQuestionBank(written);
  EXPECT_EQ(imported.Format, format);
  // The message is built only when the check fails, and then the report has at least one line, so
  // front() is never called on an empty list.
  EXPECT_EQ(imported.Report, AnsiStringList{}) << AnsiToUtf8(imported.Report.front());
  // Described before the document is moved out of the import result.
  back.Questions = DescribeTest(*imported.Document->Test());
  back.Document = std::move(imported.Document);
  if (bank != nullptr)
    *bank = written;
  return back;
}

std::vector<std::string> Utf8(const AnsiStringList& lines) {
  std::vector<std::string> out;
  for (const AnsiString& line : lines)
    out.push_back(AnsiToUtf8(line));
  return out;
}

// What may come back otherwise, by format and question number (from 1):
// what the question reads back as.
struct TDifference {
  TBankFormat Format;
  // Counted from 1, as in the reports; one is subtracted to index the descriptions.
  int Question;
  const char* ReadsBackAs;
};

class BankRoundTrip : public ::testing::Test {
protected:
  static void SetUpTestSuite() { tavoStartup_RegisterScripts(); }
};

} // namespace

TEST_F(BankRoundTrip, EveryKindComesBackAsFarAsTheFormatCarriesIt) {
  // All the rows are for GIFT: with Moodle XML every question must read back exactly as it was.
  const TDifference differences[] = {
      // GIFT has no weights.
      {TBankFormat::Gift, 1,
       ": choice \"Столица России?|[PNG 16]\": +\"Москва\" -\"Омск\" labels лёгкий,geo"},
      // Nor letter case in short answers.
      {TBankFormat::Gift, 6, ": input \"Автор \"Онегина\"?\": \"Пушкин\" \"А*Пушкин\" 50%"},
      // Nor an ordering question: the items are matched with their places.
      {TBankFormat::Gift, 10,
       "Раздел / второй: matching \"По порядку\": один->1 два[PNG 16]->2 три->3"},
  };
  const std::unique_ptr<TtvTestDocument> document = EveryKind();
  const std::vector<std::string> original = DescribeTest(*document->Test());
  // Stops the test here if the count is off, since the table below indexes the list by question
  // number.
  ASSERT_EQ(original.size(), 10u);
  for (TBankFormat format : {TBankFormat::Gift, TBankFormat::MoodleXml}) {
    SCOPED_TRACE(format == TBankFormat::Gift ? "GIFT" : "Moodle XML");
    const TReadBack back = RoundTrip(*document->Test(), format);
    std::vector<std::string> expected = original;
    for (const TDifference& difference : differences)
      if (difference.Format == format)
        expected[difference.Question - 1] = difference.ReadsBackAs;
    EXPECT_EQ(back.Questions, expected);
    EXPECT_EQ(AnsiToUtf8(back.Document->Test()->RootSection().Name()), "Банк");
    const std::vector<std::string> report =
        format == TBankFormat::Gift
            ? std::vector<
                  std::string>{"Вопрос 1 \"Столица России? ...\": не перенесено: вес вопроса.",
                               "Вопрос 6 \"Автор \"Онегина\"?\": не перенесено: учёт "
                               "регистра букв.",
                               "Вопрос 10 \"По порядку\": не перенесено: вопрос на порядок "
                               "записан как соответствие элементов и их номеров."}
            : std::vector<std::string>{};
    // The lines must match exactly: each GIFT difference above has its line in the report, and
    // nothing else is reported.
    EXPECT_EQ(Utf8(back.WriteReport), report);
  }
}

TEST_F(BankRoundTrip, TheSampleComesBackAsFarAsTheFormatCarriesIt) {
  const auto sample = LoadTestDocument(std::string(TAVO_SOURCE_DIR) + "/examples/sample.qz2");
  const std::vector<std::string> original = DescribeTest(*sample->Test());
  for (TBankFormat format : {TBankFormat::Gift, TBankFormat::MoodleXml}) {
    SCOPED_TRACE(format == TBankFormat::Gift ? "GIFT" : "Moodle XML");
    const TReadBack back = RoundTrip(*sample->Test(), format);
    // The loop below indexes both lists up to the original's size, so a difference in size must
    // end the test.
    ASSERT_EQ(back.Questions.size(), original.size());
    // Each question that loses nothing in the report comes back the same.
    int same = 0;
    for (size_t i = 0; i < original.size(); ++i) {
      // The space at the end keeps question 1 from matching a line about question 10.
      const std::string mark = "Вопрос " + std::to_string(i + 1) + " ";
      bool reported = false;
      for (const std::string& line : Utf8(back.WriteReport))
        reported = reported || line.starts_with(mark);
      if (!reported) {
        EXPECT_EQ(back.Questions[i], original[i]);
        ++same;
      }
    }
    // Questions named in the report are not compared, so without this check the test could pass
    // having compared hardly anything.
    EXPECT_GE(same, 3);
  }
}

TEST_F(BankRoundTrip, MoodleXmlIsWellFormedAndKeepsPicturesByteForByte) {
  const std::unique_ptr<TtvTestDocument> document = EveryKind();
  std::string xml;
  const TReadBack back = RoundTrip(*document->Test(), TBankFormat::MoodleXml, &xml);
  TempDir temp;
  WriteFileBytes(temp.File("bank.xml"), xml);
  TFastStringStream input("");
  TFastMemoryStream output;
  // With --noout xmllint only parses the file, and it exits with 0 when the XML is well-formed.
  EXPECT_EQ(RunProcess("/usr/bin/xmllint", {"--noout", temp.File("bank.xml")}, input, output), 0);

  std::vector<std::string> pictures;
  // The flat list reaches the questions of the inner section too, in the order of the test.
  for (int i = 0; i < back.Document->Test()->RootSection().FlatQuestionCount(); ++i) {
    const auto& question =
        dynamic_cast<const TPaperQuestion&>(*back.Document->Test()->RootSection().FlatQuestions(i));
    // Only the papers in which EveryKind puts pictures are searched: the formulations, the first
    // left item and the second sequence item.
    std::vector<const TPaper*> papers = {&question.Formulation()};
    if (const auto* bind = dynamic_cast<const TBindQuestion*>(&question))
      papers.push_back(&bind->Left().Items(0)->Content());
    if (const auto* sequence = dynamic_cast<const TSequenceQuestion*>(&question))
      papers.push_back(&sequence->Sequence().Items(1)->Content());
    for (const TPaper* paper : papers)
      for (int k = 0; k < paper->Count(); ++k)
        if (const auto* picture = dynamic_cast<const TGPO*>(paper->Objects(k))) {
          TFastMemoryStream image;
          picture->GetData(image);
          pictures.push_back(image.ToString());
        }
  }
  // In question order: the formulation of question 1, the matching of question 8, the ordering of
  // question 10.
  EXPECT_EQ(pictures, (std::vector<std::string>{kPng, kJpeg, kPng}));
}

// Two sorts of loss: questions 1 and 4 are written without a detail, while questions 2 and 3 are
// left out altogether.
TEST_F(BankRoundTrip, WritersReportWhatNoBankCarries) {
  TtvTestDocument document;
  TtvSection& root = document.Test()->RootSection();
  // No evaluation model is set, so the two right options are graded all or nothing.
  auto strict = Choice("Какие?", {"a", "b", "c"}, {0, 1});
  root.AddQuestion(std::move(strict));
  auto expression = std::make_unique<TSimpleQuestion>();
  Text(expression->Formulation(), "Выражение");
  auto pattern = std::make_unique<TRegExpTextPattern>();
  pattern->SetDefaults();
  // The regular expression is the question's only answer. As it cannot be written, nothing is left
  // to export.
  pattern->SetRegExp("^[0-9]+$");
  pattern->SetQuality(1);
  expression->RightAnswer().Add(std::move(pattern));
  root.AddQuestion(std::move(expression));
  root.AddQuestion(Choice("Нет верного", {"a", "b"}, {}));
  auto trash = std::make_unique<TSequenceQuestion>();
  Text(trash->Formulation(), "Лишнее");
  Item(trash->Sequence(), "1");
  Item(trash->Trash(), "x");
  root.AddQuestion(std::move(trash));
  const std::vector<std::string> expected = {
      "Вопрос 1 \"Какие?\": не перенесено: оценка \"всё или ничего\" (баллы даются за часть "
      "верных вариантов).",
      "Вопрос 2 \"Выражение\" не экспортирован: нет ответов, которые можно записать.",
      "Вопрос 3 \"Нет верного\" не экспортирован: нет верного варианта ответа.",
      "Вопрос 4 \"Лишнее\": не перенесено: лишние элементы последовательности.",
  };
  AnsiStringList report;
  WriteQuestionBank(*document.Test(), TBankFormat::MoodleXml, report);
  EXPECT_EQ(Utf8(report), expected);
}

TEST_F(BankRoundTrip, ExportOfATestWithoutWritableQuestionsFailsAndWritesNothing) {
  TtvTestDocument document;
  document.Test()->RootSection().AddQuestion(Choice("Нет верного", {"a", "b"}, {}));
  TempDir temp;
  for (TBankFormat format : {TBankFormat::Gift, TBankFormat::MoodleXml}) {
    TBankTestExporter exporter(format);
    try {
      exporter.ExportDocument(document, temp.File("bank"));
      // ADD_FAILURE throws nothing, so the check for the file below runs even when the export
      // wrongly succeeds.
      ADD_FAILURE() << "exported";
    } catch (const ETavoError& e) {
      // Only the start is compared, as the message may go on after it.
      EXPECT_TRUE(e.MessageUtf8().starts_with(
          "В тесте нет ни одного вопроса, который можно экспортировать."))
          << e.MessageUtf8();
    }
    // Not even an empty file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(temp.File("bank")));
  }
}
