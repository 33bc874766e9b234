// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/tvaltSpawnBindQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Base item i reads "L<i>", its partner "R<i>", distractor d "D<d>".
std::unique_ptr<TBindQuestion> Bind(int pairs, int distractors, int leftUsed = 0,
                                    int rightExtra = 0) {
  // The right list starts with the partners in the order of the base items and ends with the
  // distractors, so an index below pairs is a partner. With three pairs and two distractors, D1 is
  // right item 4.
  auto question = std::make_unique<TBindQuestion>();
  for (int i = 0; i < pairs; ++i) {
    question->Left().Add(Item("L" + std::to_string(i)));
    question->Right().Add(Item("R" + std::to_string(i)));
  }
  for (int d = 0; d < distractors; ++d)
    question->Right().Add(Item("D" + std::to_string(d)));
  // For base items 0 means all of them. For extras 0 also means all, and -1 means none, which
  // leaves just the partners.
  question->SetLeftItemsUsed(leftUsed);
  question->SetRightExtraItemsUsed(rightExtra);
  return question;
}

// Keeps the drawn question together with the record that produced it, so that a test can check one
// against the other or apply the record again.
struct TSpawned {
  std::unique_ptr<TQuestion> copy;
  std::unique_ptr<TtvaltSpawnBindQuestion> record;
};

TSpawned Spawn(const TBindQuestion& authored, const TRandomFunction& random) {
  // The clone is complete until Apply cuts it down to the chosen items and sets its answer; the
  // authored question is passed as const throughout.
  TSpawned spawned{authored.CloneQuestion(), TtvaltSpawnBindQuestion::Draw(authored, random)};
  spawned.record->Apply(spawned.copy);
  return spawned;
}

// Gives access to the object still owned by the unique_ptr, so the reference is valid only as long
// as that pointer keeps it.
TBindQuestion& AsBind(const std::unique_ptr<TQuestion>& question) {
  auto* bind = dynamic_cast<TBindQuestion*>(question.get());
  EXPECT_NE(bind, nullptr);
  return *bind;
}

// Entry i is the position in the right list chosen for base item i, and -1 leaves the base item
// blank.
std::unique_ptr<TBindQuestionState> State(std::vector<int32_t> answer) {
  auto state = std::make_unique<TBindQuestionState>();
  state->SetAnswer(std::move(answer));
  return state;
}

// What a session copy must be, whatever was drawn: the base items shown are
// authored ones in the author's order, the right items are distinct authored
// ones, and the state pairs every base item with its partner.
void ExpectSoundCopy(const TBindQuestion& copy, int pairs, int distractors) {
  const std::vector<std::string> left = Texts(copy.Left());
  const std::vector<std::string> right = Texts(copy.Right());
  // Starting at -1 lets base item 0 pass. As each index must be greater than the last, the check
  // rules out repeated base items as well as a wrong order.
  int previous = -1;
  for (const std::string& text : left) {
    ASSERT_EQ(text[0], 'L');
    const int index = std::stoi(text.substr(1));
    EXPECT_GT(index, previous) << "base items out of the author's order";
    EXPECT_LT(index, pairs);
    previous = index;
  }
  for (size_t i = 0; i < right.size(); ++i) {
    // The digits after the letter are the authored number within its own group, so "R1" is checked
    // against the pairs and "D1" against the distractors.
    const int index = std::stoi(right[i].substr(1));
    EXPECT_TRUE((right[i][0] == 'R' && index < pairs) ||
                (right[i][0] == 'D' && index < distractors))
        << right[i];
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(right[i], right[j]) << "a right item shown twice";
  }
  const std::vector<int32_t>& mapping = copy.BindState().Answer();
  // A fatal check, because the loop reads mapping by the positions of left. It leaves only this
  // function; the calling test goes on.
  ASSERT_EQ(mapping.size(), left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    // Both bounds must hold before the entry is used as an index into right on the line that
    // compares the partner.
    ASSERT_GE(mapping[i], 0);
    ASSERT_LT(mapping[i], static_cast<int32_t>(right.size()));
    EXPECT_EQ(right[static_cast<size_t>(mapping[i])], "R" + left[i].substr(1));
  }
}

