// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a session is conducted: which questions it takes, the time limit and what
// the student may do while answering.
#include <cstdint>

#include "mod/tavoBase/predicates/LabelExpression.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvWorkConfiguration : public TSolidInterfacedObject, public IStorable {
public:
  // Questions taken from each section; 0 takes all of them.
  int32_t QuestionsPerSection() const { return questionsPerSection_; }
  // Fails with "tvWorkConfiguration.SetQuestionsPerSection: Invalid argument: %d."
  // for a negative count.
  void SetQuestionsPerSection(int32_t value);
  // 0 means no time limit.
  int32_t TimeLimitMinutes() const { return timeLimitMinutes_; }
  // Fails with "tvWorkConfiguration.SetTimeLimitMinutes: Invalid argument: %d."
  // for a negative limit.
  void SetTimeLimitMinutes(int32_t value);

  bool ShuffleQuestions() const { return shuffleQuestions_; }
  void SetShuffleQuestions(bool value) { shuffleQuestions_ = value; }
  // The student may change answers already given.
  bool EditableAnswers() const { return editableAnswers_; }
  void SetEditableAnswers(bool value) { editableAnswers_ = value; }
  // The result chart weighs the questions.
  bool WeightsAvailable() const { return weightsAvailable_; }
  void SetWeightsAvailable(bool value) { weightsAvailable_ = value; }
  // The student learns after each answer whether it was right.
  bool InstantQuestionResults() const { return instantQuestionResults_; }
  void SetInstantQuestionResults(bool value) { instantQuestionResults_ = value; }
  bool InstantOverallPercent() const { return instantOverallPercent_; }
  void SetInstantOverallPercent(bool value) { instantOverallPercent_ = value; }
  // The student may browse the list of questions.
  bool ClientBrowsableQuestions() const { return clientBrowsableQuestions_; }
  void SetClientBrowsableQuestions(bool value) { clientBrowsableQuestions_ = value; }

  // The filter of questions by their labels, applied when UseLabelExpression.
  TLabelExpression& LabelExpression() { return labelExpression_; }
  const TLabelExpression& LabelExpression() const { return labelExpression_; }
  bool UseLabelExpression() const { return useLabelExpression_; }
  void SetUseLabelExpression(bool value) { useLabelExpression_ = value; }

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  int32_t questionsPerSection_ = 0;
  int32_t timeLimitMinutes_ = 0;
  bool shuffleQuestions_ = false;
  bool editableAnswers_ = false;
  bool weightsAvailable_ = false;
  bool instantQuestionResults_ = false;
  bool instantOverallPercent_ = false;
  bool clientBrowsableQuestions_ = false;
  TLabelExpression labelExpression_;
  bool useLabelExpression_ = false;
};

TV_CLASS_REF(TtvWorkConfiguration, TSolidInterfacedObject);
