// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests of the profile and modifier editors share: the modal
// dialogs, questions and error boxes of the program answered from queues, so
// a test drives a dialog through its own controls.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

class ProfileEditorsTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The next modal dialog is shown and answered by `answer` (which presses
  // its buttons); a dialog nobody expects fails the test.
  void AnswerDialog(std::function<void(QDialog&)> answer);

  std::deque<std::function<void(QDialog&)>> dialogs_;
  std::deque<QMessageBox::StandardButton> answers_;
  std::vector<QString> asked_;
  std::vector<QString> errors_;
};

// A child of the window by name; fails the test when there is none.
template <class T> T* Child(QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Runs what the program runs when it becomes idle (action and OK states).
void Idle();
