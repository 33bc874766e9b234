// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/modifiers/tvAlterants.h"

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Records single changes to a session copy and replays them on a question. Those that concern a
// choice question reach it through this checked cast; the model and weight records work on the
// question directly. Setters signal Changed only when the value differs, and most loading goes
// through them. Saved data starts with the base class's part, then a version number and the
// fields, and ReadData has to take them in the same order.
TTestQuestion& ChoiceQuestion(std::unique_ptr<TQuestion>& question) {
  auto* choice = dynamic_cast<TTestQuestion*>(question.get());
  TV_ASSERT(choice != nullptr);
  return *choice;
}

} // namespace

// Both limits are allowed. The upper one comes from TQuestion, so the check and the number in the
// message agree.
void CheckQuestionWeight(int32_t weight) {
  if (weight < 1 || weight > TQuestion::MaxWeight())
    throw ETavoError(
        Format(Ansi("Вес вопроса должен быть в пределах от 1 до %d."), {TQuestion::MaxWeight()}));
}

// --- TtvaltSingleChoice

void TtvaltSingleChoice::SetSingleChoice(bool singleChoice) {
  if (singleChoice == singleChoice_)
    return;
  singleChoice_ = singleChoice;
  Changed();
}

void TtvaltSingleChoice::Apply(std::unique_ptr<TQuestion>& question) {
  ChoiceQuestion(question).SetSingleChoice(singleChoice_);
}

void TtvaltSingleChoice::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteBoolean(singleChoice_, "SingleChoice");
}

void TtvaltSingleChoice::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  SetSingleChoice(reader.ReadBoolean());
}

// --- TtvaltNoCorrectAnswer

void TtvaltNoCorrectAnswer::Apply(std::unique_ptr<TQuestion>& question) {
  ChoiceQuestion(question).AddNoCorrectAnswerChoice();
}

void TtvaltNoCorrectAnswer::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  // There are no fields to store, but the version still takes its place in the data and ReadData
  // must consume it.
  writer.WriteVersion(1);
}

void TtvaltNoCorrectAnswer::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
}

// --- TtvaltSetTestAnswerContent

TtvaltSetTestAnswerContent::TtvaltSetTestAnswerContent() : content_(std::make_unique<TPaper>()) {}

void TtvaltSetTestAnswerContent::SetAnswerIndex(int32_t index) {
  if (index == answerIndex_)
    return;
  answerIndex_ = index;
  Changed();
}

void TtvaltSetTestAnswerContent::SetContent(const TPaper& content) {
  // Compares by content, so assigning an equal paper causes no change signal.
  if (content_->Equals(content))
    return;
  content_->Assign(content);
  Changed();
}

void TtvaltSetTestAnswerContent::Apply(std::unique_ptr<TQuestion>& question) {
  TTestQuestion& choice = ChoiceQuestion(question);
  // The index starts at -1, so it has to be set or loaded before the record can be applied.
  TV_ASSERT(answerIndex_ >= 0 && answerIndex_ < choice.AnswerCount());
  // The option receives the content by assignment, so the record keeps its own paper and can be
  // applied to another clone.
  choice.GetAnswer(answerIndex_).Content().Assign(*content_);
}

void TtvaltSetTestAnswerContent::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(answerIndex_, "AnswerIndex");
  writer.WriteObject(*content_, "Content");
}

void TtvaltSetTestAnswerContent::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // Set directly, without the setter: LoadData signals Changed once after the whole read.
  answerIndex_ = reader.ReadInteger();
  reader.ReadObject(*content_);
}

// --- TtvaltShuffle

std::unique_ptr<TtvaltShuffle> TtvaltShuffle::Draw(const TTestQuestion& question,
                                                   const TRandomFunction& random) {
  // The length comes from the question as it is now. The record should therefore be drawn at the
  // same point in the chain of changes at which it will be applied; an earlier change to the
  // number of shufflable options would make the length wrong.
  return std::make_unique<TtvaltShuffle>(
      RandomPermutation(question.ShufflableAnswerCount(), random));
}

