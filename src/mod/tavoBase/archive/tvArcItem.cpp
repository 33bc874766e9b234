// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/archive/tvArcItem.h"

#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

// Holds one respondent's question and moves it to and from a bag. The alterant list is created
// here and never replaced, so loading fills the existing object; the answer is optional and is
// created anew on each load.
TtvArcItem::TtvArcItem() : alterants_(std::make_unique<TtvAlterantList>()) {}

TtvArcItem::~TtvArcItem() = default;

void TtvArcItem::SetAnswer(std::unique_ptr<TQuestionState> answer) {
  answer_ = std::move(answer);
}

void TtvArcItem::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteSID(SID, "SID");
  writer.WriteInteger(Ordinal, "Ordinal");
  writer.WriteInteger(BaseIndex, "BaseIndex");
  writer.WriteObject(*alterants_, "Alterants");
  // Tells the reader whether an answer object follows.
  writer.WriteBoolean(answer_ != nullptr, "AnswerPresent");
  if (answer_)
    writer.WriteObject(*answer_, "Answer");
  writer.WriteSingle(PartRight, "PartRight");
  writer.WriteInteger(Weight, "Weight");
  writer.WriteString(Title, "Title");
}

void TtvArcItem::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
  SID = reader.ReadSID();
  Ordinal = reader.ReadInteger();
  BaseIndex = reader.ReadInteger();
  reader.ReadObject(*alterants_);
  // Dropped before the flag is read, so that an item loaded a second time keeps no old answer when
  // the new data has none.
  answer_.reset();
  if (reader.ReadBoolean())
    answer_ = ReadRegisteredObject<TQuestionState>(reader);
  PartRight = reader.ReadSingle();
  Weight = reader.ReadInteger();
  Title = reader.ReadString();
}
