// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/ArrangeQuestion.h"

#include <mutex>
#include <typeinfo>

#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/framework/tvQuestionHelper.h"
#include "mod/tavoBase/kinds/tvaltSpawnArrangeQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/crypt/SecureRandom.h"

// Implements a question in which items are assigned to categories, together with its category
// type. A category owns a title and a content package and listens to both; the question listens to
// its categories and to one further package, so an edit at the bottom climbs to the question as a
// change. The answer state holds one category index per position, with -1 for no category, and
// evaluation compares a given state with the question's own. Saving and reading must keep the same
// field order, and the registration at the end has to run before stored categories can be read by
// class.
TArrangeCategory::TArrangeCategory()
    : title_(std::make_unique<TContentItem>()), data_(std::make_unique<TContentPackage>()) {
  title_->AddListener(this);
  data_->AddListener(this);
}

// The body runs before the members are destroyed, so both parts still exist when the listener is
// taken off.
TArrangeCategory::~TArrangeCategory() {
  title_->RemoveListener(this);
  data_->RemoveListener(this);
}

// The bracket joins the changes of both parts, so listeners are told when it closes rather than
// once per part.
void TArrangeCategory::StripAuthorData() {
  TModifyGuard bracket(*this);
  title_->StripAuthorData();
  data_->StripAuthorData();
}

int TArrangeCategory::ReplaceText(std::string_view find, std::string_view replace) {
  TModifyGuard bracket(*this);
  const int count = title_->ReplaceText(find, replace);
  return count + data_->ReplaceText(find, replace);
}

std::unique_ptr<TArrangeCategory> TArrangeCategory::Clone() const {
  // A derived category goes through CloneObject, because the direct path below would build a plain
  // TArrangeCategory and lose the derived part.
  if (typeid(*this) != typeid(TArrangeCategory))
    return CloneObject(*this);
  auto copy = std::make_unique<TArrangeCategory>();
  // The guard refers to the object, not to the pointer, so it still closes on a live category
  // after the pointer has gone into the return value.
  TModifyGuard bracket(*copy);
  copy->title_->Assign(*title_);
  copy->data_->Assign(*data_);
  return copy;
}

void TArrangeCategory::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteObject(*title_, "Title");
  writer.WriteObject(*data_, "Data");
}

void TArrangeCategory::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  // Version 2 or higher fails here, before either part is touched.
  CheckFormat(reader.ReadVersion() < 2);
  reader.ReadObject(*title_);
  reader.ReadObject(*data_);
}

void TArrangeCategory::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}

void TArrangeQuestionClass::ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                                                    TtvAlterantList& alterants) const {
  auto* arrange = dynamic_cast<TArrangeQuestion*>(question.get());
  TV_ASSERT(arrange != nullptr);
  // Draw sees the question as it is before the change. The list takes the alterant over first,
  // then Apply gets the owning pointer by reference and may replace the question, so `arrange`
  // must not be used afterwards.
  alterants.Add(TtvaltSpawnArrangeQuestion::Draw(*arrange, RandomInt))->Apply(question);
}

const TQuestionClass& TArrangeQuestion::Class() {
  static const TArrangeQuestionClass instance;
  return instance;
}

TArrangeQuestion::TArrangeQuestion()
    : TPaperQuestion(Class()), right_(std::make_unique<TContentPackage>()) {
  right_->AddListener(this);
}

TArrangeQuestion::~TArrangeQuestion() {
  for (auto& category : categories_)
    category->RemoveListener(this);
  right_->RemoveListener(this);
}

// Valid indexes run from 0 to count - 1: with 3 categories, 3 fails, and with none every index
// does.
void TArrangeQuestion::CheckCategoryIndex(int index) const {
  if (index < 0 || index >= CategoryCount())
    throw ETavoError(Format("Bad category index %d (count = %d).", {index, CategoryCount()}));
}

TArrangeCategory* TArrangeQuestion::Categories(int index) const {
  CheckCategoryIndex(index);
  return categories_[static_cast<size_t>(index)].get();
}

