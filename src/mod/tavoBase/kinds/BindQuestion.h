// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The matching question: the student pairs every base item of the left list
// with one item of the right list. Right item i is the partner of base item i;
// the right items after the partners are distractors. Each session shows some
// or all of the base items in the author's order and a drawn selection of the
// right items in random order (see tvaltSpawnBindQuestion.h).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/tavoBase/framework/ContentPackage.h"
#include "mod/tavoBase/framework/IntegerAnswerState.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "tech/ClassReg/ClassRef.h"

// One entry per displayed base item: the displayed right item chosen for it,
// or -1 for none.
class TBindQuestionState : public TIntegerAnswerState {};

TV_CLASS_REF(TBindQuestionState, TQuestionState);

class TBindQuestion;

class TBindQuestionClass : public TQuestionClassOf<TBindQuestion, TBindQuestionState> {
public:
  // The draw of the session (tvaltSpawnBindQuestion), with the program's generator.
  void ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                               TtvAlterantList& alterants) const override;
};

class TBindQuestion : public TPaperQuestion {
public:
  static const TQuestionClass& Class();

  TBindQuestion();
  ~TBindQuestion() override;

  TContentPackage& Left() const { return *left_; }
  TContentPackage& Right() const { return *right_; }
  TBindQuestionState& BindState() const { return static_cast<TBindQuestionState&>(State()); }

  // How many base items a session uses; 0 means all. Below 0 fails with
  // "BindQuestion.SetLeftItemsUsed: Invalid argument: %d.".
  int32_t LeftItemsUsed() const { return leftItemsUsed_; }
  void SetLeftItemsUsed(int32_t count);
  // How many right items beyond the partners of the used base items a
  // session shows: 0 all of them, -1 none, n > 0 at most n. Below -1 fails
  // with "BindQuestion.SetRightExtraItemsUsed: Invalid argument: %d.".
  int32_t RightExtraItemsUsed() const { return rightExtraItemsUsed_; }
  void SetRightExtraItemsUsed(int32_t count);

  void SaveData(TBagWriter& writer) override;
  std::unique_ptr<TQuestion> CloneQuestion() const override;
  int ReplaceText(std::string_view find, std::string_view replace) override;
  // A state of this kind as long as the question's own, choosing every right
  // item at most once.
  bool IsStateCompatible(const TQuestionState& state) const override;
  float Evaluate(const TQuestionState& state) const override;
  // The answer becomes all -1 (the number of base items stays) and the draw
  // options their defaults.
  void StripForStudent() override;
  void InitializeNew() override;
  void StripAuthorData() override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::unique_ptr<TContentPackage> left_;
  std::unique_ptr<TContentPackage> right_;
  int32_t leftItemsUsed_ = 0;
  int32_t rightExtraItemsUsed_ = 0;
};

TV_CLASS_REF(TBindQuestion, TPaperQuestion);

// An item of one of the two lists.
class TBindQuestionItemMarker : public TSpotQuestionMarker {
public:
  static constexpr int32_t kLeftSide = 1;
  static constexpr int32_t kRightSide = 0;

  // A side other than the two, or a negative index, is a programming error.
  TBindQuestionItemMarker(std::string_view text, int32_t side, int32_t itemIndex);
  int32_t Side() const { return side_; }
  int32_t ItemIndex() const { return itemIndex_; }

private:
  int32_t side_;
  int32_t itemIndex_;
};

// Start-up of the matching question: registers "BindQuestion",
// "BindQuestionState" and "tvaltSpawnBindQuestion" (with the content classes).
// Calling it again does nothing.
void tavoBase_Bind_Register();
