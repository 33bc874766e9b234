/*
 * Adds a formulation paper to a question. Saving, loading, replacing text and stripping author
 * data cover both the base question and the paper; the text comes from the paper alone.
 */
#include "mod/tavoBase/PaperQuestion.h"

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

TPaperQuestion::TPaperQuestion(const TQuestionClass& questionClass)
    : TQuestion(questionClass), formulation_(std::make_unique<TPaper>()) {
  formulation_->AddListener(this);
}

TPaperQuestion::~TPaperQuestion() {
  // Done while the paper still exists; formulation_ is freed after this body.
  formulation_->RemoveListener(this);
}

void TPaperQuestion::SaveData(TBagWriter& writer) {
  // The base data comes first, then this class's version and the paper; ReadData relies on that
  // order.
  TQuestion::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteObject(*formulation_, "Question");
}

void TPaperQuestion::ReadData(TBagReader& reader) {
  TQuestion::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  reader.ReadObject(*formulation_);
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
