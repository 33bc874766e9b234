// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a stored search condition: the first byte picks the
// predicate class the rest is read into (the search editor reads its request
// into an and/or predicate; copies of any predicate are made the same way).
//
// Reading either succeeds or fails with a data error. What was read is then
// verified against every question of a small test of all five kinds: it holds
// or not, or fails with a data error (an unparsable label expression); it
// yields no markers when it does not hold, every highlight lies inside its
// marker's text, and a copy made through the stored form is equal and decides
// every question the same way.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/predicates/tavoBase_Predicates.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

const char* const kClasses[] = {
    "AndOrQuestionPredicate",   "TrueQuestionPredicate",     "ProblemQuestionPredicate",
    "TextQuestionPredicate",    "LabelQuestionPredicate",    "DisabledQuestionPredicate",
    "EnabledQuestionPredicate", "ModifierQuestionPredicate", "WeightQuestionPredicate",
    "TypeQuestionPredicate",    "TagQuestionPredicate",
};

void SetText(TPaper& paper, const char* utf8) {
  paper.SetPlainText(Ansi(utf8));
}

void AddItems(TContentPackage& package, std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    auto item = std::make_unique<TContentItem>();
    SetText(item->Content(), text);
    package.Add(std::move(item));
  }
}

// Every kind, with problems and without, labels, identifiers and a modifier.
std::vector<std::unique_ptr<TQuestion>> MakeQuestions() {
  std::vector<std::unique_ptr<TQuestion>> questions;
  auto choice = std::make_unique<TTestQuestion>();
  SetText(choice->Formulation(), "Какой кот самый большой? Кот или тигр");
  SetText(choice->AddAnswer().Content(), "кот");
  SetText(choice->AddAnswer().Content(), "");
  choice->AddNoCorrectAnswerChoice();
  choice->TestState().SetIndices({0, 2});
  choice->AddLabel(Ansi("животные"));
  choice->Modifiers().Add(std::make_unique<TtvmodShuffle>());
  choice->SetTag(1);
  questions.push_back(std::move(choice));

  auto simple = std::make_unique<TSimpleQuestion>();
  SetText(simple->Formulation(), "");
  for (auto [text, quality] : {std::pair{"кот", 0.5f}, {"котокот", 0.8f}, {" ", 1.0f}}) {
    auto pattern = std::make_unique<TBasicTextPattern>();
    pattern->SetCriterionText(Ansi(text));
    pattern->SetQuality(quality);
    simple->RightAnswer().Add(std::move(pattern));
  }
  simple->SetPoints(7);
  simple->SetDisabled(true);
  simple->SetTag(2);
  questions.push_back(std::move(simple));

  auto bind = std::make_unique<TBindQuestion>();
  SetText(bind->Formulation(), "Соотнесите");
  AddItems(bind->Left(), {"кот", ""});
  AddItems(bind->Right(), {"мяу", "гав", "кот"});
  bind->SetRightExtraItemsUsed(-1);
  questions.push_back(std::move(bind));

  auto sequence = std::make_unique<TSequenceQuestion>();
  SetText(sequence->Formulation(), "Упорядочите");
  AddItems(sequence->Sequence(), {"раз", "два кота"});
  AddItems(sequence->Trash(), {""});
  sequence->AddLabel(Ansi("счёт"));
  questions.push_back(std::move(sequence));

  auto arrange = std::make_unique<TArrangeQuestion>();
  SetText(arrange->Formulation(), "Разложите");
  auto category = std::make_unique<TArrangeCategory>();
  SetText(category->Title().Content(), "кошки");
  AddItems(category->Data(), {"кот", "рысь", ""});
  arrange->AddCategory(std::move(category));
  questions.push_back(std::move(arrange));
  return questions;
}

void CheckMarkers(const TQuestionMarkerList& markers) {
  for (const auto& marker : markers) {
    const int64_t start = marker->HighlightStart();
    const int64_t length = marker->HighlightLength();
    if (start < 0 || length < 0 ||
        (start > 0 && start + length - 1 > int64_t(marker->Text().size())))
      std::abort();
  }
}

struct TOutcome {
  bool failed = false;
  bool holds = false;
  size_t markers = 0;
};

TOutcome Verify(const TQuestionPredicate& predicate, const TQuestion& question) {
  TOutcome outcome;
  TQuestionMarkerList markers;
  try {
    outcome.holds = VerifyPredicate(predicate, question, markers);
  } catch (const ETavoError&) {
    outcome.failed = true;
    return outcome;
  }
  if (!outcome.holds && !markers.empty())
    std::abort();
  CheckMarkers(markers);
  outcome.markers = markers.size();
  return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoBase_Predicates_Register();
  tavoBase_Modifiers_Register();
  static const std::vector<std::unique_ptr<TQuestion>> questions = MakeQuestions();
  if (size == 0)
    return 0;
  const char* className = kClasses[data[0] % std::size(kClasses)];
  TFastStringStream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::unique_ptr<TQuestionPredicate> predicate = CreatePredicate(className);
  try {
    LoadObject(stream, stream.Size(), *predicate);
  } catch (const ETavoError&) {
    return 0;
  }
  std::unique_ptr<TQuestionPredicate> copy;
  try {
    copy = CloneObject(*predicate);
  } catch (const ETavoError&) {
    // Only a composite nested too deeply to be written again may fail here.
    return 0;
  }
  if (!ObjectsEqual(*predicate, *copy))
    std::abort();
  for (const auto& question : questions) {
    const TOutcome original = Verify(*predicate, *question);
    const TOutcome copied = Verify(*copy, *question);
    if (original.failed != copied.failed || original.holds != copied.holds ||
        original.markers != copied.markers)
      std::abort();
  }
  return 0;
}
