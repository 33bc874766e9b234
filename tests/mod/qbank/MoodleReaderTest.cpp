// SPDX-License-Identifier: GPL-3.0-or-later
// Moodle XML questions, one per type and feature, each with the question the
// test holds after the import; categories, pictures, and what is reported.
#include <gtest/gtest.h>

#include "BankTestSupport.h"
#include "mod/qbank/BankText.h"
#include "mod/qbank/qbank_Import.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Builds Moodle XML from small string helpers, imports it and compares descriptions, report lines
// or error messages. Answer and Text make the inner elements, Question wraps them with a type and
// a name, and Quiz adds the XML declaration and the root element. The helpers only concatenate and
// escape nothing, so their arguments must already be valid at the place where they land. Tests
// that expect questions go through the fixture's Import, which also checks the recognised format;
// the test of refused files calls ImportQuestionBank itself to catch the error.
std::string Quiz(const std::string& questions) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}

// The CDATA section lets HTML such as "<p>" pass the XML parser as plain characters, so the
// importer receives the mark-up itself. The text must not contain "]]>", which would end the
// section early.
std::string Text(const char* element, const std::string& text, const char* format = "html") {
  return std::string("<") + element + " format=\"" + format + "\"><text><![CDATA[" + text +
         "]]></text></" + element + ">";
}

// Here the text is not in CDATA, so a bare "<" or "&" in it would break the XML. The last argument
// goes inside the answer element after its text; the tests put a tolerance or a feedback element
// there.
std::string Answer(const char* fraction, const std::string& text, const std::string& more = "") {
  return std::string("<answer fraction=\"") + fraction + "\" format=\"html\"><text>" + text +
         "</text>" + more + "</answer>";
}

// The name matters only where the report is checked, since it is quoted there and does not appear
// in descriptions. The default "В" is what the picture test finds in its report line.
std::string Question(const char* type, const std::string& body, const char* name = "В") {
  return std::string("<question type=\"") + type + "\"><name><text>" + name + "</text></name>" +
         body + "</question>\n";
}

using MoodleImport = TBankImport<TBankFormat::MoodleXml>;

// Xml holds the question element alone and the loop adds the quiz around it. Question is the
// expected description without the leading ": ".
struct TMoodleCase {
  const char* Feature;
  std::string Xml; // one <question>
  const char* Question;
};

} // namespace