class BindQuestionTest : public ::testing::Test {
protected:
  // Repeated before each test of the fixture; BinaryForms needs the class registered to create a
  // question by name.
  void SetUp() override { tavoBase_Bind_Register(); }
};

} // namespace

// The two options differ in range: -1 is a valid number of extras but not of base items. Refused
// values must not notify the listener.
TEST_F(BindQuestionTest, DrawOptionsCheckTheirValues) {
  auto question = Bind(1, 0);
  TChangeCounter counter;
  question->AddListener(&counter);
  EXPECT_TAVO_ERROR(question->SetLeftItemsUsed(-1),
                    "BindQuestion.SetLeftItemsUsed: Invalid argument: -1.");
  EXPECT_TAVO_ERROR(question->SetRightExtraItemsUsed(-2),
                    "BindQuestion.SetRightExtraItemsUsed: Invalid argument: -2.");
  EXPECT_EQ(counter.count, 0);
  // Setting a value that is already there is no change, so these four calls notify the listener
  // twice.
  question->SetRightExtraItemsUsed(-1);
  question->SetRightExtraItemsUsed(-1);
  question->SetLeftItemsUsed(4);
  question->SetLeftItemsUsed(4);
  EXPECT_EQ(counter.count, 2);
  // Items changed anywhere are changes of the question.
  question->Right().Items(0)->Content().SetPlainText("x");
  question->Left().Add(Item("y"));
  EXPECT_EQ(counter.count, 4);
  // Locals are destroyed in reverse order, the counter before the question, so the question must
  // let go of it first.
  question->RemoveListener(&counter);
}

