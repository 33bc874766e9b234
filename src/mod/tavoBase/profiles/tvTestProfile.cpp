// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/tvTestProfile.h"

#include <algorithm>
#include <typeinfo>

#include "mod/tavoBase/profiles/ProfileDescription.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

// Ties the title, work configuration, modifiers, result policy and mark scale into one profile
// that is reset, copied, described and stored as a unit. Clear works by assigning a new profile,
// and SetStandard builds on Clear. Saving and loading pass each part in turn to the bag, so both
// must keep the same order.
AnsiString TtvTestProfile::DisplayTitle() const {
  // The cast matters where char is signed: Cyrillic letters in a single-byte code page would be
  // negative there and count as blanks.
  const bool visible = std::any_of(title_.begin(), title_.end(),
                                   [](char c) { return static_cast<unsigned char>(c) > 32; });
  return visible ? title_ : Ansi("<безымянный>");
}

AnsiString TtvTestProfile::SpecialTitle() {
  return Ansi("<особый>");
}

void TtvTestProfile::Clear() {
  Assign(TtvTestProfile());
}

void TtvTestProfile::SetStandard() {
  // Starting from a cleared profile leaves everything not set below at its default, such as no
  // time limit, an empty mark scale and no other modifiers.
  Clear();
  title_ = Ansi("<стандартный>");
  configuration_.SetShuffleQuestions(true);
  configuration_.SetEditableAnswers(true);
  configuration_.SetClientBrowsableQuestions(true);
  resultPolicy_.SetResultsAvailable(true);
  resultPolicy_.SetTotalPartRightAvailable(true);
  resultPolicy_.SetTotalMarkAvailable(true);
  // The modifier is created by its registered name, so the registration in
  // tavoBase_Profile_Register must have run before this.
  modifierList_.Add(CreateRegisteredObject<TtvModifier>("tvmodShuffle"));
}

void TtvTestProfile::StripAuthorData() {
  modifierList_.StripAuthorData();
}

void TtvTestProfile::Describe(AnsiStringList& lines) const {
  AnsiStringList titles;
  // The titles are collected here because DescribeProfile takes plain strings and never sees the
  // modifiers themselves.
  for (int i = 0; i < modifierList_.Count(); ++i)
    titles.push_back(modifierList_.Items(i)->Title());
  DescribeProfile(configuration_, resultPolicy_, markScale_, titles, lines);
}

void TtvTestProfile::Assign(const TtvTestProfile& source) {
  TV_ASSERT(typeid(source) == typeid(*this));
  AssignObject(source, *this);
}

std::unique_ptr<TtvTestProfile> TtvTestProfile::Clone() const {
  return CloneObject(*this);
}

void TtvTestProfile::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteString(title_, "Title");
  writer.WriteObject(configuration_, "Configuration");
  writer.WriteObject(modifierList_, "ModifierList");
  writer.WriteObject(resultPolicy_, "ResultPolicy");
  writer.WriteObject(markScale_, "MarkScale");
}

void TtvTestProfile::LoadData(TBagReader& reader) {
  // The version covers only the title and the sequence of parts; the mark scale, for one, writes
  // and checks a version of its own.
  CheckFormat(reader.ReadVersion() < 2);
  title_ = reader.ReadString();
  reader.ReadObject(configuration_);
  reader.ReadObject(modifierList_);
  reader.ReadObject(resultPolicy_);
  reader.ReadObject(markScale_);
}