void TtvaltShuffle::SetPermutation(std::vector<int32_t> permutation) {
  if (permutation == permutation_)
    return;
  permutation_ = std::move(permutation);
  Changed();
}

void TtvaltShuffle::Apply(std::unique_ptr<TQuestion>& question) {
  ChoiceQuestion(question).ApplyShufflePermutation(permutation_);
}

void TtvaltShuffle::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  const int32_t count = static_cast<int32_t>(permutation_.size());
  // The count comes first and the elements follow in order, the layout that ReadIntegerArray has
  // to find on loading.
  writer.WriteInteger(count, "Length(p)");
  for (int32_t i = 0; i < count; ++i)
    writer.WriteInteger(permutation_[i], Format("p[%d]", {i}));
}

void TtvaltShuffle::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  SetPermutation(ReadIntegerArray(reader));
}

// --- TtvaltSetEvaluationModel

TtvaltSetEvaluationModel::TtvaltSetEvaluationModel(std::unique_ptr<TEvaluationModel> model) {
  SetEvaluationModel(std::move(model));
}

// The model is still alive in this body, as members are destroyed after it, so the listener can be
// taken off first.
TtvaltSetEvaluationModel::~TtvaltSetEvaluationModel() {
  if (model_)
    model_->RemoveListener(this);
}

void TtvaltSetEvaluationModel::SetEvaluationModel(std::unique_ptr<TEvaluationModel> model) {
  if (model.get() == model_.get()) {
    // Without the release, the parameter would delete the model that model_ still owns. Two null
    // pointers also end here, with no signal.
    model.release(); // the same object, already ours
    return;
  }
  // The old model is destroyed by the assignment below, so it must be detached before that.
  if (model_)
    model_->RemoveListener(this);
  model_ = std::move(model);
  if (model_)
    model_->AddListener(this);
  Changed();
}

void TtvaltSetEvaluationModel::Apply(std::unique_ptr<TQuestion>& question) {
  TV_ASSERT(model_ != nullptr);
  TV_ASSERT(question->IsEvaluationModelAllowed(ObjectRegistryName(*model_)));
  // The question gets a clone, so the record keeps the model it listens to and later edits of
  // either do not reach the other.
  question->SetEvaluationModel(model_->Clone());
}

void TtvaltSetEvaluationModel::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  // The flag lets a record without a model be stored; ReadData reads it to decide whether an
  // object follows.
  writer.WriteBoolean(model_ != nullptr, "evmPresent");
  if (model_)
    writer.WriteObject(*model_, "EvaluationModel");
}

void TtvaltSetEvaluationModel::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  if (!reader.ReadBoolean()) {
    SetEvaluationModel(nullptr);
    return;
  }
  // The setter takes ownership of the new model and starts listening to it.
  SetEvaluationModel(ReadRegisteredObject<TEvaluationModel>(reader));
}

// Passes a change inside the owned model on as a change of this record.
void TtvaltSetEvaluationModel::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}

// --- TtvaltSetWeight

TtvaltSetWeight::TtvaltSetWeight(int32_t newWeight) {
  SetNewWeight(newWeight);
}

void TtvaltSetWeight::SetNewWeight(int32_t newWeight) {
  // Runs before the comparison and before anything is stored. The constructor and ReadData also
  // come through here, so a weight out of range in stored data fails to load.
  CheckQuestionWeight(newWeight);
  if (newWeight == newWeight_)
    return;
  newWeight_ = newWeight;
  Changed();
}

void TtvaltSetWeight::Apply(std::unique_ptr<TQuestion>& question) {
  question->SetPoints(newWeight_);
}

void TtvaltSetWeight::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(newWeight_, "NewWeight");
}

void TtvaltSetWeight::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  SetNewWeight(reader.ReadInteger());
}
