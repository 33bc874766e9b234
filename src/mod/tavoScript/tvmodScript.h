// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The script modifier: the author's script computes variables (random numbers,
// for example), and every "$(name)" in the texts of the session copy becomes
// the value of the variable of that name. The values used are recorded in a
// tvaltVars alterant, so that a copy is rebuilt without running the script.
#include <memory>
#include <string_view>
#include <vector>

#include "mod/tavoBase/modifiers/tvModifier.h"
#include "mod/tavoScript/tvScriptVM.h"
#include "mod/tavoScript/tvVarList.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"

// Replaces the placeholder of every variable of `vars`, in list order, by the
// variable's value text throughout the question; returns, per variable, the
// number of replacements. A value holding the placeholder of a later variable
// is replaced again by that one.
std::vector<int> ReplacePlaceholders(TQuestion& question, const TtvVarList& vars);
// "$(" + name + ")".
AnsiString Placeholder(std::string_view name);

// The variables a script run put into a session copy.
class TtvaltVars : public TtvAlterant, public IChangeListener {
public:
  TtvaltVars();
  ~TtvaltVars() override;

  TtvVarList& VarList() const { return *varList_; }

  // Replaces each variable's placeholder by its value text, as the run did.
  void Apply(std::unique_ptr<TQuestion>& question) override;
  void SaveData(TBagWriter& writer) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::unique_ptr<TtvVarList> varList_;
};

TV_CLASS_REF(TtvaltVars, TtvAlterant);

class TtvmodScript : public TtvModifier {
public:
  // With the script "begin", "", "end.".
  TtvmodScript();
  ~TtvmodScript() override;

  const AnsiStringList& Script() const { return script_; }
  // Also forgets the compiled script.
  void SetScript(const AnsiStringList& lines);

  // Runs the script (compiled once and kept until the text changes) with the
  // engine "tvPascalScriptVM", replaces the placeholders of its variables in
  // the copy and appends a tvaltVars with the variables whose placeholders
  // occurred, when there are any. Every error of compiling and running
  // propagates.
  void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) override;
  // The same with another limit on the run's time.
  void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants, int timeLimitMs);

  void SaveData(TBagWriter& writer) override;

protected:
  // Version 1 kept one more boolean after the lines, read and dropped.
  void ReadData(TBagReader& reader) override;

private:
  void Forget();

  AnsiStringList script_;
  std::unique_ptr<TtvScriptVM> vm_;             // the engine, found on first use
  std::unique_ptr<TtvCompiledScript> compiled_; // of script_ by vm_, made on first use
};

TV_CLASS_REF(TtvmodScript, TtvModifier);
