// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/SequenceQuestionOptionsForm.h"

#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>

#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/uniShell/UiText.h"

// Lets the user choose how many items of the sequence and how many distractors are used, each
// either all or a given count. Execute builds the form from the question, runs it and calls Apply
// only after OK, so cancelling leaves the question untouched. The value 0 means all in both
// directions: the constructor turns it into the first choice and Apply writes it back.
TSequenceQuestionOptionsForm::TSequenceQuestionOptionsForm(const TSequenceQuestion& question,
                                                           QWidget* parent)
    : TQuestionOptionsDialog(Utf8ToQString("Параметры вопроса на упорядочение"), parent) {
  setObjectName(QStringLiteral("SequenceQuestionOptionsForm"));
  QGroupBox* sequence = AddGroup("Предложить из верной последовательности");
  rbSequenceAll_ = AddChoice(sequence, "rbSequenceAll", "Все");
  seSequenceCount_ = MakeCount("seSequenceCount", kMaxCount);
  QRadioButton* sequenceCount =
      AddChoice(sequence, "rbSequenceCount", "Указанное количество:", seSequenceCount_);
  QGroupBox* trash = AddGroup("Предложить лишние элементы");
  rbTrashAll_ = AddChoice(trash, "rbTrashAll", "Все");
  seTrashCount_ = MakeCount("seTrashCount", kMaxCount);
  QRadioButton* trashCount =
      AddChoice(trash, "rbTrashCount", "Указанное количество:", seTrashCount_);

  // 0 chooses "Все"; an unused count starts from the number of items.
  const int sequenceUsed = question.SequenceItemsUsed();
  (sequenceUsed == 0 ? rbSequenceAll_ : sequenceCount)->setChecked(true);
  // With 0 stored, 7 items preset 7, an empty sequence presets 1 and 60 items preset 50, so the
  // field starts between 1 and kMaxCount.
  seSequenceCount_->setValue(
      sequenceUsed > 0 ? sequenceUsed : std::clamp(question.Sequence().Count(), 1, kMaxCount));
  const int trashUsed = question.TrashItemsUsed();
  (trashUsed == 0 ? rbTrashAll_ : trashCount)->setChecked(true);
  seTrashCount_->setValue(trashUsed > 0 ? trashUsed
                                        : std::clamp(question.Trash().Count(), 1, kMaxCount));
  AddButtons();
}

// A number left in a count field is ignored while "Все" is checked.
void TSequenceQuestionOptionsForm::Apply(TSequenceQuestion& question) const {
  question.SetSequenceItemsUsed(rbSequenceAll_->isChecked() ? 0 : seSequenceCount_->value());
  question.SetTrashItemsUsed(rbTrashAll_->isChecked() ? 0 : seTrashCount_->value());
}

bool TSequenceQuestionOptionsForm::Execute(TSequenceQuestion& question, QWidget* parent) {
  TSequenceQuestionOptionsForm form(question, parent);
  if (!form.RunModal())
    return false;
  // Opened only after OK and held until the return, so it spans both setters.
  TModifyGuard bracket(question);
  form.Apply(question);
  return true;
}
