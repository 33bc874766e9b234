// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the first archived works recorded the conduct of a work. Only archived
// headers of that format hold these options; reading such a header turns
// them into a test profile (tvArcHeader.h).
#include <cstdint>
#include <vector>

#include "mod/tavoBase/profiles/tvStudentResultPolicy.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvWorkOptions : public TSolidInterfacedObject, public IStorable {
public:
  int32_t TimeLimitMinutes = 0;            // -1 stood for no limit
  std::vector<int64_t> Respondents;        // users admitted
  std::vector<int64_t> ExcludeRespondents; // users kept out
  std::vector<int64_t> Instructors;        // supervisors
  std::vector<int64_t> ExcludeInstructors; // supervisors kept out
  int32_t SamplesPerSection = 0;           // questions per section; -1 stood for all
  bool StrictOrder = false;
  bool EditableAnswers = false;
  bool ShuffleQuestions = false;
  bool WeightsAvailable = false;
  bool TitlesAvailable = false;    // the student may browse the questions
  bool InstantMarks = false;       // a verdict after each answer
  bool InstantOverallMark = false; // the running percentage
  bool HideQuestionInfo = false;
  bool ClientFullScreen = false;
  bool ClientShowDiagram = false;

  TtvStudentResultPolicy& ResultPolicy() { return resultPolicy_; }
  const TtvStudentResultPolicy& ResultPolicy() const { return resultPolicy_; }

  void SaveData(TBagWriter& writer) override;
  // Version 1 had no result policy: it is reset (every flag off).
  void LoadData(TBagReader& reader) override;

private:
  TtvStudentResultPolicy resultPolicy_;
};

TV_CLASS_REF(TtvWorkOptions, TSolidInterfacedObject);
