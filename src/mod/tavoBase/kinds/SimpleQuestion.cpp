// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/SimpleQuestion.h"

#include <mutex>

#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Implements a question answered with free text, which is scored by matching it against a list of
// text patterns. The patterns in rightAnswer_ decide the score; the text in the question's own
// state is filled from them by TtvaltSpawnSimpleQuestion when a session is made, and Evaluate does
// not read it. Data stored before version 2 has no patterns, so ReadData builds one from the
// stored answer text.
TSimpleQuestion& SimpleQuestionOf(const std::unique_ptr<TQuestion>& question) {
  auto* simple = dynamic_cast<TSimpleQuestion*>(question.get());
  TV_ASSERT(simple != nullptr);
  return *simple;
}

// Shared by InitializeNew and the loading of old data, so both start from the same pattern
// defaults.
std::unique_ptr<TBasicTextPattern> NewBasicPattern() {
  auto pattern = std::make_unique<TBasicTextPattern>();
  pattern->SetDefaults();
  return pattern;
}

} // namespace

// --- TSimpleQuestionClass

void TSimpleQuestionClass::ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                                                   TtvAlterantList& alterants) const {
  // This step draws nothing at random, so unlike the other kinds it needs no generator.
  alterants.Add(std::make_unique<TtvaltSpawnSimpleQuestion>())->Apply(question);
}

// --- TSimpleQuestion

const TQuestionClass& TSimpleQuestion::Class() {
  static const TSimpleQuestionClass instance;
  return instance;
}

TSimpleQuestion::TSimpleQuestion()
    : TPaperQuestion(Class()), rightAnswer_(std::make_unique<TCompositeTextPattern>()) {
  rightAnswer_->AddListener(this);
}

TSimpleQuestion::~TSimpleQuestion() {
  // Detach while the pattern list still exists; it is destroyed after this body.
  rightAnswer_->RemoveListener(this);
}

void TSimpleQuestion::SaveData(TBagWriter& writer) {
  TPaperQuestion::SaveData(writer);
  writer.WriteVersion(2);
  writer.WriteObject(*rightAnswer_, "RightAnswer");
}

void TSimpleQuestion::ReadData(TBagReader& reader) {
  TPaperQuestion::ReadData(reader);
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  // From version 2 on the patterns are stored as an object of their own; versions 0 and 1 go on to
  // the conversion below.
  if (version >= 2) {
    reader.ReadObject(*rightAnswer_);
    return;
  }
  rightAnswer_->Clear();
  std::unique_ptr<TBasicTextPattern> pattern = NewBasicPattern();
  // The old answer text becomes the criterion of a single pattern. It comes from the question's
  // state, so the base data has to be read before this point.
  pattern->SetCriterionText(SimpleState().Answer());
  rightAnswer_->Add(std::move(pattern));
  // Whatever model an old question had is replaced by the lax one; a question without a model
  // stays without.
  if (EvaluationModel() != nullptr)
    SetEvaluationModel(std::make_unique<TevmLax>());
}

int TSimpleQuestion::ReplaceText(std::string_view find, std::string_view replace) {
  int count = TPaperQuestion::ReplaceText(find, replace);
  TReplaceResult answer = ReplaceAll(SimpleState().Answer(), find, replace, false);
  // The state is written only if something was replaced; the total also covers the base texts and
  // the patterns.
  if (answer.Count > 0) {
    SimpleState().SetAnswer(answer.Text);
    count += answer.Count;
  }
  return count + rightAnswer_->ReplaceText(find, replace);
}

bool TSimpleQuestion::IsStateCompatible(const TQuestionState& state) const {
  // Only the kind of state matters: the answer is free text, so there is no length or index to
  // check.
  return dynamic_cast<const TSimpleQuestionState*>(&state) != nullptr;
}

float TSimpleQuestion::Evaluate(const TQuestionState& state) const {
  CheckStateCompatible(state);
  const bool strict = dynamic_cast<const TevmDichotomic*>(EvaluationModel()) != nullptr;
  if (!strict && dynamic_cast<const TevmLax*>(EvaluationModel()) == nullptr)
    TV_PROGRAMMING_ERROR("SimpleQuestion.Evaluate: Unsupported evaluation model.");
  const float quality =
      rightAnswer_->Match(static_cast<const TSimpleQuestionState&>(state).Answer());
  // The strict model accepts a full match only: a quality of 0.6 gives 0 there and 0.6 under the
  // lax model.
  return strict && quality < 1 ? 0.0f : quality;
}

void TSimpleQuestion::StripForStudent() {
  TModifyGuard bracket(*this);
  TPaperQuestion::StripForStudent();
  rightAnswer_->Clear();
  // Clearing the patterns is not enough, because the spawn step has copied the right answer's text
  // into this state.
  SimpleState().SetAnswer("");
}

void TSimpleQuestion::InitializeNew() {
  TPaperQuestion::InitializeNew();
  // The constructor leaves the list empty, so a new question gets its first pattern here.
  rightAnswer_->Add(NewBasicPattern());
}

// --- TtvaltSpawnSimpleQuestion

void TtvaltSpawnSimpleQuestion::Apply(std::unique_ptr<TQuestion>& question) {
  TSimpleQuestion& simple = SimpleQuestionOf(question);
  // Changes the question in place; the pointer passed in keeps its object.
  simple.SimpleState().SetAnswer(simple.RightAnswer().GetText());
}

void TtvaltSpawnSimpleQuestion::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  // The step has no settings, so only a version number follows the base data.
  writer.WriteVersion(1);
}

void TtvaltSpawnSimpleQuestion::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
}

// --- TSimpleQuestionAnswerMarker

TSimpleQuestionAnswerMarker::TSimpleQuestionAnswerMarker(std::string_view text,
                                                         int32_t patternIndex)
    : patternIndex_(patternIndex) {
  TV_ASSERT(patternIndex >= 0);
  SetText(text);
}

void tavoBase_Simple_Register() {
  static std::once_flag once;
  // Later calls skip the block once it has completed; if it throws, the next call repeats it.
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    tavoBase_Simple_RegisterPatterns();
    ClassRegistry().RegisterClasses({ClassRefOf<TSimpleQuestion>(),
                                     ClassRefOf<TSimpleQuestionState>(),
                                     ClassRefOf<TtvaltSpawnSimpleQuestion>()});
  });
}
