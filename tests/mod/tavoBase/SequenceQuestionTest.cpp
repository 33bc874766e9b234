// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/tvaltSpawnSequenceQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Sequence item k reads "S<k>", distractor t "T<t>".
std::unique_ptr<TSequenceQuestion> Sequence(int items, int trash, int used = 0, int trashUsed = 0) {
  auto question = std::make_unique<TSequenceQuestion>();
  for (int k = 0; k < items; ++k)
    question->Sequence().Add(Item("S" + std::to_string(k)));
  for (int t = 0; t < trash; ++t)
    question->Trash().Add(Item("T" + std::to_string(t)));
  // Zero sets no limit. With 5 items and 2 distractors, 0 and 0 put all 7 into the pool, and so do
  // 9 and 9, because a count larger than the list is cut down to it.
  question->SetSequenceItemsUsed(used);
  question->SetTrashItemsUsed(trashUsed);
  return question;
}

// The finished copy together with the record of the draw that shaped it, so that a test can check
// the one and replay the other on a fresh clone.
struct TSpawned {
  std::unique_ptr<TQuestion> copy;
  std::unique_ptr<TtvaltSpawnSequenceQuestion> record;
};

// Draws from the authored question and applies the record to a clone, so the authored question
// itself is not changed.
TSpawned Spawn(const TSequenceQuestion& authored, const TRandomFunction& random) {
  TSpawned spawned{authored.CloneQuestion(), TtvaltSpawnSequenceQuestion::Draw(authored, random)};
  spawned.record->Apply(spawned.copy);
  return spawned;
}

TSequenceQuestion& AsSequence(const std::unique_ptr<TQuestion>& question) {
  auto* sequence = dynamic_cast<TSequenceQuestion*>(question.get());
  EXPECT_NE(sequence, nullptr);
  return *sequence;
}

// Entry i is what stands in slot i of the answer: a position in the pool, or -1 for a blank slot.
std::unique_ptr<TSequenceQuestionState> State(std::vector<int32_t> answer) {
  auto state = std::make_unique<TSequenceQuestionState>();
  state->SetAnswer(std::move(answer));
  return state;
}

// The pool holds distinct authored items and distractors; the state lists
// the pool positions of all its sequence items, in their authored order.
void ExpectSoundCopy(const TSequenceQuestion& copy, int items, int trash) {
  // The copy keeps its chosen distractors in the same list as the items, so the separate list must
  // be empty.
  EXPECT_EQ(copy.Trash().Count(), 0);
  const std::vector<std::string> pool = Texts(copy.Sequence());
  int sequenceItems = 0;
  for (size_t i = 0; i < pool.size(); ++i) {
    // The texts made by Sequence carry the authored index after the first letter: "S3" is item 3
    // and "T1" distractor 1.
    const int index = std::stoi(pool[i].substr(1));
    EXPECT_TRUE((pool[i][0] == 'S' && index < items) || (pool[i][0] == 'T' && index < trash))
        << pool[i];
    sequenceItems += pool[i][0] == 'S';
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(pool[i], pool[j]);
  }
  // In a spawned copy the state holds the correct answer, so it needs one slot for each sequence
  // item in the pool and none for distractors.
  const std::vector<int32_t>& order = copy.SequenceState().Answer();
  ASSERT_EQ(order.size(), static_cast<size_t>(sequenceItems));
  // Starts below every index so that item 0 passes. The authored indexes must then rise strictly:
  // for the pool S1, S2, S0 the answer 2, 0, 1 reads S0, S1, S2.
  int previous = -1;
  for (const int32_t position : order) {
    ASSERT_GE(position, 0);
    ASSERT_LT(position, static_cast<int32_t>(pool.size()));
    const std::string& text = pool[static_cast<size_t>(position)];
    ASSERT_EQ(text[0], 'S');
    EXPECT_GT(std::stoi(text.substr(1)), previous);
    previous = std::stoi(text.substr(1));
  }
}

