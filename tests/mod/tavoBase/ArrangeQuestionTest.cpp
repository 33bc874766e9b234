// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/tvaltSpawnArrangeQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Category c is titled "C<c>"; its item i reads "<c>.<i>".
std::unique_ptr<TArrangeQuestion> Arrange(const std::vector<int>& counts, int itemsUsed = 0,
                                          int minimum = 0) {
  // The defaults of 0 leave both options without effect: {3, 3} with 0 and 0 draws all six items
  // in the session test below. Arrange only authors the question and draws nothing.
  auto question = std::make_unique<TArrangeQuestion>();
  for (size_t c = 0; c < counts.size(); ++c) {
    auto category = std::make_unique<TArrangeCategory>();
    category->Title().Content().SetPlainText("C" + std::to_string(c));
    // A count of 0 adds no items but still leaves a titled category, which the tests use to check
    // that empty categories survive a draw.
    for (int i = 0; i < counts[c]; ++i)
      category->Data().Add(Item(std::to_string(c) + "." + std::to_string(i)));
    question->AddCategory(std::move(category));
  }
  question->SetItemsUsed(itemsUsed);
  question->SetMinItemsPerCategoryUsed(minimum);
  return question;
}

// Owns both results of one draw: the question after the record was applied to it, and the record
// itself, kept so that tests can inspect it or replay it on another clone.
struct TSpawned {
  std::unique_ptr<TQuestion> copy;
  std::unique_ptr<TtvaltSpawnArrangeQuestion> record;
};

TSpawned Spawn(const TArrangeQuestion& authored, const TRandomFunction& random) {
  // Draw takes the authored question as const and only yields the record; the items move when
  // Apply works on the clone. Apply therefore needs a clone whose categories still hold their
  // items.
  TSpawned spawned{authored.CloneQuestion(), TtvaltSpawnArrangeQuestion::Draw(authored, random)};
  spawned.record->Apply(spawned.copy);
  return spawned;
}

// The reference points into the object that the unique_ptr owns, so it must not be used after that
// pointer is reset or destroyed.
TArrangeQuestion& AsArrange(const std::unique_ptr<TQuestion>& question) {
  auto* arrange = dynamic_cast<TArrangeQuestion*>(question.get());
  EXPECT_NE(arrange, nullptr);
  return *arrange;
}

// Entry j is the category index given to pool item j, and -1 leaves that item blank.
std::unique_ptr<TArrangeQuestionState> State(std::vector<int32_t> answer) {
  auto state = std::make_unique<TArrangeQuestionState>();
  state->SetAnswer(std::move(answer));
  return state;
}

// The categories keep their titles and lose their items; the pool holds
// distinct authored items; the state names the category of each. Returns how
// many pool items each category gave.
std::vector<int> ExpectSoundCopy(const TArrangeQuestion& copy, const std::vector<int>& counts) {
  // One slot per authored category, so a category that gave nothing is returned as 0 instead of
  // being absent.
  std::vector<int> drawn(counts.size(), 0);
  EXPECT_EQ(copy.CategoryCount(), static_cast<int>(counts.size()));
  for (int c = 0; c < copy.CategoryCount(); ++c) {
    EXPECT_EQ(AnsiToUtf8(copy.Categories(c)->Title().Content().GetText()), "C" + std::to_string(c));
    EXPECT_EQ(copy.Categories(c)->Data().Count(), 0);
  }
  const std::vector<std::string> pool = Texts(copy.Right());
  const std::vector<int32_t>& answer = copy.ArrangeState().Answer();
  EXPECT_EQ(answer.size(), pool.size());
  // The size check above does not stop the function, so the loop is bounded by both lengths and a
  // mismatch cannot lead to a read past the shorter one.
  for (size_t j = 0; j < pool.size() && j < answer.size(); ++j) {
    // The text tells where an item came from: "1.2" is item 2 of category 1, so its answer entry
    // must be 1.
    const size_t dot = pool[j].find('.');
    const int category = std::stoi(pool[j].substr(0, dot));
    const int item = std::stoi(pool[j].substr(dot + 1));
    EXPECT_EQ(answer[j], category) << pool[j];
    // The index must be in range before counts and drawn are read with it; a bad one is skipped
    // here and the rest of the pool is still checked.
    if (category < 0 || category >= static_cast<int>(counts.size()))
      continue;
    EXPECT_LT(item, counts[static_cast<size_t>(category)]);
    ++drawn[static_cast<size_t>(category)];
    // Item texts are unique within the authored question, so two equal texts in the pool mean that
    // one item was drawn twice.
    for (size_t k = 0; k < j; ++k)
      EXPECT_NE(pool[j], pool[k]);
  }
  return drawn;
}

