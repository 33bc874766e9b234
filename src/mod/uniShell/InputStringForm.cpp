// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/InputStringForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"

namespace {

// Asks the user for one line of text in a modal dialog. InputString makes the form, fills it
// through Setup, shows it at its remembered place and copies the text back only after OK. The OK
// button's enabled state carries the verdict of CanAccept: it is recomputed when the text changes,
// when the dialog is shown and once more at the click.
constexpr int kMinButtonWidth = 75;
constexpr int kButtonTextMargin = 20;
constexpr int kButtonGap = 10;
constexpr int kEditWidth = 320;

} // namespace

TInputStringForm::TInputStringForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("InputStringForm"));
  BuildUi();
}

void TInputStringForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  // A single border: the dialog keeps the size its contents ask for.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  lblMsg_ = new QLabel(this);
  lblMsg_->setObjectName(QStringLiteral("lblMsg"));
  layout->addWidget(lblMsg_);

  edtValue_ = new QLineEdit(this);
  edtValue_->setObjectName(QStringLiteral("edtValue"));
  edtValue_->setMinimumWidth(kEditWidth);
  // The edit owns the validator and frees it.
  edtValue_->setValidator(new TAnsiValidator(edtValue_));
  lblMsg_->setBuddy(edtValue_);
  layout->addWidget(edtValue_);
  layout->addSpacing(6);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kButtonGap);
  btnOk_ = new QPushButton(QStringLiteral("OK"), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  btnCancel_ = new QPushButton(Utf8ToQString("Отмена"), this);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  // Otherwise Cancel would become the default button on getting the focus, and Enter would cancel;
  // this way Enter means OK there too.
  btnCancel_->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancel_);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  connect(edtValue_, &QLineEdit::textChanged, this, &TInputStringForm::UpdateOkButton);
  // OK goes through OkClicked rather than straight to accept, so the text is checked before the
  // dialog closes.
  connect(btnOk_, &QPushButton::clicked, this, &TInputStringForm::OkClicked);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(edtValue_, btnOk_);
  setTabOrder(btnOk_, btnCancel_);
}

void TInputStringForm::Setup(const QString& caption, const QString& prompt, const AnsiString& value,
                             int maxLength, TStringValidator validator, const QString& okCaption) {
  setWindowTitle(caption);
  lblMsg_->setText(prompt);
  edtValue_->setAccessibleName(prompt);
  // Zero or less keeps the edit's own limit. The limit is set before the text, so a longer initial
  // value is cut to it.
  if (maxLength > 0)
    edtValue_->setMaxLength(maxLength);
  edtValue_->setText(ToQString(value));
  edtValue_->selectAll();
  validator_ = std::move(validator);
  if (!okCaption.isEmpty())
    btnOk_->setText(okCaption);
  // Both buttons get the width that OK's caption needs: a text of 40 pixels gives 60 and is raised
  // to 75, one of 90 gives 110.
  const int width = std::max(
      kMinButtonWidth, QFontMetrics(font()).horizontalAdvance(btnOk_->text()) + kButtonTextMargin);
  btnOk_->setFixedWidth(width);
  btnCancel_->setFixedWidth(width);
  // Needed although setText may already have triggered the check: that ran before validator_ was
  // assigned, and an unchanged text sends no signal.
  UpdateOkButton();
  // The starting place only; InputString then moves the form to its saved position if there is
  // one.
  CenterOnScreen(*this);
}

AnsiString TInputStringForm::Value() const {
  return FromQString(edtValue_->text());
}

bool TInputStringForm::CanAccept() const {
  // Without a validator any text is accepted, the empty one included.
  if (!validator_)
    return true;
  const QString text = edtValue_->text();
  // The order matters: the validator gets the converted text only when IsAnsiText accepts it.
  return IsAnsiText(text) && validator_(FromQString(text));
}

void TInputStringForm::UpdateOkButton() {
  btnOk_->setEnabled(CanAccept());
}

void TInputStringForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  UpdateOkButton();
  edtValue_->setFocus();
}

void TInputStringForm::OkClicked() {
  // Asks the validator afresh, as its answer may depend on more than the text and have changed
  // since the last edit.
  UpdateOkButton();
  if (btnOk_->isEnabled())
    accept();
}

bool InputString(const QString& caption, const QString& prompt, AnsiString& value, int maxLength,
                 TStringValidator validator, const QString& okCaption) {
  TInputStringForm form(QApplication::activeWindow());
  form.Setup(caption, prompt, value, maxLength, std::move(validator), okCaption);
  RestoreFormPosition(form);
  // On cancel the caller's value stays untouched.
  if (ShowModalWithSavedPosition(form) != QDialog::Accepted)
    return false;
  value = form.Value();
  return true;
}