TEST_F(MoodleImport, EachTypeGivesItsQuestion) {
  // In an ordering question the fraction attribute carries the item's position, not a score: items
  // given as 2, 3, 1 must come out as "один, два, три". Elsewhere it is a percentage, and
  // fractions of 50, 50 and -100 give two right answers, a wrong one and the lenient model. A
  // subquestion with an empty text is a distractor, kept as a right side without a left one. The
  // true and false answers come out as "Верно" and "Неверно". A tolerance of 0 is not printed, and
  // a space in a tag becomes an underscore in the label.
  const TMoodleCase cases[] = {
      {"single choice",
       Question("multichoice", Text("questiontext", "<p>Столица?</p>") + "<single>true</single>" +
                                   Answer("100", "Москва") + Answer("0", "Омск")),
       "choice \"Столица?\": +\"Москва\" -\"Омск\""},
      {"multiple choice with fractions",
       Question("multichoice", Text("questiontext", "Простые?") + "<single>false</single>" +
                                   Answer("50", "2") + Answer("50", "3") + Answer("-100", "4")),
       "choice \"Простые?\": +\"2\" +\"3\" -\"4\" lenient"},
      {"true or false",
       Question("truefalse", Text("questiontext", "Земля круглая.") + Answer("0", "true") +
                                 Answer("100", "false")),
       "choice \"Земля круглая.\": -\"Верно\" +\"Неверно\""},
      {"short answer with a wildcard and letter case",
       Question("shortanswer", Text("questiontext", "Автор?") + "<usecase>1</usecase>" +
                                   Answer("100", "Пушкин") + Answer("50", "А*Пушкин")),
       "input \"Автор?\": \"Пушкин\" Aa \"А*Пушкин\" 50% Aa"},
      {"numerical with tolerances",
       Question("numerical", Text("questiontext", "Пи?") +
                                 Answer("100", "3.14", "<tolerance>0.01</tolerance>") +
                                 Answer("50", "3", "<tolerance>0</tolerance>")),
       "input \"Пи?\": \"3.14\" +-0.01 \"3\" 50%"},
      {"matching with a distractor",
       Question("matching", Text("questiontext", "Столицы") +
                                "<subquestion format=\"html\"><text>Россия</text><answer>"
                                "<text>Москва</text></answer></subquestion>"
                                "<subquestion format=\"html\"><text>Франция</text><answer>"
                                "<text>Париж</text></answer></subquestion>"
                                "<subquestion format=\"html\"><text></text><answer>"
                                "<text>Рим</text></answer></subquestion>"),
       "matching \"Столицы\": Россия->Москва Франция->Париж ->Рим"},
      {"matching whose answers repeat",
       Question("matching", Text("questiontext", "Части света") +
                                "<subquestion format=\"html\"><text>Париж</text><answer>"
                                "<text>Европа</text></answer></subquestion>"
                                "<subquestion format=\"html\"><text>Вена</text><answer>"
                                "<text>Европа</text></answer></subquestion>"
                                "<subquestion format=\"html\"><text>Токио</text><answer>"
                                "<text>Азия</text></answer></subquestion>"),
       "classification \"Части света\": Европа{Париж, Вена} Азия{Токио}"},
      {"ordering by the numbers of the items",
       Question("ordering", Text("questiontext", "По порядку") + Answer("2", "два") +
                                Answer("3", "три") + Answer("1", "один")),
       "ordering \"По порядку\": один, два, три"},
      {"tags and grade",
       Question("truefalse", Text("questiontext", "Да?") +
                                 "<defaultgrade>3.0000000</defaultgrade>" + Answer("100", "true") +
                                 Answer("0", "false") +
                                 "<tags><tag><text>лёгкий</text></tag><tag><text>тема 2</text>"
                                 "</tag></tags>"),
       "choice \"Да?\": +\"Верно\" -\"Неверно\" weight 3 labels лёгкий,тема_2"},
      {"html reduced to paragraphs, line breaks and decoded entities",
       Question("truefalse", Text("questiontext", "<p>Один <b>&laquo;два&raquo;</b></p><p>три"
                                                  "<br/>&#1095;етыре &amp; <i>пять</i></p>") +
                                 Answer("100", "true") + Answer("0", "false")),
       "choice \"Один «два»|три|четыре & пять\": +\"Верно\" -\"Неверно\""},
  };
  for (const TMoodleCase& c : cases) {
    // Names the row in the output, as all rows share the checks below.
    SCOPED_TRACE(c.Feature);
    const std::vector<std::string> questions = Import(Quiz(c.Xml));
    // Guards the index on the next line; a failure here ends the test and skips the remaining
    // rows.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], std::string(": ") + c.Question);
  }
}

TEST_F(MoodleImport, CategoriesBecomeTheSectionTree) {
  // A category is written as a question element of its own type. It yields no question itself but
  // sets the section for the questions after it, until the next category.
  const auto category = [](const char* path) {
    return std::string("<question type=\"category\"><category><text>") + path +
           "</text></category></question>\n";
  };
  // The same answer pair serves all three questions, so their descriptions differ only in path and
  // formulation.
  const std::string yes = Answer("100", "true") + Answer("0", "false");
  const std::vector<std::string> questions =
      Import(Quiz(category("$course$/top/Математика/Алгебра") +
                  Question("truefalse", Text("questiontext", "A") + yes) +
                  category("$course$/top/Математика/Геометрия") +
                  Question("truefalse", Text("questiontext", "B") + yes) +
                  category("$course$/top/Физика//Химия") +
                  Question("truefalse", Text("questiontext", "C") + yes)));
  // The first two categories share the parent "Математика". The "$course$/top/" part is dropped,
  // and the doubled slash of the third category shows as a single one in the path.
  const std::vector<std::string> expected = {
      "Математика/Алгебра: choice \"A\": +\"Верно\" -\"Неверно\"",
      "Математика/Геометрия: choice \"B\": +\"Верно\" -\"Неверно\"",
      "Физика/Химия: choice \"C\": +\"Верно\" -\"Неверно\"",
  };
  EXPECT_EQ(questions, expected);
}

