// SPDX-License-Identifier: GPL-3.0-or-later
// The test profile as a whole: titles, defaults, the stored form and its description.
#include "mod/tavoBase/profiles/tvTestProfile.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ProfileTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"

// A modifier of these tests: it keeps a number, so that a copy shows whether
// the modifier's own data travelled, and counts how often it was stripped.
class TProfileTestModifier : public TtvModifier {
public:
  // The count is not part of the stored data, so it tells what happened to this very object; a
  // copy starts again from 0.
  void StripAuthorData() override { ++strips; }
  // The inherited data goes first, then this class's own version and number. ReadData has to
  // follow exactly this order, because the fields are read one after another.
  void SaveData(TBagWriter& writer) override {
    TtvModifier::SaveData(writer);
    writer.WriteVersion(1);
    writer.WriteInteger(number, "Number");
  }
  int number = 0;
  int strips = 0;

protected:
  void ReadData(TBagReader& reader) override {
    TtvModifier::ReadData(reader);
    // Versions 0 and 1 pass; anything higher is rejected before the number is read.
    CheckFormat(reader.ReadVersion() < 2);
    number = reader.ReadInteger();
  }
};
TV_CLASS_REF(TProfileTestModifier, TtvModifier);

// Adds nothing to its base. It exists to be a different class in the test of Assign.
class TDerivedProfile : public TtvTestProfile {};
TV_CLASS_REF(TDerivedProfile, TtvTestProfile);

namespace {

void RegisterTestModifier() {
  tavoBase_Profile_Register();
  static std::once_flag once;
  // The fixture calls this function before each test, but the test modifier is to be registered
  // once per process. The call above stays outside the guard and has to be repeatable itself.
  std::call_once(once, [] {
    static const TResourceModule module = [] {
      TResourceModule m;
      // The resource bears the class name without its leading T. The title given here is the text
      // that later appears, with a lower-case first letter, in the description of a profile.
      m.Add("classinfo", "ProfileTestModifier",
            Ansi("[catModifier]\r\nTitle=Проверочный модификатор\r\nPriority=9000\r\n"));
      return m;
    }();
    ClassRegistry().RegisterClass(ClassRefOf<TProfileTestModifier>(), module);
  });
}

// Starts from an empty list, so the result is the complete description and nothing else.
std::vector<std::string> Describe(const TtvTestProfile& profile) {
  AnsiStringList lines;
  profile.Describe(lines);
  std::vector<std::string> utf8;
  for (const AnsiString& line : lines)
    utf8.push_back(AnsiToUtf8(line));
  return utf8;
}

// A profile with every part away from its new value.
void Fill(TtvTestProfile& profile, int number) {
  profile.SetTitle(Ansi("Контрольная"));
  profile.Configuration().SetQuestionsPerSection(4);
  profile.Configuration().SetTimeLimitMinutes(40);
  profile.Configuration().SetInstantQuestionResults(true);
  profile.Configuration().LabelExpression().SetText("easy");
  profile.Configuration().SetUseLabelExpression(true);
  auto modifier = std::make_unique<TProfileTestModifier>();
  // The number has to be set before the next line, where the list takes over the modifier and
  // leaves this pointer empty. Filling the same profile twice would add a second modifier.
  modifier->number = number;
  profile.ModifierList().Add(std::move(modifier));
  profile.ResultPolicy().SetResultsAvailable(true);
  profile.ResultPolicy().SetQuestionResultsAvailable(true);
  profile.MarkScale().SetItems({{"2", 0}, {"5", 0.8f}});
}

class Profile : public ::testing::Test {
protected:
  void SetUp() override { RegisterTestModifier(); }
};

} // namespace

TEST_F(Profile, DisplayTitle) {
  struct Case {
    const char* title;
    const char* shown;
  };
  // A title counts as nameless when it is empty or made up of spaces and control characters, \x01
  // among them. As soon as there is a visible character the title is shown unchanged: " x " keeps
  // its outer spaces.
  const Case cases[] = {
      {"", "<безымянный>"},       {"   ", "<безымянный>"}, {"\t\r\n", "<безымянный>"},
      {" \x01 ", "<безымянный>"}, {" x ", " x "},          {"Итоговый", "Итоговый"},
  };
  for (const Case& c : cases) {
    TtvTestProfile profile;
    profile.SetTitle(Ansi(c.title));
    EXPECT_EQ(AnsiToUtf8(profile.DisplayTitle()), c.shown) << c.title;
  }
  EXPECT_EQ(AnsiToUtf8(TtvTestProfile::SpecialTitle()), "<особый>");
}

