// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a student is told when a session ends: totals, the mark and optional
// details per question and per section, each part kept or blanked by the
// profile's result policy (ComposeStudentResult). The result keeps a copy of
// that policy, so whoever shows it knows which parts mean something.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/tavoBase/framework/QuestionState.h"
#include "mod/tavoBase/profiles/tvStudentResultPolicy.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvTest;
class TtvTestProfile;
class TtvSessionOutcome;

class TtvStudentQuestionResult : public TSolidInterfacedObject, public IStorable {
public:
  TtvStudentQuestionResult();
  ~TtvStudentQuestionResult() override;

  int32_t Weight() const { return weight_; }
  void SetWeight(int32_t weight) { weight_ = weight; }
  // 0 ... 1, or -1 when the question was not answered.
  float PartRight() const { return partRight_; }
  void SetPartRight(float partRight) { partRight_ = partRight; }
  // The position of the question's section result, or -1 when not shown.
  int32_t SectionIndex() const { return sectionIndex_; }
  void SetSectionIndex(int32_t index) { sectionIndex_ = index; }

  // The question unanswered; a stored result always has it.
  TQuestionState* EmptyAnswer() const { return emptyAnswer_.get(); }
  // Null when the student gave no answer.
  TQuestionState* UserAnswer() const { return userAnswer_.get(); }
  // Null when the policy hides correct answers.
  TQuestionState* RightAnswer() const { return rightAnswer_.get(); }
  // Each takes the state (or none) over and frees the one it replaces.
  void SetEmptyAnswer(std::unique_ptr<TQuestionState> state);
  void SetUserAnswer(std::unique_ptr<TQuestionState> state);
  void SetRightAnswer(std::unique_ptr<TQuestionState> state);

  // Saving a result without EmptyAnswer is a programming error.
  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  int32_t weight_ = 0;
  float partRight_ = 0;
  int32_t sectionIndex_ = -1;
  std::unique_ptr<TQuestionState> emptyAnswer_;
  std::unique_ptr<TQuestionState> userAnswer_;
  std::unique_ptr<TQuestionState> rightAnswer_;
};

TV_CLASS_REF(TtvStudentQuestionResult, TSolidInterfacedObject);

class TtvStudentSectionResult : public TSolidInterfacedObject, public IStorable {
public:
  // The section's title.
  const AnsiString& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = AnsiString(name); }
  float PartRight() const { return partRight_; }
  void SetPartRight(float partRight) { partRight_ = partRight; }
  int32_t QuestionCount() const { return questionCount_; }
  void SetQuestionCount(int32_t count) { questionCount_ = count; }
  double WeightRight() const { return weightRight_; }
  void SetWeightRight(double weight) { weightRight_ = weight; }
  int32_t WeightTotal() const { return weightTotal_; }
  void SetWeightTotal(int32_t weight) { weightTotal_ = weight; }

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  AnsiString name_;
  float partRight_ = 0;
  int32_t questionCount_ = 0;
  double weightRight_ = 0;
  int32_t weightTotal_ = 0;
};

TV_CLASS_REF(TtvStudentSectionResult, TSolidInterfacedObject);

class TtvStudentSessionResult : public TSolidInterfacedObject, public IStorable {
public:
  TtvStudentSessionResult();
  ~TtvStudentSessionResult() override;

  // The student's identity as the session gives it (empty for local runs).
  const AnsiString& LastName() const { return lastName_; }
  void SetLastName(std::string_view name) { lastName_ = AnsiString(name); }
  const AnsiString& FirstName() const { return firstName_; }
  void SetFirstName(std::string_view name) { firstName_ = AnsiString(name); }
  const AnsiString& MiddleName() const { return middleName_; }
  void SetMiddleName(std::string_view name) { middleName_ = AnsiString(name); }
  const AnsiString& GroupName() const { return groupName_; }
  void SetGroupName(std::string_view name) { groupName_ = AnsiString(name); }
  // The test's title.
  const AnsiString& TestName() const { return testName_; }
  void SetTestName(std::string_view name) { testName_ = AnsiString(name); }
  // When the result was made (days since 30 December 1899).
  double RegDate() const { return regDate_; }
  void SetRegDate(double date) { regDate_ = date; }

  // The share of the total weight earned, 0 ... 1.
  float PartRight() const { return partRight_; }
  void SetPartRight(float partRight) { partRight_ = partRight; }
  // The mark of the profile's mark scale.
  const AnsiString& Mark() const { return mark_; }
  void SetMark(std::string_view mark) { mark_ = AnsiString(mark); }
  int32_t QuestionCount() const { return questionCount_; }
  void SetQuestionCount(int32_t count) { questionCount_ = count; }
  // The weight earned and the weight of every question asked.
  double WeightRight() const { return weightRight_; }
  void SetWeightRight(double weight) { weightRight_ = weight; }
  int32_t WeightTotal() const { return weightTotal_; }
  void SetWeightTotal(int32_t weight) { weightTotal_ = weight; }

  int QuestionResultCount() const { return static_cast<int>(questionResults_.size()); }
  // Outside the list a programming error.
  TtvStudentQuestionResult& QuestionResults(int index) const;
  TtvStudentQuestionResult& AddQuestionResult(std::unique_ptr<TtvStudentQuestionResult> result);
  void ClearQuestionResults() { questionResults_.clear(); }
  int SectionResultCount() const { return static_cast<int>(sectionResults_.size()); }
  TtvStudentSectionResult& SectionResults(int index) const;
  TtvStudentSectionResult& AddSectionResult(std::unique_ptr<TtvStudentSectionResult> result);
  void ClearSectionResults() { sectionResults_.clear(); }

  // The policy the result was composed under.
  TtvStudentResultPolicy& Policy() { return policy_; }
  const TtvStudentResultPolicy& Policy() const { return policy_; }

  // Takes everything of the source through its binary form.
  void Assign(const TtvStudentSessionResult& source);

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  AnsiString lastName_, firstName_, middleName_, groupName_;
  AnsiString testName_;
  double regDate_ = 0;
  float partRight_ = 0;
  AnsiString mark_;
  int32_t questionCount_ = 0;
  double weightRight_ = 0;
  int32_t weightTotal_ = 0;
  std::vector<std::unique_ptr<TtvStudentQuestionResult>> questionResults_;
  std::vector<std::unique_ptr<TtvStudentSectionResult>> sectionResults_;
  TtvStudentResultPolicy policy_;
};

TV_CLASS_REF(TtvStudentSessionResult, TSolidInterfacedObject);

// A new result of the outcome under the profile's result policy and mark
// scale; the caller owns it and fills in the identity, the test name and the
// date. The slots' questions are found in `test` by their question index.
// With results available the outcome's total weight must be positive, and
// each slot needs its blank and correct state and a question of the test
// (programming errors otherwise).
std::unique_ptr<TtvStudentSessionResult> ComposeStudentResult(const TtvTest& test,
                                                              const TtvTestProfile& profile,
                                                              const TtvSessionOutcome& outcome);

// Start-up of the student results: registers "tvStudentSessionResult",
// "tvStudentQuestionResult" and "tvStudentSectionResult" (with the profile
// classes). The question kinds register the states that results hold.
// Calling it again does nothing.
void tavoBase_Results_Register();
