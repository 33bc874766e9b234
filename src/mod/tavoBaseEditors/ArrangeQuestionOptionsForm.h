// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Параметры вопроса на классификацию": how many items a session of a
// classification question draws, and how many of them each category gives at
// least.
#include "mod/tavoBaseEditors/QuestionOptionsDialog.h"

class QCheckBox;
class QRadioButton;
class TArrangeQuestion;

class TArrangeQuestionOptionsForm final : public TQuestionOptionsDialog {
  Q_OBJECT
public:
  static constexpr int kMaxCount = 100;

  // Shows the question's counts; on OK they go into the question in one
  // modification bracket. True when OK was pressed.
  static bool Execute(TArrangeQuestion& question, QWidget* parent);

  TArrangeQuestionOptionsForm(const TArrangeQuestion& question, QWidget* parent);
  // ItemsUsed 0 for "Все", else the count; MinItemsPerCategoryUsed the
  // minimum when it is asked for with a count, else 0.
  void Apply(TArrangeQuestion& question) const;

private:
  QRadioButton* rbAll_;
  QRadioButton* rbCount_;
  TItemCountEdit* seCount_;
  QCheckBox* chkMinPerCategory_;
  TItemCountEdit* seMinPerCategory_;
};