class ArrangeQuestionTest : public ::testing::Test {
protected:
  // Runs before every test of the fixture, so the registration has to bear being repeated within
  // one process. ReplaceTextAndBinaryForms relies on it to create the question by its class name.
  void SetUp() override { tavoBase_Arrange_Register(); }
};

} // namespace

TEST_F(ArrangeQuestionTest, OptionsRefuseNegativeCounts) {
  TArrangeQuestion arrange;
  EXPECT_TAVO_ERROR(arrange.SetItemsUsed(-1),
                    "ArrangeQuestion.SetItemsUsed: Invalid argument: -1.");
  EXPECT_TAVO_ERROR(arrange.SetMinItemsPerCategoryUsed(-4),
                    "ArrangeQuestion.SetMinItemsPerCategoryUsed: Invalid argument: -4.");
}

// The counter tells which calls are changes. Edits inside a category's item or title reach the
// question's listener, just as exchanging and deleting categories do, while refused calls must
// leave the count alone.
TEST_F(ArrangeQuestionTest, Categories) {
  auto question = Arrange({2, 0, 3});
  TChangeCounter counter;
  question->AddListener(&counter);
  EXPECT_EQ(question->TotalItemCount(), 5);
  question->Categories(2)->Data().Items(0)->Content().SetPlainText("x");
  question->Categories(1)->Title().Content().SetPlainText("y");
  EXPECT_EQ(counter.count, 2);
  // The order becomes C2, the empty category now titled "y", C0. Deleting index 1 then removes the
  // empty one, which is why the total stays at 5.
  question->ExchangeCategories(0, 2);
  EXPECT_EQ(AnsiToUtf8(question->Categories(0)->Title().Content().GetText()), "C2");
  question->DeleteCategory(1);
  EXPECT_EQ(question->CategoryCount(), 2);
  EXPECT_EQ(question->TotalItemCount(), 5);
  EXPECT_EQ(counter.count, 4);
  EXPECT_TAVO_ERROR(question->Categories(2), "Bad category index 2 (count = 2).");
  EXPECT_TAVO_ERROR(question->DeleteCategory(-1), "Bad category index -1 (count = 2).");
  EXPECT_TAVO_ERROR(question->ExchangeCategories(0, 5), "Bad category index 5 (count = 2).");
  EXPECT_EQ(counter.count, 4);
  // The counter is declared after the question and so is destroyed before it; it has to be
  // detached while both still exist.
  question->RemoveListener(&counter);
}

