// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/session/tvRuntimeSupport.h"

#include <limits>
#include <string>
#include <vector>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Builds the plan of a session and later recreates single question copies from it. CreatePlan
// picks questions that pass IsQuestionUsable, has ComposePlanItem turn each flat index into an
// item, shuffles if asked, and then fixes the total weight. ComposePlanItem records in the item
// the alterants that shaped the copy, and RebuildSessionCopy replays them on a clone, so it relies
// on the test still having the same questions at the same flat indices. This overload supplies
// RandomInt for the plan's own draws.
std::unique_ptr<TtvPlan> TtvRuntimeSupport::CreatePlan(TtvTest& test, TtvTestProfile& profile,
                                                       int64_t testId) {
  return CreatePlan(test, profile, testId, RandomInt);
}

std::unique_ptr<TtvPlan> TtvRuntimeSupport::CreatePlan(TtvTest& test, TtvTestProfile& profile,
                                                       int64_t testId,
                                                       const TRandomFunction& random) {
  auto plan = std::make_unique<TtvPlan>();
  TtvSection& root = test.RootSection();
  const int32_t perSection = profile.Configuration().QuestionsPerSection();
  // A negative number also selects every usable question.
  if (perSection <= 0) {
    const int count = root.FlatQuestionCount();
    for (int i = 0; i < count; ++i)
      if (IsQuestionUsable(*root.FlatQuestions(i), profile))
        plan->Add(ComposePlanItem(test, profile, i, testId));
  } else {
    std::vector<TtvSection*> sections;
    root.CollectSections(sections, true);
    // Holds flat indices, not positions within the section, because a plan item identifies its
    // question by flat index.
    std::vector<int32_t> candidates;
    for (TtvSection* section : sections) {
      candidates.clear();
      for (int i = 0; i < section->QuestionCount(); ++i) {
        TQuestion* question = section->Questions(i);
        if (IsQuestionUsable(*question, profile))
          candidates.push_back(root.FlatIndexOf(question));
      }
      // A drawn question leaves the candidates with the others keeping their
      // order, so that a given sequence of random values always draws the same.
      for (int32_t drawn = 0; drawn < perSection && !candidates.empty(); ++drawn) {
        // With candidates 4, 5, 6, 7 a position of 1 draws 5 and leaves 4, 6, 7; a second 1 then
        // draws 6. No question is drawn twice, and a section with 3 candidates gives just 3 when 5
        // are wanted.
        const size_t position = RandomIndex(random, candidates.size());
        const int32_t index = candidates[position];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(position));
        plan->Add(ComposePlanItem(test, profile, index, testId));
      }
    }
  }
  if (profile.Configuration().ShuffleQuestions())
    plan->Shuffle(random);
  // Must come before the weight check: an empty plan sums to 0 and would fail the assertion in
  // CheckTotalWeight instead of giving this message.
  if (plan->Count() == 0)
    throw ETavoError(NoQuestionsMessage());
  // Summed in 64 bits so that an excessive total is still exact when it is checked; two weights of
  // 2147483647 already make 4294967294.
  int64_t total = 0;
  for (int i = 0; i < plan->Count(); ++i)
    total += plan->Items(i).Weight();
  CheckTotalWeight(total);
  plan->SetTotalWeight(total);
  return plan;
}

bool TtvRuntimeSupport::IsQuestionUsable(const TQuestion& question, const TtvTestProfile& profile) {
  if (question.Disabled())
    return false;
  const TtvWorkConfiguration& configuration = profile.Configuration();
  // The labels are looked at only when the filter is on; otherwise the left side settles the
  // result.
  return !configuration.UseLabelExpression() ||
         configuration.LabelExpression().Matches(TQuestionLabelProvider(question));
}

AnsiString TtvRuntimeSupport::FormatTestError(std::string_view message, int64_t testId,
                                              int64_t questionTag) {
  // Tag 17 in test 5 gives "17-5"; with test identifier 0 the code is just "17".
  AnsiString code = std::to_string(questionTag);
  if (testId > 0)
    code += "-" + std::to_string(testId);
  return Format(Ansi("Обнаружена ошибка в тесте: \"%s\". Код ошибочного вопроса: %s."),
                {message, code});
}

AnsiString TtvRuntimeSupport::NoQuestionsMessage() {
  return Ansi("Тест не содержит доступных для использования вопросов.");
}

std::unique_ptr<TtvPlanItem>
TtvRuntimeSupport::ComposePlanItem(TtvTest& test, TtvTestProfile& profile, int32_t questionIndex,
                                   int64_t testId, std::unique_ptr<TQuestion>* copy) {
  TQuestion& question = *test.RootSection().FlatQuestions(questionIndex);
  auto item = std::make_unique<TtvPlanItem>(questionIndex);
  try {
    std::unique_ptr<TQuestion> composed = question.MakeSessionCopy(item->Alterants());
    // The owning pointer itself is handed over, so text and weight are read from whatever it holds
    // afterwards, not from the authored question.
    profile.ModifierList().ApplyAll(composed, item->Alterants());
    TV_ASSERT(composed != nullptr);
    item->SetText(composed->GetText());
    item->SetWeight(composed->Points());
    // Handed out last, since the move leaves `composed` empty.
    if (copy != nullptr)
      *copy = std::move(composed);
  } catch (const ETavoError& error) {
    throw ETavoError(FormatTestError(error.Message(), testId, question.Tag()));
  }
  return item;
}

// Starts from CloneQuestion and not from MakeSessionCopy, because the alterants which the latter
// recorded are already in the item and are applied here.
std::unique_ptr<TQuestion> TtvRuntimeSupport::RebuildSessionCopy(const TtvTest& test,
                                                                 const TtvPlanItem& item) {
  std::unique_ptr<TQuestion> copy =
      test.RootSection().FlatQuestions(item.QuestionIndex())->CloneQuestion();
  item.Alterants().ApplyAll(copy);
  TV_ASSERT(copy != nullptr);
  return copy;
}

void TtvRuntimeSupport::CheckTotalWeight(int64_t totalWeight) {
  TV_ASSERT(totalWeight > 0);
  // ComposeStudentResult narrows the total to 32 bits and depends on this limit.
  if (totalWeight > std::numeric_limits<int32_t>::max())
    throw ETavoError(Format("Total question weight is too big (%d).", {totalWeight}));
}
