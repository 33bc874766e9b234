// SPDX-License-Identifier: GPL-3.0-or-later
// The section tree: list operations and their messages, ownership on failure,
// the flat index, the two aspects of change, observers and the walks.
#include <gtest/gtest.h>

#include <functional>

#include "ProbeQuestion.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Checks a tree of sections, where each section keeps an ordered list of its own questions and an
// ordered list of subsections. Most tests start from the small tree built by TTree, change it
// through the list operations and compare what the flat index, the parent links, the listeners and
// the observers then show. Listeners count changes, with content and structure as two separate
// aspects, while observers are told which question or section was added and where. The last tests
// save and load sections, including blocks assembled by hand for older, newer and damaged data.
// Listeners and observers are locals declared after the tree, so they die first and each test
// detaches them before it ends.
class TRecordingObserver : public ISectionObserver {
public:
  std::vector<std::pair<TtvSection*, TtvSection*>> Sections;
  std::vector<std::pair<TQuestion*, TtvSection*>> Questions;
  void SectionAdded(TtvSection& section, TtvSection& parent) override {
    Sections.emplace_back(&section, &parent);
  }
  void QuestionAdded(TQuestion& question, TtvSection& section) override {
    Questions.emplace_back(&question, &section);
  }
};

// Writes "name:s" or "name:q" into a log shared with other observers.
class TNamedObserver : public ISectionObserver {
public:
  // The log is held by reference and must outlive the observer. One log shared by several
  // observers also records the order in which they were called, which separate logs could not
  // show.
  TNamedObserver(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  void SectionAdded(TtvSection&, TtvSection&) override { log_.push_back(name_ + ":s"); }
  void QuestionAdded(TQuestion&, TtvSection&) override { log_.push_back(name_ + ":q"); }

private:
  std::string name_;
  std::vector<std::string>& log_;
};

// root: q1, q2; sub: q3; subsub: q4 (the tree of the flat-index example).
struct TTree {
  TtvSection root;
  // These pointers only borrow: the tree owns what they point to. After an extraction they stay
  // good just as long as the unique_ptr that was handed out, or the section it was moved into, is
  // alive.
  TtvSection* sub;
  TtvSection* subsub;
  TQuestion* q[4];
  TTree() {
    RegisterProbeClasses();
    q[0] = root.AddQuestion(MakeProbe(1));
    q[1] = root.AddQuestion(MakeProbe(2));
    sub = root.AddSection(std::make_unique<TtvSection>());
    q[2] = sub->AddQuestion(MakeProbe(3));
    subsub = sub->AddSection(std::make_unique<TtvSection>());
    q[3] = subsub->AddQuestion(MakeProbe(4));
  }
};

// Reads the index position by position through the public accessors, so comparing the result with
// an expected vector checks length and order together.
std::vector<TQuestion*> FlatOf(const TtvSection& section) {
  std::vector<TQuestion*> flat;
  for (int i = 0; i < section.FlatQuestionCount(); ++i)
    flat.push_back(section.FlatQuestions(i));
  return flat;
}

TEST(Section, IndexMessages) {
  TTree tree;
  // The root holds two questions of its own, so 2 is the first index past the end. The count in
  // the message is that of the list in question, not of the whole tree.
  EXPECT_TAVO_ERROR(tree.root.Questions(2), "Bad question index 2 (count=2).");
  EXPECT_TAVO_ERROR(tree.root.DeleteQuestion(-1), "Bad question index -1 (count=2).");
  // The target of a move is checked like any other index: there is no extra position after the
  // last element, so with two questions 2 is refused.
  EXPECT_TAVO_ERROR(tree.root.MoveQuestion(0, 2), "Bad question index 2 (count=2).");
  EXPECT_TAVO_ERROR(tree.root.Sections(1), "Bad section index 1 (count=1).");
  EXPECT_TAVO_ERROR(tree.root.DeleteSection(5), "Bad section index 5 (count=1).");
  EXPECT_TAVO_ERROR(tree.root.MoveSection(-1, 0), "Bad section index -1 (count=1).");
  EXPECT_TAVO_ERROR(tree.root.FlatQuestions(4), "Bad flat question index 4 (count=4).");
  // q[2] is in the root's flat index but sits in sub's list. Extraction looks only at the
  // section's own list, and the same holds for the grandchild subsub below.
  EXPECT_TAVO_ERROR(tree.root.ExtractQuestion(tree.q[2]),
                    "Can't extract a question which is not contained in the given section.");
  EXPECT_TAVO_ERROR(tree.root.ExtractSection(tree.subsub),
                    "Can't extract a section which is not contained in the given section.");
  EXPECT_EQ(tree.root.FlatQuestionCount(), 4);
}

TEST(Section, AddingWhatBelongsElsewhereFailsAndChangesNothing) {
  TTree tree;
  TtvSection other;
  const uint64_t rootVersion = tree.root.Version();
  // This unique_ptr is a second owner of a question the tree already owns. The refusal has to let
  // go of it without deleting, or q[0] would be destroyed here and again by the tree. The section
  // case below depends on the same rule.
  EXPECT_TAVO_ERROR(
      other.AddQuestion(std::unique_ptr<TQuestion>(tree.q[0])),
      "Can't add question to section: this question is already contained in some section.");
  EXPECT_TAVO_ERROR(other.AddSection(std::unique_ptr<TtvSection>(tree.subsub)),
                    "Section already has parent.");
  EXPECT_EQ(other.QuestionCount(), 0);
  EXPECT_EQ(other.SectionCount(), 0);
  // These reads go through the very objects that were refused, so they also depend on the refusal
  // having left them alive with their old links.
  EXPECT_EQ(tree.q[0]->Section(), &tree.root);
  EXPECT_EQ(tree.subsub->Parent(), tree.sub);
  // A refused addition must not count as a change, so the version stays where it was.
  EXPECT_EQ(tree.root.Version(), rootVersion);
  EXPECT_EQ(FlatOf(tree.root),
            (std::vector<TQuestion*>{tree.q[0], tree.q[1], tree.q[2], tree.q[3]}));
  // A tree cannot be put inside itself.
  EXPECT_PROGRAMMING_ERROR(tree.subsub->AddSection(std::unique_ptr<TtvSection>(&tree.root)));
  // Both lone and tree.root live on the stack, so a refusal that deleted its argument would free
  // memory that never came from the heap.
  TtvSection lone;
  EXPECT_PROGRAMMING_ERROR(lone.AddSection(std::unique_ptr<TtvSection>(&lone)));
  EXPECT_EQ(lone.SectionCount(), 0);
  EXPECT_EQ(tree.root.Parent(), nullptr);
}

TEST(Section, FlatIndexFollowsChangesAnywhereBelow) {
  TTree tree;
  EXPECT_EQ(FlatOf(tree.root),
            (std::vector<TQuestion*>{tree.q[0], tree.q[1], tree.q[2], tree.q[3]}));
  // A section's index starts at its own first question: q[2] is at 2 in the root but at 0 in sub.
  EXPECT_EQ(FlatOf(*tree.sub), (std::vector<TQuestion*>{tree.q[2], tree.q[3]}));
  TQuestion* q5 = tree.subsub->AddQuestion(MakeProbe(5));
  EXPECT_EQ(tree.root.FlatQuestionCount(), 5);
  // The new question goes behind q[3] in subsub, the last section of the walk, so in the root it
  // follows the four old ones and gets index 4.
  EXPECT_EQ(tree.root.FlatIndexOf(q5), 4);
  EXPECT_EQ(tree.sub->FlatIndexOf(tree.q[3]), 1);
  // A question outside the section's subtree gives -1 and no error, unlike an index out of range.
  EXPECT_EQ(tree.sub->FlatIndexOf(tree.q[0]), -1);

  tree.sub->MoveSection(0, 0); // no move
  tree.root.MoveQuestion(1, 0);
  EXPECT_EQ(tree.root.FlatIndexOf(tree.q[1]), 0);
  // Ownership passes to taken, so q[3] can still be used as a key for lookups although it is in no
  // section.
  std::unique_ptr<TQuestion> taken = tree.subsub->ExtractQuestion(tree.q[3]);
  EXPECT_EQ(taken->Section(), nullptr);
  EXPECT_EQ(tree.root.FlatIndexOf(tree.q[3]), -1);
  EXPECT_EQ(FlatOf(tree.root), (std::vector<TQuestion*>{tree.q[1], tree.q[0], tree.q[2], q5}));
  tree.root.AddQuestion(std::move(taken));
  // A section's own questions come before those of its subsections, whenever they were added. The
  // root now holds q[1], q[0] and q[3], so q[3] gets index 2, ahead of q[2] and q5 in sub.
  EXPECT_EQ(tree.root.FlatIndexOf(tree.q[3]), 2);
  std::unique_ptr<TtvSection> sub = tree.root.ExtractSection(tree.sub);
  EXPECT_EQ(sub->Parent(), nullptr);
  EXPECT_EQ(FlatOf(tree.root), (std::vector<TQuestion*>{tree.q[1], tree.q[0], tree.q[3]}));
  // Once extracted, sub is the top of its own tree, and the questions in it must name it as their
  // root instead of the old one.
  EXPECT_EQ(tree.q[2]->RootSection(), sub.get());
}

TEST(Section, MovesKeepEveryElement) {
  struct Case {
    int from, to;
    // Entry i is the original index of the element that ends at position i, and the target index
    // is the final position after the move. Moving 0 to 3 turns 0 1 2 3 into 1 2 3 0, while moving
    // 3 to 0 gives 3 0 1 2.
    std::vector<int> order;
  };
  const Case cases[] = {{0, 3, {1, 2, 3, 0}},
                        {3, 0, {3, 0, 1, 2}},
                        {1, 2, {0, 2, 1, 3}},
                        {2, 1, {0, 2, 1, 3}},
                        {2, 2, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    TtvSection section;
    TQuestion* q[4];
    TtvSection* s[4];
    for (int i = 0; i < 4; ++i) {
      q[i] = section.AddQuestion(MakeProbe(i + 1));
      s[i] = section.AddSection(std::make_unique<TtvSection>());
    }
    // Questions and subsections are separate lists, so the same move on both must give the same
    // order in each.
    section.MoveQuestion(c.from, c.to);
    section.MoveSection(c.from, c.to);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(section.Questions(i), q[c.order[i]]);
      EXPECT_EQ(section.Sections(i), s[c.order[i]]);
    }
  }
}

TEST(Section, ChangesClimbOncePerAspect) {
  TTree tree;
  TChangeCounter content, structure;
  tree.root.AddListener(&content);
  tree.root.StructureAspect().AddListener(&structure);

  // The change happens two levels below the root, yet the listener at the root is called once, not
  // once per level.
  tree.q[3]->SetPoints(10); // content only
  EXPECT_EQ(content.count, 1);
  EXPECT_EQ(structure.count, 0);
  tree.subsub->Modifiers().Add(MakeProbeModifier("m"));
  EXPECT_EQ(content.count, 2);
  EXPECT_EQ(structure.count, 0);

  const uint64_t structureVersion = tree.root.StructureVersion();
  // A change of structure is also a change of content, so both counters go up here, while the two
  // changes before it touched content only.
  tree.subsub->AddQuestion(MakeProbe(1));
  EXPECT_EQ(content.count, 3);
  EXPECT_EQ(structure.count, 1);
  EXPECT_GT(tree.root.StructureVersion(), structureVersion);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps run in this order on one tree and lean on each other: the first deletes the question
  // just added to subsub, and the removed section is the one added a step earlier.
  const Step steps[] = {
      {"delete question", [&] { tree.subsub->DeleteQuestion(1); }},
      {"move question", [&] { tree.root.MoveQuestion(0, 1); }},
      {"add section", [&] { tree.subsub->AddSection(std::make_unique<TtvSection>()); }},
      {"remove section", [&] { tree.subsub->RemoveSection(tree.subsub->Sections(0)); }},
      {"remove question", [&] { tree.sub->RemoveQuestion(tree.q[2]); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    content.count = structure.count = 0;
    step.change();
    EXPECT_EQ(content.count, 1);
    EXPECT_EQ(structure.count, 1);
  }
  // Removing what is not there changes nothing.
  content.count = structure.count = 0;
  // The stranger lives on the stack and belongs to no section. Removing it is quietly ignored,
  // where ExtractQuestion would raise an error for a question that is not in the section.
  TProbeQuestion stranger;
  tree.root.RemoveQuestion(&stranger);
  tree.root.SetName("");
  EXPECT_EQ(content.count, 0);
  EXPECT_EQ(structure.count, 0);
  // The counters are declared after the tree and die before it, so they are detached first;
  // otherwise the tree would be left holding pointers to dead objects.
  tree.root.RemoveListener(&content);
  tree.root.StructureAspect().RemoveListener(&structure);
}

TEST(Section, ObserversOfTheRootHearOfAdditionsAnywhere) {
  TTree tree;
  TRecordingObserver observer;
  tree.root.AddObserver(&observer);
  TQuestion* q = tree.subsub->AddQuestion(MakeProbe(1));
  auto prepared = std::make_unique<TtvSection>();
  // This question goes in before the section joins the tree. Adding the section reports the
  // section alone, which is why the question list below still has one entry.
  prepared->AddQuestion(MakeProbe(1));
  TtvSection* added = tree.sub->AddSection(std::move(prepared));
  ASSERT_EQ(observer.Questions.size(), 1u);
  EXPECT_EQ(observer.Questions[0], std::make_pair(q, tree.subsub));
  ASSERT_EQ(observer.Sections.size(), 1u);
  // The second of the pair is the direct parent of the addition, not the root at which the
  // observer is registered.
  EXPECT_EQ(observer.Sections[0], std::make_pair(added, tree.sub));
  // A section taken out no longer reports to its old tree.
  std::unique_ptr<TtvSection> taken = tree.sub->ExtractSection(added);
  // The raw pointer added and the owner taken name the same section here. The question count
  // staying at 1 shows that the link to the old root's observer was cut.
  taken->AddQuestion(MakeProbe(1));
  EXPECT_EQ(observer.Questions.size(), 1u);
  tree.root.RemoveObserver(&observer);
}

// Observers on sections at any level, with sections moving between trees: an
// addition reaches the observers of its section and of every section above
// it, nearest first, and nobody else.
TEST(Section, ObserversOfEverySectionAboveAnAdditionHearOfIt) {
  TTree tree;
  std::vector<std::string> heard;
  TNamedObserver root("root", heard), sub("sub", heard), kept("kept", heard), other("other", heard);
  tree.root.AddObserver(&root);
  tree.sub->AddObserver(&sub);
  auto prepared = std::make_unique<TtvSection>();
  // With prepared in place the chain is root, sub, subsub, added, inner. The observers sit on
  // root, sub and added, so subsub and inner are levels without one that a report has to pass
  // through.
  TtvSection* inner = prepared->AddSection(std::make_unique<TtvSection>());
  prepared->AddObserver(&kept);
  TtvSection* added = tree.subsub->AddSection(std::move(prepared));
  TtvSection otherRoot;
  otherRoot.AddObserver(&other);

  struct TStep {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> expected;
  };
  // Kept outside the steps because one step fills it and a later one hands it on; the subtree has
  // no other owner in between.
  std::unique_ptr<TtvSection> taken;
  // Each step works on the tree left by the one before it, so they cannot be reordered. When the
  // taken tree joins otherRoot, only that root's observer hears of it: the kept observer sits
  // below the section that was added, not above it.
  const TStep steps[] = {
      {"question in the root", [&] { tree.root.AddQuestion(MakeProbe(1)); }, {"root:q"}},
      {"question two levels down",
       [&] { tree.subsub->AddQuestion(MakeProbe(1)); },
       {"sub:q", "root:q"}},
      {"section below an observed one",
       [&] { inner->AddSection(std::make_unique<TtvSection>()); },
       {"kept:s", "sub:s", "root:s"}},
      {"the middle observer gone", [&] { tree.sub->RemoveObserver(&sub); }, {}},
      {"question below it", [&] { inner->AddQuestion(MakeProbe(1)); }, {"kept:q", "root:q"}},
      {"its tree taken out", [&] { taken = tree.root.ExtractSection(tree.sub); }, {}},
      {"question in the taken tree", [&] { tree.subsub->AddQuestion(MakeProbe(1)); }, {}},
      {"question below the kept observer", [&] { added->AddQuestion(MakeProbe(1)); }, {"kept:q"}},
      {"the taken tree put into another",
       [&] { otherRoot.AddSection(std::move(taken)); },
       {"other:s"}},
      {"question below both", [&] { inner->AddQuestion(MakeProbe(1)); }, {"kept:q", "other:q"}},
      {"the middle observer back", [&] { tree.sub->AddObserver(&sub); }, {}},
      {"question below all three",
       [&] { inner->AddQuestion(MakeProbe(1)); },
       {"kept:q", "sub:q", "other:q"}},
  };
  // Putting the prepared section into subsub above was itself an addition and reached the
  // observers of sub and root, so the log is emptied before the first step.
  heard.clear();
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(heard, step.expected);
    heard.clear();
  }
  tree.root.RemoveObserver(&root);
  // The sections added and sub now belong to the tree of otherRoot, which is still alive here, so
  // their pointers are good.
  added->RemoveObserver(&kept);
  tree.sub->RemoveObserver(&sub);
  otherRoot.RemoveObserver(&other);
}

// Flat indexes are built at whatever level is asked first and share their
// lists with the levels below; after every change, each section's index is
// still exactly its questions in order, even inside an open bracket.
TEST(Section, FlatIndexesOfEveryLevelStayRightWhereverTheyWereBuilt) {
  TTree tree;
  TtvSection* second = tree.root.AddSection(std::make_unique<TtvSection>());
  second->AddQuestion(MakeProbe(5));
  // Checks every section from the given top down, comparing its index with a plain walk of its
  // questions in both directions: position to question and question to position. Asking also
  // leaves indexes built at those levels, so later steps change a tree that is already indexed.
  auto expectRight = [&](TtvSection& top) {
    std::vector<TtvSection*> sections;
    // True puts the top section itself into the list; without it the top's own index would go
    // unchecked.
    top.CollectSections(sections, true);
    for (TtvSection* section : sections) {
      std::vector<TQuestion*> questions;
      section->CollectQuestions(questions);
      EXPECT_EQ(FlatOf(*section), questions);
      for (size_t i = 0; i < questions.size(); ++i)
        EXPECT_EQ(section->FlatIndexOf(questions[i]), static_cast<int>(i));
    }
  };
  std::unique_ptr<TtvSection> taken;
  struct TStep {
    const char* what;
    std::function<void()> change;
  };
  const TStep steps[] = {
      {"sub indexed alone, then a question above it",
       [&] {
         // No index has been asked for before this first step, so sub gets one while the root has
         // none.
         tree.sub->FlatQuestionCount();
         tree.root.AddQuestion(MakeProbe(6));
       }},
      {"everything indexed from the root, then a question at the bottom",
       [&] {
         tree.root.FlatQuestionCount();
         // This gives subsub a second question, which the later step that moves a question at the
         // bottom needs.
         tree.subsub->AddQuestion(MakeProbe(7));
       }},
      {"a sibling changed after the root was indexed",
       [&] {
         tree.root.FlatQuestionCount();
         // It was the only question of second, so the root's index must also be right when a
         // section in the middle of the walk has become empty.
         second->DeleteQuestion(0);
       }},
      {"a question moved at the bottom", [&] { tree.subsub->MoveQuestion(0, 1); }},
      {"the bottom indexed, then the middle changed",
       [&] {
         tree.subsub->FlatQuestionCount();
         tree.sub->AddQuestion(MakeProbe(8));
       }},
      {"inside a bracket of the root",
       [&] {
         tree.root.FlatQuestionCount();
         // The guard keeps the change open until the end of the step. The checks inside run before
         // it closes, so the index may not wait for the end of the bracket to be brought up to
         // date.
         TModifyGuard bracket(tree.root);
         tree.subsub->AddQuestion(MakeProbe(9));
         expectRight(tree.root);
         tree.sub->MoveSection(0, 0);
         // Swaps the root's two subsections, sub and second, which changes the flat order although
         // no question was added or removed.
         tree.root.MoveSection(0, 1);
         expectRight(tree.root);
       }},
      {"a subtree taken out and changed",
       [&] {
         tree.root.FlatQuestionCount();
         taken = tree.root.ExtractSection(tree.sub);
         // The change is made in the detached tree, which is checked by itself. The check after
         // the step then makes sure that the root no longer lists those questions.
         tree.subsub->AddQuestion(MakeProbe(10));
         expectRight(*taken);
       }},
      {"and put back below another section",
       [&] {
         // The subtree already has an index when it is put back, two levels below the root this
         // time, and the indexes of second and the root must take it in.
         taken->FlatQuestionCount();
         second->AddSection(std::move(taken));
       }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    expectRight(tree.root);
  }
}

TEST(Section, NamesAndRoots) {
  TTree tree;
  EXPECT_EQ(tree.root.DisplayName(), Ansi("<безымянный>"));
  tree.sub->SetName(Ansi("Раздел"));
  EXPECT_EQ(tree.sub->DisplayName(), Ansi("Раздел"));
  // The top section has no root above it and answers null, not itself, while a question inside it
  // names the top section as its root.
  EXPECT_EQ(tree.root.Root(), nullptr);
  EXPECT_EQ(tree.subsub->Root(), &tree.root);
  EXPECT_EQ(tree.q[0]->RootSection(), &tree.root);
  EXPECT_EQ(tree.q[3]->RootSection(), &tree.root);
  EXPECT_EQ(tree.root.IndexOfSection(tree.sub), 0);
  // Only direct subsections are searched, so the grandchild subsub is not found.
  EXPECT_EQ(tree.root.IndexOfSection(tree.subsub), -1);
  EXPECT_FALSE(tree.root.IsEmpty());
  EXPECT_TRUE(TtvSection().IsEmpty());
}

TEST(Section, Walks) {
  TTree tree;
  TtvSection* second = tree.root.AddSection(std::make_unique<TtvSection>());
  TQuestion* q5 = second->AddQuestion(MakeProbe(5));
  for (int i = 0; i < 4; ++i)
    tree.q[i]->SetTag(10 + i);
  q5->SetTag(12); // the same tag as q[2], later in order
  // q[3] has tag 13 as well. The search without subsections finds q[1], the one held by the root
  // itself.
  tree.q[1]->SetTag(13);

  EXPECT_EQ(tree.root.FindQuestionByTag(13, false), tree.q[1]);
  // Tag 12 exists only below the root, so it is found only when the flag lets the search go down.
  EXPECT_EQ(tree.root.FindQuestionByTag(12, false), nullptr);
  EXPECT_EQ(tree.root.FindQuestionByTag(12, true), tree.q[2]);
  EXPECT_EQ(tree.root.FindQuestionByTag(99, true), nullptr);

  std::vector<TtvSection*> sections;
  tree.root.CollectSections(sections, true);
  // Each section comes before its subsections, and a whole branch is finished before the next
  // sibling: subsub comes before second.
  EXPECT_EQ(sections, (std::vector<TtvSection*>{&tree.root, tree.sub, tree.subsub, second}));
  sections.clear();
  tree.root.CollectSections(sections, false);
  EXPECT_EQ(sections, (std::vector<TtvSection*>{tree.sub, tree.subsub, second}));

  std::vector<TQuestion*> questions;
  tree.root.CollectQuestions(questions);
  EXPECT_EQ(questions, FlatOf(tree.root));
  EXPECT_EQ(questions.size(), 5u);
}

TEST(Section, StripAuthorDataReachesEveryLevelInOneBracket) {
  TTree tree;
  auto* rootModifier =
      static_cast<TProbeModifier*>(tree.root.Modifiers().Add(MakeProbeModifier("r")));
  auto* deepModifier =
      static_cast<TProbeModifier*>(tree.subsub->Modifiers().Add(MakeProbeModifier("d")));
  auto* questionModifier =
      static_cast<TProbeModifier*>(tree.q[2]->Modifiers().Add(MakeProbeModifier("q")));
  // Attached after the modifiers were added, so the count holds only what the stripping itself
  // causes.
  TChangeCounter listener;
  tree.root.AddListener(&listener);
  tree.root.StripAuthorData();
  // Modifiers change on the root, on a question of sub and on subsub, but the whole walk is one
  // bracket and reports once.
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(rootModifier->Mark, "");
  EXPECT_EQ(deepModifier->Mark, "");
  EXPECT_EQ(questionModifier->Mark, "");
  tree.root.RemoveListener(&listener);
}

TEST(SectionStorage, RoundTripKeepsTheWholeTree) {
  TTree tree;
  tree.sub->SetName(Ansi("Раздел 1"));
  tree.subsub->Modifiers().Add(MakeProbeModifier("m"));
  tree.q[3]->AddLabel("x");
  std::unique_ptr<TtvSection> copy = CloneObject(tree.root);
  EXPECT_TRUE(ObjectsEqual(*copy, tree.root));
  ASSERT_EQ(copy->FlatQuestionCount(), 4);
  EXPECT_EQ(copy->FlatQuestions(3)->Label(0), "x");
  // The links upward must lead to sections of the copy. Links into the original tree would be left
  // dangling once that tree was gone.
  EXPECT_EQ(copy->Sections(0)->Sections(0)->Parent(), copy->Sections(0));
  EXPECT_EQ(copy->FlatQuestions(2)->Section(), copy->Sections(0));

  // Loading into a section replaces its content and notifies once.
  TtvSection target;
  // This old question must be gone after the load, or the target would not equal the tree.
  target.AddQuestion(MakeProbe(9));
  TChangeCounter content, structure;
  target.AddListener(&content);
  target.StructureAspect().AddListener(&structure);
  AssignObject(tree.root, target);
  EXPECT_TRUE(ObjectsEqual(target, tree.root));
  EXPECT_EQ(content.count, 1);
  EXPECT_EQ(structure.count, 1);
  target.RemoveListener(&content);
  target.StructureAspect().RemoveListener(&structure);
}

// A section block written by hand: version, name, no subsections, the given
// question count with no question blocks behind it unless zero, and a
// modifier list from version 2 on.
std::string SectionBlock(uint16_t version, int32_t questionCount) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "tvSection");
  writer.WriteVersion(version);
  writer.WriteString("s", "Name");
  writer.WriteInteger(0, "SectionCount");
  writer.WriteInteger(questionCount, "QuestionCount");
  // Version 1 blocks end after the question count, so a modifier list may be written only from
  // version 2 on.
  if (version >= 2) {
    TtvModifierList modifiers;
    writer.WriteObject(modifiers, "Modifiers");
  }
  writer.Commit();
  return stream.ToString();
}

TEST(SectionStorage, VersionsAndCounts) {
  // No TTree is built here, so the registration that its constructor does has to be made by hand.
  RegisterProbeClasses();
  struct Case {
    uint16_t version;
    int32_t questionCount;
    const char* error; // UTF-8, or nullptr when it loads
  };
  const Case cases[] = {
      {1, 0, nullptr},
      {2, 0, nullptr},
      {3, 0, kNewerFormat},
      // A count with no data behind it fails on the data, without allocating for it.
      {2, 0x7FFFFFFF, "Incorrect object data block."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TtvSection section;
    // Old content of each kind, so that a successful load can be seen to replace it.
    section.AddSection(std::make_unique<TtvSection>());
    section.Modifiers().Add(MakeProbeModifier("old"));
    TFastMemoryStream stream;
    const std::string block = SectionBlock(c.version, c.questionCount);
    stream.Write(block.data(), static_cast<int32_t>(block.size()));
    stream.SetPosition(0);
    if (c.error) {
      EXPECT_ANY_THROW(LoadObject(stream, stream.Size(), section));
      // The failed attempt may have moved the position, so the stream is rewound before the same
      // block is tried again.
      stream.SetPosition(0);
      if (c.version == 3) {
        EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), section), kNewerFormat);
      }
      // A load that fails partway must still close the bracket it opened, or the section would
      // stay in the modifying state.
      EXPECT_FALSE(section.IsModifying());
    } else {
      LoadObject(stream, stream.Size(), section);
      EXPECT_TRUE(section.IsEmpty());
      EXPECT_EQ(section.Name(), "s");
      // A version 1 block carries no modifiers, yet the old one must be gone: loading has to clear
      // the list even when there is nothing to read for it.
      EXPECT_EQ(section.Modifiers().Count(), 0);
    }
  }
}

} // namespace
