// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProbeQuestion.h"

#include <mutex>

#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/framework/tvQuestionHelper.h"
#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {
// Supplies what belongs to the kind rather than to a single question. Its intrinsic alterant
// leaves the label "intrinsic", so a test can tell it from the alterants that modifiers make.
class TProbeQuestionClass : public TQuestionClassOf<TProbeQuestion, TProbeQuestionState> {
public:
  void ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                               TtvAlterantList& alterants) const override {
    auto alterant = std::make_unique<TProbeAlterant>();
    alterant->Mark = "intrinsic";
    // The alterant goes into the list first and is then applied through what Add returns, so the
    // list records exactly what was done to the question.
    alterants.Add(std::move(alterant))->Apply(question);
  }
};
} // namespace

// ReadData must take the values in this same order. A mapping {2, 0} is written after the base
// data as version 1, count 2 and the items 2 and 0.
void TProbeQuestionState::SaveData(TBagWriter& writer) {
  TQuestionState::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(static_cast<int32_t>(Mapping.size()), "Count");
  for (int32_t value : Mapping)
    writer.WriteInteger(value, "Item");
}

void TProbeQuestionState::ReadData(TBagReader& reader) {
  TQuestionState::ReadData(reader);
  // Versions up to 1 are accepted; data of a later version is rejected before its contents are
  // read.
  CheckFormat(reader.ReadVersion() < 2);
  Mapping = ReadIntegerArray(reader);
}

// The single instance is created on first use, so it is ready whenever a constructor asks for it,
// whatever the order of static initialization.
const TQuestionClass& TProbeQuestion::Class() {
  static const TProbeQuestionClass instance;
  return instance;
}

TProbeQuestion::TProbeQuestion() : TPaperQuestion(Class()) {}

// Only the type and the length of the mapping count, not its values. A state of another kind makes
// the cast yield null and is simply not compatible.
bool TProbeQuestion::IsStateCompatible(const TQuestionState& state) const {
  auto* probe = dynamic_cast<const TProbeQuestionState*>(&state);
  return probe != nullptr && probe->Mapping.size() == ProbeState().Mapping.size();
}

float TProbeQuestion::Evaluate(const TQuestionState& state) const {
  // Must come before the static_cast, which does not check the type itself.
  CheckStateCompatible(state);
  const auto& given = static_cast<const TProbeQuestionState&>(state).Mapping;
  // The question's own mapping is the reference and the passed state holds the answer. The model
  // class selects the scoring, and anything other than the two models named in the class-info,
  // including none, ends in the error below.
  if (dynamic_cast<TevmDichotomic*>(EvaluationModel()))
    return TtvQuestionHelper::EvaluateMappingDichotomic(ProbeState().Mapping, given);
  if (dynamic_cast<TevmLax*>(EvaluationModel()))
    return TtvQuestionHelper::EvaluateMappingLax(ProbeState().Mapping, given);
  TV_PROGRAMMING_ERROR("ProbeQuestion.Evaluate: unknown evaluation model.");
}

int TProbeQuestion::ReplaceText(std::string_view find, std::string_view replace) {
  TReplaceResult result = ReplaceAll(Note, find, replace, false);
  Note = result.Text;
  // The returned count covers Note as well as the texts that the base class handles.
  return TPaperQuestion::ReplaceText(find, replace) + result.Count;
}

void TProbeQuestion::StripForStudent() {
  // Stays in force to the end of the method, so the base class's stripping and the reset fall into
  // one modification.
  TModifyGuard bracket(*this);
  TPaperQuestion::StripForStudent();
  // The own state is the mapping that Evaluate scores against, so a student's copy must not keep
  // it.
  State().Reset();
}

void TProbeQuestion::SaveData(TBagWriter& writer) {
  TPaperQuestion::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteString(Note, "Note");
}

void TProbeQuestion::ReadData(TBagReader& reader) {
  TPaperQuestion::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  Note = reader.ReadString();
}

void TProbeAlterant::Apply(std::unique_ptr<TQuestion>& question) {
  question->AddLabel(Mark);
}

void TProbeAlterant::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteString(Mark, "Mark");
}

void TProbeAlterant::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  Mark = reader.ReadString();
}

void TProbeModifier::Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) {
  // Thrown before anything is touched, so both question and list are left as they were.
  if (Fail)
    throw ETavoError("probe modifier failed");
  if (ReplaceQuestion)
    question = question->CloneQuestion();
  auto alterant = std::make_unique<TProbeAlterant>();
  alterant->Mark = Mark;
  alterants.Add(std::move(alterant))->Apply(question);
}

void TProbeModifier::StripAuthorData() {
  Mark.clear();
  Changed();
}

void TProbeModifier::SaveData(TBagWriter& writer) {
  // Mark is the only field stored; ReplaceQuestion and Fail are switches for a running test and do
  // not survive saving.
  TtvModifier::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteString(Mark, "Mark");
}

void TProbeModifier::ReadData(TBagReader& reader) {
  TtvModifier::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  Mark = reader.ReadString();
}

void RegisterProbeClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The framework's classes are registered ahead of the probe classes derived from them.
    tavoBase_Abstract_Register();
    static const TResourceModule module = [] {
      TResourceModule m;
      // Both evaluation models that Evaluate knows are listed, one in capitals, so the lookup has
      // to ignore letter case.
      m.Add("classinfo", "ProbeQuestion",
            "[catQuestion]\r\nTitle=Probe\r\nPriority=100\r\nEditorClass=ProbeEditor\r\n"
            "ViewerClass=ProbeViewer\r\nEvaluationModelClasses=evmDichotomic,EVMLAX\r\n"
            "DefaultEvaluationModelClass=evmLax\r\n");
      m.Add("classinfo", "ProbeQuestionState", "");
      m.Add("classinfo", "ProbeAlterant", "");
      m.Add("classinfo", "ProbeModifier",
            "[catModifier]\r\nTitle=Probe modifier\r\nPriority=100\r\nEditorClass=ProbeForm\r\n");
      // With no [catModifier] section, this class is registered but does not belong to the
      // modifier category.
      m.Add("classinfo", "UntitledModifier", "");
      return m;
    }();
    ClassRegistry().RegisterClasses({ClassRefOf<TProbeQuestion>(),
                                     ClassRefOf<TProbeQuestionState>(),
                                     ClassRefOf<TProbeAlterant>(), ClassRefOf<TProbeModifier>(),
                                     ClassRefOf<TUntitledModifier>()},
                                    module);
  });
}

std::unique_ptr<TProbeQuestion> MakeProbe(int32_t points, std::vector<int32_t> mapping) {
  // Registering here spares the tests a setup step; repeated calls do nothing more.
  RegisterProbeClasses();
  auto question = std::make_unique<TProbeQuestion>();
  question->SetPoints(points);
  // The length of this mapping decides which states the question accepts later.
  question->ProbeState().Mapping = std::move(mapping);
  return question;
}

std::unique_ptr<TProbeModifier> MakeProbeModifier(std::string_view mark) {
  auto modifier = std::make_unique<TProbeModifier>();
  modifier->Mark = AnsiString(mark);
  return modifier;
}
