// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands of the test editor (TestEditorActions.h) need of their
// window, and all they see of it: the test, the selection, selecting, the
// section in view and the editor of the current question. The window
// (tvTestEditorForm.h) implements it; the commands' tests implement it
// without any window. A window of another kind gives its command set the same
// shape: an interface of what the commands need, which the form implements.
#include <functional>
#include <vector>

class QWidget;
class TClassDescriptor;
class TQuestion;
class TtvSection;
class TtvTest;

class ITestEditorWindow {
public:
  virtual ~ITestEditorWindow() = default;

  // The window itself: it holds the commands' actions (so that their
  // shortcuts work anywhere in it) and is the parent of their dialogs.
  virtual QWidget& Widget() = 0;
  virtual TtvTest& Test() const = 0;
  // The question kind "Добавить вопрос" makes (nullptr: none), and choosing
  // another by its index among the window's kinds.
  virtual const TClassDescriptor* CurrentKind() const = 0;
  virtual void SetCurrentKind(int index) = 0;

  // The selection: the section whose questions are in view, and the
  // selected ones among them in list order.
  virtual TtvSection* SelectedSection() const = 0;
  virtual std::vector<TQuestion*> SelectedQuestions() const = 0;

  // Selecting. SelectSection shows the section's questions; SelectQuestions
  // selects those in view (the first current, scrolled to and, with `focus`,
  // focused); SelectRow selects one row, clamped to the last.
  virtual void SelectSection(TtvSection* section) = 0;
  virtual void SelectQuestions(const std::vector<TQuestion*>& questions, bool focus) = 0;
  virtual void SelectRow(int row) = 0;
  virtual void ClearQuestionSelection() = 0;

  // The section in view as its list shows it: rows of questions.
  virtual int ShownQuestionCount() const = 0;
  virtual TQuestion* ShownQuestion(int row) const = 0;
  virtual int RowOfQuestion(const TQuestion* question) const = 0; // -1 when not shown
  // A command changed the test: the list and the tree show it at once, not
  // only when the test tells them, so that the command can select in them.
  virtual void ShowQuestionChanges() = 0;
  virtual void ShowSectionChanges() = 0;
  virtual void ExpandSection(TtvSection* section) = 0;
  // Runs a change of the tree (a section moved) and shows it; the passing
  // selections of the rebuilt rows do not change the section in view, so
  // the command selects the section again afterwards.
  virtual void ChangeTree(const std::function<void()>& change) = 0;

  // The editor of the current question: its question (nullptr: none), made
  // again for the selection, closed, or given the focus.
  virtual TQuestion* ViewedQuestion() const = 0;
  virtual void UpdateQuestionView() = 0;
  virtual void CloseQuestionView() = 0;
  virtual void FocusQuestionView() = 0;

protected:
  ITestEditorWindow() = default;
  ITestEditorWindow(const ITestEditorWindow&) = default;
  ITestEditorWindow& operator=(const ITestEditorWindow&) = default;
};
