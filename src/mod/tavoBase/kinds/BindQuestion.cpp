// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/BindQuestion.h"

#include <mutex>

#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/IntegerArrays.h"
#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/framework/tvQuestionHelper.h"
#include "mod/tavoBase/kinds/tvaltSpawnBindQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/crypt/SecureRandom.h"

// Implements the matching question: it keeps two item lists and two draw options, stores and
// clones them, and scores answers. The question's own state holds the correct mapping from base
// items to right items, and Evaluate compares a given state with it. ApplyIntrinsicAlterants draws
// from the question as it stands, adds the draw to the list and applies it through the owning
// pointer, so a TBindQuestion pointer taken earlier should not be used afterwards.
void TBindQuestionClass::ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                                                 TtvAlterantList& alterants) const {
  auto* bind = dynamic_cast<TBindQuestion*>(question.get());
  TV_ASSERT(bind != nullptr);
  alterants.Add(TtvaltSpawnBindQuestion::Draw(*bind, RandomInt))->Apply(question);
}

const TQuestionClass& TBindQuestion::Class() {
  static const TBindQuestionClass instance;
  return instance;
}

TBindQuestion::TBindQuestion()
    : TPaperQuestion(Class()), left_(std::make_unique<TContentPackage>()),
      right_(std::make_unique<TContentPackage>()) {
  // The question listens to both lists because callers edit them directly through Left() and
  // Right().
  left_->AddListener(this);
  right_->AddListener(this);
}

TBindQuestion::~TBindQuestion() {
  // Detach while both lists still exist; the members are destroyed only after this body has run.
  left_->RemoveListener(this);
  right_->RemoveListener(this);
}

void TBindQuestion::SetLeftItemsUsed(int32_t count) {
  if (count < 0)
    throw ETavoError(Format("BindQuestion.SetLeftItemsUsed: Invalid argument: %d.", {count}));
  if (count == leftItemsUsed_)
    return;
  leftItemsUsed_ = count;
  Changed();
}

void TBindQuestion::SetRightExtraItemsUsed(int32_t count) {
  // The lower bound is -1, not 0 as for the base items, because -1 means no extra items: -1 is
  // accepted, -2 throws.
  if (count < -1)
    throw ETavoError(Format("BindQuestion.SetRightExtraItemsUsed: Invalid argument: %d.", {count}));
  if (count == rightExtraItemsUsed_)
    return;
  rightExtraItemsUsed_ = count;
  Changed();
}

void TBindQuestion::SaveData(TBagWriter& writer) {
  TPaperQuestion::SaveData(writer);
  writer.WriteVersion(1);
  // ReadData fetches these four values by position, without names, so both methods must keep the
  // same order.
  writer.WriteObject(*left_, "Left");
  writer.WriteObject(*right_, "Right");
  writer.WriteInteger(leftItemsUsed_, "LeftItemsUsed");
  writer.WriteInteger(rightExtraItemsUsed_, "RightExtraItemsUsed");
}

std::unique_ptr<TQuestion> TBindQuestion::CloneQuestion() const {
  // The callback copies the fields this class adds; a new field needs a line here as well as in
  // SaveData and ReadData.
  return CloneDirectly(*this, [this](TBindQuestion& copy) {
    copy.left_->Assign(*left_);
    copy.right_->Assign(*right_);
    copy.leftItemsUsed_ = leftItemsUsed_;
    copy.rightExtraItemsUsed_ = rightExtraItemsUsed_;
  });
}

void TBindQuestion::ReadData(TBagReader& reader) {
  TPaperQuestion::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  reader.ReadObject(*left_);
  reader.ReadObject(*right_);
  // Loading through the setters applies their range checks to stored counts too, so a negative
  // count in the data throws.
  SetLeftItemsUsed(reader.ReadInteger());
  SetRightExtraItemsUsed(reader.ReadInteger());
}

int TBindQuestion::ReplaceText(std::string_view find, std::string_view replace) {
  int count = TPaperQuestion::ReplaceText(find, replace);
  count += left_->ReplaceText(find, replace);
  count += right_->ReplaceText(find, replace);
  return count;
}

bool TBindQuestion::IsStateCompatible(const TQuestionState& state) const {
  const auto* bind = dynamic_cast<const TBindQuestionState*>(&state);
  // With three right items, {2, -1, 0} fits a question of three base items, while {2, 2, 0} uses
  // item 2 twice and is refused.
  return bind != nullptr && bind->Answer().size() == BindState().Answer().size() &&
         IsPartialInjection(bind->Answer(), right_->Count());
}

float TBindQuestion::Evaluate(const TQuestionState& state) const {
  // Must come first: the static_cast below relies on the state being of this kind.
  CheckStateCompatible(state);
  const std::vector<int32_t>& correct = BindState().Answer();
  const std::vector<int32_t>& given = static_cast<const TBindQuestionState&>(state).Answer();
  if (dynamic_cast<const TevmDichotomic*>(EvaluationModel()) != nullptr)
    return TtvQuestionHelper::EvaluateMappingDichotomic(correct, given);
  if (dynamic_cast<const TevmLax*>(EvaluationModel()) != nullptr)
    return TtvQuestionHelper::EvaluateMappingLax(correct, given);
  // Also reached when no model is set, since dynamic_cast of a null pointer yields null.
  TV_PROGRAMMING_ERROR("BindQuestion.Evaluate: Unsupported evaluation model.");
}

void TBindQuestion::StripForStudent() {
  TModifyGuard bracket(*this);
  TPaperQuestion::StripForStudent();
  // The length is kept because IsStateCompatible compares it with the student's state; an empty
  // answer would make filled-in states incompatible.
  BindState().SetAnswer(std::vector<int32_t>(BindState().Answer().size(), -1));
  SetLeftItemsUsed(0);
  SetRightExtraItemsUsed(0);
}

void TBindQuestion::InitializeNew() {
  TPaperQuestion::InitializeNew();
  Formulation().SetPlainText(Ansi("Установить соответствие."));
}

void TBindQuestion::StripAuthorData() {
  TModifyGuard bracket(*this);
  TPaperQuestion::StripAuthorData();
  left_->StripAuthorData();
  right_->StripAuthorData();
}

TBindQuestionItemMarker::TBindQuestionItemMarker(std::string_view text, int32_t side,
                                                 int32_t itemIndex)
    : side_(side), itemIndex_(itemIndex) {
  TV_ASSERT(side == kLeftSide || side == kRightSide);
  TV_ASSERT(itemIndex >= 0);
  SetText(text);
}

void tavoBase_Bind_Register() {
  static std::once_flag once;
  // If a registration throws, call_once leaves the flag unset and the next call tries again.
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    tavoBase_Content_Register();
    ClassRegistry().RegisterClasses({ClassRefOf<TBindQuestion>(), ClassRefOf<TBindQuestionState>(),
                                     ClassRefOf<TtvaltSpawnBindQuestion>()});
  });
}
