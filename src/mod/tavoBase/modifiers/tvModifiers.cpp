// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/modifiers/tvModifiers.h"

#include <mutex>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvAlterants.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassDescriptor.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/crypt/SecureRandom.h"

namespace {

// The copy as a choice question, or nullptr for any other kind.
TTestQuestion* AsChoice(const std::unique_ptr<TQuestion>& question) {
  // The cast also accepts classes derived from TTestQuestion, and an empty pointer yields nullptr
  // as well. The result is a borrowed view that the question still owns.
  return dynamic_cast<TTestQuestion*>(question.get());
}

// Shared last step of the modifiers here. The alterant goes into the list first, which takes
// ownership, and is then applied through the pointer Add returns. Apply receives the owning
// pointer itself and so is able to replace the question; callers should not use a pointer from
// AsChoice after this call.
void Record(std::unique_ptr<TtvAlterant> alterant, std::unique_ptr<TQuestion>& question,
            TtvAlterantList& alterants) {
  alterants.Add(std::move(alterant))->Apply(question);
}

} // namespace

// --- TtvmodNoSingleChoiceHint

void TtvmodNoSingleChoiceHint::Apply(std::unique_ptr<TQuestion>& question,
                                     TtvAlterantList& alterants) {
  const TTestQuestion* choice = AsChoice(question);
  // A question whose hint is already off gets no alterant, so the list holds no entry without
  // effect.
  if (choice != nullptr && choice->SingleChoice())
    Record(std::make_unique<TtvaltSingleChoice>(false), question, alterants);
}

void TtvmodNoSingleChoiceHint::SaveData(TBagWriter& writer) {
  TtvModifier::SaveData(writer);
  // The version follows the base class's part. ReadData must consume both in the same order, and
  // the other modifiers here keep to this layout too.
  writer.WriteVersion(1);
}

void TtvmodNoSingleChoiceHint::ReadData(TBagReader& reader) {
  TtvModifier::ReadData(reader);
  // SaveData writes 1; a stored version of 2 or more is refused.
  CheckFormat(reader.ReadVersion() < 2);
}

// --- TtvmodNoCorrectAnswer

void TtvmodNoCorrectAnswer::Apply(std::unique_ptr<TQuestion>& question,
                                  TtvAlterantList& alterants) {
  const TTestQuestion* choice = AsChoice(question);
  // A negative index means that no such option exists yet. Without this test, two of these
  // modifiers in one session would each record an addition.
  if (choice != nullptr && choice->NegativeAnswerIndex() < 0)
    Record(std::make_unique<TtvaltNoCorrectAnswer>(), question, alterants);
}

void TtvmodNoCorrectAnswer::SaveData(TBagWriter& writer) {
  TtvModifier::SaveData(writer);
  writer.WriteVersion(1);
}

void TtvmodNoCorrectAnswer::ReadData(TBagReader& reader) {
  TtvModifier::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
}

// --- TtvmodSetNoCorrectAnswerContent

TtvmodSetNoCorrectAnswerContent::TtvmodSetNoCorrectAnswerContent()
    : content_(std::make_unique<TPaper>()) {
  content_->SetPlainText(Ansi("Среди предложенных вариантов нет верного."));
}

void TtvmodSetNoCorrectAnswerContent::SetContent(const TPaper& content) {
  // Returning before Assign keeps an equal text from being announced as a change.
  if (content_->Equals(content))
    return;
  content_->Assign(content);
  Changed();
}

void TtvmodSetNoCorrectAnswerContent::Apply(std::unique_ptr<TQuestion>& question,
                                            TtvAlterantList& alterants) {
  const TTestQuestion* choice = AsChoice(question);
  if (choice == nullptr)
    return;
  const int index = choice->NegativeAnswerIndex();
  // There must already be an option to rewrite. A TtvmodNoCorrectAnswer that runs later in the
  // order adds its option too late for this modifier, so the order of the two matters. An option
  // that already has this content is left alone.
  if (index < 0 || choice->GetAnswer(index).Content().Equals(*content_))
    return;
  auto alterant = std::make_unique<TtvaltSetTestAnswerContent>();
  alterant->SetAnswerIndex(index);
  alterant->SetContent(*content_);
  Record(std::move(alterant), question, alterants);
}

void TtvmodSetNoCorrectAnswerContent::StripAuthorData() {
  // The modifier does not listen to its paper, so it has to notice the change itself: the paper's
  // version number is compared before and after stripping, and Changed is called when they differ.
  const uint64_t before = content_->Version();
  content_->StripAuthorData();
  if (content_->Version() != before)
    Changed();
}

void TtvmodSetNoCorrectAnswerContent::SaveData(TBagWriter& writer) {
  TtvModifier::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteObject(*content_, "Content");
}

void TtvmodSetNoCorrectAnswerContent::ReadData(TBagReader& reader) {
  TtvModifier::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // Reads into the existing paper, replacing the standard text set by the constructor.
  reader.ReadObject(*content_);
}

// --- TtvmodShuffle

void TtvmodShuffle::Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) {
  const TTestQuestion* choice = AsChoice(question);
  // With no or one movable option there is just one possible order, so nothing is recorded.
  // Otherwise the random order is drawn here, while the alterant is made, from the question as
  // earlier modifiers left it.
  if (choice != nullptr && choice->ShufflableAnswerCount() > 1)
    Record(TtvaltShuffle::Draw(*choice, RandomInt), question, alterants);
}

