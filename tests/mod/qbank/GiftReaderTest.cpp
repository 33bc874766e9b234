// SPDX-License-Identifier: GPL-3.0-or-later
// GIFT snippets, one per feature of the format, each with the question the
// test holds after the import, and the report of what was not carried.
#include <gtest/gtest.h>

#include "BankTestSupport.h"
#include "mod/qbank/qbank_Import.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

namespace {

using GiftImport = TBankImport<TBankFormat::Gift>;

// Runs small GIFT texts through the importer and compares the result with literal descriptions.
// The table covers one feature per row, and one loop imports each row as a bank of its own. The
// later tests use longer banks for what a single question cannot show: how categories become
// sections, which losses the report names, and which input is refused with an error. Most go
// through the fixture's Import, which also checks that the bank was recognised as GIFT; those that
// need the document itself or the exception call ImportQuestionBank directly.
struct TGiftCase {
  const char* Feature;
  const char* Gift;
  const char* Question; // as DescribeQuestion gives it, after ": "
};

// Some rows pin down a conversion. The range 1..3 becomes its midpoint (1+3)/2 = 2 with half its
// width (3-1)/2 = 1 as the error. Choices of 50, 50 and -100 percent make the positive ones right,
// the negative one wrong, and the model lenient. Matching pairs that share an answer turn into
// categories, since "Европа" stands for both "Париж" and "Вена". An answer with a literal question
// mark becomes an escaped regular expression, while a star stays in a basic pattern. The blank in
// a missing-word question is written as five underscores.
const TGiftCase kCases[] = {
    {"single choice", "Столица России? {=Москва ~Казань ~Омск}",
     "choice \"Столица России?\": +\"Москва\" -\"Казань\" -\"Омск\""},
    {"title", "::Столица::Столица России? {=Москва ~Казань}",
     "choice \"Столица России?\": +\"Москва\" -\"Казань\""},
    {"weights, negative ones too", "Простые числа? {~%50%2 ~%50%3 ~%-100%4}",
     "choice \"Простые числа?\": +\"2\" +\"3\" -\"4\" lenient"},
    {"true", "Земля круглая. {T}", "choice \"Земля круглая.\": +\"Верно\" -\"Неверно\""},
    {"false spelled out", "Луна - звезда. {FALSE}",
     "choice \"Луна - звезда.\": -\"Верно\" +\"Неверно\""},
    {"true spelled out", "Вода мокрая. {TRUE}", "choice \"Вода мокрая.\": +\"Верно\" -\"Неверно\""},
    {"false", "Снег чёрный. {F}", "choice \"Снег чёрный.\": -\"Верно\" +\"Неверно\""},
    {"short answers with a part of the points",
     "Кто написал \"Муму\"? {=Тургенев =%50%Тургенев И.С. =И*Тургенев}",
     "input \"Кто написал \"Муму\"?\": \"Тургенев\" \"Тургенев И.С.\" 50% \"И*Тургенев\""},
    {"a question mark in an answer is no wildcard", "Знак? {=a?b}", "input \"Знак?\": /a\\?b/"},
    {"number", "Сколько будет 2+2? {#4}", "input \"Сколько будет 2+2?\": \"4\""},
    {"number with an error", "Число пи? {#3.14:0.01}", "input \"Число пи?\": \"3.14\" +-0.01"},
    {"range", "Между единицей и тремя? {#1..3}", "input \"Между единицей и тремя?\": \"2\" +-1"},
    {"several numbers", "Корень из 4? {#=2:0 =%50%-2:0}",
     "input \"Корень из 4?\": \"2\" \"-2\" 50%"},
    {"matching", "Столицы: {=Россия -> Москва =Франция -> Париж =Италия -> Рим}",
     "matching \"Столицы:\": Россия->Москва Франция->Париж Италия->Рим"},
    {"matching whose answers repeat",
     "Части света: {=Париж -> Европа =Вена -> Европа =Токио -> Азия}",
     "classification \"Части света:\": Европа{Париж, Вена} Азия{Токио}"},
    {"missing word in the middle", "Москва - {=столица ~деревня} России.",
     "choice \"Москва - _____ России.\": +\"столица\" -\"деревня\""},
    {"escapes", "Знаки \\~ \\= \\# \\{ \\} \\: и \\\\ {=a\\=b ~c\\#d}",
     "choice \"Знаки ~ = # { } : и \\\": +\"a=b\" -\"c#d\""},
    {"line breaks kept", "Первая строка\nвторая строка {=да ~нет}",
     "choice \"Первая строка|вторая строка\": +\"да\" -\"нет\""},
    {"html marker", "[html]<p>Абзац <b>один</b></p><p>два &amp; три</p>{=да ~нет}",
     "choice \"Абзац один|два & три\": +\"да\" -\"нет\""},
    {"markdown marker takes the text as it is", "[markdown]*Важно*: да? {=да ~нет}",
     "choice \"*Важно*: да?\": +\"да\" -\"нет\""},
    {"plain marker keeps mark-up as text", "[plain]a <b> c {=да ~нет}",
     "choice \"a <b> c\": +\"да\" -\"нет\""},
    {"tags in a comment", "// [tag:лёгкий] [tag:тема 1]\nВопрос {=да ~нет}",
     "choice \"Вопрос\": +\"да\" -\"нет\" labels лёгкий,тема_1"},
};

} // namespace