TEST_F(Profile, NewAndClearedProfilesAreAlike) {
  TtvTestProfile fresh;
  EXPECT_EQ(Describe(fresh), std::vector<std::string>{"    Все вопросы."});
  EXPECT_EQ(fresh.Title(), "");
  EXPECT_EQ(fresh.ModifierList().Count(), 0);
  EXPECT_TRUE(fresh.MarkScale().IsEmpty());

  TtvTestProfile profile;
  Fill(profile, 1);
  // Makes sure that the filled profile really differs, since otherwise the equality after Clear
  // would say nothing.
  EXPECT_FALSE(ObjectsEqual(profile, fresh));
  profile.Clear();
  EXPECT_TRUE(ObjectsEqual(profile, fresh));
  EXPECT_EQ(profile.ModifierList().Count(), 0);
  EXPECT_EQ(profile.Configuration().LabelExpression().Text(), "");
}

TEST_F(Profile, StandardProfile) {
  TtvTestProfile profile;
  // The profile is filled first so that leftovers would show: SetStandard must remove the label
  // expression, the time limit, the mark scale and the test modifier, not merely add its own
  // settings.
  Fill(profile, 3);
  profile.SetStandard();
  EXPECT_EQ(AnsiToUtf8(profile.Title()), "<стандартный>");
  EXPECT_EQ(Describe(profile),
            (std::vector<std::string>{
                "    Все вопросы; перемешивание вопросов; разрешить исправление ответов; обзор "
                "вопросов; перемешивание вариантов ответов.",
                "    Показать результаты по окончании тестирования: итог в процентах; оценка."}));
  ASSERT_EQ(profile.ModifierList().Count(), 1);
  EXPECT_EQ(ObjectRegistryName(*profile.ModifierList().Items(0)), "tvmodShuffle");
  // Nothing of the earlier settings is left.
  TtvTestProfile expected;
  // The title was checked above and is taken over here, so the comparison is about the remaining
  // parts.
  expected.SetTitle(profile.Title());
  expected.Configuration().SetShuffleQuestions(true);
  expected.Configuration().SetEditableAnswers(true);
  expected.Configuration().SetClientBrowsableQuestions(true);
  expected.ResultPolicy().SetResultsAvailable(true);
  expected.ResultPolicy().SetTotalPartRightAvailable(true);
  expected.ResultPolicy().SetTotalMarkAvailable(true);
  expected.ModifierList().Add(CreateRegisteredObject<TtvModifier>("tvmodShuffle"));
  EXPECT_TRUE(ObjectsEqual(profile, expected));
}

