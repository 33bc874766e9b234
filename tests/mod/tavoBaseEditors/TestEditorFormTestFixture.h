// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests of the test editor window share: a storage facility that
// hands out tests built by the test, a question kind of the tests' own with
// an editor that counts how often it is made, the seams of every dialog
// answered from queues, and checks that the window shows the test as it is.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBaseEditors/QuestionDragObject.h"
#include "mod/tavoBaseEditors/QuestionEditorForm.h"
#include "mod/tavoBaseEditors/QuestionListModel.h"
#include "mod/tavoBaseEditors/SectionTreeModel.h"
#include "mod/tavoBaseEditors/TestEditorViews.h"
#include "mod/tavoBaseEditors/tvTestEditorForm.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/QuestionBox.h"

// A question kind of the tests only (priority 0: never offered for adding),
// whose editor the tests can count.
class TProbeQuestion final : public TPaperQuestion {
public:
  static const TQuestionClass& Class();
  TProbeQuestion() : TPaperQuestion(Class()) {}
  bool IsStateCompatible(const TQuestionState&) const override { return true; }
};
TV_CLASS_REF(TProbeQuestion, TPaperQuestion);

class TProbeQuestionEditorForm final : public TQuestionEditorForm {
public:
  static inline int made = 0;
  static inline int live = 0;
  TProbeQuestionEditorForm(TQuestion& question, QWidget* parent)
      : TQuestionEditorForm(question, parent) {
    ++made;
    ++live;
    setFocusPolicy(Qt::StrongFocus);
  }
  ~TProbeQuestionEditorForm() override { --live; }
};
TV_CLASS_REF(TProbeQuestionEditorForm, TQuestionEditorForm);

// Hands out the tests it holds, once each, as the document manager does.
class TFakeStorage final : public TStorageFacility {
public:
  std::map<int64_t, std::unique_ptr<TtvTest>> tests;

  bool SaveObject(TStoredObject&, bool) override { return true; }
  std::unique_ptr<TStoredObject> LoadObject(const TClassRef& objectClass, int64_t id) override;
  int64_t FindRelatedId(std::string_view, int64_t) override { return 0; }
  std::unique_ptr<TtvHeader> GetHeader(int64_t) override { return nullptr; }
  std::unique_ptr<TtvHeader> GetRelatedHeader(const TStoredObject&, int64_t) override {
    return nullptr;
  }
};

struct TAskedQuestion {
  QString caption;
  QString text;
};

class TestEditorFormTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A test named `name` with the identifier `id`, kept by the storage until
  // a window opens it.
  TtvTest& NewTest(int64_t id, const char* name = "Контрольная");
  // Opens the test in its window, as the document manager does.
  TtvTestEditorForm* Open(int64_t id);

  // Runs the next modal dialog through `answer`.
  void AnswerDialog(std::function<void(QDialog&)> answer);
  // Answers the next input dialog with the text and OK (or Cancel); false
  // when OK was disabled for the text.
  void AnswerInput(const QString& text, bool ok = true);

  std::unique_ptr<TMainForm> main_ = std::make_unique<TMainForm>();
  TFakeStorage storage_;
  std::deque<QMessageBox::StandardButton> answers_;
  std::vector<TAskedQuestion> asked_;
  std::vector<QString> errors_;
  std::deque<TDropChoice> dropChoices_;
  std::vector<bool> moveOffered_; // what every drop menu offered
  std::deque<std::function<void(QDialog&)>> dialogs_;
};

QAction* Action(TtvTestEditorForm* form, const char* name);
// Lets the window go idle, then triggers its action, which must be enabled.
void Trigger(TtvTestEditorForm* form, const char* name);
// Runs what the program runs when it becomes idle (action states, status).
void Idle();
// Clicks the row of the list as the user does (with Ctrl: adds or removes it).
void ClickRow(TtvTestEditorForm* form, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Selects exactly the rows by clicks (the first plain, the others with Ctrl);
// no rows: the selected ones are clicked away with Ctrl.
void SelectRowsByClicks(TtvTestEditorForm* form, const std::vector<int>& rows);
std::vector<int> SelectedRows(TtvTestEditorForm* form);
// The tree, the selected node, the list and the test agree.
void ExpectWindowShowsTest(TtvTestEditorForm* form);

// Sections and questions for the tests' trees.
TtvSection* AddSection(TtvSection& parent, const char* name);
TQuestion* AddQuestion(TtvSection& section, int weight = 1, const AnsiStringList& labels = {});
TQuestion* AddProbeQuestion(TtvSection& section);
