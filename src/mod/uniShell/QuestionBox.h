// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's questions to the user (save changes? overwrite?). Every
// question goes through AskQuestion, so a test answers it through
// SetQuestionBoxHandler instead of a modal message box, as it does for the
// error box.
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

struct TQuestionBox {
  QWidget* parent = nullptr;
  QMessageBox::Icon icon = QMessageBox::Question;
  QString caption;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// The answer: one of the question's buttons. Closing the box without an answer
// counts as its escape button (Cancel when offered, else No).
QMessageBox::StandardButton AskQuestion(const TQuestionBox& question);

// Replaces the message box for every question; an empty handler restores it.
using TQuestionBoxHandler = std::function<QMessageBox::StandardButton(const TQuestionBox&)>;
void SetQuestionBoxHandler(TQuestionBoxHandler handler);
