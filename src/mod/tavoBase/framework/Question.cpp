// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/Question.h"

#include <charconv>

#include "mod/tavoBase/framework/tvSection.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

// Implements what all question kinds share: points, state, modifiers, evaluation model, tag,
// disabled flag and labels. A TQuestionClass descriptor creates the state and looks up the default
// model in the class registry, and the constructor assembles the question from these. The question
// listens to its state, modifiers and model, and ObjectChanged reports their changes as its own.
// Storage writes one current format but reads older ones too, and MakeSessionCopy clones the
// question before applying alterations to the clone.
EIncompatibleQuestionState::EIncompatibleQuestionState()
    : ETavoError("Incompatible question state.") {}

const TClassRef& TQuestionClass::StateClass() const {
  return ClassRefOf<TQuestionState>();
}

void TQuestionClass::ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>&, TtvAlterantList&) const {}

AnsiString TQuestionClass::RegistryName() const {
  return ::RegistryName(ClassRef());
}

const AnsiString& TQuestionClass::CategoryValue(std::string_view property) const {
  return ClassRegistry()
      .GetDescriptor(ClassRef())
      .GetCategory("catQuestion")
      .GetProperty(property)
      .Value();
}

std::unique_ptr<TEvaluationModel> TQuestionClass::DefaultEvaluationModel() const {
  return CreateRegisteredObject<TEvaluationModel>(CategoryValue("DefaultEvaluationModelClass"));
}

// The allowed models are one comma-separated registry value. Names are compared, not classes, so a
// model derived from a listed one has to be listed itself.
bool TQuestionClass::IsEvaluationModelAllowed(std::string_view registryName) const {
  AnsiStringList allowed;
  SplitByChar(CategoryValue("EvaluationModelClasses"), ',', allowed);
  for (const AnsiString& name : allowed)
    if (SameName(name, registryName))
      return true;
  return false;
}

AnsiString TQuestionClass::EditorClassName() const {
  return CategoryValue("EditorClass");
}

AnsiString TQuestionClass::ViewerClassName() const {
  return CategoryValue("ViewerClass");
}

std::unique_ptr<TQuestionState> TQuestionClass::CreateState() const {
  std::unique_ptr<TSolidInterfacedObject> object = StateClass().Create();
  auto* state = dynamic_cast<TQuestionState*>(object.get());
  TV_ASSERT(state != nullptr);
  // Ownership is given up only after the cast has been checked; until then the first pointer still
  // destroys the object if something throws.
  object.release();
  return std::unique_ptr<TQuestionState>(state);
}

const TQuestionClass& QuestionClassOf(const TClassRef& kind) {
  CheckClass(&kind, ClassRefOf<TQuestion>());
  // The descriptor is a static object of the kind; a throw-away instance is
  // the one way to reach it from the class reference alone.
  std::unique_ptr<TSolidInterfacedObject> object = kind.Create();
  auto* question = dynamic_cast<TQuestion*>(object.get());
  TV_ASSERT(question != nullptr);
  return question->QuestionClass();
}

TQuestion::TQuestion(const TQuestionClass& questionClass)
    : class_(&questionClass), state_(questionClass.CreateState()),
      modifiers_(std::make_unique<TtvModifierList>()),
      evaluationModel_(questionClass.DefaultEvaluationModel()) {
  // These subscriptions make a change in a part count as a change of the question.
  // SetEvaluationModel moves the last one whenever the model is replaced.
  state_->AddListener(this);
  modifiers_->AddListener(this);
  if (evaluationModel_)
    evaluationModel_->AddListener(this);
}

TQuestion::~TQuestion() = default;

// Null when the question is in no section; a section without a parent is its own root.
TtvSection* TQuestion::RootSection() const {
  TtvSection* root = section_;
  while (root != nullptr && root->Parent() != nullptr)
    root = root->Parent();
  return root;
}