void TtvmodShuffle::SaveData(TBagWriter& writer) {
  TtvModifier::SaveData(writer);
  writer.WriteVersion(1);
}

void TtvmodShuffle::ReadData(TBagReader& reader) {
  TtvModifier::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
}

// --- TtvmodSetEvaluationModel

TtvmodSetEvaluationModel::TtvmodSetEvaluationModel() : model_(std::make_unique<TevmLax>()) {
  // Model() hands out a modifiable object, so edits made through it reach this modifier by way of
  // ObjectChanged.
  model_->AddListener(this);
}

TtvmodSetEvaluationModel::~TtvmodSetEvaluationModel() {
  // The model is still alive here, as members are destroyed after this body. Unregistering first
  // keeps it from reporting to a modifier that is being destroyed.
  model_->RemoveListener(this);
}

void TtvmodSetEvaluationModel::SetModel(std::unique_ptr<TEvaluationModel> model) {
  TV_ASSERT(model != nullptr);
  if (model.get() == model_.get()) {
    // Both pointers own one object at this point. Without the release, the parameter would delete
    // the model on return and leave model_ dangling.
    model.release(); // the same object, already ours
    return;
  }
  // Must come before the assignment, which destroys the old model.
  model_->RemoveListener(this);
  model_ = std::move(model);
  model_->AddListener(this);
  Changed();
}

void TtvmodSetEvaluationModel::SetQuestionClassNames(const AnsiStringList& names) {
  if (names == questionClassNames_)
    return;
  questionClassNames_ = names;
  Changed();
}

void TtvmodSetEvaluationModel::Apply(std::unique_ptr<TQuestion>& question,
                                     TtvAlterantList& alterants) {
  if (!questionClassNames_.empty()) {
    const AnsiString kind = ObjectRegistryName(*question);
    bool listed = false;
    // Once a name has matched, the short-circuit skips the remaining comparisons, though the loop
    // still runs to the end.
    for (const AnsiString& name : questionClassNames_)
      listed = listed || SameName(name, kind);
    if (!listed)
      return;
  }
  // The question is asked by the model's registry name, so a kind that does not accept the model
  // is passed over without an error.
  if (!question->IsEvaluationModelAllowed(ObjectRegistryName(*model_)))
    return;
  const TEvaluationModel* current = question->EvaluationModel();
  // A question without any model has nothing to compare and goes on to receive one.
  if (current != nullptr && ObjectsEqual(*current, *model_))
    return;
  // The alterant gets its own clone, so later edits of the modifier's model do not reach an
  // alterant already recorded.
  Record(std::make_unique<TtvaltSetEvaluationModel>(model_->Clone()), question, alterants);
}

void TtvmodSetEvaluationModel::SaveData(TBagWriter& writer) {
  TtvModifier::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteObject(*model_, "Model");
  writer.WriteStrings(questionClassNames_, "QuestionClassNames");
}

void TtvmodSetEvaluationModel::ReadData(TBagReader& reader) {
  TtvModifier::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // The stored model may be of any registered evaluation model class. Going through SetModel moves
  // the listener from the default model to the loaded one.
  SetModel(ReadRegisteredObject<TEvaluationModel>(reader));
  AnsiStringList names;
  reader.ReadStrings(names);
  SetQuestionClassNames(names);
}

// Passes a change of the model on as a change of the modifier, which a list listening to the
// modifier then sees in turn.
void TtvmodSetEvaluationModel::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}

// --- TtvmodSetWeight

void TtvmodSetWeight::SetNewWeight(int32_t newWeight) {
  // The check comes first, so a refused value such as 0 or 1001 leaves the old weight in place.
  CheckQuestionWeight(newWeight);
  if (newWeight == newWeight_)
    return;
  newWeight_ = newWeight;
  Changed();
}

void TtvmodSetWeight::Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) {
  // Works on the question directly, without AsChoice, because a weight is not specific to choice
  // questions.
  if (question->Points() != newWeight_)
    Record(std::make_unique<TtvaltSetWeight>(newWeight_), question, alterants);
}

void TtvmodSetWeight::SaveData(TBagWriter& writer) {
  TtvModifier::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(newWeight_, "NewWeight");
}

void TtvmodSetWeight::ReadData(TBagReader& reader) {
  TtvModifier::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // Loading through the setter puts a stored weight through the same range check as one set by a
  // caller.
  SetNewWeight(reader.ReadInteger());
}

// --- registration

void tavoBase_Modifiers_Register() {
  static std::once_flag once;
  // Concurrent callers wait until the first has finished. If the registration throws, the flag
  // stays unset and a later call tries again.
  std::call_once(once, [] {
    tavoBase_Test_Register();
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TtvmodNoSingleChoiceHint>(), ClassRefOf<TtvmodNoCorrectAnswer>(),
         ClassRefOf<TtvmodSetNoCorrectAnswerContent>(), ClassRefOf<TtvmodShuffle>(),
         ClassRefOf<TtvmodSetEvaluationModel>(), ClassRefOf<TtvmodSetWeight>(),
         ClassRefOf<TtvaltNoCorrectAnswer>(), ClassRefOf<TtvaltSetTestAnswerContent>(),
         ClassRefOf<TtvaltShuffle>(), ClassRefOf<TtvaltSetEvaluationModel>(),
         ClassRefOf<TtvaltSetWeight>()});
  });
}
