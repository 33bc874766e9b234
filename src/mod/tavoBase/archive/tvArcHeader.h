// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The header of an archived work: when it ran, which test (its sections and
// questions as they were then), the profile it ran under and who took part.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvArcSectionHeader : public TSolidInterfacedObject, public IStorable {
public:
  AnsiString Name;
  int32_t ParentSection = -1; // the parent's position among the section headers, -1 for none

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
};

TV_CLASS_REF(TtvArcSectionHeader, TSolidInterfacedObject);

class TtvArcQuestionHeader : public TSolidInterfacedObject, public IStorable {
public:
  int64_t Tag = 0;              // the question's identifier in its test
  AnsiString QuestionClassName; // the registry name of its kind
  int32_t SectionIndex = 0;     // its section's position among the section headers

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
};

TV_CLASS_REF(TtvArcQuestionHeader, TSolidInterfacedObject);

class TtvArcHeader : public TSolidInterfacedObject, public IStorable {
public:
  TtvArcHeader();
  ~TtvArcHeader() override;

  double LaunchDate = 0;  // days since 30 December 1899
  double ArchiveDate = 0; // days since 30 December 1899
  int64_t TestID = 0;     // the test's ObjectId
  AnsiString TestName;
  std::vector<int64_t> Respondents; // the users admitted
  std::vector<int64_t> Instructors; // the supervisors

  int SectionHeaderCount() const { return static_cast<int>(sectionHeaders_.size()); }
  // Outside the list a programming error.
  TtvArcSectionHeader& SectionHeaders(int index) const;
  TtvArcSectionHeader& AddSectionHeader(std::unique_ptr<TtvArcSectionHeader> header);
  // The section's name, then " - " and its parent's name, and so on up to the
  // top; an empty name shows as "<безымянный>". A parent index that names no
  // header ends the path, and so does a loop of parents once every header has
  // been named.
  AnsiString SectionPath(int index) const;

  int QuestionHeaderCount() const { return static_cast<int>(questionHeaders_.size()); }
  TtvArcQuestionHeader& QuestionHeaders(int index) const;
  TtvArcQuestionHeader& AddQuestionHeader(std::unique_ptr<TtvArcQuestionHeader> header);

  // The profile the work ran under.
  TtvTestProfile& Profile() { return profile_; }
  const TtvTestProfile& Profile() const { return profile_; }

  void SaveData(TBagWriter& writer) override;
  // Version 1 kept work options, a mark scale and a modifier list instead of
  // a profile: the profile is made from them.
  void LoadData(TBagReader& reader) override;

private:
  void ReadSectionAndQuestionHeaders(TBagReader& reader);
  void ReadProfileOfOptions(TBagReader& reader);

  std::vector<std::unique_ptr<TtvArcSectionHeader>> sectionHeaders_;
  std::vector<std::unique_ptr<TtvArcQuestionHeader>> questionHeaders_;
  TtvTestProfile profile_;
};

TV_CLASS_REF(TtvArcHeader, TSolidInterfacedObject);
