// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/QuestionOptionsDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"

// Builds the common frame of the option dialogs and the number field they use. A derived dialog
// fills the main layout with groups, choices and counts and then calls AddButtons, which appends
// the buttons below. Changes reported by a count, or a toggle of the button that enables it, lead
// to UpdateOk, which asks the virtual IsInputValid. The counts accept typed numbers outside their
// limits, so validity is a separate question from what the field holds.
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
  // Validity is asked again at the click, so input that changed without a call of UpdateOk still
  // cannot close the dialog with OK.
  connect(btnOk_, &QPushButton::clicked, this, [this] {
    if (IsInputValid())
      accept();
  });
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  layout_->setSizeConstraint(QLayout::SetFixedSize);
  // Sets the first state of OK; calls made while the choices were being added did nothing, as
  // btnOk_ was still null.
  UpdateOk();
}

bool TQuestionOptionsDialog::IsInputValid() const {
  // A disabled count belongs to a choice not taken, so a bad number left in it does not block OK.
  // Only counts made by MakeCount are looked at.
  for (const TItemCountEdit* count : counts_)
    if (count->isEnabled() && !count->Valid())
      return false;
  return true;
}

QGroupBox* TQuestionOptionsDialog::AddGroup(const char* caption) {
  auto* group = new QGroupBox(Utf8ToQString(caption), this);
  // The constructor installs the layout on the group. AddChoice casts it back to QVBoxLayout, so
  // its group has to come from here.
  new QVBoxLayout(group);
  layout_->addWidget(group);
  return group;
}

QRadioButton* TQuestionOptionsDialog::AddChoice(QGroupBox* group, const char* name,
                                                const char* caption, TItemCountEdit* count,
                                                const char* after) {
  auto* choice = new QRadioButton(Utf8ToQString(caption), group);
  choice->setObjectName(QString::fromLatin1(name));
  auto* row = new QHBoxLayout;
  row->addWidget(choice);
  if (count) {
    // MakeCount made the dialog the parent; the count now belongs to the group.
    count->setParent(group);
    count->setAccessibleName(choice->text());
    row->addWidget(count);
    EnableWith(count, choice);
  }
  if (after) {
    auto* label = new QLabel(Utf8ToQString(after), group);
    row->addWidget(label);
    if (count)
      count->setAccessibleName(choice->text() + QLatin1Char(' ') + label->text());
  }
  row->addStretch(1);
  static_cast<QVBoxLayout*>(group->layout())->addLayout(row);
  return choice;
}

TItemCountEdit* TQuestionOptionsDialog::MakeCount(const char* name, int maximum,
                                                  QAbstractButton* enabler) {
  auto* count = new TItemCountEdit(maximum, this);
  count->setObjectName(QString::fromLatin1(name));
  counts_.push_back(count);
  connect(count, &QSpinBox::textChanged, this, &TQuestionOptionsDialog::UpdateOk);
  if (enabler)
    EnableWith(count, enabler);
  return count;
}

void TQuestionOptionsDialog::EnableWith(TItemCountEdit* count, QAbstractButton* enabler) {
  count->setEnabled(enabler->isChecked());
  connect(enabler, &QAbstractButton::toggled, this, [this, count](bool checked) {
    count->setEnabled(checked);
    UpdateOk();
  });
}

void TQuestionOptionsDialog::UpdateOk() {
  if (btnOk_)
    btnOk_->setEnabled(IsInputValid());
}

bool TQuestionOptionsDialog::RunModal() {
  return ShowModalWithSavedPosition(*this) == QDialog::Accepted;
}

TItemCountEdit::TItemCountEdit(int maximum, QWidget* parent) : QSpinBox(parent), maximum_(maximum) {
  // The range is wider than the limits so that typed numbers stay as typed: with a maximum of 20,
  // a typed 25 is kept and Valid returns false.
  setRange(0, 999);
  lineEdit()->setMaxLength(3);
  setValue(1);
}

bool TItemCountEdit::Valid() const {
  // An emptied field is not acceptable input, though value() may still return the last number.
  return hasAcceptableInput() && value() >= 1 && value() <= maximum_;
}

void TItemCountEdit::stepBy(int steps) {
  // Steps lead back into the limits: with a maximum of 20, one step down from 25 gives 20, and one
  // step up from 0 gives 1. std::clamp requires a maximum of at least 1.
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