TEST_F(BindQuestionTest, DrawFollowsItsSteps) {
  // The random values are scripted; after the script every shuffle keeps its order.
  struct Case {
    const char* name;
    int pairs, distractors, leftUsed, rightExtra;
    std::vector<int32_t> script;
    // A right entry is an authored index, plain for the partner of a shown base item and
    // complemented for an extra. With three pairs -5 is ~4, the distractor D1. Complementing,
    // unlike negating, also marks index 0, as -1.
    std::vector<int32_t> left, right, mapping;
    std::vector<std::string> rightTexts;
  };
  const Case cases[] = {
      // Base item 1 is left out (its partner becomes a distractor); of the
      // extras (3, 4, 1) two go: position 0, then position 1 of (4, 1).
      {"left out, one extra",
       3,
       2,
       2,
       1,
       {1, 0, 1},
       {0, 2},
       {-5, 0, 2},
       {1, 2},
       {"D1", "R0", "R2"}},
      // (~2, 0, 1) shuffled: exchange 2 with 0, then 1 with 0.
      {"shuffled", 2, 1, 0, 0, {0, 0}, {0, 1}, {0, 1, -3}, {0, 1}, {"R0", "R1", "D0"}},
      {"partners only", 3, 2, 0, -1, {}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {"R0", "R1", "R2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto authored = Bind(c.pairs, c.distractors, c.leftUsed, c.rightExtra);
    TScriptedRandom random(c.script);
    TSpawned spawned = Spawn(*authored, random.Function());
    // A draw that asked for fewer values than scripted would leave some over and fail here, even
    // with the expected placement.
    EXPECT_EQ(random.Used(), c.script.size());
    EXPECT_EQ(spawned.record->LeftPlacement(), c.left);
    EXPECT_EQ(spawned.record->RightPlacement(), c.right);
    // The mapping follows from the two placements: with right entries (-5, 0, 2), base items 0 and
    // 2 find their partners at positions 1 and 2.
    EXPECT_EQ(AsBind(spawned.copy).BindState().Answer(), c.mapping);
    EXPECT_EQ(Texts(AsBind(spawned.copy).Right()), c.rightTexts);
  }
}

// The numbers shown follow from the options alone, whatever the seed: the right side has one
// partner per base item shown plus the extras allowed.
TEST_F(BindQuestionTest, SessionShowsWhatTheOptionsAsk) {
  struct Case {
    int pairs, distractors, leftUsed, rightExtra;
    size_t leftShown, rightShown;
  };
  // In {3, 2, 2, 1} the partner left out joins the two distractors, so one of three extras is
  // taken and 2 + 1 right items are shown. With no pairs and -1 for the extras, the distractors
  // disappear and both sides are empty.
  const Case cases[] = {
      {3, 2, 0, 0, 3, 5},                      // defaults: everything
      {3, 2, 2, 0, 2, 5},                      // the partner of the base item left out stays
      {3, 2, 0, -1, 3, 3},                     // exactly the partners
      {3, 2, 2, -1, 2, 2}, {3, 2, 0, 1, 3, 4}, // one more
      {3, 2, 2, 1, 2, 3}, // one more, from the distractors or the partner left out
      {3, 2, 5, 0, 3, 5}, // more base items asked for than there are
      {3, 2, 0, 9, 3, 5}, // more extras asked for than there are
      {0, 0, 0, 0, 0, 0},  {0, 2, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 0; seed < 20; ++seed) {
      SCOPED_TRACE(testing::Message()
                   << c.pairs << " pairs, " << c.distractors << " distractors, used " << c.leftUsed
                   << ", extra " << c.rightExtra << ", seed " << seed);
      auto authored = Bind(c.pairs, c.distractors, c.leftUsed, c.rightExtra);
      TSeededRandom random(seed);
      TSpawned spawned = Spawn(*authored, random.Function());
      const TBindQuestion& copy = AsBind(spawned.copy);
      EXPECT_EQ(static_cast<size_t>(copy.Left().Count()), c.leftShown);
      EXPECT_EQ(static_cast<size_t>(copy.Right().Count()), c.rightShown);
      ExpectSoundCopy(copy, c.pairs, c.distractors);
      // The authored question is left as it was.
      EXPECT_EQ(authored->Right().Count(), c.pairs + c.distractors);
    }
  }
}

TEST_F(BindQuestionTest, SpawnedCopiesScoreAndReplayForAnySeed) {
  for (uint32_t seed = 0; seed < 150; ++seed) {
    TSeededRandom random(seed);
    const TRandomFunction next = random.Function();
    const int pairs = next(12);
    const int distractors = next(5);
    // Both options are drawn past what the question holds, and the extras also down to -1, so the
    // limits are met along with ordinary values.
    auto authored = Bind(pairs, distractors, next(pairs + 3), next(distractors + 4) - 1);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << pairs << " pairs, " << distractors
                                    << " distractors, used " << authored->LeftItemsUsed()
                                    << ", extra " << authored->RightExtraItemsUsed());
    TSpawned spawned = Spawn(*authored, next);
    TBindQuestion& copy = AsBind(spawned.copy);
    ExpectSoundCopy(copy, pairs, distractors);
    const std::vector<int32_t> correct = copy.BindState().Answer();
    const auto n = static_cast<int>(correct.size());

    // Another answer: the correct one rearranged, some entries blank.
    std::vector<int32_t> given(correct.size());
    // The correct entries are distinct positions, so rearranging them repeats none; an answer that
    // used one right item twice would be refused, not scored. Blanks may occur more than once.
    const std::vector<int32_t> order = RandomPermutation(n, next);
    for (int i = 0; i < n; ++i)
      given[i] = next(4) == 0 ? -1 : correct[order[i]];
    int right = 0, wrong = 0;
    for (int i = 0; i < n; ++i)
      if (given[i] != -1)
        ++(given[i] == correct[i] ? right : wrong);
    // Wrong entries cancel right ones and blanks do neither: of 6 base items with 4 right, 1 wrong
    // and 1 blank the score is 3/6. With no base items the score is full under both models.
    const float lax = n == 0 ? 1.0f : float(std::max(right - wrong, 0)) / float(n);
    const float strict = right == n ? 1.0f : 0.0f;

    for (bool isLax : {false, true}) {
      if (isLax)
        copy.SetEvaluationModel(std::make_unique<TevmLax>());
      else
        copy.SetEvaluationModel(std::make_unique<TevmDichotomic>());
      EXPECT_EQ(copy.Evaluate(*State(correct)), 1.0f);
      EXPECT_FLOAT_EQ(copy.Evaluate(*State(given)), isLax ? lax : strict);
    }

    // The record, stored and read back, rebuilds the same copy from a fresh clone.
    TtvaltSpawnBindQuestion replayed;
    LoadBytes(SaveBytes(*spawned.record), replayed);
    // Comparing the records first separates a storage error from an error in Apply, which the
    // comparison of the rebuilt question would also show.
    EXPECT_TRUE(ObjectsEqual(replayed, *spawned.record));
    std::unique_ptr<TQuestion> rebuilt = authored->CloneQuestion();
    replayed.Apply(rebuilt);
    // The copy still carries the model set last in the scoring loop, while the rebuilt question
    // has the authored one; they must match before the two are compared.
    spawned.copy->SetEvaluationModel(authored->EvaluationModel()->Clone());
    EXPECT_TRUE(ObjectsEqual(*rebuilt, *spawned.copy));
  }
}

// MakeSessionCopy must leave exactly one alterant in the list, and applying that list to a fresh
// clone must give the same question. The options are at their defaults, so every item is shown and
// only the right side's order is random.
TEST_F(BindQuestionTest, SessionCopyRecordsTheDraw) {
  auto authored = Bind(4, 2);
  TtvAlterantList alterants;
  std::unique_ptr<TQuestion> copy = authored->MakeSessionCopy(alterants);
  ASSERT_EQ(alterants.Count(), 1);
  ASSERT_NE(dynamic_cast<TtvaltSpawnBindQuestion*>(alterants.Items(0)), nullptr);
  ExpectSoundCopy(AsBind(copy), 4, 2);
  std::unique_ptr<TQuestion> rebuilt = authored->CloneQuestion();
  alterants.ApplyAll(rebuilt);
  EXPECT_TRUE(ObjectsEqual(*rebuilt, *copy));
}

TEST_F(BindQuestionTest, EvaluationUnderBothModels) {
  // Three base items; four right items, so that a wrong answer need not repeat one.
  auto question = Bind(3, 1);
  question->BindState().SetAnswer({0, 1, 2});
  struct Case {
    std::vector<int32_t> given;
    float strict, lax;
  };
  // Right minus wrong over three base items: {0, 1, 3} gives (2 - 1)/3 and {0, 1, -1} gives 2/3,
  // so a blank costs less than a wrong entry. {1, 0, 2} would be negative and is held at 0.
  const Case cases[] = {
      {{0, 1, 2}, 1, 1}, {{0, 1, 3}, 0, 1.0f / 3}, {{0, 1, -1}, 0, 2.0f / 3},
      {{1, 0, 2}, 0, 0}, {{-1, -1, -1}, 0, 0},     {{3, -1, 2}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.given));
    question->SetEvaluationModel(std::make_unique<TevmDichotomic>());
    EXPECT_FLOAT_EQ(question->Evaluate(*State(c.given)), c.strict);
    question->SetEvaluationModel(std::make_unique<TevmLax>());
    EXPECT_FLOAT_EQ(question->Evaluate(*State(c.given)), c.lax);
  }
  // After the repeated item come too few and too many entries, position 4 where the last right
  // item is 3, and -2, which is not the blank mark.
  const std::vector<int32_t> incompatible[] = {
      {0, 0, 1}, // one right item for two base items
      {0, 1},    {0, 1, 2, 3}, {0, 1, 4}, {-2, 0, 1},
  };
  for (const auto& given : incompatible) {
    SCOPED_TRACE(testing::PrintToString(given));
    EXPECT_FALSE(question->IsStateCompatible(*State(given)));
    EXPECT_TAVO_ERROR(question->Evaluate(*State(given)), "Incompatible question state.");
  }
  // A state of the base class is turned down with false, not with an error, so callers may ask
  // about any kind of state.
  EXPECT_FALSE(question->IsStateCompatible(TQuestionState()));
  // The correct answer is used, so nothing but the absence of a model can cause this refusal.
  question->SetEvaluationModel(nullptr);
  EXPECT_PROGRAMMING_ERROR(question->Evaluate(*State({0, 1, 2})));
}

