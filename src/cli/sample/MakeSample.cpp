// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sample test bundled with the program (examples/sample.qz2): a
// short geography and mathematics test for a school class that shows every
// question kind, pictures of both formats, labels, the standard modifiers and
// a script, nested sections and two profiles. Run by tools/make-sample.
//
// The pictures are drawn here, so the sample is made from this file alone.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoScript/tvmodScript.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

// Builds a small test document in memory and saves it to the file named on the command line. Short
// helpers turn UTF-8 literals into paper content, items, pictures, choice questions and answer
// patterns; the section functions combine them into questions and add these to the section tree.
// Objects are filled first and then moved into their owner, after which the local pointer is
// empty. The profiles come after the sections, because one of them selects questions by the labels
// given there. Saving is the last step, so an error while building writes no file.
void Text(TPaper& paper, const char* utf8) {
  paper.Add(std::make_unique<TTPO>(Ansi(utf8)));
}

std::unique_ptr<TContentItem> Item(const char* utf8) {
  auto item = std::make_unique<TContentItem>();
  Text(item->Content(), utf8);
  return item;
}

// Returns the encoded file as a byte string. `format` is Qt's name of the format, unlike the name
// that Picture takes.
std::string Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A format that Qt cannot write makes save return false. The exception ends the run through the
  // handler in main, so no sample is saved without its picture.
  if (!image.save(&buffer, format, 90))
    throw ETavoError(std::string("cannot encode a picture as ") + format);
  // The length is passed explicitly, since image data contains zero bytes and would be cut at the
  // first one.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// `format` names the kind of picture for the document and has to agree with the encoded bytes:
// "JPEGImage" goes with FlagJpeg, "PNGObject" with TrianglePng.
void Picture(TPaper& paper, const char* format, const std::string& bytes) {
  auto picture = std::make_unique<TGPO>();
  TFastStringStream image(bytes);
  picture->SetData(format, image);
  paper.Add(std::move(picture));
}

