// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ordering question: the student puts items into their correct order.
// The author lists the items in that order and may add distractors (the
// trash items) that belong nowhere. A session mixes the items and
// distractors it uses into one shuffled pool and gives the student one slot
// per item used (see tvaltSpawnSequenceQuestion.h).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/tavoBase/framework/ContentPackage.h"
#include "mod/tavoBase/framework/IntegerAnswerState.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "tech/ClassReg/ClassRef.h"

// One entry per answer slot, in slot order: the pool item put there, or -1.
class TSequenceQuestionState : public TIntegerAnswerState {};

TV_CLASS_REF(TSequenceQuestionState, TQuestionState);

class TSequenceQuestion;

class TSequenceQuestionClass : public TQuestionClassOf<TSequenceQuestion, TSequenceQuestionState> {
public:
  // The draw of the session (tvaltSpawnSequenceQuestion), with the program's generator.
  void ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                               TtvAlterantList& alterants) const override;
};

class TSequenceQuestion : public TPaperQuestion {
public:
  static const TQuestionClass& Class();

  TSequenceQuestion();
  ~TSequenceQuestion() override;

  // Authored: the items in their correct order. Session copy: the pool shown.
  TContentPackage& Sequence() const { return *sequence_; }
  // The distractors; empty in a session copy.
  TContentPackage& Trash() const { return *trash_; }
  TSequenceQuestionState& SequenceState() const {
    return static_cast<TSequenceQuestionState&>(State());
  }

  // How many items, and how many distractors, a session uses; 0 means all.
  // Below 0 fails with "SequenceQuestion.SetSequenceItemsUsed: Invalid
  // argument: %d." or "SequenceQuestion.SetTrashItemsUsed: Invalid argument: %d.".
  int32_t SequenceItemsUsed() const { return sequenceItemsUsed_; }
  void SetSequenceItemsUsed(int32_t count);
  int32_t TrashItemsUsed() const { return trashItemsUsed_; }
  void SetTrashItemsUsed(int32_t count);

  // The lenient score of the slots `given` against the correct slots: the
  // rank correlation (Kendall's tau) of the items placed, weighted by how
  // many of the slots they fill, a distractor placed cancelling one item.
  static float EvaluateLax(const std::vector<int32_t>& correct, const std::vector<int32_t>& given);

  void SaveData(TBagWriter& writer) override;
  std::unique_ptr<TQuestion> CloneQuestion() const override;
  int ReplaceText(std::string_view find, std::string_view replace) override;
  // A state of this kind with as many slots as the question's own, each pool
  // item in at most one slot.
  bool IsStateCompatible(const TQuestionState& state) const override;
  float Evaluate(const TQuestionState& state) const override;
  // Every slot becomes empty (their number stays) and the draw options their
  // defaults.
  void StripForStudent() override;
  void InitializeNew() override;
  void StripAuthorData() override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::unique_ptr<TContentPackage> sequence_;
  std::unique_ptr<TContentPackage> trash_;
  int32_t sequenceItemsUsed_ = 0;
  int32_t trashItemsUsed_ = 0;
};

TV_CLASS_REF(TSequenceQuestion, TPaperQuestion);

// An item of the sequence or of the distractors.
class TSequenceQuestionItemMarker : public TSpotQuestionMarker {
public:
  static constexpr int32_t kSequenceList = 1;
  static constexpr int32_t kTrashList = 0;

  // A list other than the two, or a negative index, is a programming error.
  TSequenceQuestionItemMarker(std::string_view text, int32_t list, int32_t itemIndex);
  int32_t List() const { return list_; }
  int32_t ItemIndex() const { return itemIndex_; }

private:
  int32_t list_;
  int32_t itemIndex_;
};

// Start-up of the ordering question: registers "SequenceQuestion",
// "SequenceQuestionState" and "tvaltSpawnSequenceQuestion" (with the content
// classes). Calling it again does nothing.
void tavoBase_Sequence_Register();