TEST_F(BindQuestionTest, StudentCopyKeepsTheShapeButNotTheAnswer) {
  auto authored = Bind(3, 2, 2, 1);
  authored->AddLabel("тема");
  authored->SetTag(17);
  // The seed is arbitrary: the checks below compare with the session copy or depend on counts that
  // the options fix, not on which items are drawn.
  TSeededRandom random(7);
  TSpawned spawned = Spawn(*authored, random.Function());
  std::unique_ptr<TQuestion> student = spawned.copy->CloneQuestion();
  student->StripForStudent();
  const TBindQuestion& bind = AsBind(student);
  // Two base items are shown, hence two blanks; the length stays because a state of another length
  // would not fit the session copy.
  EXPECT_EQ(bind.BindState().Answer(), std::vector<int32_t>(2, -1));
  EXPECT_EQ(bind.LeftItemsUsed(), 0);
  EXPECT_EQ(bind.RightExtraItemsUsed(), 0);
  // Without a model the student's copy cannot score anything itself, so the answer is scored on
  // the session copy, which was cloned before stripping and still has its model.
  EXPECT_EQ(bind.EvaluationModel(), nullptr);
  EXPECT_EQ(bind.LabelCount(), 0);
  EXPECT_EQ(bind.Tag(), 0);
  EXPECT_EQ(Texts(bind.Left()), Texts(AsBind(spawned.copy).Left()));
  EXPECT_EQ(Texts(bind.Right()), Texts(AsBind(spawned.copy).Right()));
  // The student's empty answer fits the session copy and scores nothing.
  EXPECT_EQ(spawned.copy->Evaluate(bind.State()), 0.0f);
}

