// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <QBuffer>
#include <QImage>

#include "TestSupport.h"
#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/tavoBase/framework/ContentItem.h"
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
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/RunProcess.h"
#include "tech/zip/ZipWriter.h"

namespace {

// Builds the inputs of the HTML export tests and captures what comes back: documents in memory,
// zip archives, tiny encoded pictures, decoded pixels and the output of programs. The document
// builders fill each question through the small text, item and picture helpers, then move it into
// its section, so a question has to be complete before it is added. The picture makers also serve
// as references, since tests compare exported files with the bytes of a fresh call. Running a tool
// and capturing standard error work on process descriptors and need no document.
void Text(TPaper& paper, const char* utf8) {
  paper.Add(std::make_unique<TTPO>(Ansi(utf8)));
}

std::unique_ptr<TContentItem> Item(const char* utf8) {
  auto item = std::make_unique<TContentItem>();
  Text(item->Content(), utf8);
  return item;
}

// Only a JPEG gets a source beside its data, so one document covers pictures with and without one.
void Picture(TPaper& paper, const char* format, const std::string& bytes) {
  auto picture = std::make_unique<TGPO>();
  TFastStringStream image(bytes);
  picture->SetData(format, image);
  if (std::string_view(format) == "JPEGImage") {
    picture->SetSourceFormat("Rich Text Format");
    picture->SetSourceData("{\\rtf1 picture}");
  }
  paper.Add(std::move(picture));
}

// A failed save marks the running test as failed but does not stop it, and the bytes written so
// far are still returned. The size is passed explicitly because encoded pictures contain zero
// bytes.
std::string Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

// The order of questions, modifiers and profiles is part of the contract: the page test expects
// codes 1 to 5 and the modifier headings in exactly this sequence.
std::unique_ptr<TtvTestDocument> MakeEveryKindDocument(const AnsiString& title) {
  auto document = std::make_unique<TtvTestDocument>();
  TtvTest& test = *document->Test();
  test.SetName(title);
  TtvSection& root = test.RootSection();

  auto choice = std::make_unique<TTestQuestion>();
  Text(choice->Formulation(), "Сколько будет 2 + 2?");
  Picture(choice->Formulation(), "PNGObject", AlphaPng(128));
  Picture(choice->Formulation(), "JPEGImage", Jpeg());
  Text(choice->AddAnswer().Content(), "3");
  Text(choice->AddAnswer().Content(), "4");
  // The state holds zero-based answer indexes: 0 is "3" and 1 is "4", so 1 marks the right sum.
  choice->TestState().Add(1);
  choice->AddLabel(Ansi("арифметика"));
  choice->Modifiers().Add(std::make_unique<TtvmodNoSingleChoiceHint>());
  choice->Modifiers().Add(std::make_unique<TtvmodNoCorrectAnswer>());
  auto content = std::make_unique<TtvmodSetNoCorrectAnswerContent>();
  TPaper none;
  Text(none, "Ни один не подходит");
  content->SetContent(none);
  choice->Modifiers().Add(std::move(content));
  root.AddQuestion(std::move(choice));

  // The parent owns the section; the returned pointer only borrows it, which allows filling it
  // after the move.
  TtvSection* algebra = root.AddSection(std::make_unique<TtvSection>());
  algebra->SetName(Ansi("Алгебра"));
  algebra->Modifiers().Add(std::make_unique<TtvmodShuffle>());
  auto input = std::make_unique<TSimpleQuestion>();
  Text(input->Formulation(), "Решите уравнение x + 1 = 3.");
  auto pattern = std::make_unique<TBasicTextPattern>();
  pattern->SetDefaults();
  pattern->SetCriterionText("2");
  input->RightAnswer().Add(std::move(pattern));
  auto regExp = std::make_unique<TRegExpTextPattern>();
  regExp->SetDefaults();
  regExp->SetRegExp("x\\s*=\\s*2");
  input->RightAnswer().Add(std::move(regExp));
  // The points differ from the modifier's new weight, 5, so the page shows "Вес: 2" and "Новый
  // вес: 5" and the two cannot be mixed up.
  input->SetPoints(2);
  auto weight = std::make_unique<TtvmodSetWeight>();
  weight->SetNewWeight(5);
  input->Modifiers().Add(std::move(weight));
  algebra->AddQuestion(std::move(input));

  TtvSection* equations = algebra->AddSection(std::make_unique<TtvSection>());
  equations->SetName(Ansi("Уравнения"));
  auto model = std::make_unique<TtvmodSetEvaluationModel>();
  model->SetQuestionClassNames({"BindQuestion", "SequenceQuestion"});
  equations->Modifiers().Add(std::move(model));
  auto match = std::make_unique<TBindQuestion>();
  Text(match->Formulation(), "Сопоставьте уравнения и корни.");
  match->Left().Add(Item("x + 1 = 2"));
  match->Right().Add(Item("1"));
  // The root 7 fits no equation, which leaves the right side one item longer than the left.
  match->Right().Add(Item("7"));
  equations->AddQuestion(std::move(match));
  auto order = std::make_unique<TSequenceQuestion>();
  Text(order->Formulation(), "Расположите по возрастанию.");
  order->Sequence().Add(Item("1"));
  order->Sequence().Add(Item("2"));
  order->Trash().Add(Item("-"));
  auto script = std::make_unique<TtvmodScript>();
  script->SetScript({"var a: Integer;", "begin", "  a := 1 + Random(9);", "end."});
  order->Modifiers().Add(std::move(script));
  equations->AddQuestion(std::move(order));

  // Left without a name on purpose: the page must show its placeholder for an untitled section.
  TtvSection* unnamed = root.AddSection(std::make_unique<TtvSection>());
  auto classify = std::make_unique<TArrangeQuestion>();
  Text(classify->Formulation(), "Разложите числа.");
  auto even = std::make_unique<TArrangeCategory>();
  Text(even->Title().Content(), "Чётные");
  even->Data().Add(Item("2"));
  classify->AddCategory(std::move(even));
  classify->SetDisabled(true);
  unnamed->AddQuestion(std::move(classify));

  TtvTestProfile exam;
  exam.SetStandard();
  exam.SetTitle(Ansi("Контрольная"));
  exam.Configuration().SetTimeLimitMinutes(45);
  document->Collection()->Add(exam);
  TtvTestProfile practice;
  practice.SetTitle(Ansi("Тренировка"));
  practice.Configuration().SetQuestionsPerSection(1);
  practice.Configuration().SetInstantQuestionResults(true);
  document->Collection()->Add(practice);
  return document;
}

// The question must stay the first one in the root section, because the deep nesting test clones
// Questions(0) and then expects two choice lists.
std::unique_ptr<TtvTestDocument> MakePlainDocument(const AnsiString& title) {
  auto document = std::make_unique<TtvTestDocument>();
  document->Test()->SetName(title);
  auto choice = std::make_unique<TTestQuestion>();
  Text(choice->Formulation(), "Столица Франции?");
  Text(choice->AddAnswer().Content(), "Париж");
  choice->TestState().Add(0);
  document->Test()->RootSection().AddQuestion(std::move(choice));
  return document;
}

// Duplicate names are not checked. Finish has to come before the bytes are taken, as a zip file
// ends with its central directory.
std::string MakeArchive(const std::vector<TMember>& members) {
  TFastMemoryStream output;
  TZipWriter writer(&output);
  for (const TMember& member : members) {
    writer.BeginEntry(member.Name, true);
    writer.EntryStream()->WriteBytes(member.Data);
    writer.EndEntry();
  }
  writer.Finish();
  return output.ToString();
}

std::string AlphaPng(int alpha) {
  QImage image(4, 3, QImage::Format_ARGB32);
  // The transparent half is blue underneath, so a conversion that merely drops alpha shows blue
  // instead of white. With alpha 128 the red half over white gives 255 - 128 = 127 for green and
  // blue, that is 0xFFFF7F7F.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      image.setPixel(x, y, x < 2 ? qRgba(255, 0, 0, alpha) : qRgba(0, 0, 255, 0));
  return Encode(image, "png");
}

std::string TransparentColourPng() {
  QImage image(4, 3, QImage::Format_Indexed8);
  // The table comes before the pixels, which are indexes into it: 1 is green, 0 is transparent
  // black.
  image.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 128, 0)});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      image.setPixel(x, y, x < 2 ? 1 : 0);
  return Encode(image, "png");
}

