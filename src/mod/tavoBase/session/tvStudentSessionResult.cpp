// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/session/tvStudentSessionResult.h"

#include <limits>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/session/tvSessionOutcome.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Composes the result a student may see from a session outcome, and saves and loads it.
// ComposeStudentResult copies the policy, works out the totals, builds question and section
// results together, and finally blanks or drops what the policy withholds. The SaveData and
// LoadData pairs depend on an identical order of items, since reading goes by position.
// tavoBase_Results_Register makes the three result classes known to the class registry.
TtvStudentQuestionResult::TtvStudentQuestionResult() = default;
TtvStudentQuestionResult::~TtvStudentQuestionResult() = default;

void TtvStudentQuestionResult::SetEmptyAnswer(std::unique_ptr<TQuestionState> state) {
  emptyAnswer_ = std::move(state);
}

void TtvStudentQuestionResult::SetUserAnswer(std::unique_ptr<TQuestionState> state) {
  userAnswer_ = std::move(state);
}

void TtvStudentQuestionResult::SetRightAnswer(std::unique_ptr<TQuestionState> state) {
  rightAnswer_ = std::move(state);
}

void TtvStudentQuestionResult::SaveData(TBagWriter& writer) {
  // The empty answer is written without a presence flag, so it must exist; the other two answers
  // may be null.
  TV_ASSERT(emptyAnswer_ != nullptr);
  writer.WriteVersion(1);
  writer.WriteInteger(weight_, "Weight");
  writer.WriteSingle(partRight_, "PartRight");
  writer.WriteInteger(sectionIndex_, "SectionIndex");
  writer.WriteObject(*emptyAnswer_, "EmptyAnswer");
  // The flag tells LoadData whether an object follows; without it the reader could not tell an
  // absent answer from the next item.
  writer.WriteBoolean(userAnswer_ != nullptr, "UserAnswerPresent");
  if (userAnswer_)
    writer.WriteObject(*userAnswer_, "UserAnswer");
  writer.WriteBoolean(rightAnswer_ != nullptr, "RightAnswerPresent");
  if (rightAnswer_)
    writer.WriteObject(*rightAnswer_, "RightAnswer");
}

void TtvStudentQuestionResult::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
  weight_ = reader.ReadInteger();
  partRight_ = reader.ReadSingle();
  sectionIndex_ = reader.ReadInteger();
  // The member is a pointer to the base class, so the object is obtained from the reader here,
  // unlike the results and the policy, which are existing objects filled in place.
  emptyAnswer_ = ReadRegisteredObject<TQuestionState>(reader);
  // Reset first, so that loading into a used object does not keep its old answer when the flag is
  // false.
  userAnswer_.reset();
  if (reader.ReadBoolean())
    userAnswer_ = ReadRegisteredObject<TQuestionState>(reader);
  rightAnswer_.reset();
  if (reader.ReadBoolean())
    rightAnswer_ = ReadRegisteredObject<TQuestionState>(reader);
}

void TtvStudentSectionResult::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteString(name_, "Name");
  writer.WriteSingle(partRight_, "PartRight");
  writer.WriteInteger(questionCount_, "QuestionCount");
  writer.WriteDouble(weightRight_, "WeightRight");
  writer.WriteInteger(weightTotal_, "WeightTotal");
}

void TtvStudentSectionResult::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
  name_ = reader.ReadString();
  partRight_ = reader.ReadSingle();
  questionCount_ = reader.ReadInteger();
  weightRight_ = reader.ReadDouble();
  weightTotal_ = reader.ReadInteger();
}

TtvStudentSessionResult::TtvStudentSessionResult() = default;
TtvStudentSessionResult::~TtvStudentSessionResult() = default;

TtvStudentQuestionResult& TtvStudentSessionResult::QuestionResults(int index) const {
  TV_ASSERT(index >= 0 && index < QuestionResultCount());
  return *questionResults_[static_cast<size_t>(index)];
}

// The result lives on the heap, so the returned reference survives later additions; it ends with
// ClearQuestionResults or a reload.
TtvStudentQuestionResult&
TtvStudentSessionResult::AddQuestionResult(std::unique_ptr<TtvStudentQuestionResult> result) {
  TV_ASSERT(result != nullptr);
  questionResults_.push_back(std::move(result));
  return *questionResults_.back();
}

TtvStudentSectionResult& TtvStudentSessionResult::SectionResults(int index) const {
  TV_ASSERT(index >= 0 && index < SectionResultCount());
  return *sectionResults_[static_cast<size_t>(index)];
}