TArrangeCategory* TArrangeQuestion::AddCategory(std::unique_ptr<TArrangeCategory> category) {
  TV_ASSERT(category != nullptr);
  // Taken before the move, which leaves `category` null. The pointer stays valid as the vector
  // grows, since only the owning pointers are relocated.
  TArrangeCategory* result = category.get();
  categories_.push_back(std::move(category));
  result->AddListener(this);
  Changed();
  return result;
}

void TArrangeQuestion::DeleteCategory(int index) {
  CheckCategoryIndex(index);
  // Must precede the erase, which destroys the category.
  categories_[static_cast<size_t>(index)]->RemoveListener(this);
  categories_.erase(categories_.begin() + index);
  Changed();
}

// Both indexes are checked before they are compared, so an equal but invalid pair still fails.
// Only the owning pointers swap; listeners and outside pointers to the categories stay valid.
void TArrangeQuestion::ExchangeCategories(int index1, int index2) {
  CheckCategoryIndex(index1);
  CheckCategoryIndex(index2);
  if (index1 == index2)
    return;
  std::swap(categories_[static_cast<size_t>(index1)], categories_[static_cast<size_t>(index2)]);
  Changed();
}

void TArrangeQuestion::ClearCategories() {
  if (categories_.empty())
    return;
  for (auto& category : categories_)
    category->RemoveListener(this);
  categories_.clear();
  Changed();
}

int TArrangeQuestion::TotalItemCount() const {
  int count = 0;
  for (const auto& category : categories_)
    count += category->Data().Count();
  return count;
}

// Zero is accepted, and setting the current value signals no change. The count is not compared
// with TotalItemCount here.
void TArrangeQuestion::SetItemsUsed(int32_t count) {
  if (count < 0)
    throw ETavoError(Format("ArrangeQuestion.SetItemsUsed: Invalid argument: %d.", {count}));
  if (count == itemsUsed_)
    return;
  itemsUsed_ = count;
  Changed();
}

void TArrangeQuestion::SetMinItemsPerCategoryUsed(int32_t count) {
  if (count < 0)
    throw ETavoError(
        Format("ArrangeQuestion.SetMinItemsPerCategoryUsed: Invalid argument: %d.", {count}));
  if (count == minItemsPerCategoryUsed_)
    return;
  minItemsPerCategoryUsed_ = count;
  Changed();
}

// ReadData reads in exactly this order, so a new field needs a higher version and a matching
// branch there.
void TArrangeQuestion::SaveData(TBagWriter& writer) {
  TPaperQuestion::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(CategoryCount(), "CategoryCount");
  for (int i = 0; i < CategoryCount(); ++i)
    writer.WriteObject(*categories_[static_cast<size_t>(i)], Format("Categories[%d]", {i}));
  writer.WriteObject(*right_, "Right");
  writer.WriteInteger(itemsUsed_, "ItemsUsed");
  writer.WriteInteger(minItemsPerCategoryUsed_, "MinItemsPerCategoryUsed");
}

std::unique_ptr<TQuestion> TArrangeQuestion::CloneQuestion() const {
  return CloneDirectly(*this, [this](TArrangeQuestion& copy) {
    // Going through AddCategory makes the copy listen to its own clones; `right_` is assigned into
    // rather than replaced, which keeps the listener set by the constructor.
    for (const auto& category : categories_)
      copy.AddCategory(category->Clone());
    copy.right_->Assign(*right_);
    copy.itemsUsed_ = itemsUsed_;
    copy.minItemsPerCategoryUsed_ = minItemsPerCategoryUsed_;
  });
}

void TArrangeQuestion::ReadData(TBagReader& reader) {
  TPaperQuestion::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // Without this, reading into a question that already has categories would append to them.
  ClearCategories();
  const int32_t count = reader.ReadInteger();
  // The count is not trusted for any allocation: categories are read one by
  // one until it is reached or the data runs out.
  for (int32_t i = 0; i < count; ++i) {
    AddCategory(ReadRegisteredObject<TArrangeCategory>(reader));
  }
  reader.ReadObject(*right_);
  // The setters also refuse negative counts coming from the data.
  SetItemsUsed(reader.ReadInteger());
  SetMinItemsPerCategoryUsed(reader.ReadInteger());
}

