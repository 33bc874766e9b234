// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Planning a session: from a test and one profile, which questions a student
// gets, in which order, and the alterants of each question's copy.
//
// Draw order. With QuestionsPerSection 0 the plan takes every usable question
// in the test's order. With n > 0 the sections are visited depth first from
// the root; each contributes up to n of its own usable questions, drawn one at
// a time from those not drawn yet, before its subsections contribute theirs.
// ShuffleQuestions then shuffles the whole plan.
//
// A question whose copy cannot be composed is reported by its code (tag and
// test identifier, as the author sees it) so that the author can find it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "mod/tavoBase/session/tvPlan.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/crypt/SecureRandom.h"

class TQuestion;
class TtvTest;
class TtvTestProfile;

class TtvRuntimeSupport {
public:
  TtvRuntimeSupport() = delete;

  // A new plan (the caller owns it). `testId` only names the test in error
  // messages. Fails with NoQuestionsMessage when no question is usable, with
  // FormatTestError when a copy cannot be composed, and with "Total question
  // weight is too big (%d)." when the weights add up beyond 2147483647.
  static std::unique_ptr<TtvPlan> CreatePlan(TtvTest& test, TtvTestProfile& profile,
                                             int64_t testId);
  // The same with `random` for the plan's own draws and shuffle; the question
  // kinds draw what their copies need from the program's generator.
  static std::unique_ptr<TtvPlan> CreatePlan(TtvTest& test, TtvTestProfile& profile, int64_t testId,
                                             const TRandomFunction& random);

  // Never a disabled question; otherwise any question, or with the profile's
  // label filter on only one whose labels the label expression accepts.
  static bool IsQuestionUsable(const TQuestion& question, const TtvTestProfile& profile);

  // "Обнаружена ошибка в тесте: \"<message>\". Код ошибочного вопроса: <code>."
  // where the code is the tag, followed by "-" and the test identifier when
  // that is above 0.
  static AnsiString FormatTestError(std::string_view message, int64_t testId, int64_t questionTag);
  // "Тест не содержит доступных для использования вопросов."
  static AnsiString NoQuestionsMessage();

  // The plan item of the question at `questionIndex` of the flat index: its
  // session copy is made (the kind's intrinsic alterants, the question's and
  // its sections' modifiers) and the profile's modifiers applied to it, every
  // alterant recorded in the item. A data error on the way is re-raised as
  // FormatTestError; other failures pass unchanged. The copy is discarded
  // unless `copy` is given to receive it.
  static std::unique_ptr<TtvPlanItem> ComposePlanItem(TtvTest& test, TtvTestProfile& profile,
                                                      int32_t questionIndex, int64_t testId,
                                                      std::unique_ptr<TQuestion>* copy = nullptr);
  // The item's copy again: a clone of the authored question with the item's
  // alterants applied in order.
  static std::unique_ptr<TQuestion> RebuildSessionCopy(const TtvTest& test,
                                                       const TtvPlanItem& item);

  // A plan's total weight must be positive (a programming error otherwise)
  // and fit a signed 32-bit integer ("Total question weight is too big (%d).").
  static void CheckTotalWeight(int64_t totalWeight);
};