TEST_F(GiftImport, EachFeatureGivesItsQuestion) {
  for (const TGiftCase& c : kCases) {
    // The rows share one loop, so the trace is what names the failing feature in the output.
    SCOPED_TRACE(c.Feature);
    const std::vector<std::string> questions = Import(c.Gift);
    // The size is asserted, not just expected, because the next line indexes the vector. A failed
    // assert leaves the whole test, so the rows after it do not run.
    ASSERT_EQ(questions.size(), 1u);
    // With no category the question lies in the root section, whose path is empty; hence the bare
    // ": " before the description.
    EXPECT_EQ(questions[0], std::string(": ") + c.Question);
  }
}

TEST_F(GiftImport, BlankLinesCommentsCategoriesAndByteOrderMark) {
  // The byte order mark stands directly before a comment, so it must be dropped for the first line
  // to be read as one. Line ends are mixed: CRLF up to the last category, then a bare line feed.
  // That category line also follows the closing brace without a blank line, and still has to start
  // a new section.
  const std::string gift = "\xEF\xBB\xBF// a comment\r\n"
                           "$CATEGORY: $course$/top/Алгебра\r\n"
                           "\r\n"
                           "Один? {=1 ~2}\r\n"
                           "\r\n"
                           "$CATEGORY: $course$/top/Алгебра/Уравнения\r\n"
                           "\r\n"
                           "// x\r\n"
                           "Два? {\r\n"
                           "=2\r\n"
                           "\r\n"
                           "~3\r\n"
                           "}\r\n"
                           "$CATEGORY: Геометрия\n"
                           "\n"
                           "Три? {T}\n";
  const std::vector<std::string> questions = Import(gift);
  ASSERT_EQ(questions.size(), 3u);
  // The "$course$/top/" part of a category is dropped and the rest becomes the section path.
  // "Геометрия", written without that part, gives a section in the same way.
  EXPECT_EQ(questions[0], "Алгебра: choice \"Один?\": +\"1\" -\"2\"");
  // A blank line inside the braces does not end the question.
  EXPECT_EQ(questions[1], "Алгебра/Уравнения: choice \"Два?\": +\"2\" -\"3\"");
  EXPECT_EQ(questions[2], "Геометрия: choice \"Три?\": +\"Верно\" -\"Неверно\"");
}

