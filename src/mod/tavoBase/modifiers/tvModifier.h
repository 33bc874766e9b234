// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Modifiers and alterants turn an authored question into the copy a student
// gets. A modifier is what the author attaches (to a question, a section or a
// profile); when a session copy is made, each modifier's Apply creates
// alterants, appends each to the session's alterant list and applies it at
// once. The alterant list thus records every alteration, so that applying a
// stored list to a fresh clone of the authored question reproduces the copy.
//
// Apply receives the copy by reference and may replace it with another
// question object (a kind that turns into another kind, for example).
//
// Storing follows the model's pattern: subclasses override SaveData and
// ReadData (base first); LoadData brackets ReadData and signals Changed once.
#include <memory>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TQuestion;
class TtvAlterantList;

class TtvModifier : public TVersionedObjectEx, public IStorable {
public:
  TtvModifier() = default;

  // Alters the question, appending (and applying) the alterants it makes.
  virtual void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants);
  // Drops what a student copy must not carry.
  virtual void StripAuthorData();

  // The Title of the class-info (category catModifier), or
  // "<неизвестный модификатор> (%s)" with the registry name.
  AnsiString Title() const;
  // The registry name of the settings editor (EditorClass), empty when none.
  AnsiString EditorClassName() const;
  std::unique_ptr<TtvModifier> Clone() const;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) final;

protected:
  virtual void ReadData(TBagReader& reader);
};

TV_CLASS_REF(TtvModifier, TVersionedObjectEx);

class TtvAlterant : public TVersionedObjectEx, public IStorable {
public:
  TtvAlterant() = default;

  virtual void Apply(std::unique_ptr<TQuestion>& question);
  std::unique_ptr<TtvAlterant> Clone() const;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) final;

protected:
  virtual void ReadData(TBagReader& reader);
};

TV_CLASS_REF(TtvAlterant, TVersionedObjectEx);