TtvStudentSectionResult&
TtvStudentSessionResult::AddSectionResult(std::unique_ptr<TtvStudentSectionResult> result) {
  TV_ASSERT(result != nullptr);
  sectionResults_.push_back(std::move(result));
  return *sectionResults_.back();
}

void TtvStudentSessionResult::Assign(const TtvStudentSessionResult& source) {
  // Applied to references, typeid compares the dynamic types, so a subclass on just one side fails
  // the assertion too.
  TV_ASSERT(typeid(source) == typeid(*this));
  AssignObject(source, *this);
}

void TtvStudentSessionResult::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteString(lastName_, "LastName");
  writer.WriteString(firstName_, "FirstName");
  writer.WriteString(middleName_, "MiddleName");
  writer.WriteString(groupName_, "GroupName");
  writer.WriteString(testName_, "TestName");
  writer.WriteDateTime(regDate_, "RegDate");
  writer.WriteSingle(partRight_, "PartRight");
  writer.WriteString(mark_, "Mark");
  writer.WriteInteger(questionCount_, "QuestionCount");
  writer.WriteDouble(weightRight_, "WeightRight");
  writer.WriteInteger(weightTotal_, "WeightTotal");
  // The count precedes its list because LoadData uses it as the loop limit. The index in an item's
  // name, as in QuestionResults[0], is not used when loading; the order alone places the items.
  writer.WriteInteger(QuestionResultCount(), "QuestionResultCount");
  for (int i = 0; i < QuestionResultCount(); ++i)
    writer.WriteObject(*questionResults_[static_cast<size_t>(i)],
                       Format("QuestionResults[%d]", {i}));
  writer.WriteInteger(SectionResultCount(), "SectionResultCount");
  for (int i = 0; i < SectionResultCount(); ++i)
    writer.WriteObject(*sectionResults_[static_cast<size_t>(i)], Format("SectionResults[%d]", {i}));
  writer.WriteObject(policy_, "Policy");
}

void TtvStudentSessionResult::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
  lastName_ = reader.ReadString();
  firstName_ = reader.ReadString();
  middleName_ = reader.ReadString();
  groupName_ = reader.ReadString();
  testName_ = reader.ReadString();
  regDate_ = reader.ReadDateTime();
  partRight_ = reader.ReadSingle();
  mark_ = reader.ReadString();
  questionCount_ = reader.ReadInteger();
  weightRight_ = reader.ReadDouble();
  weightTotal_ = reader.ReadInteger();
  // The counts are not trusted for any allocation: results are read one by
  // one until the count is reached or the data runs out.
  questionResults_.clear();
  const int32_t questionCount = reader.ReadInteger();
  // A count of 0 or below reads nothing and leaves the list empty.
  for (int32_t i = 0; i < questionCount; ++i) {
    auto result = std::make_unique<TtvStudentQuestionResult>();
    // Filled before it joins the list: if reading throws, the unfinished element is freed and only
    // complete ones remain in the list.
    reader.ReadObject(*result);
    questionResults_.push_back(std::move(result));
  }
  sectionResults_.clear();
  const int32_t sectionCount = reader.ReadInteger();
  for (int32_t i = 0; i < sectionCount; ++i) {
    auto result = std::make_unique<TtvStudentSectionResult>();
    reader.ReadObject(*result);
    sectionResults_.push_back(std::move(result));
  }
  reader.ReadObject(policy_);
}

