// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixtures of the session tests: a test holding all five question kinds in
// nested sections with labels and modifiers, profiles, answers of a chosen
// quality for any kind, and stored forms.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "tech/crypt/SecureRandom.h"

// Every class a session stores or creates by name: the kinds, the standard
// modifiers, the results and the archived works.
void RegisterSessionClasses();

// Flat index of the all-kinds test:
//   root "Тест", modifier: lenient model for every kind
//     0 choice A B C D, correct A and C, weight 2, "алгебра", own modifier:
//       no-correct-answer option
//     1 text input "Волга" (quality 1) or /в[оа]лга/ (0.5), weight 3, "география"
//     2 choice, disabled, "алгебра"
//   "Соответствия", modifier: weight 4
//     3 matching, 3 pairs and a distractor, "алгебра"
//     4 ordering, 4 items and a distractor, "история"
//     "Классы", modifier: no single-choice hint
//       5 classification, 2 categories of 2, "история"
//       6 choice X Y Z, correct Y, "алгебра"
//   "Пустой", modifier: shuffle; no questions
std::unique_ptr<TtvTest> MakeAllKindsTest();
constexpr int kAllKindsQuestionCount = 7;
constexpr int kDisabledQuestion = 2;

// A profile that takes every question, with nothing shown at the end.
std::unique_ptr<TtvTestProfile> PlainProfile();

enum class TAnswerQuality { Right, Partly, Wrong, None };
// An answer of the quality to the session copy, built from the student copy's
// blank state; none for TAnswerQuality::None. Partly right answers need the
// lenient model, and for a choice question more than one correct option.
std::unique_ptr<TQuestionState> MakeAnswer(TAnswerQuality quality, const TQuestion& sessionCopy,
                                           const TQuestion& studentCopy);

// Answers the values in turn (each must be below the n asked for) and records
// every n; once the values run out the test fails and 0 is answered.
class TRecordedRandom {
public:
  explicit TRecordedRandom(std::vector<int32_t> values) : values_(std::move(values)) {}
  TRandomFunction Function();
  const std::vector<int32_t>& Asked() const { return asked_; }

private:
  std::vector<int32_t> values_;
  std::vector<int32_t> asked_;
};
