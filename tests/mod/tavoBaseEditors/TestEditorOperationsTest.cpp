// SPDX-License-Identifier: GPL-3.0-or-later
// The test editor's commands as they change the test.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBaseEditors/TestEditorOperations.h"
#include "tech/ClassReg/ClassDescriptor.h"

namespace {

// A tree written as names: "R(A(A1 A2) B C(C1))".
std::string Shape(const TtvSection& section) {
  std::string shape = section.Name();
  // A leaf is its bare name, so brackets appear just where there are children: B prints as "B",
  // but C with one child prints as "C(C1)".
  if (section.SectionCount() == 0)
    return shape;
  shape += "(";
  for (int i = 0; i < section.SectionCount(); ++i)
    shape += (i > 0 ? " " : "") + Shape(*section.Sections(i));
  return shape + ")";
}

// The parent takes ownership of the section; the returned plain pointer serves to add children to
// it and must not be deleted by the caller.
TtvSection* Add(TtvSection& parent, const char* name) {
  auto section = std::make_unique<TtvSection>();
  section->SetName(name);
  return parent.AddSection(std::move(section));
}

// The root is searched too, since the move cases look up "R". Gives the first section of that
// name, so names in the tree must differ. The callers use the result without a null check, so a
// case may name just the sections that BuildTree makes.
TtvSection* Find(TtvSection& root, const std::string& name) {
  std::vector<TtvSection*> all;
  root.CollectSections(all, true);
  for (TtvSection* section : all)
    if (section->Name() == name)
      return section;
  return nullptr;
}

// The labels go in before the section takes the question over, in the order given; the pointer
// stays good until the section deletes the question.
TQuestion* AddQuestion(TtvSection& section, std::vector<const char*> labels = {}) {
  auto question = std::make_unique<TTestQuestion>();
  for (const char* label : labels)
    question->AddLabel(label);
  return section.AddQuestion(std::move(question));
}

class TestEditorOperationsTest : public ::testing::Test {
protected:
  void SetUp() override { BuildTree(); }
  // Can be called repeatedly on the same root: the old children go first, then the tree is made
  // anew. Section pointers from before the call are dangling afterwards and have to be looked up
  // again. Questions placed directly in the root are not removed.
  void BuildTree() {
    while (root_.SectionCount() > 0)
      root_.DeleteSection(0);
    root_.SetName("R");
    TtvSection* a = Add(root_, "A");
    Add(*a, "A1");
    Add(*a, "A2");
    Add(root_, "B");
    TtvSection* c = Add(root_, "C");
    Add(*c, "C1");
    ASSERT_EQ(Shape(root_), "R(A(A1 A2) B C(C1))");
  }
  TtvTest test_;
  // Refers into test_, so it has to be declared after it.
  TtvSection& root_ = test_.RootSection();
};

} // namespace

TEST_F(TestEditorOperationsTest, SectionsMoveThroughTheTree) {
  struct {
    const char* section;
    bool up;
    const char* expected; // "-" when the move is not offered
  } cases[] = {
      {"A", true, "-"},  // first child of the root
      {"C", false, "-"}, // last child of the root
      {"R", true, "-"},
      {"A1", true, "R(A1 A(A2) B C(C1))"},  // a first child leaves for the place before its parent
      {"B", true, "R(A(A1 A2 B) C(C1))"},   // else into the previous sibling, last
      {"B", false, "R(A(A1 A2) C(B C1))"},  // into the next sibling, first
      {"A2", false, "R(A(A1) A2 B C(C1))"}, // a last child leaves for the place after its parent
      {"C1", false, "R(A(A1 A2) B C C1)"},
  };
  for (const auto& c : cases) {
    // A move changes the tree, so each case starts from a fresh one and its expected shape does
    // not depend on the cases before it.
    BuildTree();
    SCOPED_TRACE(std::string(c.section) + (c.up ? " up" : " down"));
    TtvSection* section = Find(root_, c.section);
    const bool offered = c.up ? CanMoveSectionUp(*section) : CanMoveSectionDown(*section);
    if (std::string(c.expected) == "-") {
      EXPECT_FALSE(offered);
      continue;
    }
    ASSERT_TRUE(offered);
    c.up ? MoveSectionUp(test_, *section) : MoveSectionDown(test_, *section);
    EXPECT_EQ(Shape(root_), c.expected);
  }
}

TEST_F(TestEditorOperationsTest, MovesKeepQuestionIdentifiersAndCopiesGetNewOnes) {
  TtvSection* a1 = Find(root_, "A1");
  TtvSection* b = Find(root_, "B");
  TQuestion* q = AddQuestion(*a1);
  // The identifier is what must survive: the same object and tag are expected after a section move
  // and after a question move within the test, while a copy must carry another tag.
  const int64_t tag = q->Tag();
  ASSERT_GT(tag, 0);

  MoveSectionUp(test_, *a1);
  EXPECT_EQ(q->Tag(), tag);

  std::vector<TQuestion*> moved = MoveQuestionsTo(test_, *b, {q});
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], q);
  EXPECT_EQ(q->Section(), b);
  EXPECT_EQ(q->Tag(), tag);

  // Copying leaves the source where it was: q stays in B while its copy goes to A1.
  std::vector<TQuestion*> copies = CopyQuestionsTo(*a1, {q});
  EXPECT_NE(copies[0]->Tag(), tag);
  EXPECT_EQ(q->Section(), b);

  // Into another test a move is a copy; the source deletes its own after.
  TtvTest other;
  std::vector<TQuestion*> into = MoveQuestionsTo(other, other.RootSection(), {q});
  EXPECT_NE(into[0], q);
  EXPECT_EQ(q->Section(), b);
}