int TArrangeQuestion::ReplaceText(std::string_view find, std::string_view replace) {
  int count = TPaperQuestion::ReplaceText(find, replace);
  for (auto& category : categories_)
    count += category->ReplaceText(find, replace);
  return count + right_->ReplaceText(find, replace);
}

bool TArrangeQuestion::IsStateCompatible(const TQuestionState& state) const {
  const auto* arrange = dynamic_cast<const TArrangeQuestionState*>(&state);
  // The length must match the stored answer and each entry must lie between -1 and CategoryCount()
  // - 1. With 3 categories and a stored answer of 3 entries, {0, -1, 2} passes, while {0, 3, 2}
  // and {0, 1} fail.
  if (arrange == nullptr || arrange->Answer().size() != ArrangeState().Answer().size())
    return false;
  for (const int32_t category : arrange->Answer())
    if (category < -1 || category >= CategoryCount())
      return false;
  return true;
}

float TArrangeQuestion::Evaluate(const TQuestionState& state) const {
  // Comes first because the static_cast below relies on the state being a TArrangeQuestionState.
  CheckStateCompatible(state);
  const std::vector<int32_t>& correct = ArrangeState().Answer();
  const std::vector<int32_t>& given = static_cast<const TArrangeQuestionState&>(state).Answer();
  // The model's dynamic type picks the scoring; a null model matches neither cast and ends in the
  // programming error.
  if (dynamic_cast<const TevmDichotomic*>(EvaluationModel()) != nullptr)
    return TtvQuestionHelper::EvaluateMappingDichotomic(correct, given);
  if (dynamic_cast<const TevmLax*>(EvaluationModel()) != nullptr)
    return TtvQuestionHelper::EvaluateMappingLax(correct, given);
  TV_PROGRAMMING_ERROR("ArrangeQuestion.Evaluate: Unsupported evaluation model.");
}

void TArrangeQuestion::StripForStudent() {
  TModifyGuard bracket(*this);
  TPaperQuestion::StripForStudent();
  // Blanks the correct answer but keeps its length, which IsStateCompatible compares: {2, 0, 1}
  // becomes {-1, -1, -1}, and a student's three-entry state still fits.
  ArrangeState().SetAnswer(std::vector<int32_t>(ArrangeState().Answer().size(), -1));
  SetItemsUsed(0);
  SetMinItemsPerCategoryUsed(0);
}

void TArrangeQuestion::InitializeNew() {
  TPaperQuestion::InitializeNew();
  // Set after the base initialization, so that step cannot overwrite this text.
  Formulation().SetPlainText(Ansi("Провести классификацию."));
}

void TArrangeQuestion::StripAuthorData() {
  TModifyGuard bracket(*this);
  TPaperQuestion::StripAuthorData();
  for (auto& category : categories_)
    category->StripAuthorData();
  right_->StripAuthorData();
}

TArrangeQuestionItemMarker::TArrangeQuestionItemMarker(std::string_view text, int32_t categoryIndex,
                                                       int32_t itemIndex)
    : categoryIndex_(categoryIndex), itemIndex_(itemIndex) {
  // Only the lower bounds are checked; the marker has no question at hand to compare the indexes
  // with.
  TV_ASSERT(categoryIndex >= 0);
  TV_ASSERT(itemIndex >= kTitle);
  SetText(text);
}

void tavoBase_Arrange_Register() {
  static std::once_flag once;
  // Later calls do nothing, but if the registration throws, the next call tries again.
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    tavoBase_Content_Register();
    ClassRegistry().RegisterClasses({ClassRefOf<TArrangeQuestion>(),
                                     ClassRefOf<TArrangeQuestionState>(),
                                     ClassRefOf<TtvaltSpawnArrangeQuestion>()});
    // Found by name only, the category carries no class-info of its own.
    static const TResourceModule module = [] {
      TResourceModule m;
      m.Add("classinfo", "ArrangeCategory", "");
      return m;
    }();
    // ReadData creates categories through ReadRegisteredObject, so this class must be registered
    // as well as the question.
    ClassRegistry().RegisterClass(ClassRefOf<TArrangeCategory>(), module);
  });
}
