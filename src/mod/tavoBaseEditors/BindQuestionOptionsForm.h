// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Параметры вопроса на соответствие": how many base items, and how many
// right items beyond their partners, a session of a matching question uses.
#include "mod/tavoBaseEditors/QuestionOptionsDialog.h"

class QRadioButton;
class TBindQuestion;

class TBindQuestionOptionsForm final : public TQuestionOptionsDialog {
  Q_OBJECT
public:
  static constexpr int kMaxCount = 50;

  // Shows the question's counts; on OK they go into the question in one
  // modification bracket. True when OK was pressed.
  static bool Execute(TBindQuestion& question, QWidget* parent);

  TBindQuestionOptionsForm(const TBindQuestion& question, QWidget* parent);
  // LeftItemsUsed 0 ("Все") or the count; RightExtraItemsUsed 0 ("Все"), -1
  // ("Столько же, сколько слева") or the count ("На ... больше").
  void Apply(TBindQuestion& question) const;

private:
  QRadioButton* rbLeftAll_;
  QRadioButton* rbLeftCount_;
  TItemCountEdit* seLeftCount_;
  QRadioButton* rbRightAll_;
  QRadioButton* rbRightSame_;
  QRadioButton* rbRightMore_;
  TItemCountEdit* seRightMore_;
};
