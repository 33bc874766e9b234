// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single question kept as a stored object of its own.
#include <memory>

#include "mod/tavoSystem/StoredObject.h"
#include "tech/ClassReg/ClassRef.h"

class TQuestion;

class TStoredQuestion : public TStoredObject, public IChangeListener {
public:
  TStoredQuestion();
  ~TStoredQuestion() override;

  // May be null.
  TQuestion* Question() const { return question_.get(); }
  // Takes over the question (or none), destroying the old one and listening
  // to the new; nothing when it is the question already held.
  void SetQuestion(std::unique_ptr<TQuestion> question);

  // Saving without a question is a programming error.
  void SaveData(TBagWriter& writer) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::unique_ptr<TQuestion> question_;
};

TV_CLASS_REF(TStoredQuestion, TStoredObject);