// A right triangle on a transparent ground, with its right angle marked.
std::string TrianglePng() {
  QImage image(160, 120, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the ground must be filled before drawing. The
  // transparency needs the alpha channel of ARGB32 and a format that stores it, here PNG.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(20, 60, 160), 3));
  painter.setBrush(QColor(120, 170, 240, 140));
  // The legs run from (20, 100) to the right and upwards, 120 and 80 long, so the right angle is
  // at the lower left. Only shapes are drawn: text would need a QGuiApplication, which this
  // program does not create.
  painter.drawPolygon(QPolygon({QPoint(20, 100), QPoint(140, 100), QPoint(20, 20)}));
  painter.setBrush(Qt::NoBrush);
  // The mark spans x 20 to 34 and y 86 to 100, so its lower left corner lies on the right angle.
  // The brush is off to leave it an outline.
  painter.drawRect(20, 86, 14, 14);
  // Finishes the drawing before the image is read; the painter itself lives until the function
  // returns.
  painter.end();
  return Encode(image, "png");
}

// A white, blue and red tricolour.
std::string FlagJpeg() {
  QImage image(150, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, 150, 34, Qt::white);
  // 100 rows do not divide by 3, so the stripes are 34 high and start at 0, 33 and 66. They
  // overlap by one row and leave no undefined pixel between them or at the bottom.
  painter.fillRect(0, 33, 150, 34, QColor(0, 57, 166));
  painter.fillRect(0, 66, 150, 34, QColor(213, 43, 30));
  painter.setPen(QPen(Qt::gray, 1));
  // A one pixel outline reaches one pixel beyond the given size, so 149 by 99 covers the very edge
  // of the 150 by 100 image. It keeps the white stripe visible on white paper.
  painter.drawRect(0, 0, 149, 99);
  painter.end();
  return Encode(image, "jpg");
}

// Adds a choice question to the section and returns it for labels, modifiers and further right
// answers. `correct` counts the options from 0. The section owns the question, so the reference is
// good only while the section keeps it.
TTestQuestion& Choice(TtvSection& section, const char* formulation,
                      std::initializer_list<const char*> options, int correct) {
  auto question = std::make_unique<TTestQuestion>();
  Text(question->Formulation(), formulation);
  for (const char* option : options)
    Text(question->AddAnswer().Content(), option);
  question->TestState().Add(correct);
  return static_cast<TTestQuestion&>(*section.AddQuestion(std::move(question)));
}

std::unique_ptr<TBasicTextPattern> Pattern(const char* text) {
  auto pattern = std::make_unique<TBasicTextPattern>();
  // Comes before the criterion, so that no default can replace the text set after it.
  pattern->SetDefaults();
  pattern->SetCriterionText(Ansi(text));
  return pattern;
}

void Geography(TtvSection& root) {
  TtvSection& geography = *root.AddSection(std::make_unique<TtvSection>());
  geography.SetName(Ansi("География"));

  TtvSection& capitals = *geography.AddSection(std::make_unique<TtvSection>());
  capitals.SetName(Ansi("Страны и столицы"));
  TTestQuestion& capital = Choice(capitals, "Какой город является столицей России?",
                                  {"Москва", "Санкт-Петербург", "Казань", "Новосибирск"}, 0);
  capital.AddLabel(Ansi("столицы"));
  capital.AddLabel(Ansi("лёгкий"));
  TTestQuestion& flag = Choice(capitals, "Флаг какой страны изображён на рисунке?",
                               {"России", "Франции", "Нидерландов"}, 0);
  flag.Formulation().Add(std::make_unique<TLPO>());
  Picture(flag.Formulation(), "JPEGImage", FlagJpeg());
  flag.AddLabel(Ansi("лёгкий"));
  // The student must not learn that exactly one option is right.
  flag.Modifiers().Add(std::make_unique<TtvmodNoSingleChoiceHint>());
  TTestQuestion& europe = Choice(capitals,
                                 "Какие из этих городов являются столицами европейских "
                                 "государств?",
                                 {"Париж", "Рим", "Милан", "Мадрид"}, 0);
  // Choice marks one option; with these two the right ones are 0, 1 and 3, and "Милан" at index 2
  // stays wrong.
  europe.TestState().Add(1);
  europe.TestState().Add(3);
  europe.AddLabel(Ansi("столицы"));
  europe.Modifiers().Add(std::make_unique<TtvmodNoCorrectAnswer>());
  auto noneText = std::make_unique<TtvmodSetNoCorrectAnswerContent>();
  TPaper none;
  Text(none, "Ни один из перечисленных городов");
  // The text has to be in place before the move below, which leaves noneText empty.
  noneText->SetContent(none);
  europe.Modifiers().Add(std::move(noneText));

  TtvSection& nature = *geography.AddSection(std::make_unique<TtvSection>());
  nature.SetName(Ansi("Реки и горы"));
  auto rivers = std::make_unique<TBindQuestion>();
  Text(rivers->Formulation(), "Сопоставьте реку и водоём, в который она впадает.");
  for (const auto& [river, sea] :
       {std::pair{"Волга", "Каспийское море"}, std::pair{"Дон", "Азовское море"},
        std::pair{"Нева", "Балтийское море"}}) {
    // Partners are added in the same pass and so share an index on both sides, "Дон" and "Азовское
    // море" at 1.
    rivers->Left().Add(Item(river));
    rivers->Right().Add(Item(sea));
  }
  // A fourth item on the right against three on the left: it has no partner and keeps the last
  // pair from being found by elimination.
  rivers->Right().Add(Item("Белое море"));
  rivers->AddLabel(Ansi("реки"));
  nature.AddQuestion(std::move(rivers));
  auto mountains = std::make_unique<TSequenceQuestion>();
  Text(mountains->Formulation(), "Расположите вершины по высоте, начиная с самой высокой.");
  // The order of this list is the right answer, highest peak first as the question asks.
  // Reordering it changes the answer.
  for (const char* peak : {"Эльбрус", "Ключевская Сопка", "Белуха", "Народная"})
    mountains->Sequence().Add(Item(peak));
  mountains->AddLabel(Ansi("сложный"));
  mountains->SetPoints(2);
  nature.AddQuestion(std::move(mountains));
  auto continents = std::make_unique<TArrangeQuestion>();
  Text(continents->Formulation(), "Распределите города по частям света.");
  const struct {
    const char* Part;
    // A vector, because the categories differ in size: two, two and one city.
    std::vector<const char*> Cities;
  } parts[] = {{"Европа", {"Париж", "Вена"}}, {"Азия", {"Пекин", "Токио"}}, {"Африка", {"Каир"}}};
  for (const auto& [part, cities] : parts) {
    auto category = std::make_unique<TArrangeCategory>();
    Text(category->Title().Content(), part);
    // The category a city is added to is its right place, so the table above is the answer key as
    // well.
    for (const char* city : cities)
      category->Data().Add(Item(city));
    continents->AddCategory(std::move(category));
  }
  continents->AddLabel(Ansi("столицы"));
  nature.AddQuestion(std::move(continents));
}

void Mathematics(TtvSection& root) {
  TtvSection& maths = *root.AddSection(std::make_unique<TtvSection>());
  maths.SetName(Ansi("Математика"));
  // Ordering answers earn part of the points when partly right.
  auto lenient = std::make_unique<TtvmodSetEvaluationModel>();
  lenient->SetModel(std::make_unique<TevmLax>());
  // Limits the modifier to one kind of question, named without the leading T of the class. The one
  // such question under this section is the ordering of fractions; the one about mountains belongs
  // to geography.
  lenient->SetQuestionClassNames({"SequenceQuestion"});
  maths.Modifiers().Add(std::move(lenient));

  auto equation = std::make_unique<TSimpleQuestion>();
  Text(equation->Formulation(), "Решите уравнение 2x + 3 = 11.");
  equation->Formulation().Add(std::make_unique<TLPO>());
  Text(equation->Formulation(), "x =");
  // Two patterns are stored, this one for the bare number and the next for an answer written out
  // with the variable. The value follows from 2 * 4 + 3 = 11.
  equation->RightAnswer().Add(Pattern("4"));
  auto written = std::make_unique<TRegExpTextPattern>();
  written->SetDefaults();
  // The doubled backslashes reach the pattern as \s*, so both "x=4" and "x = 4" match.
  written->SetRegExp("x\\s*=\\s*4");
  equation->RightAnswer().Add(std::move(written));
  equation->AddLabel(Ansi("уравнения"));
  equation->SetPoints(2);
  maths.AddQuestion(std::move(equation));

  // Every student gets other numbers: the script draws them and the
  // placeholders in the formulation and the answer take their values.
  auto sum = std::make_unique<TSimpleQuestion>();
  Text(sum->Formulation(), "Вычислите: $(a) + $(b) = ?");
  sum->RightAnswer().Add(Pattern("$(sum)"));
  auto script = std::make_unique<TtvmodScript>();
  // The variable names have to match the placeholders. Random(40) gives 0 to 39 as in Pascal, so a
  // and b lie between 10 and 49 and the sum between 20 and 98. With a = 17 and b = 25 the question
  // reads "17 + 25" and the answer is 42.
  script->SetScript({"var a, b, sum: Integer;", "begin", "  a := 10 + Random(40);",
                     "  b := 10 + Random(40);", "  sum := a + b;", "end."});
  sum->Modifiers().Add(std::move(script));
  sum->AddLabel(Ansi("лёгкий"));
  maths.AddQuestion(std::move(sum));

  TTestQuestion& triangle = Choice(maths, "Как называется треугольник на рисунке?",
                                   {"прямоугольный", "тупоугольный", "равносторонний"}, 0);
  triangle.Formulation().Add(std::make_unique<TLPO>());
  Picture(triangle.Formulation(), "PNGObject", TrianglePng());
  triangle.AddLabel(Ansi("геометрия"));
  auto weight = std::make_unique<TtvmodSetWeight>();
  weight->SetNewWeight(3);
  triangle.Modifiers().Add(std::move(weight));

  TtvSection& fractions = *maths.AddSection(std::make_unique<TtvSection>());
  fractions.SetName(Ansi("Дроби"));
  auto order = std::make_unique<TSequenceQuestion>();
  Text(order->Formulation(), "Расположите дроби в порядке возрастания.");
  // Listed in rising order, which is the right answer.
  for (const char* fraction : {"1/4", "1/3", "1/2", "3/4"})
    order->Sequence().Add(Item(fraction));
  order->AddLabel(Ansi("дроби"));
  fractions.AddQuestion(std::move(order));
  auto equal = std::make_unique<TBindQuestion>();
  Text(equal->Formulation(), "Сопоставьте обыкновенные и десятичные дроби.");
  for (const auto& [common, decimal] :
       {std::pair{"1/2", "0,5"}, std::pair{"1/4", "0,25"}, std::pair{"3/5", "0,6"}}) {
    equal->Left().Add(Item(common));
    equal->Right().Add(Item(decimal));
  }
  equal->AddLabel(Ansi("дроби"));
  equal->AddLabel(Ansi("сложный"));
  fractions.AddQuestion(std::move(equal));
}

void Profiles(TtvTestProfileCollection& collection) {
  TtvTestProfile exam;
  exam.SetStandard();
  exam.SetTitle(Ansi("Контрольная работа"));
  exam.Configuration().SetTimeLimitMinutes(30);
  // The numbers rise with the marks and start at 0.0, so the scale has no gap at its lower end.
  exam.MarkScale().SetItems({{"2", 0.0f}, {"3", 0.5f}, {"4", 0.7f}, {"5", 0.85f}});
  // Added first, which makes it profile 1 and the one the tool's commands take without --profile.
  collection.Add(exam);

  TtvTestProfile practice;
  practice.SetTitle(Ansi("Тренировка: лёгкие вопросы"));
  practice.Configuration().SetQuestionsPerSection(2);
  practice.Configuration().SetUseLabelExpression(true);
  // The words have to be spelled like the labels in the sections. Five questions carry one of
  // them: one directly in the root, two on capitals and two directly in mathematics, so no section
  // exceeds the two allowed above.
  practice.Configuration().LabelExpression().SetText(Ansi("лёгкий | геометрия"));
  // Feedback after each answer; answers then cannot be changed.
  practice.Configuration().SetClientBrowsableQuestions(true);
  practice.Configuration().SetInstantQuestionResults(true);
  practice.Configuration().SetInstantOverallPercent(true);
  practice.ModifierList().Add(std::make_unique<TtvmodShuffle>());
  TtvStudentResultPolicy& results = practice.ResultPolicy();
  // Practice shows the student everything down to the right answers; the exam profile sets none of
  // this.
  results.SetResultsAvailable(true);
  results.SetTotalPartRightAvailable(true);
  results.SetQuestionResultsAvailable(true);
  results.SetQuestionPartRightAvailable(true);
  results.SetQuestionRightAnswerAvailable(true);
  collection.Add(practice);
}

} // namespace

int main(int argc, char** argv) {
  tavoStartup_RegisterScripts();
  // Exactly one argument, the file to write, is expected beside the program name.
  if (argc != 2) {
    std::fprintf(stderr, "Использование: %s ФАЙЛ.qz2\n", argv[0]);
    return 2;
  }
  try {
    TtvTestDocument document;
    TtvSection& root = document.Test()->RootSection();
    root.SetName(Ansi("Проверочная работа: география и математика"));
    // Index 1 is "шесть". The returned reference lets the label be added in the same statement.
    Choice(root, "Сколько континентов на Земле?", {"пять", "шесть", "семь"}, 1)
        .AddLabel(Ansi("лёгкий"));
    // The calls fix the order of the sections in the sample, geography before mathematics.
    Geography(root);
    Mathematics(root);
    Profiles(*document.Collection());
    SaveTestDocumentToFile(document, argv[1], 0);
  } catch (const ETavoError& e) {
    std::fprintf(stderr, "%s\n", e.MessageUtf8().c_str());
    return 1;
  }
  return 0;
}
