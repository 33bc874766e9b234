// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The choice question: the student picks one or more of several options, each
// a paper of its own. Which options are correct is the question's state (a
// set of option indices), not a property of the options, so that the same
// state class carries the student's selection in a student copy.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/paper/Paper.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "mod/tavoBase/kinds/TestQuestionState.h"
#include "tech/ClassReg/ClassRef.h"

class TTestQuestion;

// One option of a choice question. It belongs to its question for its whole
// life; every change of it is a change of the question.
class TTestAnswer : public TSolidInterfacedObject, public IStorable, public IChangeListener {
public:
  // The option keeps its position when the options are shuffled.
  static constexpr uint16_t kFixed = 1;
  // The no-correct-answer option: its text says that none of the others is right.
  static constexpr uint16_t kNegative = 2;

  ~TTestAnswer() override;

  TTestQuestion& Question() const { return *question_; }
  TPaper& Content() const { return *content_; }
  uint16_t Flags() const { return flags_; }
  void SetFlags(uint16_t flags);
  bool IsFixed() const { return (flags_ & kFixed) != 0; }
  bool IsNegative() const { return (flags_ & kNegative) != 0; }

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  friend class TTestQuestion;
  explicit TTestAnswer(TTestQuestion& question);

  TTestQuestion* question_;
  std::unique_ptr<TPaper> content_;
  uint16_t flags_ = 0;
};

TV_CLASS_REF(TTestAnswer, TSolidInterfacedObject);

class TTestQuestionClass : public TQuestionClassOf<TTestQuestion, TTestQuestionState> {
public:
  // The single-choice hint: a copy with exactly one correct option gets a
  // tvaltSingleChoice that sets SingleChoice.
  void ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                               TtvAlterantList& alterants) const override;
};

class TTestQuestion : public TPaperQuestion {
public:
  static const TQuestionClass& Class();

  TTestQuestion();
  ~TTestQuestion() override;

  TTestQuestionState& TestState() const { return static_cast<TTestQuestionState&>(State()); }

  // A hint for the viewer that only one option may be picked (radio buttons).
  // Only alterants set it; the author and the test file never do.
  bool SingleChoice() const { return singleChoice_; }
  void SetSingleChoice(bool singleChoice);

  int AnswerCount() const { return static_cast<int>(answers_.size()); }
  // Fails with "Bad answer index %d (count=%d).".
  TTestAnswer& GetAnswer(int index) const;
  int IndexOfAnswer(const TTestAnswer* answer) const; // -1 when absent
  // A new, empty option at the end.
  TTestAnswer& AddAnswer();
  // Destroys the option; the state forgets it and the indices above it move down.
  void DeleteAnswer(int index);
  // Takes the option at `from` out and reinserts it at `to`; the state follows
  // the options it marks. Both indices are checked like GetAnswer.
  void MoveAnswer(int from, int to);

  // The options whose Flags, masked, equal `value`.
  int CountAnswersWithFlags(uint16_t mask, uint16_t value) const;
  int FindAnswerWithFlags(uint16_t mask, uint16_t value) const; // -1 when none
  // The first no-correct-answer option, or -1.
  int NegativeAnswerIndex() const {
    return FindAnswerWithFlags(TTestAnswer::kNegative, TTestAnswer::kNegative);
  }
  // The options that a shuffle may move.
  int ShufflableAnswerCount() const { return CountAnswersWithFlags(TTestAnswer::kFixed, 0); }

  // Reorders the options without the fixed flag: the n-th of them in the new
  // order is the one that was the p[n]-th. `permutation` must be a
  // permutation of 0 ... ShufflableAnswerCount() - 1 (else a programming error).
  void ApplyShufflePermutation(const std::vector<int32_t>& permutation);
  // Appends the fixed no-correct-answer option with its standard text; it is
  // not marked correct.
  TTestAnswer& AddNoCorrectAnswerChoice();

  void SaveData(TBagWriter& writer) override;
  int ReplaceText(std::string_view find, std::string_view replace) override;
  // A choice state whose every index names an option.
  bool IsStateCompatible(const TQuestionState& state) const override;
  float Evaluate(const TQuestionState& state) const override;
  // Also empties the state and clears every option's flags, so that neither
  // the correct set nor the no-correct-answer option can be read from the copy.
  void StripForStudent() override;
  void StripAuthorData() override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  void CheckAnswerIndex(int index) const;

  bool singleChoice_ = false;
  std::vector<std::unique_ptr<TTestAnswer>> answers_;
};

TV_CLASS_REF(TTestQuestion, TPaperQuestion);

// Points at one option, for problem lists and search hits.
class TTestQuestionAnswerMarker : public TSpotQuestionMarker {
public:
  // A negative index is a programming error.
  TTestQuestionAnswerMarker(std::string_view text, int32_t answerIndex);
  int32_t AnswerIndex() const { return answerIndex_; }

private:
  int32_t answerIndex_;
};

// Start-up of the choice question: registers "TestQuestion",
// "TestQuestionState", "TestAnswer" and its intrinsic alterant
// "tvaltSingleChoice" (with the framework). Calling it again does nothing.
void tavoBase_Test_Register();