// Scripted random values pin down the exact order in which a draw consumes them. Changing the
// order of the steps breaks these cases even when the result would be just as random.
TEST_F(ArrangeQuestionTest, DrawFollowsItsSteps) {
  struct Case {
    const char* name;
    std::vector<int> counts;
    int itemsUsed, minimum;
    // The script lists the values handed out in turn. Each placement entry is a category and an
    // item index within the authored category, so {1, 2} is the item that reads "1.2".
    std::vector<int32_t> script;
    std::vector<TArrangePlacementItem> placement;
    std::vector<std::string> pool;
  };
  const Case cases[] = {
      // The minimum from the last category first: item 2 of category 1, then
      // item 1 of category 0; the permutation exchanges the two.
      {"minimum", {2, 3}, 2, 1, {2, 1, 0}, {{0, 1}, {1, 2}}, {"0.1", "1.2"}},
      // Buckets of categories 1 and 2 only: the second bucket's single item
      // (which empties it), then item 1 of the first.
      {"random buckets", {0, 2, 1}, 2, 0, {1, 0, 0, 1}, {{2, 0}, {1, 1}}, {"2.0", "1.1"}},
      // All in order (0.0, 1.0, 1.1), then exchanges of 2 with 0 and 1 with itself.
      {"all", {1, 2}, 0, 0, {0, 1}, {{1, 1}, {1, 0}, {0, 0}}, {"1.1", "1.0", "0.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto authored = Arrange(c.counts, c.itemsUsed, c.minimum);
    TScriptedRandom random(c.script);
    TSpawned spawned = Spawn(*authored, random.Function());
    // The script must be used up, so a draw that skips a random step fails even if its placement
    // happens to match.
    EXPECT_EQ(random.Used(), c.script.size());
    EXPECT_EQ(spawned.record->Placement(), c.placement);
    EXPECT_EQ(Texts(AsArrange(spawned.copy).Right()), c.pool);
    ExpectSoundCopy(AsArrange(spawned.copy), c.counts);
  }
}

// Checks how the two options combine. Each category first gives the minimum or all it has,
// whichever is less; then items are added up to the number asked for, where 0 means all.
TEST_F(ArrangeQuestionTest, SessionDrawsWhatTheOptionsAsk) {
  struct Case {
    std::vector<int> counts;
    int itemsUsed, minimum;
    size_t drawn;
    std::vector<int> perCategory; // empty: any split
  };
  // In {2, 4} with 3 used and a minimum of 3, category 0 can give only 2 and category 1 gives 3,
  // so 5 items are drawn although 3 were asked for. In {4, 4} with 3 and 1, each gives one and the
  // third may come from either, so no split is fixed.
  const Case cases[] = {
      {{3, 3}, 0, 0, 6, {3, 3}},
      {{3, 3, 3}, 2, 2, 6, {2, 2, 2}}, // the minimum wins over the
                                       // number asked for
      {{1, 5}, 4, 0, 4, {}},
      {{0, 2}, 0, 0, 2, {0, 2}},
      {{0, 2}, 5, 3, 2, {0, 2}},
      {{2, 2}, 9, 0, 4, {2, 2}},
      {{2, 4}, 3, 3, 5, {2, 3}},
      {{4, 4}, 3, 1, 3, {}},
      {{}, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 0; seed < 20; ++seed) {
      SCOPED_TRACE(testing::Message() << testing::PrintToString(c.counts) << " used " << c.itemsUsed
                                      << " min " << c.minimum << ", seed " << seed);
      auto authored = Arrange(c.counts, c.itemsUsed, c.minimum);
      TSeededRandom random(seed);
      TSpawned spawned = Spawn(*authored, random.Function());
      const std::vector<int> perCategory = ExpectSoundCopy(AsArrange(spawned.copy), c.counts);
      EXPECT_EQ(static_cast<size_t>(AsArrange(spawned.copy).Right().Count()), c.drawn);
      if (!c.perCategory.empty()) {
        EXPECT_EQ(perCategory, c.perCategory);
      }
      // This bound holds for free splits too: {4, 4} with a minimum of 1 must yield at least one
      // item from each category.
      for (size_t k = 0; k < c.counts.size(); ++k) {
        EXPECT_GE(perCategory[k], std::min(c.counts[k], c.minimum));
      }
      // The authored question is left as it was.
      EXPECT_EQ(authored->TotalItemCount(), std::accumulate(c.counts.begin(), c.counts.end(), 0));
    }
  }
}

// The answer is set directly, without a draw: four entries over three categories, with entries 0
// and 3 both in category 0. The strict model gives 1 only for a full match.
TEST_F(ArrangeQuestionTest, EvaluationUnderBothModels) {
  auto question = Arrange({1, 1, 1});
  question->ArrangeState().SetAnswer({0, 1, 2, 0});
  struct Case {
    std::vector<int32_t> given;
    float strict, lax;
  };
  // The lax score is right minus wrong, not below 0, over the number of entries. {0, 1, 2, 1} has
  // 3 right and 1 wrong, so 2/4; a blank costs nothing, so {0, 1, -1, 0} gets 3/4.
  const Case cases[] = {
      {{0, 1, 2, 0}, 1, 1}, {{0, 1, 2, 1}, 0, 0.5f}, {{0, 1, -1, 0}, 0, 0.75f},
      {{1, 0, 2, 0}, 0, 0}, {{0, 0, 0, 0}, 0, 0},    {{-1, -1, -1, -1}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.given));
    question->SetEvaluationModel(std::make_unique<TevmDichotomic>());
    EXPECT_FLOAT_EQ(question->Evaluate(*State(c.given)), c.strict);
    question->SetEvaluationModel(std::make_unique<TevmLax>());
    EXPECT_FLOAT_EQ(question->Evaluate(*State(c.given)), c.lax);
  }
  // In turn: category 3 where the last index is 2, -2 where only -1 means blank, and three entries
  // where the correct answer has four.
  const std::vector<int32_t> incompatible[] = {{0, 1, 3, 0}, {-2, 1, 2, 0}, {0, 1, 2}};
  for (const auto& given : incompatible) {
    SCOPED_TRACE(testing::PrintToString(given));
    EXPECT_TAVO_ERROR(question->Evaluate(*State(given)), "Incompatible question state.");
  }
  // The answer given here scored 1 above, so the missing model is the sole reason for the refusal,
  // and it counts as a programming error instead of a bad state.
  question->SetEvaluationModel(nullptr);
  EXPECT_PROGRAMMING_ERROR(question->Evaluate(*State({0, 1, 2, 0})));
}

TEST_F(ArrangeQuestionTest, SpawnedCopiesScoreAndReplayForAnySeed) {
  for (uint32_t seed = 0; seed < 150; ++seed) {
    TSeededRandom random(seed);
    const TRandomFunction next = random.Function();
    // The number of categories and the size of each may be 0, so questions with nothing to draw
    // are covered as well.
    std::vector<int> counts(static_cast<size_t>(next(5)));
    int total = 0;
    for (int& count : counts)
      total += count = next(7);
    // The number asked for may exceed the items there are. The trace below reads both options back
    // from the question because the drawn values are not kept elsewhere.
    auto authored = Arrange(counts, next(total + 2), next(4));
    SCOPED_TRACE(testing::Message()
                 << "seed " << seed << ": " << testing::PrintToString(counts) << " used "
                 << authored->ItemsUsed() << " min " << authored->MinItemsPerCategoryUsed());
    TSpawned spawned = Spawn(*authored, next);
    TArrangeQuestion& copy = AsArrange(spawned.copy);
    ExpectSoundCopy(copy, counts);
    const std::vector<int32_t> correct = copy.ArrangeState().Answer();
    const auto n = static_cast<int>(correct.size());

    // Another answer: the categories of the pool rearranged, some left blank.
    std::vector<int32_t> given(correct.size());
    // Several items can share a category, so a rearranged entry may still be correct. Right and
    // wrong are therefore counted by comparing values, not by whether the position moved.
    const std::vector<int32_t> order = RandomPermutation(n, next);
    int right = 0, wrong = 0;
    for (int i = 0; i < n; ++i) {
      given[i] = next(4) == 0 ? -1 : correct[order[i]];
      if (given[i] != -1)
        ++(given[i] == correct[i] ? right : wrong);
    }
    // With 8 items, 5 right, 2 wrong and 1 blank this is 3/8. An empty pool counts as fully
    // solved, and in the strict case right == n gives the same 1 for it.
    const float lax = n == 0 ? 1.0f : float(std::max(right - wrong, 0)) / float(n);

    for (bool isLax : {false, true}) {
      if (isLax)
        copy.SetEvaluationModel(std::make_unique<TevmLax>());
      else
        copy.SetEvaluationModel(std::make_unique<TevmDichotomic>());
      EXPECT_EQ(copy.Evaluate(*State(correct)), 1.0f);
      EXPECT_FLOAT_EQ(copy.Evaluate(*State(given)), isLax ? lax : float(right == n));
    }

    // The stored record must be enough to repeat the draw: it is saved, loaded into a new object
    // and applied to a fresh clone, with no random values involved.
    TtvaltSpawnArrangeQuestion replayed;
    LoadBytes(SaveBytes(*spawned.record), replayed);
    std::unique_ptr<TQuestion> rebuilt = authored->CloneQuestion();
    replayed.Apply(rebuilt);
    // The scoring loop replaced the copy's model, so a clone of the authored one is put back;
    // otherwise the comparison would cover a model that the record has nothing to do with.
    spawned.copy->SetEvaluationModel(authored->EvaluationModel()->Clone());
    EXPECT_TRUE(ObjectsEqual(*rebuilt, *spawned.copy));
  }
}

TEST_F(ArrangeQuestionTest, SessionCopyAndStudentCopy) {
  auto authored = Arrange({3, 0, 2}, 3, 1);
  authored->AddLabel("a");
  TtvAlterantList alterants;
  std::unique_ptr<TQuestion> copy = authored->MakeSessionCopy(alterants);
  ASSERT_EQ(alterants.Count(), 1);
  ASSERT_NE(dynamic_cast<TtvaltSpawnArrangeQuestion*>(alterants.Items(0)), nullptr);
  ExpectSoundCopy(AsArrange(copy), {3, 0, 2});
  std::unique_ptr<TQuestion> rebuilt = authored->CloneQuestion();
  alterants.ApplyAll(rebuilt);
  EXPECT_TRUE(ObjectsEqual(*rebuilt, *copy));

  // Stripping changes the object in place, so it is done on a clone; the session copy must keep
  // its answer for the evaluation below.
  std::unique_ptr<TQuestion> student = copy->CloneQuestion();
  student->StripForStudent();
  const TArrangeQuestion& stripped = AsArrange(student);
  // Three entries, because the draw takes one item each from categories 0 and 2 and one more to
  // reach the 3 asked for. They are blanked, not removed, so that the student's state still fits
  // the session copy.
  EXPECT_EQ(stripped.ArrangeState().Answer(), std::vector<int32_t>(3, -1));
  EXPECT_EQ(stripped.ItemsUsed(), 0);
  EXPECT_EQ(stripped.MinItemsPerCategoryUsed(), 0);
  EXPECT_EQ(stripped.LabelCount(), 0);
  EXPECT_EQ(stripped.CategoryCount(), 3);
  EXPECT_EQ(Texts(stripped.Right()), Texts(AsArrange(copy).Right()));
  EXPECT_EQ(copy->Evaluate(stripped.State()), 0.0f);
  // The empty category is still offered.
  EXPECT_TRUE(copy->IsStateCompatible(*State({1, 1, 1})));
}

TEST_F(ArrangeQuestionTest, ReplaceTextAndBinaryForms) {
  auto authored = Arrange({2, 1}, 2, 1);
  authored->Formulation().SetPlainText("C1 or C0");
  // Matching ignores case. One hit is in the formulation and one in the title of category 1; the
  // dots replaced next occur only in the three item texts.
  EXPECT_EQ(authored->ReplaceTextChecked("c1", "Z"), 2);
  EXPECT_EQ(authored->ReplaceTextChecked(".", ","), 3);
  EXPECT_EQ(Texts(authored->Categories(0)->Data()), (std::vector<std::string>{"0,0", "0,1"}));

  authored->ArrangeState().SetAnswer({1, -1});
  std::unique_ptr<TQuestion> loaded = CreateRegisteredObject<TQuestion>("ArrangeQuestion");
  // The extra category must vanish on loading: the count of 2 checked below shows that the stored
  // categories replace what the object held and are not appended.
  AsArrange(loaded).AddCategory(std::make_unique<TArrangeCategory>());
  LoadBytes(SaveBytes(*authored), *loaded);
  EXPECT_TRUE(ObjectsEqual(*loaded, *authored));
  EXPECT_EQ(AsArrange(loaded).CategoryCount(), 2);
  EXPECT_EQ(AsArrange(loaded).ItemsUsed(), 2);
  EXPECT_EQ(AsArrange(loaded).MinItemsPerCategoryUsed(), 1);

  // The record is read back field by field to fix its stored layout: two versions, the number of
  // entries, then the category and item of each entry.
  TtvaltSpawnArrangeQuestion record;
  record.SetPlacement({{1, 0}, {0, 3}});
  {
    const std::string bytes = SaveBytes(record);
    TFastMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    TBagReader reader(stream, stream.Size());
    EXPECT_EQ(reader.ClassName(), "tvaltSpawnArrangeQuestion");
    EXPECT_EQ(reader.ReadVersion(), 1);
    EXPECT_EQ(reader.ReadVersion(), 1);
    EXPECT_EQ(reader.ReadInteger(), 2);
    for (const int32_t value : {1, 0, 0, 3})
      EXPECT_EQ(reader.ReadInteger(), value);
    EXPECT_EQ(reader.Remaining(), 0);
  }

  struct Case {
    int32_t count;
    const char* message;
  };
  // Each entry takes two 32-bit integers, 8 bytes. 268435455 entries need 2147483640 bytes, which
  // still fits a signed 32-bit size and fails for lack of data; one more would need 2147483648 and
  // is refused as a count.
  const Case cases[] = {
      {-1, "tvaltSpawnArrangeQuestion.LoadDataInternal: Invalid item count: -1."},
      {268435456, "tvaltSpawnArrangeQuestion.LoadDataInternal: Invalid item count: 268435456."},
      {268435455, "Insufficient data when reading \"tvaltSpawnArrangeQuestion\": 2147483640 "
                  "byte(s) needed, 0 available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    TFastMemoryStream stream;
    {
      TBagWriter writer(stream, "tvaltSpawnArrangeQuestion");
      writer.WriteVersion(1);
      writer.WriteVersion(1);
      // The count is written with no entries after it, which is why the last case reports 0 bytes
      // available.
      writer.WriteInteger(c.count, "Length(Placement)");
      writer.Commit();
    }
    stream.SetPosition(0);
    TtvaltSpawnArrangeQuestion target;
    EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), target), c.message);
  }
}

