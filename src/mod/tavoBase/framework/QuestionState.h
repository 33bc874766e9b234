// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of a question: the answer it holds. The authored question's own
// state is the correct answer; a student copy's state is what the student
// answered. Each question kind derives its own state class with its fields.
//
// Storing follows the model's pattern: SaveData is the virtual writer (a
// subclass calls the base first, then writes its own version and fields);
// LoadData is the IStorable entry that runs the virtual ReadData inside one
// modification bracket and then signals Changed, so listeners hear of a load
// once. Subclasses override ReadData (base first), never LoadData.
#include <memory>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/VersionedObject.h"

class TQuestionState : public TVersionedObjectEx, public IStorable {
public:
  TQuestionState() = default;

  // Takes the data of a state of the same class; another class is a
  // programming error.
  void Assign(const TQuestionState& source);
  // A new state of the same (registered) class with the same data.
  std::unique_ptr<TQuestionState> Clone() const;
  // Makes the state what a newly created state of its class is.
  void Reset();

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) final;

protected:
  virtual void ReadData(TBagReader& reader);
};

TV_CLASS_REF(TQuestionState, TVersionedObjectEx);
