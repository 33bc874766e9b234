// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/PaperObject.h"

#include "mod/paper/Paper.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

// Lets a paper's objects report their changes and store themselves. An object without a paper,
// such as one being filled before its insertion, changes silently. In storage the base class's
// part comes first and the derived class's part follows, each with its own version number, and
// loading must read them in that order.
void TPaperObject::Changed() {
  if (paper_)
    paper_->Changed();
}

std::unique_ptr<TPaperObject> TPaperObject::Clone() const {
  return CloneObject(*this);
}

void TPaperObject::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
}

void TPaperObject::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
}

void TTPO::SetText(std::string_view text) {
  if (text_ == text)
    return;
  text_ = AnsiString(text);
  Changed();
}

bool TTPO::HasContent() const {
  // Codes from 128 up, Cyrillic letters among them, are negative where char is signed; the cast
  // keeps them from counting as blanks.
  for (char c : text_)
    if (static_cast<unsigned char>(c) > 32)
      return true;
  return false;
}

void TTPO::SaveData(TBagWriter& writer) {
  TPaperObject::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteString(text_, "Text");
}

void TTPO::LoadData(TBagReader& reader) {
  TPaperObject::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // SetText, taking over the string read instead of copying it.
  AnsiString text = reader.ReadString();
  if (text == text_)
    return;
  text_ = std::move(text);
  Changed();
}

void TLPO::SaveData(TBagWriter& writer) {
  TPaperObject::SaveData(writer);
  writer.WriteVersion(1);
}

void TLPO::LoadData(TBagReader& reader) {
  TPaperObject::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
}
