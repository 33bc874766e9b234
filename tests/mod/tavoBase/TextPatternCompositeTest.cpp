// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "mod/tavoBase/patterns/TextPattern.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Checks a pattern built from child patterns: which child decides a match, how the child list is
// edited, and how text replacement, storage and deep nesting work down through the children. Basic
// and RegExp build the children and hand over their ownership, and Show turns a composite back
// into one line of text for comparison. The tests that read composites from a stream register the
// pattern classes first, because a child is created from its stored class name. Where a listener
// is attached, it counts notifications and is detached before it goes out of scope.
std::unique_ptr<TBasicTextPattern> Basic(const char* utf8Text, float quality) {
  auto pattern = std::make_unique<TBasicTextPattern>();
  pattern->SetDefaults();
  pattern->SetCriterionText(Ansi(utf8Text));
  pattern->SetQuality(quality);
  return pattern;
}

// A broken expression is not reported here: "(" can be set and added to a composite, and the error
// comes out when Match gets to that child.
std::unique_ptr<TRegExpTextPattern> RegExp(const char* utf8RegExp, float quality) {
  auto pattern = std::make_unique<TRegExpTextPattern>();
  pattern->SetDefaults();
  pattern->SetRegExp(Ansi(utf8RegExp));
  pattern->SetQuality(quality);
  return pattern;
}

// Patterns as texts "text:quality", for comparing lists.
std::string Show(const TCompositeTextPattern& composite) {
  std::string out;
  for (int i = 0; i < composite.Count(); ++i)
    out += (i ? " " : "") + AnsiToUtf8(composite.Patterns(i)->GetText());
  return out;
}

const char* const kTooDeep = "Превышена допустимая глубина вложенности.";

} // namespace

