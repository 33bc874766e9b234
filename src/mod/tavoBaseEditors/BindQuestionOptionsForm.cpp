// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/BindQuestionOptionsForm.h"

#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>

#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/uniShell/UiText.h"

// Maps two numbers of a matching question to radio buttons with count fields and back. The
// constructor reads the question and checks one button in each group; Execute shows the dialog
// modally and, once it is accepted, has Apply write both numbers. A cancelled dialog leaves the
// question untouched. The constructor and Apply must agree on the special values 0 and -1.
TBindQuestionOptionsForm::TBindQuestionOptionsForm(const TBindQuestion& question, QWidget* parent)
    : TQuestionOptionsDialog(Utf8ToQString("Параметры вопроса на соответствие"), parent) {
  setObjectName(QStringLiteral("BindQuestionOptionsForm"));
  QGroupBox* left = AddGroup("Предложить из левого столбца");
  rbLeftAll_ = AddChoice(left, "rbLeftAll", "Все");
  seLeftCount_ = MakeCount("seLeftCount", kMaxCount);
  rbLeftCount_ = AddChoice(left, "rbLeftCount", "Указанное количество:", seLeftCount_);
  QGroupBox* right = AddGroup("Предложить из правого столбца");
  rbRightAll_ = AddChoice(right, "rbRightAll", "Все");
  rbRightSame_ = AddChoice(right, "rbRightSame", "Столько же, сколько слева");
  seRightMore_ = MakeCount("seRightMore", kMaxCount);
  rbRightMore_ = AddChoice(right, "rbRightMore", "На", seRightMore_, "больше, чем слева");

  // 0 chooses "Все"; an unused count starts from the number of pairs.
  const int leftUsed = question.LeftItemsUsed();
  (leftUsed == 0 ? rbLeftAll_ : rbLeftCount_)->setChecked(true);
  // The clamp gives a usable start at both ends: no pairs start at 1, 60 items at 50.
  seLeftCount_->setValue(leftUsed > 0 ? leftUsed
                                      : std::clamp(question.Left().Count(), 1, kMaxCount));
  // Any negative number checks the same-count button, and Apply writes it back as -1.
  const int rightExtra = question.RightExtraItemsUsed();
  (rightExtra == 0 ? rbRightAll_ : rightExtra < 0 ? rbRightSame_ : rbRightMore_)->setChecked(true);
  seRightMore_->setValue(rightExtra > 0 ? rightExtra : 1);
  AddButtons();
}

void TBindQuestionOptionsForm::Apply(TBindQuestion& question) const {
  question.SetLeftItemsUsed(rbLeftAll_->isChecked() ? 0 : seLeftCount_->value());
  question.SetRightExtraItemsUsed(rbRightAll_->isChecked()    ? 0
                                  : rbRightSame_->isChecked() ? -1
                                                              : seRightMore_->value());
}

bool TBindQuestionOptionsForm::Execute(TBindQuestion& question, QWidget* parent) {
  TBindQuestionOptionsForm form(question, parent);
  if (!form.RunModal())
    return false;
  // The bracket opens after the dialog has closed, so it spans just the two setters in Apply.
  TModifyGuard bracket(question);
  form.Apply(question);
  return true;
}