TEST_F(MoodleImport, PicturesComeFromTheFilesOfTheirText) {
  // The length is passed explicitly, and the sizes are what the descriptions show: 8 + 40 = 48
  // bytes for this picture and 4 + 10 = 14 for the next. A base64 error that changed the length
  // would show in these numbers.
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(40, '\x01');
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg bytes";
  // The files stand beside the text element, inside the same questiontext, and are found by name.
  // The first source is written "a%20b.png" while its file is "a b.png", so the name must be
  // percent-decoded before the lookup. No file is given for "lost.png".
  const std::string xml = Quiz(Question(
      "truefalse",
      "<questiontext format=\"html\"><text><![CDATA[<p>Рисунок <img "
      "src=\"@@PLUGINFILE@@/a%20b.png\">"
      " и <img src=\"@@PLUGINFILE@@/c.jpg\"> <img src=\"@@PLUGINFILE@@/lost.png\"></p>]]></text>"
      "<file name=\"a b.png\" path=\"/\" encoding=\"base64\">" +
          EncodeBase64(png) + "</file><file name=\"c.jpg\" path=\"/\" encoding=\"base64\">" +
          EncodeBase64(jpeg) + "</file></questiontext>" + Answer("100", "true") +
          Answer("0", "false")));
  std::vector<std::string> report;
  const std::vector<std::string> questions = Import(xml, &report);
  ASSERT_EQ(questions.size(), 1u);
  // The missing picture leaves no mark in the formulation, and the space before it is gone too.
  // Only the report tells that something was there.
  EXPECT_EQ(questions[0], ": choice \"Рисунок [PNG 48] и [JPEG 14]\": +\"Верно\" -\"Неверно\"");
  EXPECT_EQ(report, std::vector<std::string>{"Вопрос 1 \"В\": не перенесено: рисунки, которых "
                                             "нет в файле."});
}

TEST_F(MoodleImport, ReportsWhatIsLeftOutOncePerQuestion) {
  std::vector<std::string> report;
  // Of the five questions only the multiple choice one is imported. The last has a single answer
  // with fraction 0, so it has no right answer and is skipped, although its type is supported.
  const std::vector<std::string> questions = Import(
      Quiz(Question("essay", Text("questiontext", "Опишите."), "Эссе") +
           Question("multianswer", Text("questiontext", "{1:SHORTANSWER:=a}"), "Клоз") +
           Question("description", Text("questiontext", "Просто текст"), "Описание") +
           Question("multichoice",
                    Text("questiontext", "Да?") + Text("generalfeedback", "Молодец") +
                        "<penalty>0.3333333</penalty>" +
                        Answer("100", "да", Text("feedback", "верно")) +
                        Answer("0", "нет", Text("feedback", "неверно")),
                    "Отзывы") +
           Question("shortanswer", Text("questiontext", "Что?") + Answer("0", "x"), "Без ответа")),
      &report);
  ASSERT_EQ(questions.size(), 1u);
  // Numbers count the questions of the file, including skipped ones. The losses of question 4
  // share one line in a fixed order, feedback to answers before general feedback, although the
  // general one comes first in the XML. The penalty is reported as well.
  const std::vector<std::string> expected = {
      "Вопрос 1 \"Эссе\" не импортирован: вид вопроса \"эссе\" не поддерживается.",
      "Вопрос 2 \"Клоз\" не импортирован: вид вопроса \"вложенные ответы (Cloze)\" не "
      "поддерживается.",
      "Вопрос 3 \"Описание\" не импортирован: описание без вопроса.",
      "Вопрос 4 \"Отзывы\": не перенесено: отзывы к ответам; общий отзыв; штраф за повторные "
      "попытки.",
      "Вопрос 5 \"Без ответа\" не импортирован: нет верного ответа.",
  };
  EXPECT_EQ(report, expected);
}

TEST_F(MoodleImport, BrokenOrEmptyFilesFail) {
  // Three ways to fail: a well-formed quiz without questions, XML that breaks off inside an
  // element, and well-formed XML whose root is not a quiz. The last counts as an unknown format,
  // not as an XML error.
  struct {
    std::string Bytes;
    const char* Message;
  } cases[] = {
      {Quiz(""), "В файле нет ни одного вопроса, который можно импортировать."},
      {"<?xml version=\"1.0\"?><quiz><question type=\"truefalse\"><name>", "Ошибка в XML"},
      {"<?xml version=\"1.0\"?><test><question/></test>",
       "Файл не является файлом GIFT или Moodle XML."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    try {
      ImportQuestionBank(c.Bytes);
      // Runs only when no exception came, so a file that is accepted by mistake fails the test.
      ADD_FAILURE() << "imported";
    } catch (const ETavoError& e) {
      // Only the beginning is compared, which leaves room for details after "Ошибка в XML". The
      // full message is printed on a mismatch, because starts_with alone would show just false.
      EXPECT_TRUE(e.MessageUtf8().starts_with(c.Message)) << e.MessageUtf8();
    }
  }
}
