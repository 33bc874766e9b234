// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a test profile: the work configuration and the result policy.
#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "mod/tavoBase/profiles/tvStudentResultPolicy.h"
#include "mod/tavoBase/profiles/tvWorkConfiguration.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"

namespace {

class ProfileParts : public ::testing::Test {
protected:
  // LoadFromFields and CloneObject work with stored objects of registered classes, so registration
  // has to come before the test body.
  void SetUp() override { tavoBase_Profile_Register(); }
};

// Filled by position in the tables below. The six flags from `shuffle` to `browsable` stand in
// their stored order, so they match bits 0 to 5 of WriteConfiguration.
struct TConfigurationValues {
  int32_t questions, minutes;
  bool shuffle, editable, weights, instantResults, instantPercent, browsable;
  const char* expression;
  bool useExpression;
};

// Goes through the named getters rather than ObjectsEqual, so a value stored under the wrong
// property is reported by its own line.
void ExpectValues(const TtvWorkConfiguration& c, const TConfigurationValues& v) {
  EXPECT_EQ(c.QuestionsPerSection(), v.questions);
  EXPECT_EQ(c.TimeLimitMinutes(), v.minutes);
  EXPECT_EQ(c.ShuffleQuestions(), v.shuffle);
  EXPECT_EQ(c.EditableAnswers(), v.editable);
  EXPECT_EQ(c.WeightsAvailable(), v.weights);
  EXPECT_EQ(c.InstantQuestionResults(), v.instantResults);
  EXPECT_EQ(c.InstantOverallPercent(), v.instantPercent);
  EXPECT_EQ(c.ClientBrowsableQuestions(), v.browsable);
  EXPECT_EQ(c.LabelExpression().Text(), v.expression);
  EXPECT_EQ(c.UseLabelExpression(), v.useExpression);
}

// Stored fields of a configuration up to the browsing flag, with the flags
// given by `bits` (bit 0 = ShuffleQuestions ... bit 5 = ClientBrowsableQuestions)
// and, for the first format, the dropped flag set.
void WriteConfiguration(TBagWriter& w, uint16_t version, int32_t questions, int32_t minutes,
                        unsigned bits) {
  w.WriteVersion(version);
  w.WriteInteger(questions, "QuestionsPerSection");
  w.WriteInteger(minutes, "TimeLimitMinutes");
  // The shift binds tighter than the mask, so each pass takes bit i: 0x10 gives true at i = 4
  // alone, the place of InstantOverallPercent.
  for (int i = 0; i < 5; ++i)
    w.WriteBoolean(bits >> i & 1, "flag");
  // Written as true so that it cannot pass unnoticed: a reader that failed to skip it would take
  // it for ClientBrowsableQuestions, and the version 1 cases that expect false there would fail.
  if (version == 1)
    w.WriteBoolean(true, "dropped");
  // The data ends here. That is complete for versions 1 and 2, while version 3 goes on with the
  // label expression.
  w.WriteBoolean(bits >> 5 & 1, "ClientBrowsableQuestions");
}

} // namespace

TEST_F(ProfileParts, NewConfiguration) {
  TtvWorkConfiguration c;
  ExpectValues(c, {0, 0, false, false, false, false, false, false, "", false});
}

TEST_F(ProfileParts, NegativeCountsAreRefused) {
  TtvWorkConfiguration c;
  // Starting from values other than 0 lets the test tell a refused call that keeps the old value
  // from one that resets it.
  c.SetQuestionsPerSection(5);
  c.SetTimeLimitMinutes(20);
  EXPECT_TAVO_ERROR(c.SetTimeLimitMinutes(-1),
                    "tvWorkConfiguration.SetTimeLimitMinutes: Invalid argument: -1.");
  EXPECT_TAVO_ERROR(c.SetQuestionsPerSection(-7),
                    "tvWorkConfiguration.SetQuestionsPerSection: Invalid argument: -7.");
  EXPECT_EQ(c.TimeLimitMinutes(), 20);
  EXPECT_EQ(c.QuestionsPerSection(), 5);
  // Zero is the lowest accepted value and the one a new configuration has, so it must remain
  // possible to go back to it.
  c.SetTimeLimitMinutes(0);
  c.SetQuestionsPerSection(0);
  EXPECT_EQ(c.TimeLimitMinutes(), 0);
  EXPECT_EQ(c.QuestionsPerSection(), 0);
}