TEST_F(BindQuestionTest, ReplaceTextCountsEveryPaper) {
  auto question = Bind(2, 1);
  question->Formulation().SetPlainText("L0 and R1");
  // The matches are in the formulation and in base item 0, whatever their case. The next call
  // finds "R" once more in the formulation and in both partners, but not in the distractor.
  EXPECT_EQ(question->ReplaceTextChecked("l0", "X"), 2);
  EXPECT_EQ(question->ReplaceTextChecked("r", "Y"), 3);
  EXPECT_EQ(Texts(question->Right()), (std::vector<std::string>{"Y0", "Y1", "D0"}));
  EXPECT_EQ(question->GetText(), "X and Y1");
}

TEST_F(BindQuestionTest, BinaryForms) {
  auto authored = Bind(3, 2, 2, -1);
  // A blank in the middle of the answer and -1 for the extras check that negative values survive
  // being stored.
  authored->BindState().SetAnswer({2, -1, 0});
  std::unique_ptr<TQuestion> loaded = CreateRegisteredObject<TQuestion>("BindQuestion");
  LoadBytes(SaveBytes(*authored), *loaded);
  EXPECT_TRUE(ObjectsEqual(*loaded, *authored));
  EXPECT_EQ(AsBind(loaded).LeftItemsUsed(), 2);
  EXPECT_EQ(AsBind(loaded).RightExtraItemsUsed(), -1);
  EXPECT_EQ(Texts(AsBind(loaded).Right()), Texts(authored->Right()));

  // The state and the record as other programs read them.
  TtvaltSpawnBindQuestion record;
  record.SetLeftPlacement({0, 2});
  // -2 is ~1: base item 1 is not among the ones shown, so its partner takes part as an extra. The
  // complemented form is what the stored array holds.
  record.SetRightPlacement({-2, 2, 0});
  struct Case {
    const TSolidInterfacedObject* object;
    const char* className;
    // Every array is stored as its length followed by its elements, in this order and with nothing
    // after the last one.
    std::vector<std::vector<int32_t>> arrays;
  };
  const Case cases[] = {
      {&authored->BindState(), "BindQuestionState", {{2, -1, 0}}},
      {&record, "tvaltSpawnBindQuestion", {{0, 2}, {-2, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const std::string bytes = SaveBytes(*c.object);
    TFastMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    TBagReader reader(stream, stream.Size());
    EXPECT_EQ(reader.ClassName(), c.className);
    EXPECT_EQ(reader.ReadVersion(), 1); // the base class's
    EXPECT_EQ(reader.ReadVersion(), 1);
    for (const auto& array : c.arrays) {
      EXPECT_EQ(reader.ReadInteger(), static_cast<int32_t>(array.size()));
      for (const int32_t value : array)
        EXPECT_EQ(reader.ReadInteger(), value);
    }
    EXPECT_EQ(reader.Remaining(), 0);
  }

  // Counts that the data cannot hold fail before anything is allocated.
  for (const int32_t count : {-1, 1 << 30}) {
    TFastMemoryStream stream;
    {
      TBagWriter writer(stream, "BindQuestionState");
      writer.WriteVersion(1);
      writer.WriteVersion(1);
      writer.WriteInteger(count, "Length(Answer)");
      writer.Commit();
    }
    stream.SetPosition(0);
    TBindQuestionState state;
    // The negative count has its own message. For 1 << 30 the elements would need 4294967296
    // bytes, more than 32 bits can hold, so a size computed in 32 bits would wrap to 0; here only
    // the error type is checked.
    if (count < 0)
      EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), state),
                        "ReadIntegerArray: Invalid element count: -1.");
    else
      EXPECT_THROW(LoadObject(stream, stream.Size(), state), ETavoError);
  }
}

