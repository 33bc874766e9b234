// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small question kind for the tests of the question framework: a paper
// question whose state is a mapping, scored with the mapping evaluations, and
// a modifier/alterant pair that records where each alteration came from by
// adding a label to the copy.
#include <cstdint>
#include <memory>
#include <vector>

#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/modifiers/tvModifier.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"

class TProbeQuestionState : public TQuestionState {
public:
  std::vector<int32_t> Mapping;

  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};
TV_CLASS_REF(TProbeQuestionState, TQuestionState);

class TProbeQuestion : public TPaperQuestion {
public:
  static const TQuestionClass& Class();
  TProbeQuestion();

  TProbeQuestionState& ProbeState() const { return static_cast<TProbeQuestionState&>(State()); }
  // An extra text of the kind, part of its stored data and of ReplaceText.
  AnsiString Note;

  bool IsStateCompatible(const TQuestionState& state) const override;
  float Evaluate(const TQuestionState& state) const override;
  int ReplaceText(std::string_view find, std::string_view replace) override;
  void StripForStudent() override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};
TV_CLASS_REF(TProbeQuestion, TPaperQuestion);

// Adds the label Mark to the question it is applied to.
class TProbeAlterant : public TtvAlterant {
public:
  AnsiString Mark;
  void Apply(std::unique_ptr<TQuestion>& question) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};
TV_CLASS_REF(TProbeAlterant, TtvAlterant);

// Makes one TProbeAlterant with its Mark; with ReplaceQuestion it also puts a
// fresh clone in place of the question. StripAuthorData empties Mark.
class TProbeModifier : public TtvModifier {
public:
  AnsiString Mark;
  bool ReplaceQuestion = false;
  bool Fail = false;
  void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) override;
  void StripAuthorData() override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};
TV_CLASS_REF(TProbeModifier, TtvModifier);

// Registered with an empty class-info.
class TUntitledModifier : public TtvModifier {};
TV_CLASS_REF(TUntitledModifier, TtvModifier);

// Registers the framework and the probe classes once.
void RegisterProbeClasses();

std::unique_ptr<TProbeQuestion> MakeProbe(int32_t points, std::vector<int32_t> mapping = {});
std::unique_ptr<TProbeModifier> MakeProbeModifier(std::string_view mark);
