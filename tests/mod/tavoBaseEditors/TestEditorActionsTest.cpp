// SPDX-License-Identifier: GPL-3.0-or-later
// The test editor's commands against a window of the tests' own: what each
// command leaves in the test and selected, and that no command leaves the
// window showing a section or question it removed.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestEditorFormTestFixture.h"
#include "mod/tavoBaseEditors/QuestionDragObject.h"
#include "mod/tavoBaseEditors/TestEditorActions.h"
#include "mod/tavoBaseEditors/TestEditorOperations.h"
#include "mod/tavoBaseEditors/TestEditorWindow.h"
#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"
#include "mod/uniShell/QuestionBox.h"

namespace {

// A window without views: the selection is a list of questions of the
// section in view, the editor of the current question is its question only.
// After every change a command shows, the window checks that it still shows
// only what is in the test.
class TFakeTestEditorWindow final : public ITestEditorWindow {
public:
  TFakeTestEditorWindow() : kinds_(QuestionKinds()) {
    test_.SetName(Ansi("Контрольная"));
    section_ = &test_.RootSection();
  }

  QWidget& Widget() override { return widget_; }
  TtvTest& Test() const override { return test_; }
  const TClassDescriptor* CurrentKind() const override {
    return kinds_.empty() ? nullptr : kinds_.front();
  }
  void SetCurrentKind(int) override {}

  TtvSection* SelectedSection() const override { return section_; }
  std::vector<TQuestion*> SelectedQuestions() const override {
    std::vector<TQuestion*> inOrder;
    for (int i = 0; i < section_->QuestionCount(); ++i)
      if (std::count(selected_.begin(), selected_.end(), section_->Questions(i)) > 0)
        inOrder.push_back(section_->Questions(i));
    return inOrder;
  }

  void SelectSection(TtvSection* section) override {
    section_ = section;
    selected_.clear();
  }
  void SelectQuestions(const std::vector<TQuestion*>& questions, bool focus) override {
    selected_.clear();
    for (TQuestion* question : questions)
      if (question->Section() == section_)
        selected_.push_back(question);
    focused_ = focus;
  }
  void SelectRow(int row) override {
    selected_.clear();
    if (section_->QuestionCount() > 0)
      selected_.push_back(section_->Questions(std::min(row, section_->QuestionCount() - 1)));
  }
  void ClearQuestionSelection() override { selected_.clear(); }

  int ShownQuestionCount() const override { return section_->QuestionCount(); }
  TQuestion* ShownQuestion(int row) const override { return section_->Questions(row); }
  int RowOfQuestion(const TQuestion* question) const override {
    return section_->IndexOfQuestion(question);
  }
  void ShowQuestionChanges() override { ExpectShowsOnlyWhatIsInTheTest(); }
  void ShowSectionChanges() override { ExpectShowsOnlyWhatIsInTheTest(); }
  void ExpandSection(TtvSection*) override {}
  void ChangeTree(const std::function<void()>& change) override {
    ++treeChanges;
    change();
    ExpectShowsOnlyWhatIsInTheTest();
  }

  TQuestion* ViewedQuestion() const override { return viewed_; }
  void UpdateQuestionView() override {
    const std::vector<TQuestion*> selected = SelectedQuestions();
    viewed_ = selected.size() == 1 ? selected.front() : nullptr;
  }
  void CloseQuestionView() override { viewed_ = nullptr; }
  void FocusQuestionView() override { viewFocused = viewed_ != nullptr; }

  bool Focused() const { return focused_; }
  int treeChanges = 0;
  bool viewFocused = false;

private:
  static bool Holds(const TtvSection& tree, const TtvSection* section) {
    if (&tree == section)
      return true;
    for (int i = 0; i < tree.SectionCount(); ++i)
      if (Holds(*tree.Sections(i), section))
        return true;
    return false;
  }

  void ExpectShowsOnlyWhatIsInTheTest() const {
    // Pointers are compared only: what a command removed is destroyed.
    EXPECT_TRUE(Holds(test_.RootSection(), section_)) << "the section in view was removed";
    if (viewed_ != nullptr) {
      EXPECT_GE(test_.RootSection().FlatIndexOf(viewed_), 0) << "the viewed question was removed";
    }
  }

  mutable TtvTest test_;
  QWidget widget_;
  TClassDescriptorList kinds_;
  TtvSection* section_;
  std::vector<TQuestion*> selected_;
  TQuestion* viewed_ = nullptr;
  bool focused_ = false;
};

// The fake window with the questions a, b, c, d in its root section, and the
// commands on it.
struct TScene {
  TScene() {
    tavoBaseEditors_Register();
    for (const char name : std::string("abcd"))
      names[AddQuestion(window.Test().RootSection())] = name;
  }

  // The questions by their names; a question a command made is "+".
  std::string Names(const std::vector<TQuestion*>& questions) const {
    std::string shown;
    for (const TQuestion* question : questions) {
      const auto it = names.find(question);
      shown += it == names.end() ? '+' : it->second;
    }
    return shown;
  }
  std::string SectionNames(const TtvSection& section) const {
    std::vector<TQuestion*> questions;
    for (int i = 0; i < section.QuestionCount(); ++i)
      questions.push_back(section.Questions(i));
    return Names(questions);
  }
  // Selects the named questions and opens the editor as the window does.
  void Select(const std::string& selected) {
    std::vector<TQuestion*> questions;
    for (const auto& [question, name] : names)
      if (selected.find(name) != std::string::npos)
        questions.push_back(question);
    window.SelectQuestions(questions, false);
    window.UpdateQuestionView();
  }

