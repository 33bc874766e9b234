// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProfileEditorsTestSupport.h"

#include <QApplication>

#include "mod/tavoVisual/tavoVisual_Editors.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/RunGuarded.h"

// Replaces the program's modal dialogs, question boxes and error boxes with handlers tied to the
// fixture, so editor code that opens one runs on inside a test. A test queues its answers before
// the step that opens a box; the handlers take them from the front and record the texts of
// questions and errors. TearDown removes the handlers, which hold `this`, and fails a test that
// left answers unused.
void ProfileEditorsTest::SetUp() {
  tavoVisual_RegisterEditors();
  SetModalDialogRunner([this](QDialog& dialog) {
    if (dialogs_.empty()) {
      ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
      return int(QDialog::Rejected);
    }
    const std::function<void(QDialog&)> answer = dialogs_.front();
    // Popped before the answer runs, so a dialog opened from within it takes the next entry.
    dialogs_.pop_front();
    dialog.show();
    Idle();
    answer(dialog);
    const int result = dialog.result();
    dialog.hide();
    return result;
  });
  SetQuestionBoxHandler([this](const TQuestionBox& question) {
    asked_.push_back(question.text);
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected question: " << question.text.toStdString();
      return QMessageBox::No;
    }
    const QMessageBox::StandardButton answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
  SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
}

void ProfileEditorsTest::TearDown() {
  SetModalDialogRunner({});
  SetQuestionBoxHandler({});
  SetErrorBoxHandler({});
  EXPECT_TRUE(dialogs_.empty()) << "a dialog that was expected did not open";
  EXPECT_TRUE(answers_.empty()) << "a question that was expected was not asked";
}

void ProfileEditorsTest::AnswerDialog(std::function<void(QDialog&)> answer) {
  dialogs_.push_back(std::move(answer));
}

void Idle() {
  QApplication::processEvents();
  RunIdleUpdates();
}