// The lenient score straight from its definition, pair by pair.
float LaxByDefinition(const std::vector<int32_t>& correct, const std::vector<int32_t>& given) {
  const auto n = static_cast<double>(correct.size());
  // For each placed item, in slot order, its rank in the correct sequence. Blank slots are
  // skipped, and anything not in the correct list counts as wrong.
  std::vector<int> ranks;
  int wrong = 0;
  for (const int32_t g : given) {
    if (g == -1)
      continue;
    const auto it = std::find(correct.begin(), correct.end(), g);
    if (it == correct.end())
      ++wrong;
    else
      ranks.push_back(static_cast<int>(it - correct.begin()));
  }
  const auto m = static_cast<int>(ranks.size());
  // With nothing to place the answer is right by definition. With a single item there are no pairs
  // to compare, so the score is whether it was placed: m is 0 or 1.
  if (correct.empty())
    return 1;
  if (correct.size() == 1)
    return static_cast<float>(m);
  // Besides scoring these cases 0, this keeps the division below from having zero pairs, as m is
  // at least 2 after it.
  if (m <= 1 || m <= wrong)
    return 0;
  // Pairs in the right order minus pairs in the wrong order. For ranks 0 1 3 2 five of the six
  // pairs are right and one is wrong, so the balance is 4 and tau is 4/6.
  int balance = 0;
  for (int i = 0; i < m; ++i)
    for (int j = i + 1; j < m; ++j)
      balance += ranks[i] < ranks[j] ? 1 : -1;
  const double tau = balance / (m * (m - 1) / 2.0);
  // A negative correlation counts as none. With 4 items all placed, none wrong and tau 2/3, x is 4
  // * 2/3 / 4 = 2/3 and the score 4/9.
  const double x = (m - wrong) * std::max(tau, 0.0) / n;
  return static_cast<float>(std::min(x * x, 1.0));
}

class SequenceQuestionTest : public ::testing::Test {
protected:
  // Runs before each test of the fixture, so the registration is called many times in one process
  // and has to bear being repeated.
  void SetUp() override { tavoBase_Sequence_Register(); }
};

} // namespace

TEST_F(SequenceQuestionTest, OptionsRefuseNegativeCounts) {
  TSequenceQuestion sequence;
  EXPECT_TAVO_ERROR(sequence.SetSequenceItemsUsed(-1),
                    "SequenceQuestion.SetSequenceItemsUsed: Invalid argument: -1.");
  EXPECT_TAVO_ERROR(sequence.SetTrashItemsUsed(-3),
                    "SequenceQuestion.SetTrashItemsUsed: Invalid argument: -3.");
}

