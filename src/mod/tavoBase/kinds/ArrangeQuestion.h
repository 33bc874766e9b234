// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classification question: the student sorts the items of one shuffled
// pool into the author's categories. Each category has a title and the items
// that belong to it; a session draws all items or some of them, optionally
// with a minimum per category (see tvaltSpawnArrangeQuestion.h).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/ContentPackage.h"
#include "mod/tavoBase/framework/IntegerAnswerState.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "tech/ClassReg/ClassRef.h"

class TArrangeCategory : public TVersionedObjectEx, public IStorable, public IChangeListener {
public:
  TArrangeCategory();
  ~TArrangeCategory() override;

  // The category's name.
  TContentItem& Title() const { return *title_; }
  // The items that belong to the category; empty in a session copy.
  TContentPackage& Data() const { return *data_; }

  void StripAuthorData();
  int ReplaceText(std::string_view find, std::string_view replace);
  // A copy of the category: what CloneObject gives, made directly for a
  // category of this class.
  std::unique_ptr<TArrangeCategory> Clone() const;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  std::unique_ptr<TContentItem> title_;
  std::unique_ptr<TContentPackage> data_;
};

TV_CLASS_REF(TArrangeCategory, TVersionedObjectEx);

// One entry per pool item of Right in display order: the category chosen for
// it, or -1 while unassigned.
class TArrangeQuestionState : public TIntegerAnswerState {};

TV_CLASS_REF(TArrangeQuestionState, TQuestionState);

class TArrangeQuestion;

class TArrangeQuestionClass : public TQuestionClassOf<TArrangeQuestion, TArrangeQuestionState> {
public:
  // The draw of the session (tvaltSpawnArrangeQuestion), with the program's generator.
  void ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                               TtvAlterantList& alterants) const override;
};

class TArrangeQuestion : public TPaperQuestion {
public:
  static const TQuestionClass& Class();

  TArrangeQuestion();
  ~TArrangeQuestion() override;

  int CategoryCount() const { return static_cast<int>(categories_.size()); }
  // Fails with "Bad category index %d (count = %d)." outside the list.
  TArrangeCategory* Categories(int index) const;
  TArrangeCategory* AddCategory(std::unique_ptr<TArrangeCategory> category);
  void DeleteCategory(int index);
  void ExchangeCategories(int index1, int index2);
  // The number of items over all categories.
  int TotalItemCount() const;

  // Empty in an authored question; in a session copy the pool to classify.
  TContentPackage& Right() const { return *right_; }
  TArrangeQuestionState& ArrangeState() const {
    return static_cast<TArrangeQuestionState&>(State());
  }

  // How many items a session draws, 0 meaning all; when not 0, how many each
  // category gives at least (as far as it has them). Below 0 fails with
  // "ArrangeQuestion.SetItemsUsed: Invalid argument: %d." or
  // "ArrangeQuestion.SetMinItemsPerCategoryUsed: Invalid argument: %d.".
  int32_t ItemsUsed() const { return itemsUsed_; }
  void SetItemsUsed(int32_t count);
  int32_t MinItemsPerCategoryUsed() const { return minItemsPerCategoryUsed_; }
  void SetMinItemsPerCategoryUsed(int32_t count);

  void SaveData(TBagWriter& writer) override;
  std::unique_ptr<TQuestion> CloneQuestion() const override;
  int ReplaceText(std::string_view find, std::string_view replace) override;
  // A state of this kind as long as the question's own, naming existing
  // categories (or -1) only.
  bool IsStateCompatible(const TQuestionState& state) const override;
  float Evaluate(const TQuestionState& state) const override;
  // Every pool item becomes unassigned and the draw options their defaults.
  void StripForStudent() override;
  void InitializeNew() override;
  void StripAuthorData() override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  void CheckCategoryIndex(int index) const;
  void ClearCategories();

  std::vector<std::unique_ptr<TArrangeCategory>> categories_;
  std::unique_ptr<TContentPackage> right_;
  int32_t itemsUsed_ = 0;
  int32_t minItemsPerCategoryUsed_ = 0;
};

TV_CLASS_REF(TArrangeQuestion, TPaperQuestion);

// A category's title (item index -1) or one of its items.
class TArrangeQuestionItemMarker : public TSpotQuestionMarker {
public:
  static constexpr int32_t kTitle = -1;

  // A negative category index, or an item index below -1, is a programming error.
  TArrangeQuestionItemMarker(std::string_view text, int32_t categoryIndex, int32_t itemIndex);
  int32_t CategoryIndex() const { return categoryIndex_; }
  int32_t ItemIndex() const { return itemIndex_; }

private:
  int32_t categoryIndex_;
  int32_t itemIndex_;
};

// Start-up of the classification question: registers "ArrangeQuestion",
// "ArrangeQuestionState", "ArrangeCategory" and "tvaltSpawnArrangeQuestion"
// (with the content classes). Calling it again does nothing.
void tavoBase_Arrange_Register();