TEST(CompositeTextPattern, FirstAcceptingChildDecides) {
  tavoBase_Simple_RegisterPatterns();
  TCompositeTextPattern composite;
  EXPECT_EQ(composite.Match("x"), 0.0f);
  EXPECT_EQ(composite.GetText(), "");
  // Order carries the result: "КОТ" also fits "к.т" below, but this child comes first, so the
  // answer is worth 1 and not 0.5.
  composite.Add(Basic("кот", 1));
  composite.Add(RegExp("к.т|кошка", 0.5f));
  auto nested = std::make_unique<TCompositeTextPattern>();
  nested->Add(Basic("*", 0)); // accepts everything, decides nothing
  nested->Add(Basic("пёс", 0.25f));
  composite.Add(std::move(nested));

  struct Case {
    const char* answer;
    float quality;
  };
  // "кит" fails the first child and gets 0.5 from "к.т". "пёс" fails both, goes into the nested
  // composite, passes over the "*" of quality 0 and gets 0.25. An answer that no child gives a
  // quality to ends as 0.
  const Case cases[] = {
      {"КОТ", 1}, {"кит", 0.5f}, {"Кошка", 0.5f}, {"пёс", 0.25f}, {"мышь", 0}, {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(composite.Match(Ansi(c.answer)), c.quality) << c.answer;
  // The text of a composite is that of its first child, not a join of all of them.
  EXPECT_EQ(composite.GetText(), Ansi("кот"));

  // An error of a child that is tried surfaces; one after the decider is not reached.
  composite.Add(RegExp("(", 1));
  EXPECT_EQ(composite.Match(Ansi("кот")), 1.0f);
  EXPECT_THROW(composite.Match(Ansi("мышь")), ETavoError);
}

TEST(CompositeTextPattern, ListOperations) {
  TCompositeTextPattern composite;
  TChangeCounter listener;
  composite.AddListener(&listener);
  for (const char* text : {"a", "b", "c", "d"})
    composite.Add(Basic(text, 1));
  EXPECT_EQ(listener.count, 4);
  EXPECT_EQ(Show(composite), "a b c d");

  // The second argument is the index in the resulting list: "a" is taken out, leaving "b c d", and
  // put back at 3, the end.
  composite.Move(0, 3);
  EXPECT_EQ(Show(composite), "b c d a");
  composite.Move(3, 1);
  EXPECT_EQ(Show(composite), "b a c d");
  composite.Delete(2);
  EXPECT_EQ(Show(composite), "b a d");
  // Four additions, two moves and one deletion, one notification each: 4 + 2 + 1 = 7.
  EXPECT_EQ(listener.count, 7);

  // A child's change is the composite's change.
  const uint64_t version = composite.Version();
  // The static cast holds because all children in this test come from Basic; after the moves,
  // child 0 is the former "b".
  static_cast<TBasicTextPattern*>(composite.Patterns(0))->SetCriterionText("B");
  EXPECT_EQ(listener.count, 8);
  EXPECT_GT(composite.Version(), version);

  EXPECT_TAVO_ERROR(composite.Patterns(3), "Bad child pattern index 3 (count = 3).");
  EXPECT_TAVO_ERROR(composite.Patterns(-1), "Bad child pattern index -1 (count = 3).");
  EXPECT_TAVO_ERROR(composite.Delete(5), "Bad child pattern index 5 (count = 3).");
  // The target of a move must be an existing index too: with three children 3 is refused, although
  // it would mean "after the last". The message names the argument that is out of range.
  EXPECT_TAVO_ERROR(composite.Move(0, 3), "Bad child pattern index 3 (count = 3).");
  EXPECT_TAVO_ERROR(composite.Move(-1, 0), "Bad child pattern index -1 (count = 3).");
  // The refused calls left both the list and the notification count as they were, so the indexes
  // are checked before anything is changed.
  EXPECT_EQ(Show(composite), "B a d");
  EXPECT_EQ(listener.count, 8);

  composite.Clear();
  EXPECT_EQ(composite.Count(), 0);
  // Clearing three children counts as one change, not three.
  EXPECT_EQ(listener.count, 9);
  composite.Clear(); // nothing to clear: no change
  EXPECT_EQ(listener.count, 9);
  composite.RemoveListener(&listener);
}

TEST(CompositeTextPattern, ReplaceTextSumsOverChildren) {
  TCompositeTextPattern composite;
  composite.Add(Basic("Кот и кот", 1));
  composite.Add(RegExp("кот|КОТЫ", 1));
  auto nested = std::make_unique<TCompositeTextPattern>();
  nested->Add(Basic("котёнок", 1));
  composite.Add(std::move(nested));
  TChangeCounter listener;
  composite.AddListener(&listener);
  // Case is ignored: two hits in "Кот и кот", two in "кот|КОТЫ" and one in the nested "котёнок"
  // make 5.
  EXPECT_EQ(composite.ReplaceText(Ansi("кот"), Ansi("пёс")), 5);
  EXPECT_EQ(listener.count, 1); // one notification for the whole replacement
  EXPECT_EQ(AnsiToUtf8(composite.Patterns(0)->GetText()), "пёс и пёс");
  // The replacement goes in as written, and the letters around a hit keep their case: "КОТЫ"
  // becomes "пёсЫ".
  EXPECT_EQ(AnsiToUtf8(composite.Patterns(1)->GetText()), "пёс|пёсЫ");
  EXPECT_EQ(AnsiToUtf8(composite.Patterns(2)->GetText()), "пёсёнок");
  EXPECT_EQ(composite.ReplaceText("zzz", "y"), 0);
  composite.RemoveListener(&listener);
}

TEST(CompositeTextPattern, BinaryForm) {
  tavoBase_Simple_RegisterPatterns();
  TCompositeTextPattern composite;
  composite.Add(Basic("3,5", 1));
  composite.Add(RegExp("три с половиной", 0.5f));
  auto nested = std::make_unique<TCompositeTextPattern>();
  nested->Add(Basic("3?5", 0.25f));
  composite.Add(std::move(nested));

  auto copy = CloneObject(composite);
  EXPECT_TRUE(ObjectsEqual(composite, *copy));
  ASSERT_EQ(copy->Count(), 3);
  EXPECT_NE(dynamic_cast<TRegExpTextPattern*>(copy->Patterns(1)), nullptr);
  // "3.50" is accepted by the child "3,5" with quality 1, so the copied basic pattern still
  // compares numbers by value, with either decimal sign.
  EXPECT_EQ(copy->Match("3.50"), 1.0f);
  // The double space fits the single one in the expression because the default options, which
  // normalize spaces, were copied with the child.
  EXPECT_EQ(copy->Match(Ansi("три  с половиной")), 0.5f);
  // Neither "3,5" nor the expression takes this answer, so the nested "3?5" is reached and gives
  // its 0.25.
  EXPECT_EQ(copy->Match("3x5"), 0.25f);
  // Loading replaces what was there.
  AssignObject(composite, *copy);
  EXPECT_EQ(copy->Count(), 3);

  TFastMemoryStream stream;
  // Writes a block by hand so that the count and the child's class can be wrong. The stream is
  // used again for each block: it is cleared first and rewound last, so that the load starts at
  // the block's beginning.
  auto writeBlock = [&](int32_t count, const char* childClass) {
    stream.Clear();
    TBagWriter writer(stream, "CompositeTextPattern");
    writer.WriteVersion(1);
    writer.WriteVersion(1);
    writer.WriteInteger(count, "PatternCount");
    if (childClass) {
      // A version is all this child needs, since the loads that meet it stop at its class name. It
      // is committed before the block around it.
      auto child = writer.BeginObject(childClass, "Patterns[0]");
      child->WriteVersion(1);
      child->Commit();
    }
    writer.Commit();
    stream.Seek(0, SeekOrigin::Beginning);
  };
  // A negative count reads as an empty list, and the three children the copy held before are gone.
  writeBlock(-5, nullptr);
  LoadObject(stream, stream.Size(), *copy);
  EXPECT_EQ(copy->Count(), 0);
  writeBlock(1, "NoSuchPattern");
  EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), *copy),
                    "Can't find class \"NoSuchPattern\".");
  writeBlock(1, "RegExpProcessor"); // registered, but no pattern
  EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), *copy),
                    "Can't convert class \"RegExpProcessor\" to \"TextPattern\".");
  // A count larger than the data fails on the data, without allocating for it.
  writeBlock(2000000000, nullptr);
  EXPECT_THROW(LoadObject(stream, stream.Size(), *copy), ETavoError);
}

