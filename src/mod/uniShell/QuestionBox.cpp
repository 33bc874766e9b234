// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/QuestionBox.h"

namespace {

// Holds the one handler that SetQuestionBoxHandler replaces and AskQuestion tries before it builds
// a message box. As a function-local static it is constructed on first use, so a call from another
// file's static initialiser finds it ready.
TQuestionBoxHandler& QuestionBoxHandler() {
  static TQuestionBoxHandler handler;
  return handler;
}

} // namespace

QMessageBox::StandardButton AskQuestion(const TQuestionBox& question) {
  if (QuestionBoxHandler())
    return QuestionBoxHandler()(question);
  QMessageBox box(question.icon, question.caption, question.text, question.buttons,
                  question.parent);
  if (question.defaultButton != QMessageBox::NoButton)
    box.setDefaultButton(question.defaultButton);
  const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
  // A result outside the offered set is mapped to a refusal: with Yes | No offered, NoButton
  // becomes No.
  if (question.buttons.testFlag(answer))
    return answer;
  return question.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
}

void SetQuestionBoxHandler(TQuestionBoxHandler handler) {
  QuestionBoxHandler() = std::move(handler);
}