TEST_F(ProfileParts, ConfigurationRoundTrips) {
  TtvWorkConfiguration c;
  // A mixture of set and unset flags, so that two flags exchanged between writing and reading
  // would be noticed.
  c.SetQuestionsPerSection(3);
  c.SetTimeLimitMinutes(45);
  c.SetEditableAnswers(true);
  c.SetInstantOverallPercent(true);
  c.SetClientBrowsableQuestions(true);
  c.LabelExpression().SetText("easy -hard");
  c.SetUseLabelExpression(true);
  auto copy = CloneObject(c);
  ExpectValues(*copy, {3, 45, false, true, false, false, true, true, "easy -hard", true});
  EXPECT_TRUE(ObjectsEqual(c, *copy));
  // This flag was off in the original. The comparison has to see a difference of a single flag, or
  // the equality checked above would prove little.
  copy->SetWeightsAvailable(true);
  EXPECT_FALSE(ObjectsEqual(c, *copy));
}

TEST_F(ProfileParts, ConfigurationOlderFormats) {
  struct Case {
    uint16_t version;
    unsigned bits;
    TConfigurationValues expected;
  };
  // Each flag alone in its place shows that the fields are taken in order and
  // that the first format's extra flag is passed over.
  const Case cases[] = {
      {1, 0x01, {2, 10, true, false, false, false, false, false, "", false}},
      {1, 0x10, {2, 10, false, false, false, false, true, false, "", false}},
      {1, 0x20, {2, 10, false, false, false, false, false, true, "", false}},
      {2, 0x02, {2, 10, false, true, false, false, false, false, "", false}},
      {2, 0x04, {2, 10, false, false, true, false, false, false, "", false}},
      {2, 0x08, {2, 10, false, false, false, true, false, false, "", false}},
      {2, 0x20, {2, 10, false, false, false, false, false, true, "", false}},
  };
  // For version 1 with bits 0x20 the block holds 2, 10, five false flags, the dropped true and
  // then true for browsing, so `browsable` alone must come out set.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " bits " << c.bits);
    TtvWorkConfiguration configuration;
    // Versions 1 and 2 carry no label expression. Setting one beforehand shows that loading resets
    // it to empty and unused instead of leaving the old one in place.
    configuration.LabelExpression().SetText("old");
    configuration.SetUseLabelExpression(true);
    LoadFromFields(
        "tvWorkConfiguration",
        [&](TBagWriter& w) { WriteConfiguration(w, c.version, 2, 10, c.bits); }, configuration);
    ExpectValues(configuration, c.expected);
  }
}