TEST(CompositeTextPattern, NestingTooDeep) {
  tavoBase_Simple_RegisterPatterns();
  // Stored data nested beyond any stack: reading stops with the guard's error.
  constexpr int kDepth = 100000;
  TFastMemoryStream stream;
  {
    // A stack of open blocks, the innermost last. Building them in a loop keeps the writing side
    // from recursing 100000 levels deep. The writers are held by pointer, so the reference taken
    // in the loop survives a reallocation of the vector.
    std::vector<std::unique_ptr<TBagWriter>> writers;
    writers.push_back(std::make_unique<TBagWriter>(stream, "CompositeTextPattern"));
    writers.back()->Compact(true);
    // The bound is inclusive: levels 0 to 99999 each announce one child, and level 100000 closes
    // the chain with a count of 0.
    for (int level = 0; level <= kDepth; ++level) {
      TBagWriter& writer = *writers.back();
      writer.WriteVersion(1);
      writer.WriteVersion(1);
      writer.WriteInteger(level < kDepth ? 1 : 0, "PatternCount");
      if (level < kDepth)
        writers.push_back(writer.BeginObject("CompositeTextPattern", "Patterns[0]"));
    }
    // Blocks are closed from the inside out, each child before its parent.
    while (!writers.empty()) {
      writers.back()->Commit();
      writers.pop_back();
    }
  }
  stream.Seek(0, SeekOrigin::Beginning);
  TCompositeTextPattern loaded;
  EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), loaded), kTooDeep);

  // Patterns nested in memory: every walk stops with the same error.
  auto root = std::make_unique<TCompositeTextPattern>();
  // Each round wraps the previous root in a new composite, again without recursion, giving 10001
  // of them with an empty one at the bottom.
  for (int level = 0; level < 10000; ++level) {
    auto outer = std::make_unique<TCompositeTextPattern>();
    outer->Add(std::move(root));
    root = std::move(outer);
  }
  // The depth guard has to act before the stack runs out, so the walks are made under
  // RunWithSmallStack.
  RunWithSmallStack([&] {
    EXPECT_TAVO_ERROR(root->Match("a"), kTooDeep);
    EXPECT_TAVO_ERROR(root->GetText(), kTooDeep);
    EXPECT_TAVO_ERROR(root->ReplaceText("a", "b"), kTooDeep);
    TFastMemoryStream saved;
    EXPECT_TAVO_ERROR(SaveObject(*root, saved), kTooDeep);
  });
}