TEST_F(GiftImport, OneCategoryBecomesTheRoot) {
  // The import is called directly because descriptions leave out the root's name, which is what
  // this test checks. With a single category there is no child section: the root takes the name
  // "Тест" and holds both questions.
  const TImportedBank bank = ImportQuestionBank("$CATEGORY: $course$/top/Тест\n\nA {T}\n\nB {F}\n");
  // This is a reference into the document held by bank, so bank has to outlive its use.
  const TtvSection& root = bank.Document->Test()->RootSection();
  EXPECT_EQ(AnsiToUtf8(root.Name()), "Тест");
  EXPECT_EQ(root.SectionCount(), 0);
  EXPECT_EQ(root.QuestionCount(), 2);
}

TEST_F(GiftImport, ReportsWhatIsNotCarriedOncePerQuestion) {
  std::vector<std::string> report;
  const std::vector<std::string> questions =
      Import("::Эссе::Опишите лето. {}\n\n"
             "::Отзывы::Да? {=да#верно ~нет#неверно ####молодец}\n\n"
             "::Части::Что? {=%100%a ~%50%b ~c}\n\n"
             "Просто текст без ответов.\n\n"
             "::Символы::Ω? {=α ~β}\n",
             &report);
  // Five items go in and three come out: the essay and the plain text are skipped. Result indexes
  // therefore differ from the numbers in the report, which count the items of the file;
  // questions[1] is "Вопрос 3".
  ASSERT_EQ(questions.size(), 3u);
  // Next to an answer worth 100 percent, one worth 50 counts as wrong in a choice. The partial
  // credit is lost, and the report says so.
  EXPECT_EQ(questions[1], ": choice \"Что?\": +\"a\" -\"b\" -\"c\"");
  // The three Greek letters are outside the program's code page and each becomes "?". The right
  // and wrong marks survive, though both answers now read the same.
  EXPECT_EQ(questions[2], ": choice \"??\": +\"?\" -\"?\"");
  // Each item gets one line however many losses it has: several kinds are joined by "; ", and the
  // three replaced letters of "Символы" are mentioned once. An item without a title is named by
  // its text. The vectors are compared whole, so order and wording both count.
  const std::vector<std::string> expected = {
      "Вопрос 1 \"Эссе\" не импортирован: эссе (ответ в свободной форме) не поддерживается.",
      "Вопрос 2 \"Отзывы\": не перенесено: общий отзыв; отзывы к ответам.",
      "Вопрос 3 \"Части\": не перенесено: частичные баллы за варианты ответа.",
      "Вопрос 4 \"Просто текст без ответов.\" не импортирован: текст без ответов (описание).",
      "Вопрос 5 \"Символы\": не перенесено: символы, которых нет в кодировке программы "
      "(заменены на \"?\").",
  };
  EXPECT_EQ(report, expected);
}

TEST_F(GiftImport, FilesWithoutQuestionsOrOfAnotherFormatFail) {
  // The first two banks are recognised as GIFT but yield no question; when items were skipped,
  // their report lines follow the message after a CRLF. The other three are refused as an unknown
  // format. The HTML one contains braces, so braces alone do not make a file GIFT.
  struct {
    const char* Bytes;
    const char* Message;
  } cases[] = {
      {"// only a comment\n\n$CATEGORY: A\n",
       "В файле нет ни одного вопроса, который можно импортировать."},
      {"::Эссе:: Опишите. {}\n",
       "В файле нет ни одного вопроса, который можно импортировать.\r\n"
       "Вопрос 1 \"Эссе\" не импортирован: эссе (ответ в свободной форме) не поддерживается."},
      {"Just some prose\nwithout any braces.\n", "Файл не является файлом GIFT или Moodle XML."},
      {"PK\x03\x04\x14\x00{binary", "Файл не является файлом GIFT или Moodle XML."},
      {"<html><body>{}</body></html>", "Файл не является файлом GIFT или Moodle XML."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    try {
      ImportQuestionBank(c.Bytes);
      // Reached only if the import did not throw. Without it a bank that was wrongly accepted
      // would pass unnoticed.
      ADD_FAILURE() << "imported";
    } catch (const ETavoError& e) {
      // The whole message is compared, including the appended report lines, so a change of wording
      // in the importer shows up here.
      EXPECT_EQ(e.MessageUtf8(), c.Message);
    }
  }
}