void TQuestion::CheckPoints(int32_t points) {
  if (points < 1 || points > MaxWeight())
    throw ETavoError(Format(Ansi("Вес вопроса должен быть в пределах от 1 до %d."), {MaxWeight()}));
}

void TQuestion::SetPoints(int32_t points) {
  CheckPoints(points);
  if (points == points_)
    return;
  points_ = points;
  Changed();
}

// Takes a decimal number with one optional leading plus, so "5" and "+5" both give 5. The plus is
// removed by hand because from_chars does not accept it. Text such as "5a" stops the parse before
// the end and is refused, as is empty text.
int32_t TQuestion::WeightFromText(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+')
    digits.remove_prefix(1);
  int64_t value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  const bool signAfterPlus = digits.size() != text.size() && !digits.empty() && digits[0] == '-';
  // Zero is below the lowest weight, so CheckPoints(0) throws the usual range message for every
  // kind of bad text, and the return below is reached only with a value from 1 to MaxWeight.
  if (digits.empty() || signAfterPlus || ec != std::errc() || ptr != end || value < 1 ||
      value > MaxWeight())
    CheckPoints(0);
  return static_cast<int32_t>(value);
}

void TQuestion::SetEvaluationModel(std::unique_ptr<TEvaluationModel> model) {
  if (model.get() == evaluationModel_.get()) {
    // Without the release the parameter would destroy the model on return while the member still
    // points to it. Two null pointers also end here, with no change reported.
    model.release(); // the same object, already ours
    return;
  }
  // The assignment below destroys the former model, so the question must unsubscribe first.
  if (evaluationModel_)
    evaluationModel_->RemoveListener(this);
  evaluationModel_ = std::move(model);
  if (evaluationModel_)
    evaluationModel_->AddListener(this);
  Changed();
}

void TQuestion::SetTag(int64_t tag) {
  if (tag == tag_)
    return;
  tag_ = tag;
  Changed();
}

void TQuestion::SetDisabled(bool disabled) {
  if (disabled == disabled_)
    return;
  disabled_ = disabled;
  Changed();
}

const AnsiString& TQuestion::Label(int index) const {
  if (index < 0 || index >= LabelCount())
    throw ETavoError(Format("Bad question label index %d (count=%d).", {index, LabelCount()}));
  return labels_[index];
}

int TQuestion::IndexOfLabel(std::string_view label) const {
  // Both sides are upper-cased, so case does not matter; the first match wins.
  const AnsiString wanted = AnsiUpperCase(label);
  for (int i = 0; i < LabelCount(); ++i)
    if (AnsiUpperCase(labels_[i]) == wanted)
      return i;
  return -1;
}

void TQuestion::AddLabel(std::string_view label) {
  CheckLabel(label);
  labels_.emplace_back(label);
  Changed();
}

void TQuestion::DeleteLabel(int index) {
  // Called for its range check alone: a bad index throws before anything is erased.
  Label(index);
  labels_.erase(labels_.begin() + index);
  Changed();
}

void TQuestion::RemoveLabel(std::string_view label) {
  const int index = IndexOfLabel(label);
  if (index >= 0)
    DeleteLabel(index);
}

void TQuestion::ClearLabels() {
  labels_.clear();
  Changed();
}

void TQuestion::SetLabels(const AnsiStringList& labels) {
  // Every label is checked before the list is replaced, so one bad label leaves the old list as it
  // was.
  for (const AnsiString& label : labels)
    CheckLabel(label);
  if (labels == labels_)
    return;
  labels_ = labels;
  Changed();
}

void TQuestion::SaveData(TBagWriter& writer) {
  writer.WriteVersion(7);
  writer.WriteInteger(points_, "Points");
  writer.WriteObject(*state_, "State");
  writer.WriteObject(*modifiers_, "Modifiers");
  // The flag tells ReadData whether a model object follows.
  writer.WriteBoolean(evaluationModel_ != nullptr, "evmPresent");
  if (evaluationModel_)
    writer.WriteObject(*evaluationModel_, "EvaluationModel");
  writer.WriteInt64(tag_, "Tag");
  writer.WriteBoolean(disabled_, "Disabled");
  writer.WriteStrings(labels_, "Labels");
}

