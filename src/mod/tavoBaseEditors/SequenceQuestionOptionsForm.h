// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Параметры вопроса на упорядочение": how many items of the sequence, and
// how many distractors, a session of an ordering question uses.
#include "mod/tavoBaseEditors/QuestionOptionsDialog.h"

class QRadioButton;
class TSequenceQuestion;

class TSequenceQuestionOptionsForm final : public TQuestionOptionsDialog {
  Q_OBJECT
public:
  static constexpr int kMaxCount = 50;

  // Shows the question's counts; on OK they go into the question in one
  // modification bracket. True when OK was pressed.
  static bool Execute(TSequenceQuestion& question, QWidget* parent);

  TSequenceQuestionOptionsForm(const TSequenceQuestion& question, QWidget* parent);
  // SequenceItemsUsed and TrashItemsUsed: 0 for "Все", else the count.
  void Apply(TSequenceQuestion& question) const;

private:
  QRadioButton* rbSequenceAll_;
  TItemCountEdit* seSequenceCount_;
  QRadioButton* rbTrashAll_;
  TItemCountEdit* seTrashCount_;
};
