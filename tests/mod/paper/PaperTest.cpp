// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/Paper.h"

#include <gtest/gtest.h>

#include "PaperTestSupport.h"
#include "TestSupport.h"

// Exercises a paper as an ordered list of text runs, line feeds and pictures: insertion, removal,
// misuse, content queries, change notification and the joining of runs. MakePaper builds most of
// the papers from the compact notation and Describe turns them back into it, so whole contents are
// compared as strings. TChangeCounter listeners count notifications while Version counts single
// changes, which lets the tests tell a bracketed group of changes from separate ones.
TEST(Paper, InsertDeleteAndTheTextRunCount) {
  TPaper paper;
  EXPECT_TRUE(paper.IsEmpty());
  TPaperObject* b = paper.Add(std::make_unique<TTPO>("b"));
  TPaperObject* a = paper.Insert(std::make_unique<TTPO>("a"), 0);
  // Two insertions in front of b have moved it from index 0 to 2, while the pointers handed back
  // stay valid.
  TPaperObject* lf = paper.Insert(std::make_unique<TLPO>(), 1);
  paper.Add(std::make_unique<TGPO>());
  EXPECT_EQ(Describe(paper), "a/\n/b/#");
  EXPECT_EQ(paper.TextRunCount(), 2);
  EXPECT_EQ(a->Paper(), &paper);
  EXPECT_EQ(paper.IndexOf(b), 2);
  EXPECT_EQ(paper.Objects(1), lf);

  paper.Remove(a);
  EXPECT_EQ(Describe(paper), "\n/b/#");
  EXPECT_EQ(paper.TextRunCount(), 1);
  // Index 0 now holds the line feed, so the run count has to stay at 1.
  paper.Delete(0);
  EXPECT_EQ(paper.TextRunCount(), 1);
  // This object lives on the stack: a Remove that freed it without first finding it in the paper
  // would corrupt memory.
  TTPO stranger("x");
  paper.Remove(&stranger); // not in the paper: nothing happens
  EXPECT_EQ(Describe(paper), "b/#");

  uint64_t version = paper.Version();
  paper.Clear();
  EXPECT_TRUE(paper.IsEmpty());
  EXPECT_EQ(paper.TextRunCount(), 0);
  EXPECT_EQ(paper.Version(), version + 1) << "Clear is one change";
  paper.Clear();
  EXPECT_EQ(paper.Version(), version + 1) << "clearing an empty paper changes nothing";
}

TEST(Paper, ContractViolations) {
  auto paper = MakePaper("a/\n");
  // Two objects have the indexes 0 and 1, so 2 is the first one past the end. Insert is tried with
  // 3, because 2 would be the place to append.
  EXPECT_PROGRAMMING_ERROR(paper->Objects(2));
  EXPECT_PROGRAMMING_ERROR(paper->Objects(-1));
  EXPECT_PROGRAMMING_ERROR(paper->Delete(2));
  EXPECT_PROGRAMMING_ERROR(paper->Insert(std::make_unique<TLPO>(), 3));
  EXPECT_PROGRAMMING_ERROR(paper->EndUpdate());
  EXPECT_EQ(paper->UpdateCount(), 0);

  // An object that already belongs to a paper stays with it.
  TPaper other;
  // A second owner for an object the paper already owns. The refused Insert takes the pointer,
  // leaving alias null, but must not destroy the object, which is read through its paper below.
  std::unique_ptr<TPaperObject> alias(paper->Objects(0));
  EXPECT_PROGRAMMING_ERROR(other.Insert(std::move(alias), 0));
  EXPECT_EQ(alias, nullptr);
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(paper->Objects(0)->Paper(), paper.get());
  EXPECT_EQ(Describe(*paper), "a/\n");
}

TEST(Paper, ContentAndLength) {
  struct Case {
    const char* paper;
    bool hasContent;
    int length;
  };
  // Length counts one for each character, line feed and picture: "ab/\n/#/cd" gives 2 + 1 + 1 + 2
  // = 6. Blanks and the control character have length but are no content, while a picture alone is
  // content.
  const Case cases[] = {
      {"", false, 0},          {" ", false, 1},    {"  /\n/ ", false, 4},
      {"\n/\n", false, 2},     {"#", true, 1},     {"a", true, 1},
      {"ab/\n/#/cd", true, 6}, {"\x01", false, 1}, {"Тест", true, 4},
  };
  for (const Case& c : cases) {
    auto paper = MakePaper(c.paper);
    EXPECT_EQ(paper->HasContent(), c.hasContent) << c.paper;
    EXPECT_EQ(paper->Length(), c.length) << c.paper;
    // A paper holding one blank run has no content and yet is not empty.
    EXPECT_EQ(paper->IsEmpty(), std::string(c.paper).empty());
  }
}

