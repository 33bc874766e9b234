// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text-input question: the student types a short answer on one line,
// and the question's ordered list of text patterns judges it. The first
// pattern that accepts the answer decides, and its quality is the score, so
// the author can give partial credit for nearly right answers (under the
// lenient model; the strict model counts only a full quality of 1).
#include <cstdint>
#include <memory>
#include <string_view>

#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "mod/tavoBase/kinds/SimpleQuestionState.h"
#include "mod/tavoBase/modifiers/tvModifier.h"
#include "mod/tavoBase/patterns/TextPattern.h"
#include "tech/ClassReg/ClassRef.h"

class TSimpleQuestion;

class TSimpleQuestionClass : public TQuestionClassOf<TSimpleQuestion, TSimpleQuestionState> {
public:
  // Every copy gets a tvaltSpawnSimpleQuestion, which puts the text shown as
  // the correct answer into the copy's state.
  void ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                               TtvAlterantList& alterants) const override;
};

class TSimpleQuestion : public TPaperQuestion {
public:
  static const TQuestionClass& Class();
  static constexpr int kMaxAnswerLength = TSimpleQuestionState::kMaxAnswerLength;

  // With an empty pattern list.
  TSimpleQuestion();
  ~TSimpleQuestion() override;

  TSimpleQuestionState& SimpleState() const { return static_cast<TSimpleQuestionState&>(State()); }
  // The patterns that judge an answer, in priority order; the question
  // listens to them.
  TCompositeTextPattern& RightAnswer() const { return *rightAnswer_; }

  void SaveData(TBagWriter& writer) override;
  // The formulation's, the state's answer's and the patterns' replacements.
  int ReplaceText(std::string_view find, std::string_view replace) override;
  bool IsStateCompatible(const TQuestionState& state) const override;
  // The quality the patterns give the state's answer; under the strict model
  // anything below 1 scores 0.
  float Evaluate(const TQuestionState& state) const override;
  // Also drops every pattern and empties the state's answer.
  void StripForStudent() override;
  // One basic pattern with the options a new pattern gets.
  void InitializeNew() override;

protected:
  // Versions 0 and 1 kept the correct answer only in the state: it becomes a
  // basic pattern with the new-pattern options, and a question with a model
  // gets the lenient one, as those versions scored.
  void ReadData(TBagReader& reader) override;

private:
  std::unique_ptr<TCompositeTextPattern> rightAnswer_;
};

TV_CLASS_REF(TSimpleQuestion, TPaperQuestion);

// Makes the state of a text-input question the text of its first pattern,
// the answer a session shows as the correct one. A copy rebuilt from the
// alterant list thus shows what the patterns say at that time.
class TtvaltSpawnSimpleQuestion : public TtvAlterant {
public:
  // The question must be a text-input question (else a programming error);
  // a first pattern text longer than an answer may be fails with the
  // answer-length message.
  void Apply(std::unique_ptr<TQuestion>& question) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};

TV_CLASS_REF(TtvaltSpawnSimpleQuestion, TtvAlterant);

// Points at one pattern of a text-input question, for problem lists and
// search hits; the text is the message shown.
class TSimpleQuestionAnswerMarker : public TSpotQuestionMarker {
public:
  // A negative index is a programming error.
  TSimpleQuestionAnswerMarker(std::string_view text, int32_t patternIndex);
  int32_t PatternIndex() const { return patternIndex_; }

private:
  int32_t patternIndex_;
};

// Start-up of the text-input question: registers "SimpleQuestion",
// "SimpleQuestionState" and "tvaltSpawnSimpleQuestion" with the text patterns
// and the framework. Calling it again does nothing.
void tavoBase_Simple_Register();
