// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/StoredQuestion.h"

#include "mod/tavoBase/framework/Question.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

// Owns one question and passes its change signals on as its own, so listeners of the stored object
// hear of edits inside the question. Reading also goes through SetQuestion, which keeps the
// listener registration in step with ownership.
TStoredQuestion::TStoredQuestion() = default;

TStoredQuestion::~TStoredQuestion() {
  if (question_)
    question_->RemoveListener(this);
}

void TStoredQuestion::SetQuestion(std::unique_ptr<TQuestion> question) {
  if (question.get() == question_.get()) {
    // Without the release, the parameter would destroy the object that question_ still holds.
    question.release(); // the same object, already ours
    return;
  }
  // Detached first, because the assignment below destroys the old question.
  if (question_)
    question_->RemoveListener(this);
  question_ = std::move(question);
  if (question_)
    question_->AddListener(this);
  Changed();
}

void TStoredQuestion::SaveData(TBagWriter& writer) {
  TV_ASSERT(question_ != nullptr);
  TStoredObject::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteObject(*question_, "Question");
}

void TStoredQuestion::ReadData(TBagReader& reader) {
  TStoredObject::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  SetQuestion(ReadRegisteredObject<TQuestion>(reader));
}

void TStoredQuestion::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}