void TQuestion::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  ReadData(reader);
  Changed();
}

void TQuestion::ReadData(TBagReader& reader) {
  // Fields joined the format step by step: modifiers at version 2, the model at 3, the tag at 4,
  // the disabled flag at 5 and labels at 7. A version 4 block thus yields points, a skipped
  // object, state, modifiers, model and tag, while disabled becomes false and the labels are
  // emptied. Fields that a block lacks must be reset, as the question being loaded may already
  // hold values.
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 8);
  // Checked in a local first, so that a weight out of range fails without changing points_.
  const int32_t points = reader.ReadInteger();
  CheckPoints(points);
  points_ = points;
  if (version <= 5)
    reader.SkipObject(); // an object older formats kept before the state
  reader.ReadObject(*state_);
  if (version < 2)
    modifiers_->Clear();
  else
    reader.ReadObject(*modifiers_);
  if (version < 3) {
    SetEvaluationModel(DefaultEvaluationModel());
  } else if (reader.ReadBoolean()) {
    // The stored model may be of another class than the present one, so it is created anew from
    // the block, whereas the state is read in place.
    SetEvaluationModel(ReadRegisteredObject<TEvaluationModel>(reader));
  } else {
    SetEvaluationModel(nullptr);
  }
  tag_ = version < 4 ? 0 : reader.ReadInt64();
  disabled_ = version < 5 ? false : reader.ReadBoolean();
  if (version < 7)
    labels_.clear();
  else
    reader.ReadStrings(labels_);
}

AnsiString TQuestion::GetText() const {
  return AnsiString();
}

int TQuestion::ReplaceText(std::string_view, std::string_view) {
  return 0;
}

float TQuestion::Evaluate(const TQuestionState&) const {
  return 0;
}

void TQuestion::StripForStudent() {
  TModifyGuard bracket(*this);
  modifiers_->Clear();
  SetEvaluationModel(nullptr);
  SetTag(0);
  SetDisabled(false);
  ClearLabels();
  // Virtual, so a derived kind strips its own parts as well; a paper question passes this on to
  // its formulation. Points and state are not reset by this method.
  StripAuthorData();
  Changed();
}

void TQuestion::InitializeNew() {}

void TQuestion::StripAuthorData() {
  modifiers_->StripAuthorData();
}

void TQuestion::CheckStateCompatible(const TQuestionState& state) const {
  if (!IsStateCompatible(state))
    throw EIncompatibleQuestionState();
}

int TQuestion::ReplaceTextChecked(std::string_view find, std::string_view replace) {
  // Groups the changes made by the kind's ReplaceText override in one bracket.
  TModifyGuard bracket(*this);
  return ReplaceText(find, replace);
}

// The order is fixed: the kind's intrinsic alterants, the question's own modifiers, then those of
// each section from the innermost to the root. For a question in section B inside section A that
// means its own, B's, then A's. Each step gets the owning pointer by reference and may put another
// question in its place, hence the check after each.
std::unique_ptr<TQuestion> TQuestion::MakeSessionCopy(TtvAlterantList& alterants) {
  std::unique_ptr<TQuestion> copy = CloneQuestion();
  class_->ApplyIntrinsicAlterants(copy, alterants);
  TV_ASSERT(copy != nullptr);
  modifiers_->ApplyAll(copy, alterants);
  TV_ASSERT(copy != nullptr);
  // The walk starts from this question's section because the stored form, through which questions
  // are cloned by default, carries none.
  for (TtvSection* section = section_; section != nullptr; section = section->Parent()) {
    section->Modifiers().ApplyAll(copy, alterants);
    TV_ASSERT(copy != nullptr);
  }
  return copy;
}

std::unique_ptr<TQuestion> TQuestion::CloneQuestion() const {
  return CloneObject(*this);
}

void TQuestion::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}