TEST_F(SequenceQuestionTest, DrawFollowsItsSteps) {
  struct Case {
    const char* name;
    int items, trash, used, trashUsed;
    std::vector<int32_t> script;
    // In the placement a value of 0 or more is an item index and -1 - t stands for distractor t,
    // so -2 is T1. The order lists where each kept item landed. In the shuffled case, placement 1,
    // 2, 0 puts item 0 at position 2, item 1 at 0 and item 2 at 1, hence 2, 0, 1.
    std::vector<int32_t> placement, order;
    std::vector<std::string> pool;
  };
  const Case cases[] = {
      // Items 1 and 4 go (positions 1 and 3), then distractor 0 (the first
      // of the distractors' part of the pool); the shuffle keeps the order.
      {"some of each", 5, 2, 3, 1, {1, 3, 0}, {0, 2, 3, -2}, {0, 1, 2}, {"S0", "S2", "S3", "T1"}},
      // (0, 1, 2): exchange 2 with 0, then 1 with 0.
      {"shuffled", 3, 0, 0, 0, {0, 0}, {1, 2, 0}, {2, 0, 1}, {"S1", "S2", "S0"}},
      {"everything", 2, 2, 0, 0, {}, {0, 1, -1, -2}, {0, 1}, {"S0", "S1", "T0", "T1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto authored = Sequence(c.items, c.trash, c.used, c.trashUsed);
    TScriptedRandom random(c.script);
    TSpawned spawned = Spawn(*authored, random.Function());
    // Every scripted value must have been used up, so a draw that skipped one of its steps would
    // be noticed here.
    EXPECT_EQ(random.Used(), c.script.size());
    EXPECT_EQ(spawned.record->Placement(), c.placement);
    EXPECT_EQ(AsSequence(spawned.copy).SequenceState().Answer(), c.order);
    EXPECT_EQ(Texts(AsSequence(spawned.copy).Sequence()), c.pool);
  }
}

TEST_F(SequenceQuestionTest, SessionUsesWhatTheOptionsAsk) {
  struct Case {
    int items, trash, used, trashUsed;
    // The pool counts items and distractors together, while there are slots for the items only: 3
    // of 5 items and 1 of 2 distractors give a pool of 4 and 3 slots.
    size_t pool, slots;
  };
  // Besides plain limits, the table has limits above the list size, a distractor asked for where
  // none exists, and a question with no items, which gives a pool of 2 and no slots.
  const Case cases[] = {
      {5, 2, 3, 1, 4, 3}, {5, 2, 0, 0, 7, 5}, {5, 2, 9, 9, 7, 5},
      {4, 0, 2, 1, 2, 2}, {1, 0, 0, 0, 1, 1}, {0, 3, 0, 2, 2, 0},
  };
  for (const Case& c : cases) {
    // Which elements are drawn depends on the seed, but the sizes must not, so the same numbers
    // are expected for each one.
    for (uint32_t seed = 0; seed < 20; ++seed) {
      SCOPED_TRACE(testing::Message() << c.items << " items, " << c.trash << " distractors, used "
                                      << c.used << "/" << c.trashUsed << ", seed " << seed);
      auto authored = Sequence(c.items, c.trash, c.used, c.trashUsed);
      TSeededRandom random(seed);
      TSpawned spawned = Spawn(*authored, random.Function());
      const TSequenceQuestion& copy = AsSequence(spawned.copy);
      EXPECT_EQ(static_cast<size_t>(copy.Sequence().Count()), c.pool);
      EXPECT_EQ(copy.SequenceState().Answer().size(), c.slots);
      ExpectSoundCopy(copy, c.items, c.trash);
      // Only the copy loses its separate distractor list; the authored question keeps its own for
      // the next draw.
      EXPECT_EQ(authored->Trash().Count(), c.trash);
    }
  }
}

TEST_F(SequenceQuestionTest, LenientScoreIsTheRankCorrelation) {
  // Pool positions 0 ... 3 hold the items in their correct order; 4 is a distractor.
  auto question = Sequence(4, 1);
  // Builds by hand what a spawned copy looks like: the distractor moves into the pool at position
  // 4, its own list is emptied, and the state below holds the correct answer.
  question->Sequence().Add(Item("T0"));
  question->Trash().Clear();
  question->SequenceState().SetAnswer({0, 1, 2, 3});
  struct Case {
    std::vector<int32_t> given;
    float strict, lax;
  };
  // The row 1, 0, 4, -1 has two items placed against one distractor, so it gets past the check on
  // counts. Its only pair is reversed, which makes tau -1, and that is raised to 0.
  const Case cases[] = {
      {{0, 1, 2, 3}, 1, 1},        {{0, 1, 3, 2}, 0, 4.0f / 9}, // one adjacent swap: tau 4/6, x 2/3
      {{0, 1, 2, -1}, 0, 0.5625f},                              // tau 1, x 3/4
      {{3, 2, 1, 0}, 0, 0},        {{0, 1, 2, 4}, 0, 0.25f}, // a distractor placed: x (3 - 1) / 4
      {{0, 4, -1, -1}, 0, 0},                                // a single item placed
      {{1, 0, 4, -1}, 0, 0},       {{-1, -1, -1, -1}, 0, 0},
      {{0, 2, 1, -1}, 0, 0.0625f}, // tau 1/3, x 3 * 1/3 / 4
      {{2, -1, 3, 0}, 0, 0},       // tau -1/3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.given));
    question->SetEvaluationModel(std::make_unique<TevmDichotomic>());
    EXPECT_FLOAT_EQ(question->Evaluate(*State(c.given)), c.strict);
    question->SetEvaluationModel(std::make_unique<TevmLax>());
    EXPECT_FLOAT_EQ(question->Evaluate(*State(c.given)), c.lax);
  }

  // A single item: 1 or 0 under both models; no item at all scores 1.
  auto single = Sequence(1, 1);
  // With an empty script the pool keeps its authored order, as in the "everything" case above.
  // Position 0 is therefore the item and position 1 the distractor.
  TScriptedRandom random({});
  TSpawned spawned = Spawn(*single, random.Function());
  // The first pass scores with the model the clone took over from the authored question; only the
  // second sets one.
  for (bool isLax : {false, true}) {
    if (isLax)
      spawned.copy->SetEvaluationModel(std::make_unique<TevmLax>());
    EXPECT_EQ(spawned.copy->Evaluate(*State({0})), 1.0f);
    EXPECT_EQ(spawned.copy->Evaluate(*State({1})), 0.0f);
    EXPECT_EQ(spawned.copy->Evaluate(*State({-1})), 0.0f);
  }
  EXPECT_EQ(TSequenceQuestion::EvaluateLax({}, {}), 1.0f);

  // In turn: a pool position used twice, three slots where four are needed, position 5 in a pool
  // that ends at 4, and a value below the -1 that marks a blank.
  const std::vector<int32_t> incompatible[] = {
      {0, 0, 1, 2}, {0, 1, 2}, {0, 1, 2, 5}, {-2, 0, 1, 2}};
  for (const auto& given : incompatible) {
    SCOPED_TRACE(testing::PrintToString(given));
    EXPECT_TAVO_ERROR(question->Evaluate(*State(given)), "Incompatible question state.");
  }
  // Without a model there is no way to score, and asking for a score is a programming error, even
  // for a state that fits.
  question->SetEvaluationModel(nullptr);
  EXPECT_PROGRAMMING_ERROR(question->Evaluate(*State({0, 1, 2, 3})));
}

TEST_F(SequenceQuestionTest, SpawnedCopiesScoreAndReplayForAnySeed) {
  for (uint32_t seed = 0; seed < 150; ++seed) {
    TSeededRandom random(seed);
    // One generator supplies the sizes, the options, the draw and the answer, so each seed gives a
    // different mixture of them all.
    const TRandomFunction next = random.Function();
    const int items = next(10);
    const int trash = next(5);
    // The bounds lie above the list sizes, so that limits of zero, limits within the list and
    // limits beyond it can all come up.
    auto authored = Sequence(items, trash, next(items + 2), next(trash + 2));
    SCOPED_TRACE(testing::Message()
                 << "seed " << seed << ": " << items << " items, " << trash << " distractors, used "
                 << authored->SequenceItemsUsed() << "/" << authored->TrashItemsUsed());
    TSpawned spawned = Spawn(*authored, next);
    TSequenceQuestion& copy = AsSequence(spawned.copy);
    ExpectSoundCopy(copy, items, trash);
    const std::vector<int32_t> correct = copy.SequenceState().Answer();
    const auto n = static_cast<int>(correct.size());
    const int poolSize = copy.Sequence().Count();

    // Another answer: the correct items rearranged, some slots blank and
    // some holding a distractor of the pool.
    std::vector<int32_t> distractors;
    for (int i = 0; i < poolSize; ++i)
      if (std::find(correct.begin(), correct.end(), i) == correct.end())
        distractors.push_back(i);
    // Each slot starts blank, so a slot that gets nothing in the loop below stays at -1.
    std::vector<int32_t> given(correct.size(), -1);
    // A permutation uses each correct position at most once, which matters because a state that
    // repeats a position is refused as incompatible.
    const std::vector<int32_t> order = RandomPermutation(n, next);
    for (int i = 0; i < n; ++i) {
      const int32_t choice = next(5);
      // Choice 0 places a distractor and choice 1 leaves the slot blank; the rest place an item.
      // When the distractors have run out, choice 0 falls through to the second branch and places
      // an item too.
      if (choice == 0 && !distractors.empty()) {
        given[i] = distractors.back();
        // Taken off the list once placed, so that no distractor appears in two slots.
        distractors.pop_back();
      } else if (choice != 1) {
        given[i] = correct[order[i]];
      }
    }

    for (bool isLax : {false, true}) {
      if (isLax)
        copy.SetEvaluationModel(std::make_unique<TevmLax>());
      else
        copy.SetEvaluationModel(std::make_unique<TevmDichotomic>());
      EXPECT_EQ(copy.Evaluate(*State(correct)), 1.0f);
      // The strict model is all or nothing, so its score is simply whether the two answers are
      // equal. The lenient one is compared with the separate calculation above.
      EXPECT_FLOAT_EQ(copy.Evaluate(*State(given)),
                      isLax ? LaxByDefinition(correct, given) : float(given == correct));
    }

    // The record alone, after a trip through its saved form, must be enough to rebuild the same
    // copy from the authored question.
    TtvaltSpawnSequenceQuestion replayed;
    LoadBytes(SaveBytes(*spawned.record), replayed);
    std::unique_ptr<TQuestion> rebuilt = authored->CloneQuestion();
    replayed.Apply(rebuilt);
    // The loop above left the lenient model in the copy. Restoring the authored one keeps the
    // comparison to what the draw produced.
    spawned.copy->SetEvaluationModel(authored->EvaluationModel()->Clone());
    EXPECT_TRUE(ObjectsEqual(*rebuilt, *spawned.copy));
  }
}

TEST_F(SequenceQuestionTest, SessionCopyAndStudentCopy) {
  auto authored = Sequence(5, 2, 3, 1);
  authored->SetTag(5);
  TtvAlterantList alterants;
  // The record of the draw is added to the list passed in, so applying that list to a fresh clone
  // must give the same question again.
  std::unique_ptr<TQuestion> copy = authored->MakeSessionCopy(alterants);
  ASSERT_EQ(alterants.Count(), 1);
  ASSERT_NE(dynamic_cast<TtvaltSpawnSequenceQuestion*>(alterants.Items(0)), nullptr);
  ExpectSoundCopy(AsSequence(copy), 5, 2);
  std::unique_ptr<TQuestion> rebuilt = authored->CloneQuestion();
  alterants.ApplyAll(rebuilt);
  EXPECT_TRUE(ObjectsEqual(*rebuilt, *copy));

  // Strips a clone, because the session copy has to keep its correct answer for the scoring at the
  // end.
  std::unique_ptr<TQuestion> student = copy->CloneQuestion();
  student->StripForStudent();
  const TSequenceQuestion& stripped = AsSequence(student);
  // The number of slots stays, 3 for the three items drawn, but each is blank, so the correct
  // order is gone from the student's copy.
  EXPECT_EQ(stripped.SequenceState().Answer(), std::vector<int32_t>(3, -1));
  EXPECT_EQ(stripped.SequenceItemsUsed(), 0);
  EXPECT_EQ(stripped.TrashItemsUsed(), 0);
  EXPECT_EQ(stripped.Tag(), 0);
  EXPECT_EQ(stripped.EvaluationModel(), nullptr);
  // The pool stays in the same order. Positions in the student's answer therefore mean the same in
  // the session copy, which does the scoring.
  EXPECT_EQ(Texts(stripped.Sequence()), Texts(AsSequence(copy).Sequence()));
  EXPECT_EQ(copy->Evaluate(stripped.State()), 0.0f);
}

TEST_F(SequenceQuestionTest, ReplaceTextAndBinaryForms) {
  auto authored = Sequence(3, 2, 2, 1);
  authored->Formulation().SetPlainText("s0 first");
  // Case is ignored: the match is "s0" in the formulation and "S0" in the first item.
  EXPECT_EQ(authored->ReplaceTextChecked("S0", "A"), 2);
  // One match is the t in "first" in the formulation, the other two are the distractors T0 and T1,
  // so the count also shows that the distractor list is searched.
  EXPECT_EQ(authored->ReplaceTextChecked("t", "B"), 3);
  EXPECT_EQ(Texts(authored->Trash()), (std::vector<std::string>{"B0", "B1"}));

  authored->SequenceState().SetAnswer({1, 0});
  std::unique_ptr<TQuestion> loaded = CreateRegisteredObject<TQuestion>("SequenceQuestion");
  LoadBytes(SaveBytes(*authored), *loaded);
  EXPECT_TRUE(ObjectsEqual(*loaded, *authored));
  EXPECT_EQ(AsSequence(loaded).SequenceItemsUsed(), 2);
  EXPECT_EQ(AsSequence(loaded).TrashItemsUsed(), 1);
  EXPECT_EQ(Texts(AsSequence(loaded).Trash()), Texts(authored->Trash()));

  TtvaltSpawnSequenceQuestion record;
  record.SetPlacement({2, -1, 0});
  struct Case {
    const TSolidInterfacedObject* object;
    const char* className;
    std::vector<int32_t> array;
  };
  const Case cases[] = {
      {&authored->SequenceState(), "SequenceQuestionState", {1, 0}},
      {&record, "tvaltSpawnSequenceQuestion", {2, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const std::string bytes = SaveBytes(*c.object);
    TFastMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    TBagReader reader(stream, stream.Size());
    // Fixes the saved layout of both classes: class name, two version numbers, the element count,
    // then the values one by one. Saved data depends on this order and on nothing following the
    // last value.
    EXPECT_EQ(reader.ClassName(), c.className);
    EXPECT_EQ(reader.ReadVersion(), 1);
    EXPECT_EQ(reader.ReadVersion(), 1);
    EXPECT_EQ(reader.ReadInteger(), static_cast<int32_t>(c.array.size()));
    for (const int32_t value : c.array)
      EXPECT_EQ(reader.ReadInteger(), value);
    EXPECT_EQ(reader.Remaining(), 0);
  }
}

TEST_F(SequenceQuestionTest, RecordsThatDoNotFitAreRefused) {
  // With 3 items and 2 distractors the valid values run from -2 to 2. Here 3 is past the last
  // item, -3 would be distractor 2, and the last row fails only at its third value, after two that
  // fit.
  for (const std::vector<int32_t>& placement :
       std::vector<std::vector<int32_t>>{{0, 3}, {0, -3}, {-1, 2, 5}}) {
    SCOPED_TRACE(testing::PrintToString(placement));
    TtvaltSpawnSequenceQuestion record;
    record.SetPlacement(placement);
    std::unique_ptr<TQuestion> copy = Sequence(3, 2);
    EXPECT_PROGRAMMING_ERROR(record.Apply(copy));
  }
}

TEST_F(SequenceQuestionTest, Markers) {
  TSequenceQuestionItemMarker marker("m", TSequenceQuestionItemMarker::kTrashList, 0);
  EXPECT_EQ(marker.List(), 0);
  EXPECT_EQ(marker.ItemIndex(), 0);
  // The constructor itself refuses a negative list and an item index of -2, so no marker with such
  // values comes into being.
  EXPECT_PROGRAMMING_ERROR(TSequenceQuestionItemMarker("m", -1, 0));
  EXPECT_PROGRAMMING_ERROR(TSequenceQuestionItemMarker("m", 1, -2));
}