TEST_F(ArrangeQuestionTest, RecordsThatDoNotFitAreRefused) {
  // With two items in category 0 and one in category 1 these are, in turn, a category past the
  // end, an item past the end, a negative category and a negative item.
  const std::vector<TArrangePlacementItem> placements[] = {
      {{2, 0}}, {{0, 2}}, {{-1, 0}}, {{1, -1}}};
  for (const auto& placement : placements) {
    TtvaltSpawnArrangeQuestion record;
    record.SetPlacement(placement);
    std::unique_ptr<TQuestion> copy = Arrange({2, 1});
    EXPECT_PROGRAMMING_ERROR(record.Apply(copy));
  }
}

TEST_F(ArrangeQuestionTest, Markers) {
  // A title is marked by item index -1, so -1 is legal for an item while -2 is refused; a category
  // index has no such special value.
  TArrangeQuestionItemMarker title("t", 1, TArrangeQuestionItemMarker::kTitle);
  EXPECT_EQ(title.CategoryIndex(), 1);
  EXPECT_EQ(title.ItemIndex(), -1);
  EXPECT_PROGRAMMING_ERROR(TArrangeQuestionItemMarker("t", -1, 0));
  EXPECT_PROGRAMMING_ERROR(TArrangeQuestionItemMarker("t", 0, -2));
}
