// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratedTest.h"

#include <algorithm>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/tvSection.h"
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
#include "mod/tavoScript/tvmodScript.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastStringStream.h"

// Builds a large test document whose content depends only on the options and the state of the word
// generator passed in. The text and noise functions advance one shared seed, so the order of calls
// decides every later word and byte. The main loop makes each question by its index, fills its
// formulation, adds whatever pictures, label, modifiers and flags the index and options call for,
// then hands it to the current section. Inserting or reordering a draw therefore changes
// everything generated after it.
AnsiString TBenchWords::Text(size_t length) {
  static const char* const kWords[] = {
      "уравнение", "корень", "треугольник", "площадь", "вычислите", "значение", "функция", "график",
      "число",     "сумма",  "x",           "=",       "2",         "15",       "(a + b)", "ответ"};
  AnsiString out;
  // The length is a minimum: the last word is added whole, so the result may run past it. A length
  // of 0 gives an empty string and leaves the seed alone.
  while (out.size() < length) {
    seed_ = seed_ * 1103515245u + 12345u;
    if (!out.empty())
      out += ' ';
    // The index comes from bits 16 to 19, because the lowest bits of such a generator repeat after
    // a few steps. From seed 2024 the first step gives 131874305; shifted that is 2012, and 2012 %
    // 16 = 12 picks "2".
    out += Ansi(kWords[(seed_ >> 16) % 16]);
  }
  return out;
}

// Exactly `length` bytes, one seed step each, taken from the top eight bits; zero bytes can occur.
AnsiString TBenchWords::Noise(size_t length) {
  AnsiString out(length, '\0');
  for (char& c : out) {
    seed_ = seed_ * 1103515245u + 12345u;
    c = char(seed_ >> 24);
  }
  return out;
}

namespace {

void Fill(TPaper& paper, TBenchWords& words, size_t length) {
  paper.Add(std::make_unique<TTPO>(words.Text(length)));
}

std::unique_ptr<TContentItem> Item(TBenchWords& words, size_t length) {
  auto item = std::make_unique<TContentItem>();
  Fill(item->Content(), words, length);
  return item;
}

// The remainder of the index picks the kind, so five successive questions cover all five and 5,000
// questions hold 1,000 of each. The formulation is left to the caller.
std::unique_ptr<TPaperQuestion> MakeQuestion(int i, TBenchWords& words) {
  switch (i % 5) {
  case 0: {
    auto choice = std::make_unique<TTestQuestion>();
    for (int k = 0; k < 5; ++k)
      Fill(choice->AddAnswer().Content(), words, 150);
    choice->TestState().Add(1);
    return choice;
  }
  case 1: {
    auto input = std::make_unique<TSimpleQuestion>();
    for (int k = 0; k < 3; ++k) {
      auto pattern = std::make_unique<TBasicTextPattern>();
      pattern->SetDefaults();
      pattern->SetCriterionText(words.Text(40));
      input->RightAnswer().Add(std::move(pattern));
    }
    auto regExp = std::make_unique<TRegExpTextPattern>();
    regExp->SetDefaults();
    // Unescaped, the pattern is x\s*=\s*[0-9]+, which "x = 15" matches.
    regExp->SetRegExp("x\\s*=\\s*[0-9]+");
    input->RightAnswer().Add(std::move(regExp));
    return input;
  }
  case 2: {
    auto match = std::make_unique<TBindQuestion>();
    for (int k = 0; k < 4; ++k) {
      // Left and right are filled in separate statements, which fixes the order of their draws
      // from the sequence.
      match->Left().Add(Item(words, 110));
      match->Right().Add(Item(words, 110));
    }
    // A fifth right item against four left ones, so the sides differ in length.
    match->Right().Add(Item(words, 110));
    return match;
  }
  case 3: {
    auto order = std::make_unique<TSequenceQuestion>();
    for (int k = 0; k < 6; ++k)
      order->Sequence().Add(Item(words, 130));
    order->Trash().Add(Item(words, 130));
    return order;
  }
  default: {
    auto classify = std::make_unique<TArrangeQuestion>();
    for (int k = 0; k < 3; ++k) {
      auto category = std::make_unique<TArrangeCategory>();
      Fill(category->Title().Content(), words, 40);
      for (int n = 0; n < 3; ++n)
        category->Data().Add(Item(words, 70));
      classify->AddCategory(std::move(category));
    }
    return classify;
  }
  }
}

} // namespace

std::unique_ptr<TtvTestDocument> MakeGeneratedTest(const TGeneratedTestOptions& options,
                                                   TBenchWords& words) {
  auto document = std::make_unique<TtvTestDocument>();
  TtvSection& root = document->Test()->RootSection();
  root.SetName(words.Text(30));
  TtvSection* section = nullptr;
  int pictures = 0;
  for (int i = 0; i < kGeneratedQuestions; ++i) {
    // True at i = 0, so `section` is set before its first use below.
    if (i % 100 == 0) {
      section = root.AddSection(std::make_unique<TtvSection>());
      section->SetName(words.Text(40));
      section->Modifiers().Add(std::make_unique<TtvmodShuffle>());
    }
    std::unique_ptr<TPaperQuestion> question = MakeQuestion(i, words);
    TPaper& formulation = question->Formulation();
    Fill(formulation, words, 500);
    formulation.Add(std::make_unique<TLPO>());
    Fill(formulation, words, 300);
    // The zero test comes first to keep the division valid. 200 pictures give a step of 25, hence
    // questions 0, 25, ... 4975. 300 give a step of 16, which would hit 313 questions, so the
    // counter stops it at 300. Above 5,000 the quotient is 0 and `max` raises it to 1.
    if (options.pictureCount > 0 &&
        i % std::max(1, kGeneratedQuestions / options.pictureCount) == 0 &&
        pictures < options.pictureCount) {
      auto picture = std::make_unique<TGPO>();
      // A `pictureBytes` function that draws a different amount from `words` than the default
      // noise also changes the texts that follow.
      TFastStringStream image(options.pictureBytes ? options.pictureBytes(pictures, words)
                                                   : words.Noise(20000));
      picture->SetData(pictures % 2 ? "JPEGImage" : "PNGObject", image);
      // Pictures 0, 4, 8 and so on; the extra text drawn here shifts the sequence for later
      // questions.
      if (options.pictureSources && pictures % 4 == 0) {
        picture->SetSourceFormat("Rich Text Format");
        picture->SetSourceData("{\\rtf1\\ansi " + words.Text(5000) + "}");
      }
      formulation.Add(std::move(picture));
      ++pictures;
    }
    // Seven labels against five kinds: the numbers share no factor, so every kind meets every
    // label within 35 questions.
    question->AddLabel("тема" + std::to_string(i % 7));
    if (i % 10 == 0)
      question->Modifiers().Add(std::make_unique<TtvmodNoCorrectAnswer>());
    // Zero turns the option off and must be tested before the remainder is taken. With 10,
    // questions 1, 11, 21 get the script.
    if (options.scriptEvery > 0 && i % options.scriptEvery == 1) {
      auto script = std::make_unique<TtvmodScript>();
      script->SetScript({"var a, b: Integer;", "begin", "  a := Random(10); b := a + 1;", "end."});
      question->Modifiers().Add(std::move(script));
    }
    if (options.disableEvery > 0 && i % options.disableEvery == 0)
      question->SetDisabled(true);
    // Ownership passes to the section here, so all changes through `question` and `formulation`
    // come before.
    section->AddQuestion(std::move(question));
  }
  return document;
}
