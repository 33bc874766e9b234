// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which results the student sees when a session ends.
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvStudentResultPolicy : public TSolidInterfacedObject, public IStorable {
public:
  // The flags in their stored order; FlagName gives each one's field name.
  enum TFlag {
    rpResultsAvailable,
    rpTotalPartRightAvailable,
    rpTotalWeightRightAvailable,
    rpTotalMarkAvailable,
    rpQuestionResultsAvailable,
    rpQuestionPartRightAvailable,
    rpQuestionWeightAvailable,
    rpQuestionRightAnswerAvailable,
    rpSectionResultsAvailable,
    rpSectionPartRightAvailable,
    rpSectionWeightRightAvailable,
    rpSectionQuestionCountAvailable,
    rpSectionQuestionsAvailable,
    FlagCount
  };
  static const char* FlagName(TFlag flag);
  bool Flag(TFlag flag) const { return flags_[flag]; }
  void SetFlag(TFlag flag, bool value) { flags_[flag] = value; }

#define TV_RESULT_POLICY_FLAG(Name)                                                                \
  bool Name() const {                                                                              \
    return flags_[rp##Name];                                                                       \
  }                                                                                                \
  void Set##Name(bool value) {                                                                     \
    flags_[rp##Name] = value;                                                                      \
  }
  TV_RESULT_POLICY_FLAG(ResultsAvailable)              // show results at all
  TV_RESULT_POLICY_FLAG(TotalPartRightAvailable)       // overall percentage
  TV_RESULT_POLICY_FLAG(TotalWeightRightAvailable)     // sum of points earned
  TV_RESULT_POLICY_FLAG(TotalMarkAvailable)            // the mark
  TV_RESULT_POLICY_FLAG(QuestionResultsAvailable)      // details per question
  TV_RESULT_POLICY_FLAG(QuestionPartRightAvailable)    // correctness of each answer
  TV_RESULT_POLICY_FLAG(QuestionWeightAvailable)       // weight of each question
  TV_RESULT_POLICY_FLAG(QuestionRightAnswerAvailable)  // correct answer of each question
  TV_RESULT_POLICY_FLAG(SectionResultsAvailable)       // details per section
  TV_RESULT_POLICY_FLAG(SectionPartRightAvailable)     // percentage per section
  TV_RESULT_POLICY_FLAG(SectionWeightRightAvailable)   // points per section
  TV_RESULT_POLICY_FLAG(SectionQuestionCountAvailable) // number of questions per section
  TV_RESULT_POLICY_FLAG(SectionQuestionsAvailable)     // list of questions per section
#undef TV_RESULT_POLICY_FLAG

  // The source must be of this very class (a programming error otherwise).
  void Assign(const TtvStudentResultPolicy& source);
  // Every flag off.
  void Clear();

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  bool flags_[FlagCount] = {};
};

TV_CLASS_REF(TtvStudentResultPolicy, TSolidInterfacedObject);
