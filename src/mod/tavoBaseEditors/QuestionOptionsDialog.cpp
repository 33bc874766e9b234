#include "mod/tavoBaseEditors/QuestionOptionsDialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"

TQuestionOptionsDialog::TQuestionOptionsDialog(const QString& caption, QWidget* parent)
    : QDialog(parent), layout_(new QVBoxLayout(this)) {
  setWindowTitle(caption);
  setModal(true);
}

void TQuestionOptionsDialog::AddButtons() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOk_ = new QPushButton(QStringLiteral("OK"), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  btnCancel_ = new QPushButton(Utf8ToQString("Отмена"), this);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancel_);
  layout_->addStretch(1);
  layout_->addLayout(buttons);
  connect(btnOk_, &QPushButton::clicked, this, [this] {
    if (IsInputValid())
      accept();
  });
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  layout_->setSizeConstraint(QLayout::SetFixedSize);
  UpdateOk();
}

void TQuestionOptionsDialog::UpdateOk() {
  if (btnOk_)
    btnOk_->setEnabled(IsInputValid());
}

bool TQuestionOptionsDialog::RunModal() {
  return ShowModalWithSavedPosition(*this) == QDialog::Accepted;
}

TItemCountEdit::TItemCountEdit(int maximum, QWidget* parent) : QSpinBox(parent), maximum_(maximum) {
  setRange(0, 999);
  lineEdit()->setMaxLength(3);
  setValue(1);
}

bool TItemCountEdit::Valid() const {
  return hasAcceptableInput() && value() >= 1 && value() <= maximum_;
}

void TItemCountEdit::stepBy(int steps) {
  setValue(std::clamp(value() + steps, 1, maximum_));
  selectAll();
}

QAbstractSpinBox::StepEnabled TItemCountEdit::stepEnabled() const {
  if (!isEnabled())
    return StepNone;
  StepEnabled enabled = StepNone;
  if (value() > 1)
    enabled |= StepDownEnabled;
  if (value() < maximum_)
    enabled |= StepUpEnabled;
  return enabled;
}
