// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/ArrangeQuestionOptionsForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include <algorithm>

#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/uniShell/UiText.h"

// Builds the choice between all items and a fixed number with an optional minimum per category,
// fills it from the question and, after OK, writes it back. The constructor only reads the
// question; Execute runs the dialog and calls Apply once it is accepted. In both counts 0 means
// "not used", so the controls show a usable starting number instead of 0.
TArrangeQuestionOptionsForm::TArrangeQuestionOptionsForm(const TArrangeQuestion& question,
                                                         QWidget* parent)
    : TQuestionOptionsDialog(Utf8ToQString("Параметры вопроса на классификацию"), parent) {
  setObjectName(QStringLiteral("ArrangeQuestionOptionsForm"));
  QGroupBox* items = AddGroup("Предложить элементы");
  rbAll_ = AddChoice(items, "rbAll", "Все");
  seCount_ = MakeCount("seCount", kMaxCount);
  rbCount_ = AddChoice(items, "rbCount", "Указанное количество:", seCount_);
  // The minimum per category belongs to the count: it is offered with it.
  chkMinPerCategory_ = new QCheckBox(Utf8ToQString("Из каждой категории не менее:"), items);
  chkMinPerCategory_->setObjectName(QStringLiteral("chkMinPerCategory"));
  seMinPerCategory_ = MakeCount("seMinPerCategory", kMaxCount);
  seMinPerCategory_->setParent(items);
  seMinPerCategory_->setAccessibleName(chkMinPerCategory_->text());
  auto* minimum = new QHBoxLayout;
  minimum->setContentsMargins(20, 0, 0, 0);
  minimum->addWidget(chkMinPerCategory_);
  minimum->addWidget(seMinPerCategory_);
  minimum->addStretch(1);
  // The cast relies on AddGroup giving the group a box layout.
  static_cast<QBoxLayout*>(items->layout())->addLayout(minimum);

  auto update = [this] {
    chkMinPerCategory_->setEnabled(rbCount_->isChecked());
    seMinPerCategory_->setEnabled(rbCount_->isChecked() && chkMinPerCategory_->isChecked());
    UpdateOk();
  };
  connect(rbCount_, &QRadioButton::toggled, this, update);
  connect(chkMinPerCategory_, &QCheckBox::toggled, this, update);

  // 0 chooses "Все"; an unused count starts from the number of items.
  const int used = question.ItemsUsed();
  (used == 0 ? rbAll_ : rbCount_)->setChecked(true);
  // With no count stored, 12 items offer 12, an empty question offers 1 and 250 items offer 100.
  seCount_->setValue(used > 0 ? used : std::clamp(question.TotalItemCount(), 1, kMaxCount));
  const int minimumUsed = question.MinItemsPerCategoryUsed();
  // A minimum stored without a count stays unticked, though its number is still shown; Apply then
  // writes 0 for it.
  chkMinPerCategory_->setChecked(used > 0 && minimumUsed > 0);
  seMinPerCategory_->setValue(minimumUsed > 0 ? minimumUsed : 1);
  // Needed for a question with no count: neither rbCount_ nor the check box changes then, so no
  // toggled signal has run update.
  update();
  AddButtons();
}

// The check box may stay ticked while "Все" is chosen, so the minimum depends on both: 10 with a
// minimum of 2 gives 10 and 2, "Все" gives 0 and 0.
void TArrangeQuestionOptionsForm::Apply(TArrangeQuestion& question) const {
  const bool count = rbCount_->isChecked();
  question.SetItemsUsed(count ? seCount_->value() : 0);
  question.SetMinItemsPerCategoryUsed(
      count && chkMinPerCategory_->isChecked() ? seMinPerCategory_->value() : 0);
}

bool TArrangeQuestionOptionsForm::Execute(TArrangeQuestion& question, QWidget* parent) {
  TArrangeQuestionOptionsForm form(question, parent);
  if (!form.RunModal())
    return false;
  // Opened only after OK, so cancelling doesn't touch the question; it closes on return, after
  // both counts are set.
  TModifyGuard bracket(question);
  form.Apply(question);
  return true;
}