TEST_F(Profile, RoundTripsThroughStoredForm) {
  TtvTestProfile profile;
  Fill(profile, 77);
  // Clone and CloneObject are two ways to the same result, and both go through the same checks.
  std::unique_ptr<TtvTestProfile> copies[] = {profile.Clone(), CloneObject(profile)};
  for (const auto& copy : copies) {
    EXPECT_TRUE(ObjectsEqual(profile, *copy));
    EXPECT_EQ(copy->Title(), Ansi("Контрольная"));
    EXPECT_EQ(copy->Configuration().TimeLimitMinutes(), 40);
    ASSERT_EQ(copy->ModifierList().Count(), 1);
    // The list hands out modifiers by their base class. The cast shows that the copy holds an
    // object of the original class, and the number 77 that its own data came along.
    auto* modifier = dynamic_cast<TProfileTestModifier*>(copy->ModifierList().Items(0));
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->number, 77);
    EXPECT_EQ(copy->MarkScale().MarkFor(0.9), "5");
    EXPECT_TRUE(copy->ResultPolicy().QuestionResultsAvailable());
  }
  // Each part shows in the comparison.
  const std::function<void(TtvTestProfile&)> changes[] = {
      [](TtvTestProfile& p) { p.SetTitle("other"); },
      [](TtvTestProfile& p) { p.Configuration().SetTimeLimitMinutes(41); },
      [](TtvTestProfile& p) { p.Configuration().LabelExpression().SetText("hard"); },
      [](TtvTestProfile& p) {
        // The cast relies on Fill having put the test modifier at index 0. The change lies two
        // levels down, so the comparison has to descend into the modifiers.
        static_cast<TProfileTestModifier*>(p.ModifierList().Items(0))->number = 78;
      },
      [](TtvTestProfile& p) { p.ResultPolicy().SetSectionQuestionsAvailable(true); },
      [](TtvTestProfile& p) { p.MarkScale().Clear(); },
  };
  for (const auto& change : changes) {
    // A new clone for each change, so that a single part accounts for the difference. Assigning
    // the changed clone to an empty profile then shows that the same part is also carried over by
    // Assign.
    auto copy = profile.Clone();
    change(*copy);
    EXPECT_FALSE(ObjectsEqual(profile, *copy));
    TtvTestProfile target;
    target.Assign(*copy);
    EXPECT_TRUE(ObjectsEqual(target, *copy));
  }
}

TEST_F(Profile, StoredFieldsAndVersions) {
  TtvTestProfile source;
  Fill(source, 5);
  TtvTestProfile profile;
  LoadFromFields(
      "tvTestProfile",
      [&](TBagWriter& w) {
        // The stored order of a profile: version, title, and then the four parts as nested
        // objects, each with its own format. A part written in another place would no longer be
        // readable.
        w.WriteVersion(1);
        w.WriteString("T", "Title");
        w.WriteObject(source.Configuration(), "Configuration");
        w.WriteObject(source.ModifierList(), "ModifierList");
        w.WriteObject(source.ResultPolicy(), "ResultPolicy");
        w.WriteObject(source.MarkScale(), "MarkScale");
      },
      profile);
  // The title was written separately as "T"; with the source brought into line, the two profiles
  // must agree in everything.
  source.SetTitle("T");
  EXPECT_TRUE(ObjectsEqual(profile, source));

  EXPECT_TAVO_ERROR(LoadFromFields(
                        "tvTestProfile", [](TBagWriter& w) { w.WriteVersion(2); }, profile),
                    kNewerFormat);
}

TEST_F(Profile, AssignTakesOnlyItsOwnClass) {
  TtvTestProfile profile;
  TDerivedProfile derived;
  // The object's exact class counts here: a derived profile is refused although it is a
  // TtvTestProfile to the compiler. The refusal is a programming error, unlike the data errors
  // expected from loading.
  EXPECT_PROGRAMMING_ERROR(profile.Assign(derived));
}

TEST_F(Profile, StripAuthorDataReachesTheModifiers) {
  TtvTestProfile profile;
  Fill(profile, 1);
  // A second modifier shows that the call goes through the whole list. The count of exactly 1 also
  // excludes stripping the same modifier twice.
  profile.ModifierList().Add(std::make_unique<TProfileTestModifier>());
  profile.StripAuthorData();
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(static_cast<TProfileTestModifier*>(profile.ModifierList().Items(i))->strips, 1);
}

TEST_F(Profile, DescriptionNamesTheModifiers) {
  TtvTestProfile profile;
  Fill(profile, 1);
  // Switched off to keep its phrase out of the expected line, where the time limit is then
  // followed directly by the modifiers.
  profile.Configuration().SetInstantQuestionResults(false);
  // Both modifiers have the same title, and both are listed: the description does not merge
  // repeated titles.
  profile.ModifierList().Add(std::make_unique<TProfileTestModifier>());
  EXPECT_EQ(Describe(profile),
            (std::vector<std::string>{
                "    По 4 вопр. с метками \"easy\" из каждого раздела; 40 мин.; проверочный "
                "модификатор; проверочный модификатор.",
                "    Показать результаты по окончании тестирования: подробности по вопросам.",
                "    Шкала оценок: от 0% - \"2\", от 80% - \"5\"."}));
}