TEST_F(ProfileParts, ConfigurationBrokenData) {
  struct Case {
    const char* what;
    std::function<void(TBagWriter&)> write;
    const char* message;
  };
  // The messages name the setters, so loaded numbers pass the same check as numbers set in code.
  // The negative time is found although that version 3 block also lacks its expression, because
  // fields are checked as they are read. Version 3 is the newest format accepted, so 4 is refused.
  const Case cases[] = {
      {"negative count", [](TBagWriter& w) { WriteConfiguration(w, 2, -3, 0, 0); },
       "tvWorkConfiguration.SetQuestionsPerSection: Invalid argument: -3."},
      {"negative time", [](TBagWriter& w) { WriteConfiguration(w, 3, 0, -9, 0); },
       "tvWorkConfiguration.SetTimeLimitMinutes: Invalid argument: -9."},
      {"newer", [](TBagWriter& w) { WriteConfiguration(w, 4, 0, 0, 0); }, kNewerFormat},
      {"version 3 without expression", [](TBagWriter& w) { WriteConfiguration(w, 3, 0, 0, 0); },
       "Insufficient data: 4 byte(s) needed, 0 available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TtvWorkConfiguration configuration;
    EXPECT_TAVO_ERROR(LoadFromFields("tvWorkConfiguration", c.write, configuration), c.message);
  }
}

TEST_F(ProfileParts, ResultPolicyFlagsInStoredOrder) {
  // This order is at once the stored order, the numbering of TFlag and the order of `getters`; one
  // index serves all three. Moving a flag would change the meaning of data already stored.
  const char* const names[] = {
      "ResultsAvailable",          "TotalPartRightAvailable",      "TotalWeightRightAvailable",
      "TotalMarkAvailable",        "QuestionResultsAvailable",     "QuestionPartRightAvailable",
      "QuestionWeightAvailable",   "QuestionRightAnswerAvailable", "SectionResultsAvailable",
      "SectionPartRightAvailable", "SectionWeightRightAvailable",  "SectionQuestionCountAvailable",
      "SectionQuestionsAvailable",
  };
  // A fatal check, because the loops below run to FlagCount and would read past the end of a
  // shorter table.
  ASSERT_EQ(std::size(names), size_t(TtvStudentResultPolicy::FlagCount));
  using P = TtvStudentResultPolicy;
  // The named accessors against the flag they stand for.
  bool (P::*const getters[])() const = {
      &P::ResultsAvailable,
      &P::TotalPartRightAvailable,
      &P::TotalWeightRightAvailable,
      &P::TotalMarkAvailable,
      &P::QuestionResultsAvailable,
      &P::QuestionPartRightAvailable,
      &P::QuestionWeightAvailable,
      &P::QuestionRightAnswerAvailable,
      &P::SectionResultsAvailable,
      &P::SectionPartRightAvailable,
      &P::SectionWeightRightAvailable,
      &P::SectionQuestionCountAvailable,
      &P::SectionQuestionsAvailable,
  };
  // With one flag set at a time, any two flags that are exchanged give a mismatch at both of their
  // places.
  for (int on = 0; on < P::FlagCount; ++on) {
    SCOPED_TRACE(names[on]);
    EXPECT_STREQ(P::FlagName(P::TFlag(on)), names[on]);
    P policy;
    LoadFromFields(
        "tvStudentResultPolicy",
        [&](TBagWriter& w) {
          w.WriteVersion(1);
          for (int i = 0; i < P::FlagCount; ++i)
            w.WriteBoolean(i == on, names[i]);
        },
        policy);
    for (int i = 0; i < P::FlagCount; ++i) {
      EXPECT_EQ(policy.Flag(P::TFlag(i)), i == on) << names[i];
      // Reads the same flag through its named getter, which ties the name to the stored position.
      EXPECT_EQ((policy.*getters[i])(), i == on) << names[i];
    }
    auto copy = CloneObject(policy);
    EXPECT_TRUE(ObjectsEqual(policy, *copy));
    EXPECT_TRUE(copy->Flag(P::TFlag(on)));
  }
}

TEST_F(ProfileParts, ResultPolicyAssignAndClear) {
  // `other` starts with a flag that `policy` lacks, so the test tells an assignment that replaces
  // the flags from one that merges them.
  TtvStudentResultPolicy policy, other;
  policy.SetResultsAvailable(true);
  policy.SetSectionQuestionsAvailable(true);
  other.SetTotalMarkAvailable(true);
  other.Assign(policy);
  EXPECT_TRUE(ObjectsEqual(policy, other));
  EXPECT_FALSE(other.TotalMarkAvailable());
  other.Clear();
  for (int i = 0; i < TtvStudentResultPolicy::FlagCount; ++i)
    EXPECT_FALSE(other.Flag(TtvStudentResultPolicy::TFlag(i)));
  // Version 1 is the one used by the blocks above, and the next number is already refused as
  // newer.
  EXPECT_TAVO_ERROR(LoadFromFields(
                        "tvStudentResultPolicy", [](TBagWriter& w) { w.WriteVersion(2); }, other),
                    kNewerFormat);
}