TEST_F(BindQuestionTest, RecordsThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    std::vector<int32_t> left, right;
  };
  // The question has three base items and five right ones. Base item 3 is therefore one too far,
  // and -6 is ~5, one past the last right index 4; two base items with one right entry would leave
  // one without a partner.
  const Case cases[] = {
      {"fewer right than left", {0, 1}, {0}},
      {"base item beyond the list", {0, 3}, {0, 3}},
      {"right item beyond the list", {0}, {0, -6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TtvaltSpawnBindQuestion record;
    record.SetLeftPlacement(c.left);
    record.SetRightPlacement(c.right);
    std::unique_ptr<TQuestion> copy = Bind(3, 2);
    EXPECT_PROGRAMMING_ERROR(record.Apply(copy));
  }
  std::unique_ptr<TQuestion> fewerRight = Bind(3, 0);
  // Bind always gives at least as many right items as base items, so one is deleted by hand. Draw
  // itself must refuse such a question, before there is a record to apply.
  AsBind(fewerRight).Right().Delete(0);
  TScriptedRandom random({});
  EXPECT_PROGRAMMING_ERROR(TtvaltSpawnBindQuestion::Draw(AsBind(fewerRight), random.Function()));
}

TEST_F(BindQuestionTest, Markers) {
  // The left side has the value 1. Side 2 is refused, and so is item index -1, which has no
  // special meaning here, unlike in the marker of the arrange question.
  TBindQuestionItemMarker marker("text", TBindQuestionItemMarker::kLeftSide, 2);
  EXPECT_EQ(marker.Text(), "text");
  EXPECT_EQ(marker.Side(), 1);
  EXPECT_EQ(marker.ItemIndex(), 2);
  EXPECT_PROGRAMMING_ERROR(TBindQuestionItemMarker("x", 2, 0));
  EXPECT_PROGRAMMING_ERROR(TBindQuestionItemMarker("x", 0, -1));
}
