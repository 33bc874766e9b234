// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One respondent of an archived work: who it was, where from and when, and
// how far the work got.
#include <cstdint>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvArcUser : public TSolidInterfacedObject, public IStorable {
public:
  int64_t SID = 0; // the respondent's identifier
  AnsiString LastName;
  AnsiString FirstName;
  AnsiString MiddleName;
  int64_t GroupSID = 0;
  AnsiString GroupName;
  bool Finished = false;
  bool Banned = false;
  uint32_t RegIP = 0; // where and when the respondent joined
  uint16_t RegPort = 0;
  double RegDate = 0;
  uint32_t LastIP = 0; // where and when it was last heard of
  uint16_t LastPort = 0;
  double LastDate = 0;
  double Deadline = 0;
  int32_t QuestionOrdinal = 0; // the question the respondent was at
  int32_t Color = 0;
  AnsiString Comment;
  int32_t QuestionsTotal = 0;
  int32_t QuestionsDone = 0;
  int32_t WeightTotal = 0;
  int32_t WeightDone = 0;
  float WeightRight = 0;
  AnsiString Mark;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
};

TV_CLASS_REF(TtvArcUser, TSolidInterfacedObject);
