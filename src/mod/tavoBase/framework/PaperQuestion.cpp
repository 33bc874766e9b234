// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/PaperQuestion.h"

#include <typeinfo>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagShallowStream.h"
#include "tech/Bag/BagWriter.h"

// Gives a question a paper as its formulation and listens to it. Storage puts the base question's
// data first, then this class's version and the paper, and reading follows the same order.
// CopyPaperQuestionData sends that same data through a memory block for direct clones, while text
// replacement and stripping cover the base and then the paper.
TPaperQuestion::TPaperQuestion(const TQuestionClass& questionClass)
    : TQuestion(questionClass), formulation_(std::make_unique<TPaper>()) {
  formulation_->AddListener(this);
}

TPaperQuestion::~TPaperQuestion() {
  formulation_->RemoveListener(this);
}

void TPaperQuestion::SaveData(TBagWriter& writer) {
  TQuestion::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteObject(*formulation_, "Question");
}

void TPaperQuestion::ReadData(TBagReader& reader) {
  TQuestion::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  reader.ReadObject(*formulation_);
}

void TPaperQuestion::CopyPaperQuestionData(TPaperQuestion& target) const {
  TV_ASSERT(typeid(target) == typeid(*this) && &target != this);
  // The target is new, so the block may point at this question's pictures.
  TBagShallowStream data;
  // Only read back here, the block needs no class name of its own.
  TBagWriter writer(data, "PaperQuestion");
  writer.Compact(true);
  // The qualified calls here and below bypass the overrides of derived kinds, so the block holds
  // exactly the fields that are read back; the kind's own are copied by CloneDirectly's caller.
  const_cast<TPaperQuestion&>(*this).TPaperQuestion::SaveData(writer);
  // The block is completed before the stream is rewound and its size taken for the reader.
  writer.Commit();
  data.SetPosition(0);
  TBagReader reader(data, data.Size());
  target.TPaperQuestion::ReadData(reader);
  reader.Commit();
}

AnsiString TPaperQuestion::GetText() const {
  return formulation_->GetText();
}

int TPaperQuestion::ReplaceText(std::string_view find, std::string_view replace) {
  return TQuestion::ReplaceText(find, replace) + formulation_->ReplaceText(find, replace);
}

void TPaperQuestion::StripAuthorData() {
  TQuestion::StripAuthorData();
  formulation_->StripAuthorData();
}
