// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoScript/tvmodScript.h"

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Runs a script, puts the values of its variables into a question and records them for a later
// replay. TtvmodScript::Apply gets the variables from the engine, while TtvaltVars::Apply takes
// them from its stored list; both replace through ReplacePlaceholders, which keeps a replay equal
// to the run. The engine and the compiled script are kept between calls until Forget drops them.
AnsiString Placeholder(std::string_view name) {
  return Format("$(%s)", {AnsiString(name)});
}

std::vector<int> ReplacePlaceholders(TQuestion& question, const TtvVarList& vars) {
  std::vector<int> counts;
  counts.reserve(static_cast<size_t>(vars.Count()));
  for (int i = 0; i < vars.Count(); ++i) {
    const TtvVar& var = vars.Items(i);
    // For a variable n of value 5, "$(n)" becomes "5". A count is pushed even when it is 0, so
    // counts[i] belongs to vars.Items(i); the script modifier's Apply relies on that.
    counts.push_back(question.ReplaceTextChecked(Placeholder(var.Name()), var.ValueText()));
  }
  return counts;
}

// --- TtvaltVars

TtvaltVars::TtvaltVars() : varList_(std::make_unique<TtvVarList>()) {
  varList_->AddListener(this);
}

TtvaltVars::~TtvaltVars() {
  // Undoes the constructor's registration while both objects still exist.
  varList_->RemoveListener(this);
}

void TtvaltVars::Apply(std::unique_ptr<TQuestion>& question) {
  TV_ASSERT(question != nullptr);
  ReplacePlaceholders(*question, *varList_);
}

void TtvaltVars::SaveData(TBagWriter& writer) {
  // The base class data comes first, then this class's own version number; ReadData must follow
  // the same order.
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteObject(*varList_, "VarList");
}

void TtvaltVars::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  reader.ReadObject(*varList_);
}

void TtvaltVars::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}

// --- TtvmodScript

TtvmodScript::TtvmodScript() : script_{"begin", "", "end."} {}

TtvmodScript::~TtvmodScript() = default;

void TtvmodScript::Forget() {
  // The compiled script goes before the engine that made it, the same order in which the members
  // are destroyed.
  compiled_.reset();
  vm_.reset();
}

void TtvmodScript::SetScript(const AnsiStringList& lines) {
  // Done before the comparison, so even an equal text is compiled anew at the next Apply, though
  // no change is reported.
  Forget();
  if (lines == script_)
    return;
  script_ = lines;
  Changed();
}

void TtvmodScript::Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) {
  Apply(question, alterants, TtvScriptVM::kTimeLimitMs);
}

void TtvmodScript::Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants,
                         int timeLimitMs) {
  TV_ASSERT(question != nullptr);
  // Engine and script are filled separately: if compiling throws, the engine stays and the next
  // call tries to compile again.
  if (vm_ == nullptr)
    vm_ = CreateRegisteredObject<TtvScriptVM>("tvPascalScriptVM");
  if (compiled_ == nullptr)
    compiled_ = vm_->Compile(script_);
  TtvVarList vars;
  // Replacing starts only after the run has returned, so an error in the script leaves the
  // question untouched.
  vm_->Run(*compiled_, vars, timeLimitMs);

  auto record = std::make_unique<TtvaltVars>();
  const std::vector<int> counts = ReplacePlaceholders(*question, vars);
  for (int i = 0; i < vars.Count(); ++i)
    if (counts[static_cast<size_t>(i)] > 0)
      record->VarList().Add(vars.Items(i).Clone());
  // Already applied: the replacements above are what the record replays.
  if (record->VarList().Count() > 0)
    alterants.Add(std::move(record));
}

void TtvmodScript::SaveData(TBagWriter& writer) {
  TtvModifier::SaveData(writer);
  writer.WriteVersion(2);
  writer.WriteStrings(script_, "Script");
}

void TtvmodScript::ReadData(TBagReader& reader) {
  TtvModifier::ReadData(reader);
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  Forget();
  AnsiStringList lines;
  reader.ReadStrings(lines);
  // The old flag has to be consumed, or the reader would stand one value short for whatever is
  // read next.
  if (version < 2)
    reader.ReadBoolean();
  SetScript(lines);
}