// The outcome must come from a plan of this same test, because its slots refer to questions by
// flat index. The outcome itself is left unchanged, and every state placed in the result is a
// clone.
std::unique_ptr<TtvStudentSessionResult> ComposeStudentResult(const TtvTest& test,
                                                              const TtvTestProfile& profile,
                                                              const TtvSessionOutcome& outcome) {
  auto result = std::make_unique<TtvStudentSessionResult>();
  const TtvStudentResultPolicy& policy = profile.ResultPolicy();
  // Copied before the early return, so a result with nothing to show still carries the policy that
  // says so; its other fields keep their initial values.
  result->Policy().Assign(policy);
  if (!policy.ResultsAvailable())
    return result;

  // Weights 2, 3 and 5 with scores 1, 0.5 and no answer give 3.5 out of 10, a share of 0.35.
  // Unanswered questions count in the total and so lower the share.
  const double weightRight = outcome.WeightedScore();
  const int64_t weightTotal = outcome.TotalWeight();
  TV_ASSERT(weightTotal > 0);
  // A plan never weighs more than this (CheckTotalWeight), and the stored
  // field has 32 bits.
  TV_ASSERT(weightTotal <= std::numeric_limits<int32_t>::max());
  const double partRight = weightRight / double(weightTotal);
  // Set whenever results are available at all; no separate policy flag governs it.
  result->SetQuestionCount(outcome.Count());
  // The scale's bounds are single precision: the share is compared in single
  // precision too, so that 3 of 10 reaches a bound of 0.3 (as a double it lies
  // just below it) and the mark agrees with the share the student is shown.
  if (policy.TotalMarkAvailable())
    result->SetMark(profile.MarkScale().MarkFor(static_cast<float>(partRight)));
  // Both weights appear together or not at all. Mark, weights and share are separate choices, so a
  // mark can be shown without the share it came from.
  if (policy.TotalWeightRightAvailable()) {
    result->SetWeightTotal(static_cast<int32_t>(weightTotal));
    result->SetWeightRight(weightRight);
  }
  if (policy.TotalPartRightAvailable())
    result->SetPartRight(static_cast<float>(partRight));

  // Either list needs the other while it is built: sections are summed from the question slots,
  // and questions point to their section's result. The list that is not wanted is dropped further
  // down.
  if (policy.QuestionResultsAvailable() || policy.SectionResultsAvailable()) {
    TtvSection& root = test.RootSection();
    std::vector<TtvSection*> sections;
    root.CollectSections(sections, true);
    // Maps a section to its depth-first position, so that each slot finds its section without a
    // search through the list.
    std::unordered_map<const TtvSection*, size_t> depthFirst;
    for (size_t i = 0; i < sections.size(); ++i)
      depthFirst.emplace(sections[i], i);
    // Sums per section in depth-first order, made when a section's first
    // question comes by.
    std::vector<std::unique_ptr<TtvStudentSectionResult>> bySection(sections.size());
    // Kept in 64 bits beside the results, whose own weight field has 32, and copied over once the
    // sums are complete.
    std::vector<int64_t> sectionWeights(sections.size(), 0);
    // Remembers each slot's depth-first position. The final index is not known yet, because
    // sections without questions in the plan will be left out.
    std::vector<size_t> sectionOfSlot;
    sectionOfSlot.reserve(static_cast<size_t>(outcome.Count()));
    for (int i = 0; i < outcome.Count(); ++i) {
      const TtvSessionSlot& slot = outcome.Slots(i);
      TV_ASSERT(slot.CorrectState() != nullptr && slot.BlankState() != nullptr);
      auto questionResult = std::make_unique<TtvStudentQuestionResult>();
      questionResult->SetRightAnswer(slot.CorrectState()->Clone());
      questionResult->SetEmptyAnswer(slot.BlankState()->Clone());
      if (slot.StudentState() != nullptr)
        questionResult->SetUserAnswer(slot.StudentState()->Clone());
      questionResult->SetWeight(slot.Weight());
      // An unanswered question passes on its -1 here, which differs from the 0 set below when the
      // share is withheld.
      questionResult->SetPartRight(slot.Score());

      TV_ASSERT(slot.QuestionIndex() >= 0 && slot.QuestionIndex() < root.FlatQuestionCount());
      // Each question counts for the section that directly holds it; nothing is added to the
      // parent sections.
      const auto found = depthFirst.find(root.FlatQuestions(slot.QuestionIndex())->Section());
      TV_ASSERT(found != depthFirst.end());
      const size_t position = found->second;
      // A reference to the vector's element, so that the assignment below fills that element.
      std::unique_ptr<TtvStudentSectionResult>& sectionResult = bySection[position];
      if (!sectionResult) {
        sectionResult = std::make_unique<TtvStudentSectionResult>();
        sectionResult->SetName(sections[position]->Name());
      }
      sectionResult->SetQuestionCount(sectionResult->QuestionCount() + 1);
      sectionWeights[position] += slot.Weight();
      // Without this test an unanswered question of weight 4 would add 4 x -1 and take 4 off the
      // section's sum.
      if (slot.StudentState() != nullptr)
        sectionResult->SetWeightRight(sectionResult->WeightRight() +
                                      double(slot.Weight()) * slot.Score());
      // Pushed once per slot, as is the question result, so index i means the same question in
      // both lists.
      sectionOfSlot.push_back(position);
      result->AddQuestionResult(std::move(questionResult));
    }
    // With questions in the first and third of three sections this ends as 0, -1, 1: the section
    // results are numbered without gaps.
    std::vector<int32_t> resultIndex(sections.size(), -1);
    for (size_t position = 0; position < sections.size(); ++position) {
      std::unique_ptr<TtvStudentSectionResult>& sectionResult = bySection[position];
      if (!sectionResult)
        continue;
      // Never above the outcome's total weight, which fits.
      sectionResult->SetWeightTotal(static_cast<int32_t>(sectionWeights[position]));
      // A section whose questions all weigh 0 gets the share 0, as dividing by its total would not
      // give a number.
      sectionResult->SetPartRight(
          sectionWeights[position] > 0
              ? static_cast<float>(sectionResult->WeightRight() / double(sectionWeights[position]))
              : 0.0f);
      // The count before adding is the index the new result receives, so this line must precede
      // AddSectionResult.
      resultIndex[position] = result->SectionResultCount();
      result->AddSectionResult(std::move(sectionResult));
    }
    // A second pass, because the indices exist only after the loop above. A slot's section has a
    // result by construction, so no -1 is assigned here.
    for (int i = 0; i < result->QuestionResultCount(); ++i)
      result->QuestionResults(i).SetSectionIndex(
          resultIndex[sectionOfSlot[static_cast<size_t>(i)]]);
  }

  if (policy.QuestionResultsAvailable()) {
    // Either setting is enough: weights are also shown when the work's configuration makes them
    // available.
    const bool weights =
        policy.QuestionWeightAvailable() || profile.Configuration().WeightsAvailable();
    // The index points into the list of section results, so it is kept only if that list is kept
    // as well.
    const bool sectionLinks =
        policy.SectionResultsAvailable() && policy.SectionQuestionsAvailable();
    // Withheld values are overwritten with neutral ones: share 0, no right answer, weight 1 and
    // section -1. Weights 2 and 5 thus both read 1. The empty answer stays in any case, since
    // SaveData requires it, and so does the student's own answer.
    for (int i = 0; i < result->QuestionResultCount(); ++i) {
      TtvStudentQuestionResult& questionResult = result->QuestionResults(i);
      if (!policy.QuestionPartRightAvailable())
        questionResult.SetPartRight(0);
      if (!policy.QuestionRightAnswerAvailable())
        questionResult.SetRightAnswer(nullptr);
      if (!weights)
        questionResult.SetWeight(1);
      if (!sectionLinks)
        questionResult.SetSectionIndex(-1);
    }
  } else {
    // The questions may have been built just for the section sums, which are complete by now.
    result->ClearQuestionResults();
  }

  if (policy.SectionResultsAvailable()) {
    for (int i = 0; i < result->SectionResultCount(); ++i) {
      TtvStudentSectionResult& sectionResult = result->SectionResults(i);
      if (!policy.SectionPartRightAvailable())
        sectionResult.SetPartRight(0);
      // The section's share was computed earlier, so it can stay visible while the weights behind
      // it are set to 0.
      if (!policy.SectionWeightRightAvailable()) {
        sectionResult.SetWeightRight(0);
        sectionResult.SetWeightTotal(0);
      }
      if (!policy.SectionQuestionCountAvailable())
        sectionResult.SetQuestionCount(0);
    }
  } else {
    // No question is left pointing into the cleared list: the kept ones had their section index
    // set to -1 above.
    result->ClearSectionResults();
  }
  return result;
}

void tavoBase_Results_Register() {
  static std::once_flag once;
  // Repeated or simultaneous calls run the registration once, and the others wait until it is
  // done. If it throws, the next call tries again.
  std::call_once(once, [] {
    // The profile classes are registered first, ahead of the result classes, which contain a
    // policy from the profiles.
    tavoBase_Profile_Register();
    // Found by name only, in stored data.
    static const TResourceModule module = [] {
      TResourceModule m;
      for (const char* name :
           {"tvStudentSessionResult", "tvStudentQuestionResult", "tvStudentSectionResult"})
        m.Add("classinfo", name, "");
      return m;
    }();
    // These class references go together with the module that lists the same three classes by
    // name; a further result class has to be added in both places.
    ClassRegistry().RegisterClasses({ClassRefOf<TtvStudentSessionResult>(),
                                     ClassRefOf<TtvStudentQuestionResult>(),
                                     ClassRefOf<TtvStudentSectionResult>()},
                                    module);
  });
}