std::string OpaquePng() {
  // This format carries no alpha, so the PNG is written without an alpha channel and needs no
  // flattening.
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  return Encode(image, "png");
}

std::string Jpeg() {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(qRgb(200, 100, 50));
  return Encode(image, "jpg");
}

// Qt recognises the format from the bytes, not from a name. Undecodable input gives the defaults,
// so HasAlpha is false there too and only Valid tells the cases apart.
TDecoded DecodePicture(const std::string& bytes) {
  TDecoded decoded;
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())))
    return decoded;
  decoded.Valid = true;
  decoded.HasAlpha = image.hasAlphaChannel();
  decoded.Width = image.width();
  decoded.Height = image.height();
  decoded.TopLeft = image.pixel(0, 0);
  decoded.TopRight = image.pixel(image.width() - 1, 0);
  return decoded;
}

TToolOutput RunTool(const std::vector<std::string>& argv) {
  // The shell only joins the two output streams; the arguments reach the
  // program as they are.
  std::vector<std::string> arguments = {"-c", "exec \"$0\" \"$@\" 2>&1"};
  // After the command string, sh takes the first argument as $0 and the rest as $@. For
  // {"xmllint", "--html", page} it runs xmllint with two arguments, and the quotes keep a page
  // name with blanks whole. argv must therefore start with the program.
  arguments.insert(arguments.end(), argv.begin(), argv.end());
  TFastStringStream input("");
  TFastMemoryStream output;
  TToolOutput result;
  result.ExitCode = RunProcess("/bin/sh", arguments, input, output);
  result.Out = output.ToString();
  return result;
}

// Redirects descriptor 2 itself, so output of C libraries is caught as well as that of C++
// streams. This affects the whole process while work runs.
std::string StandardErrorOf(const std::function<void()>& work) {
  TempDir temp;
  const std::string file = temp.File("stderr");
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int into = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(into, 2);
  ::close(into);
  struct TRestore {
    int saved;
    // A destructor puts the descriptor back even when work throws. Flushing comes first, or
    // buffered text would reach the terminal instead of the file.
    ~TRestore() {
      std::fflush(stderr);
      ::dup2(saved, 2);
      ::close(saved);
    }
  };
  {
    // The inner scope ends the redirection before the file is read.
    const TRestore restore{saved};
    work();
  }
  return ReadFileBytes(file);
}