  TFakeTestEditorWindow window;
  std::map<TQuestion*, char, std::less<>> names;
  TTestEditorActions actions{window};
};

TEST(TestEditorActions, QuestionCommandsLeaveTheirResultSelected) {
  struct TCase {
    const char* command;
    std::string selected;
    std::function<void(TTestEditorActions&)> run;
    std::string after;
    std::string selectedAfter;
  };
  const TCase cases[] = {
      {"add", "b", [](TTestEditorActions& a) { a.AddQuestion(); }, "abcd+", "+"},
      // A single deleted row is followed by the row now in its place, or by
      // the last one.
      {"delete one", "b", [](TTestEditorActions& a) { a.DeleteQuestions(); }, "acd", "c"},
      {"delete the last", "d", [](TTestEditorActions& a) { a.DeleteQuestions(); }, "abc", "c"},
      {"delete several", "bc", [](TTestEditorActions& a) { a.DeleteQuestions(); }, "ad", ""},
      {"move up", "cd", [](TTestEditorActions& a) { a.MoveQuestions(true); }, "acdb", "cd"},
      {"move down", "a", [](TTestEditorActions& a) { a.MoveQuestions(false); }, "bacd", "a"},
      {"move beyond the top", "ab", [](TTestEditorActions& a) { a.MoveQuestions(true); }, "abcd",
       "ab"},
      {"copy and paste", "ac",
       [](TTestEditorActions& a) {
         a.CopyQuestions();
         a.PasteQuestions();
       },
       "abcd++", "++"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.command);
    TScene scene;
    scene.Select(c.selected);
    c.run(scene.actions);
    EXPECT_EQ(scene.SectionNames(*scene.window.SelectedSection()), c.after);
    EXPECT_EQ(scene.Names(scene.window.SelectedQuestions()), c.selectedAfter);
  }
}

TEST(TestEditorActions, AddedQuestionIsOpenedAndFocused) {
  TScene scene;
  scene.Select("a");
  scene.actions.AddQuestion();
  ASSERT_NE(scene.window.ViewedQuestion(), nullptr);
  EXPECT_EQ(scene.Names({scene.window.ViewedQuestion()}), "+");
  EXPECT_TRUE(scene.window.viewFocused);
}

TEST(TestEditorActions, SectionCommandsNeverLeaveARemovedSectionInView) {
  TScene scene;
  TtvSection& root = scene.window.Test().RootSection();
  TtvSection* first = AddSection(root, "Первый");
  TtvSection* second = AddSection(root, "Второй");
  AddQuestion(*second);

  // A section moves inside one change of the tree (up: into the previous
  // sibling) and stays selected.
  scene.window.SelectSection(second);
  scene.actions.MoveSection(true);
  EXPECT_EQ(scene.window.treeChanges, 1);
  ASSERT_EQ(root.SectionCount(), 1);
  EXPECT_EQ(second->Parent(), first);
  EXPECT_EQ(scene.window.SelectedSection(), second);

  // Deleting asks first; No keeps the section.
  std::vector<QMessageBox::StandardButton> answers{QMessageBox::No, QMessageBox::Yes};
  std::vector<QString> asked;
  SetQuestionBoxHandler([&](const TQuestionBox& question) {
    asked.push_back(question.text);
    const QMessageBox::StandardButton answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  scene.actions.DeleteSection();
  EXPECT_EQ(first->SectionCount(), 1);
  // Yes removes it and its questions, its parent in view, its question's
  // editor closed.
  scene.window.SelectQuestions({second->Questions(0)}, false);
  scene.window.UpdateQuestionView();
  scene.actions.DeleteSection();
  SetQuestionBoxHandler({});
  EXPECT_EQ(asked, std::vector<QString>(2, QString::fromUtf8("Удалить раздел \"Второй\"?")));
  EXPECT_EQ(first->SectionCount(), 0);
  EXPECT_EQ(scene.window.SelectedSection(), first);
  EXPECT_EQ(scene.window.ViewedQuestion(), nullptr);
  // The root cannot go.
  EXPECT_TRUE(scene.actions.CanDeleteSection());
  scene.window.SelectSection(&root);
  EXPECT_FALSE(scene.actions.CanDeleteSection());
}

TEST(TestEditorActions, ADropFromAWindowThatIsGoneAddsNothing) {
  TScene target;
  auto source = std::make_unique<TScene>();
  const std::vector<TQuestion*> dragged{source->window.Test().RootSection().Questions(0)};
  TQuestionDragObject drag(&source->window, dragged);
  EXPECT_EQ(drag.Source(), &source->window);
  source.reset();
  EXPECT_EQ(drag.Source(), nullptr);
  // No drop menu is asked.
  SetDropMenuHandler([](QWidget*, const QPoint&, bool) {
    ADD_FAILURE() << "a drop menu for questions of a closed window";
    return TDropChoice::Copy;
  });
  target.actions.DropOnList(drag, target.window.Widget(), QPoint());
  SetDropMenuHandler({});
  EXPECT_EQ(target.SectionNames(target.window.Test().RootSection()), "abcd");
}

} // namespace
