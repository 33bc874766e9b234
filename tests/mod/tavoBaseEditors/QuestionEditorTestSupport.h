// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question editors as a test meets them: embedded in a shown, active
// window as the test editor embeds them, told that they were shown, and
// driven through their actions, keys and controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "TypeText.h"
#include "mod/paper/Paper.h"
#include "mod/tavoBaseEditors/EditorItemList.h"
#include "mod/tavoBaseEditors/PaperQuestionEditorForm.h"
#include "mod/uniShell/FormPosition.h"
#include "tech/MiscUtils/VersionedObject.h"

class QDialog;
class TPaperViewer;

// The editor of the question in a window of 600 x 700 pixels.
template <class Form> class TEditorWindow {
public:
  explicit TEditorWindow(TQuestion& question) {
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    form_ = new Form(question, &window_);
    layout->addWidget(form_);
    window_.resize(600, 700);
    window_.show();
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    form_->AfterShow();
  }
  Form& form() const { return *form_; }
  QWidget& window() { return window_; }

  QAction* Action(const char* name) const {
    auto* action = form_->template findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  // Whether the action is enabled once the states were recomputed.
  bool Enabled(const char* name) const {
    form_->UpdateActions();
    return Action(name)->isEnabled();
  }
  void Trigger(const char* name) const {
    form_->UpdateActions();
    Action(name)->trigger();
  }
  // Whether the options command's icon says that the options differ from
  // the defaults.
  bool ShowsChangedOptions() const {
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    return picture(Action("actOptions")->icon()) ==
           picture(EditorIcon(TEditorIcon::OptionsChanged));
  }
  // A key pressed where the focus is (or on the form when nothing inside it
  // has the focus, as the test editor passes keys on).
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    QWidget* target = QApplication::focusWidget();
    if (!target || !form_->isAncestorOf(target))
      target = form_;
    QTest::keyClick(target, key, modifiers);
  }

private:
  QWidget window_;
  Form* form_;
};

// Counts the question's change notifications.
class TQuestionChanges {
public:
  explicit TQuestionChanges(TBaseVersionedObject& question) : question_(question) {
    question_.AddListener(&counter_);
  }
  ~TQuestionChanges() { question_.RemoveListener(&counter_); }
  TQuestionChanges(const TQuestionChanges&) = delete;
  TQuestionChanges& operator=(const TQuestionChanges&) = delete;
  // The notifications since the last call.
  int Take() {
    const int count = counter_.count;
    counter_.count = 0;
    return count;
  }

private:
  struct TCounter : IChangeListener {
    int count = 0;
    void ObjectChanged(TSolidInterfacedObject*) override { ++count; }
  };
  TBaseVersionedObject& question_;
  TCounter counter_;
};

// Answers the modal dialogs the editor opens for the test's lifetime; the
// answer returns the dialog's result.
class TDialogAnswers {
public:
  explicit TDialogAnswers(TModalDialogRunner runner) { SetModalDialogRunner(std::move(runner)); }
  ~TDialogAnswers() { SetModalDialogRunner({}); }
  TDialogAnswers(const TDialogAnswers&) = delete;
  TDialogAnswers& operator=(const TDialogAnswers&) = delete;
};

// Presses OK when it is enabled, which the case expects it to be or not; a
// dialog whose OK is disabled closes unchanged. The dialog's result.
int PressOkIfEnabled(QDialog& dialog, bool okEnabled);
// Focuses the field (a line edit or a spin box) and replaces its text as the
// user types it.
void Retype(QWidget* field, const std::string& utf8);
// The plain text of a paper as UTF-8.
std::string PaperText(const TPaper& paper);
// A paper with the text (UTF-8).
void SetPaperText(TPaper& paper, const std::string& utf8);
// The viewer inside a row's first frame.
TPaperViewer* RowViewer(const TEditorItemList& list, int row);
// The child control of the name (a programming slip in the test when missing).
template <class T> T* Child(const QObject& parent, const char* name) {
  auto* child = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}
