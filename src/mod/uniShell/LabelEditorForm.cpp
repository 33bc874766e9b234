// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/LabelEditorForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "mod/tavoBase/predicates/Labels.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The pieces of the text between blanks and line ends.
QStringList LabelPieces(const QString& text) {
  // Runs of blanks and empty lines give no pieces: "a  b", an empty line and "c" give a, b and c.
  // A tab does not separate, so it stays inside its piece.
  QStringList pieces;
  for (const QString& line : text.split(QLatin1Char('\n')))
    pieces += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return pieces;
}

} // namespace

bool IsValidLabelText(const QString& text, bool& hasLabels) {
  const QStringList pieces = LabelPieces(text);
  // Set before the checks, so it is true even when a bad piece makes the result false. Empty text
  // is valid and has no labels.
  hasLabels = !pieces.isEmpty();
  // IsAnsiText looks at the Unicode piece first, and only a piece that passes it is converted for
  // IsValidLabel.
  for (const QString& piece : pieces)
    if (!IsAnsiText(piece) || !IsValidLabel(FromQString(piece)))
      return false;
  return true;
}

TLabelEditorForm::TLabelEditorForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LabelEditorForm"));
  setWindowTitle(Utf8ToQString("Метки"));
  BuildUi();
}

void TLabelEditorForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  // How the text becomes labels, said where the teacher types them.
  const QString hint =
      Utf8ToQString("Метки разделяются пробелами или пишутся каждая с новой строки. В метке нельзя "
                    "использовать символы ( ) * - ? |");
  auto* lblHint = new QLabel(hint, this);
  lblHint->setObjectName(QStringLiteral("lblHint"));
  lblHint->setWordWrap(true);
  layout->addWidget(lblHint);
  memLabels_ = new QPlainTextEdit(this);
  memLabels_->setObjectName(QStringLiteral("memLabels"));
  memLabels_->setAccessibleName(Utf8ToQString("Метки"));
  memLabels_->setAccessibleDescription(hint);
  lblHint->setBuddy(memLabels_);
  memLabels_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the buttons instead of typing a character that would not separate labels.
  memLabels_->setTabChangesFocus(true);
  layout->addWidget(memLabels_, 1);

  auto* buttons = new QHBoxLayout;
  // The buttons stand from left to right in the order of the calls. With autoDefault off, a button
  // that gets the focus does not take over Enter from the default button that Setup chooses.
  auto makeButton = [&](const char* name, const char* caption) {
    auto* button = new QPushButton(Utf8ToQString(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    buttons->addWidget(button);
    return button;
  };
  buttons->addStretch(1);
  btnAdd_ = makeButton("btnAdd", "Добавить");
  btnRemove_ = makeButton("btnRemove", "Удалить");
  btnReplace_ = makeButton("btnReplace", "Заменить");
  btnCancel_ = makeButton("btnCancel", "Отмена");
  layout->addLayout(buttons);

  connect(memLabels_, &QPlainTextEdit::textChanged, this, &TLabelEditorForm::UpdateButtons);
  connect(btnAdd_, &QPushButton::clicked, this,
          [this] { ButtonClicked(btnAdd_, TLabelEditResult::Add); });
  connect(btnRemove_, &QPushButton::clicked, this,
          [this] { ButtonClicked(btnRemove_, TLabelEditResult::Remove); });
  connect(btnReplace_, &QPushButton::clicked, this,
          [this] { ButtonClicked(btnReplace_, TLabelEditResult::Replace); });
  // Cancelling leaves result_ as it was, and only ButtonClicked changes it.
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // The designed size is the smallest.
  resize(420, 260);
  setMinimumSize(size());
}

void TLabelEditorForm::Setup(const AnsiStringList& labels, bool simpleMode) {
  QStringList lines;
  for (const AnsiString& label : labels)
    lines.append(ToQString(label));
  memLabels_->setPlainText(lines.join(QLatin1Char('\n')));
  btnAdd_->setVisible(!simpleMode);
  btnRemove_->setVisible(!simpleMode);
  if (simpleMode) {
    btnReplace_->setText(QStringLiteral("OK"));
    btnReplace_->setDefault(true);
  } else {
    btnAdd_->setDefault(true);
  }
  // Sets the button states for the starting text, whether or not filling the edit signalled a
  // change.
  UpdateButtons();
  CenterOnScreen(*this);
}

void TLabelEditorForm::UpdateButtons() {
  bool hasLabels = false;
  const bool valid = IsValidLabelText(memLabels_->toPlainText(), hasLabels);
  // Replace needs only valid text, so an empty edit can clear all labels; Add and Remove also need
  // at least one label. With no text only Replace is enabled, and one invalid piece disables all
  // three.
  btnReplace_->setEnabled(valid);
  btnAdd_->setEnabled(valid && hasLabels);
  btnRemove_->setEnabled(valid && hasLabels);
}

void TLabelEditorForm::ButtonClicked(QPushButton* button, TLabelEditResult result) {
  // The text is judged again at the click, so the dialog never accepts on a stale button state.
  // The result is stored before accept() ends the modal loop, because EditLabels reads it right
  // after.
  UpdateButtons();
  if (!button->isEnabled())
    return;
  result_ = result;
  accept();
}

void TLabelEditorForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  memLabels_->setFocus();
  // The focus returns to the edit at every showing, but scrolling to the cursor happens only at
  // the first.
  if (!shown_) {
    shown_ = true;
    memLabels_->ensureCursorVisible();
  }
}

AnsiStringList TLabelEditorForm::Labels() const {
  // The plain text holds the real lines whatever the wrapping shows.
  AnsiStringList labels;
  for (const QString& piece : LabelPieces(memLabels_->toPlainText()))
    labels.push_back(FromQString(piece));
  // The comparison decides both the order and what counts as a repeat, so labels it finds equal
  // merge into one.
  SortUnique(labels,
             [](const AnsiString& a, const AnsiString& b) { return CompareTextLocale(a, b); });
  return labels;
}

TLabelEditResult EditLabels(AnsiStringList& labels, bool simpleMode) {
  TLabelEditorForm form(QApplication::activeWindow());
  form.Setup(labels, simpleMode);
  // Setup centres the form, so the saved position has to be applied after it or it would be lost.
  RestoreFormPosition(form);
  // When the dialog is not accepted, the caller's labels stay untouched.
  if (ShowModalWithSavedPosition(form) != QDialog::Accepted)
    return TLabelEditResult::Cancel;
  labels = form.Labels();
  return form.Result();
}
