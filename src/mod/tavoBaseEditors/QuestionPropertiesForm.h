// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Свойства вопроса": the question's code in the test, its kind and its size
// in the program's binary form.
#include <QDialog>

class QLabel;
class QPushButton;
class TQuestion;
class TtvTest;

class TQuestionPropertiesForm final : public QDialog {
  Q_OBJECT
public:
  explicit TQuestionPropertiesForm(QWidget* parent = nullptr);

  // "Код:" the question's code (its identifier, with the test's after "-"
  // when the test has one), "Тип:" the kind's title and picture, "Размер в
  // байтах:" the bytes of the question in the binary form.
  void Setup(const TtvTest& test, const TQuestion& question);

private:
  void BuildUi();

  QLabel* lblCode_ = nullptr;
  QLabel* imgKind_ = nullptr;
  QLabel* lblKind_ = nullptr;
  QLabel* lblSize_ = nullptr;
  QPushButton* btnOk_ = nullptr;
};

// Shows the dialog modally (where the last one was left).
void ShowQuestionProperties(QWidget* parent, const TtvTest& test, const TQuestion& question);
