// SPDX-License-Identifier: GPL-3.0-or-later
#include "BankTestSupport.h"

#include <gtest/gtest.h>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/ContentPackage.h"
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
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Flattens an imported test into one-line UTF-8 strings that the reader tests compare literally.
// ImportDescribed runs the import and hands the document's test to DescribeTest, which starts
// SectionQuestions at the root section. That walk calls DescribeQuestion for each question, and
// DescribeQuestion picks a layout from the question's dynamic type. Rich text, from formulations
// to answers and category titles, goes through DescribePaper. The exact spacing and punctuation
// are part of the expected strings in the tests, so a change here changes what they must state.
std::string Package(const TContentPackage& package) {
  std::string text;
  for (int i = 0; i < package.Count(); ++i)
    text += (i == 0 ? "" : ", ") + DescribePaper(package.Items(i)->Content());
  return text;
}

// Full quality adds nothing, so plain right answers stay short. Below 1 the half is added before
// the cast cuts the fraction off, which rounds to the nearest percent: 0.5 gives 50.5 and prints "
// 50%".
std::string Quality(float quality) {
  return quality >= 1 ? std::string()
                      : " " + std::to_string(static_cast<int>(quality * 100 + 0.5)) + "%";
}

void SectionQuestions(const TtvSection& section, const std::string& path,
                      std::vector<std::string>& out) {
  // A section's own questions come before those of its child sections, depth first. The root is
  // walked with an empty path, so its questions begin with a bare ": ".
  for (int i = 0; i < section.QuestionCount(); ++i)
    out.push_back(path + ": " + DescribeQuestion(*section.Questions(i)));
  for (int i = 0; i < section.SectionCount(); ++i) {
    const TtvSection& child = *section.Sections(i);
    // The slash is added only below a named section: "Алгебра" first, then "Алгебра/Уравнения".
    // The root's own name never enters a path.
    SectionQuestions(child, (path.empty() ? "" : path + "/") + AnsiToUtf8(child.Name()), out);
  }
}

} // namespace

std::string DescribePaper(const TPaper& paper) {
  std::string text;
  for (int i = 0; i < paper.Count(); ++i) {
    const TPaperObject& object = *paper.Objects(i);
    if (const auto* run = dynamic_cast<const TTPO*>(&object)) {
      text += AnsiToUtf8(run->Text());
    } else if (const auto* picture = dynamic_cast<const TGPO*>(&object)) {
      TFastMemoryStream image;
      // GetData fills the stream and returns the format name, so it must run before Size is read.
      // Any name other than "PNGObject" prints as JPEG.
      const AnsiString format = picture->GetData(image);
      text += "[" + std::string(format == "PNGObject" ? "PNG " : "JPEG ") +
              std::to_string(image.Size()) + "]";
    } else {
      text += "|";
    }
  }
  return text;
}

std::string DescribeQuestion(const TQuestion& question) {
  std::string text;
  // A cast to a reference throws std::bad_cast for a question that is not a TPaperQuestion,
  // instead of giving null as the pointer casts below do.
  const auto& paperQuestion = dynamic_cast<const TPaperQuestion&>(question);
  const std::string formulation = DescribePaper(paperQuestion.Formulation());
  if (const auto* choice = dynamic_cast<const TTestQuestion*>(&question)) {
    text = "choice \"" + formulation + "\":";
    for (int i = 0; i < choice->AnswerCount(); ++i)
      text += std::string(choice->TestState().Contains(i) ? " +" : " -") + "\"" +
              DescribePaper(choice->GetAnswer(i).Content()) + "\"";
  } else if (const auto* simple = dynamic_cast<const TSimpleQuestion*>(&question)) {
    text = "input \"" + formulation + "\":";
    const TCompositeTextPattern& patterns = simple->RightAnswer();
    for (int i = 0; i < patterns.Count(); ++i) {
      if (const auto* basic = dynamic_cast<const TBasicTextPattern*>(patterns.Patterns(i))) {
        text += " \"" + AnsiToUtf8(basic->CriterionText()) + "\"" + Quality(basic->Quality());
        // The precision is compared as text, and an exact "0" is left out: the GIFT answer "=2:0"
        // prints just "2", while "3.14:0.01" prints "3.14" +-0.01.
        if (basic->IsNumberAware() && basic->Precision() != "0")
          text += " +-" + AnsiToUtf8(basic->Precision());
        if (basic->IsCaseSensitive())
          text += " Aa";
      } else if (const auto* regExp =
                     dynamic_cast<const TRegExpTextPattern*>(patterns.Patterns(i))) {
        text += " /" + AnsiToUtf8(regExp->RegExp()) + "/" + Quality(regExp->Quality());
      }
    }
  } else if (const auto* bind = dynamic_cast<const TBindQuestion*>(&question)) {
    text = "matching \"" + formulation + "\":";
    // The right side sets the count because it can be longer than the left. A right item without a
    // partner keeps an empty left part, as in "->Рим".
    for (int i = 0; i < bind->Right().Count(); ++i)
      text += " " +
              (i < bind->Left().Count() ? DescribePaper(bind->Left().Items(i)->Content()) : "") +
              "->" + DescribePaper(bind->Right().Items(i)->Content());
  } else if (const auto* sequence = dynamic_cast<const TSequenceQuestion*>(&question)) {
    text = "ordering \"" + formulation + "\": " + Package(sequence->Sequence());
    if (sequence->Trash().Count() > 0)
      text += " trash " + Package(sequence->Trash());
  } else if (const auto* arrange = dynamic_cast<const TArrangeQuestion*>(&question)) {
    text = "classification \"" + formulation + "\":";
    for (int i = 0; i < arrange->CategoryCount(); ++i)
      text += " " + DescribePaper(arrange->Categories(i)->Title().Content()) + "{" +
              Package(arrange->Categories(i)->Data()) + "}";
  }
  if (question.Points() != 1)
    text += " weight " + std::to_string(question.Points());
  for (int i = 0; i < question.LabelCount(); ++i)
    text += (i == 0 ? " labels " : ",") + AnsiToUtf8(question.Label(i));
  const auto defaultModel = question.DefaultEvaluationModel();
  // Models are compared by class, not by their settings. No model, or one of the default's class,
  // prints nothing; another class prints " lenient" if it is a TevmLax and " strict" otherwise.
  if (question.EvaluationModel() != nullptr &&
      typeid(*question.EvaluationModel()) != typeid(*defaultModel))
    text += dynamic_cast<const TevmLax*>(question.EvaluationModel()) ? " lenient" : " strict";
  return text;
}

std::vector<std::string> DescribeTest(const TtvTest& test) {
  std::vector<std::string> out;
  SectionQuestions(test.RootSection(), "", out);
  return out;
}

std::vector<std::string> ImportDescribed(const std::string& bank, TBankFormat expected,
                                         std::vector<std::string>* report) {
  const TImportedBank imported = ImportQuestionBank(bank);
  // A wrong format is recorded as a failure but does not stop the function, so the caller still
  // gets the questions to compare. An exception from the import passes through to the caller.
  EXPECT_EQ(imported.Format, expected);
  if (report != nullptr)
    for (const AnsiString& line : imported.Report)
      report->push_back(AnsiToUtf8(line));
  // The descriptions are strings of their own, so they stay valid after the imported document goes
  // away on return. Report lines were appended to whatever the caller's vector already held.
  return DescribeTest(*imported.Document->Test());
}
