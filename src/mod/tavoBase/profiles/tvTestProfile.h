// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test profile says how a test is administered: which questions a student
// gets and how (the work configuration), which modifiers alter every question,
// which results the student sees at the end and how the percentage becomes a
// mark. Running or exporting a test always uses one profile.
#include <memory>
#include <string_view>

#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/profiles/tvMarkScale.h"
#include "mod/tavoBase/profiles/tvStudentResultPolicy.h"
#include "mod/tavoBase/profiles/tvWorkConfiguration.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvTestProfile : public TSolidInterfacedObject, public IStorable {
public:
  TtvTestProfile() = default;

  const AnsiString& Title() const { return title_; }
  void SetTitle(std::string_view title) { title_ = AnsiString(title); }
  // The title, or "<безымянный>" when it has no character above a blank.
  AnsiString DisplayTitle() const;
  // "<особый>": the title of a profile adjusted just before a run.
  static AnsiString SpecialTitle();

  TtvWorkConfiguration& Configuration() { return configuration_; }
  const TtvWorkConfiguration& Configuration() const { return configuration_; }
  TtvModifierList& ModifierList() { return modifierList_; }
  const TtvModifierList& ModifierList() const { return modifierList_; }
  TtvStudentResultPolicy& ResultPolicy() { return resultPolicy_; }
  const TtvStudentResultPolicy& ResultPolicy() const { return resultPolicy_; }
  TtvMarkScale& MarkScale() { return markScale_; }
  const TtvMarkScale& MarkScale() const { return markScale_; }

  // Back to a new profile: no title, every part as new.
  void Clear();
  // The ready profile used where none is given: "<стандартный>", shuffled and
  // browsable questions with editable answers, the percentage and the mark at
  // the end, and options shuffled by a tvmodShuffle modifier.
  void SetStandard();
  // Drops what a student's copy must not carry (inside the modifiers).
  void StripAuthorData();
  // Appends the lines of the profile's Russian description.
  void Describe(AnsiStringList& lines) const;

  // The source must be of this very class (a programming error otherwise).
  void Assign(const TtvTestProfile& source);
  std::unique_ptr<TtvTestProfile> Clone() const;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  AnsiString title_;
  TtvWorkConfiguration configuration_;
  TtvModifierList modifierList_;
  TtvStudentResultPolicy resultPolicy_;
  TtvMarkScale markScale_;
};

TV_CLASS_REF(TtvTestProfile, TSolidInterfacedObject);