TEST(Paper, ChangeTracking) {
  TPaper paper;
  TChangeCounter listener, second;
  int onChange = 0;
  paper.SetOnChange([&](TPaper& p) {
    EXPECT_EQ(&p, &paper);
    ++onChange;
  });
  paper.AddListener(&listener);
  paper.AddListener(&second);
  paper.AddListener(&listener);
  EXPECT_EQ(paper.Version(), 1u);

  auto* run = static_cast<TTPO*>(paper.Add(std::make_unique<TTPO>("a")));
  EXPECT_EQ(paper.Version(), 2u);
  EXPECT_EQ(listener.count, 2) << "a listener added twice hears twice";
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(listener.last, &paper);

  run->SetText("a");
  EXPECT_EQ(paper.Version(), 2u) << "setting the same text is no change";
  run->SetText("b");
  EXPECT_EQ(paper.Version(), 3u);
  EXPECT_EQ(onChange, 2);
  EXPECT_EQ(listener.count, 4);

  paper.RemoveListener(&listener); // one of its two registrations
  // Three changes follow inside two nested brackets. Version goes from 3 to 6 and OnChange from 2
  // to 5, but the listeners wait for the outer EndUpdate; listener then goes from 4 to 5 through
  // its one remaining registration.
  paper.BeginUpdate();
  paper.BeginUpdate();
  run->SetText("c");
  paper.Add(std::make_unique<TLPO>());
  paper.EndUpdate();
  EXPECT_EQ(second.count, 2) << "only the outermost bracket notifies";
  paper.Add(std::make_unique<TLPO>());
  paper.EndUpdate();
  EXPECT_EQ(paper.Version(), 6u);
  EXPECT_EQ(onChange, 5) << "OnChange hears every single change";
  EXPECT_EQ(listener.count, 5);
  EXPECT_EQ(second.count, 3);

  paper.BeginUpdate();
  paper.EndUpdate();
  EXPECT_EQ(second.count, 3) << "a bracket without a change stays silent";

  paper.RemoveListener(&listener);
  paper.RemoveListener(&listener); // already gone: nothing happens
  // Outside a bracket Changed notifies at once, and second is the one listener left.
  paper.Changed();
  EXPECT_EQ(listener.count, 5);
  EXPECT_EQ(second.count, 4);
}

TEST(Paper, UpdateBracketClosesWhenAnErrorUnwinds) {
  TPaper paper;
  TChangeCounter listener;
  paper.AddListener(&listener);
  try {
    // The guard's destructor runs before the handler is entered, so the bracket is closed there
    // and the addition is still reported once.
    TPaperUpdateGuard bracket(paper);
    paper.Add(std::make_unique<TLPO>());
    throw std::runtime_error("failure inside the bracket");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(paper.UpdateCount(), 0);
  EXPECT_EQ(listener.count, 1);
}

TEST(Paper, MergeTextAtAndRemoveAndMerge) {
  struct Case {
    const char* paper;
    int index; // MergeTextAt index, or for RemoveAndMerge the object's index
    bool remove;
    const char* result;
  };
  // MergeTextAt joins the object at the index with the next one when both are runs, and otherwise
  // does nothing, also for -1 or the last index. RemoveAndMerge takes the object out and joins the
  // runs that then meet.
  const Case cases[] = {
      {"ab/cd/ef", 0, false, "abcd/ef"}, {"ab/cd/ef", 1, false, "ab/cdef"},
      {"ab/cd", 1, false, "ab/cd"},      {"ab/\n/cd", 0, false, "ab/\n/cd"},
      {"ab", -1, false, "ab"},           {"ab/\n/cd", 1, true, "abcd"},
      {"ab/#/cd", 1, true, "abcd"},      {"\n/cd", 0, true, "cd"},
      {"ab/\n/\n", 1, true, "ab/\n"},    {"ab/cd", 1, true, "ab"},
  };
  for (const Case& c : cases) {
    auto paper = MakePaper(c.paper);
    TChangeCounter listener;
    paper->AddListener(&listener);
    if (c.remove)
      paper->RemoveAndMerge(paper->Objects(c.index));
    else
      paper->MergeTextAt(c.index);
    EXPECT_EQ(Describe(*paper), c.result) << c.paper << " at " << c.index;
    // A call that leaves the paper as it was stays silent; a removal together with its merge
    // counts as one notification.
    EXPECT_EQ(listener.count, Describe(*paper) == c.paper ? 0 : 1) << c.paper;
    // A paper built afresh from the result supplies the right run count, so a merge that forgot to
    // lower the count would show.
    EXPECT_EQ(paper->TextRunCount(), MakePaper(c.result)->TextRunCount());
  }
}