TEST_F(TestEditorOperationsTest, CommonLabelsAndTheirEdits) {
  TQuestion* q1 = AddQuestion(root_, {"a", "b"});
  TQuestion* q2 = AddQuestion(root_, {"a", "c"});
  TQuestion* q3 = AddQuestion(root_, {"a"});
  // Set when some question has a label that the others lack. Here "b" and "c" are not shared, so
  // the common list is just "a"; a single question shares all its labels with itself and clears
  // the flag again.
  bool differ = false;
  EXPECT_EQ(CommonLabels({q1, q2, q3}, differ), AnsiStringList({"a"}));
  EXPECT_TRUE(differ);
  EXPECT_EQ(CommonLabels({q1}, differ), AnsiStringList({"a", "b"}));
  EXPECT_FALSE(differ);

  // Adding skips a label already there: q1 has "a" and "b", so of "d" and "a" just "d" is
  // appended.
  ApplyLabels({q1, q2}, {"d", "a"}, TLabelEditResult::Add);
  EXPECT_EQ(q1->Labels(), AnsiStringList({"a", "b", "d"}));
  EXPECT_EQ(q2->Labels(), AnsiStringList({"a", "c", "d"}));
  // Labels are matched without regard to case: removing "A" takes away "a".
  ApplyLabels({q1, q2}, {"A"}, TLabelEditResult::Remove);
  EXPECT_EQ(q1->Labels(), AnsiStringList({"b", "d"}));
  ApplyLabels({q2, q3}, {"x"}, TLabelEditResult::Replace);
  EXPECT_EQ(q3->Labels(), AnsiStringList({"x"}));
  ApplyLabels({q3}, {"y"}, TLabelEditResult::Cancel);
  EXPECT_EQ(q3->Labels(), AnsiStringList({"x"}));
}

TEST_F(TestEditorOperationsTest, WeightsNewQuestionsAndMoves) {
  // A weight is a whole number from 1 to 1000. Spaces around it are dropped, but "5 5" with a
  // space inside is refused, as is an empty text.
  for (const char* bad : {"0", "1001", "abc", "", "5 5", "-3", "12345"})
    EXPECT_FALSE(ParseWeight(bad).has_value()) << bad;
  EXPECT_EQ(ParseWeight("  7 "), 7);
  EXPECT_EQ(ParseWeight("1000"), 1000);

  // The order of the kinds matters as well as their number, because KindIndex gives a position in
  // this list.
  const TClassDescriptorList kinds = QuestionKinds();
  ASSERT_EQ(kinds.size(), 5u);
  EXPECT_EQ(kinds[0]->Name(), "TestQuestion");
  EXPECT_EQ(kinds[4]->Name(), "ArrangeQuestion");

  // A kind whose editor class is not registered cannot be added; the five
  // kinds have their editors registered by this test program.
  TClassDescriptor withoutEditor("SimpleQuestion");
  auto category = std::make_unique<TCategoryDescriptor>("catQuestion");
  // The message names the kind by this title, not by its class name "SimpleQuestion".
  category->AddProperty(
      std::make_unique<TPropertyDescriptor>("Title", Ansi("Вопрос с вводом ответа")));
  category->AddProperty(std::make_unique<TPropertyDescriptor>("EditorClass", "NoSuchEditorForm"));
  withoutEditor.AddCategory(std::move(category));
  EXPECT_TAVO_ERROR(NewQuestionOfKind(withoutEditor, nullptr),
                    "Отсутствует редактор для объекта \"Вопрос с вводом ответа\".");
  EXPECT_NE(NewQuestionOfKind(*kinds[1], nullptr), nullptr);
  TQuestion* previous = AddQuestion(root_, {"a", "b"});
  previous->SetPoints(5);
  EXPECT_EQ(KindIndex(kinds, *previous), 0);
  TTestQuestion next;
  TakeWeightAndLabels(next, previous);
  EXPECT_EQ(next.Points(), 5);
  EXPECT_EQ(next.Labels(), AnsiStringList({"a", "b"}));

  // The root now holds previous, q2, q3 in that order; the moves below depend on it.
  TQuestion* q2 = AddQuestion(root_);
  TQuestion* q3 = AddQuestion(root_);
  SetWeight({q2, q3}, 3);
  EXPECT_EQ(CommonWeightText({q2, q3}), "3");
  // Weights 5 and 3 have no common text, so the result is empty.
  EXPECT_EQ(CommonWeightText({previous, q2}), "");

  // A selection that holds the first question cannot go up, even though q3 has room above it.
  EXPECT_FALSE(CanMoveQuestions(root_, {previous, q3}, true));
  // The two move as a block and keep their order: previous, q2, q3 becomes q2, q3, previous. That
  // puts previous last, so it can no longer go down.
  MoveQuestions(root_, {q2, q3}, true);
  EXPECT_EQ(root_.Questions(0), q2);
  EXPECT_EQ(root_.Questions(1), q3);
  EXPECT_EQ(root_.Questions(2), previous);
  EXPECT_FALSE(CanMoveQuestions(root_, {previous}, false));
  DeleteQuestions(root_, {q2, previous});
  EXPECT_EQ(root_.QuestionCount(), 1);
}
