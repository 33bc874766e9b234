// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-line input dialog: a prompt, an edit and "OK"/"Отмена", with an
// optional validator that keeps OK disabled while the text is not acceptable.
#include <QDialog>

#include <functional>

#include "tech/MiscUtils/AnsiString.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// Whether the text may be accepted; the text is the program's (code page 1251).
using TStringValidator = std::function<bool(const AnsiString& text)>;

class TInputStringForm final : public QDialog {
  Q_OBJECT
public:
  explicit TInputStringForm(QWidget* parent = nullptr);

  // Caption, prompt, the text (all of it selected), its maximum length (0:
  // unlimited), the validator (may be empty) and the OK caption (empty keeps
  // "OK"). Both buttons take the width of the OK caption plus 20, at least 75,
  // centred side by side 10 pixels apart.
  void Setup(const QString& caption, const QString& prompt, const AnsiString& value, int maxLength,
             TStringValidator validator, const QString& okCaption);
  // The text exactly as typed.
  AnsiString Value() const;
  // OK's state for the text now in the edit.
  bool CanAccept() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildUi();
  void UpdateOkButton();
  void OkClicked();

  QLabel* lblMsg_ = nullptr;
  QLineEdit* edtValue_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  TStringValidator validator_;
};

// Asks for one line of text. True when OK was pressed; `value` then holds the
// edited text exactly as typed (callers trim or normalise it themselves).
bool InputString(const QString& caption, const QString& prompt, AnsiString& value,
                 int maxLength = 0, TStringValidator validator = {}, const QString& okCaption = {});
