// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label editor: the labels of the selected questions, one or more per
// line, and what to do with them: add them to the questions' labels, remove
// them, or replace the labels. In simple mode (all selected questions carry
// the same labels) only replacing is offered, as "OK".
#include <QDialog>

#include "tech/MiscUtils/AnsiString.h"

class QPlainTextEdit;
class QPushButton;
class QShowEvent;

enum class TLabelEditResult { Cancel, Replace, Add, Remove };

class TLabelEditorForm final : public QDialog {
  Q_OBJECT
public:
  explicit TLabelEditorForm(QWidget* parent = nullptr);

  // The labels one per line.
  void Setup(const AnsiStringList& labels, bool simpleMode);
  TLabelEditResult Result() const { return result_; }
  // The labels of the text: every line split at blanks, sorted in dictionary
  // order and without repeats (of any letter case).
  AnsiStringList Labels() const;

private:
  void BuildUi();
  void UpdateButtons();
  void ButtonClicked(QPushButton* button, TLabelEditResult result);

protected:
  void showEvent(QShowEvent* event) override;

private:
  QPlainTextEdit* memLabels_ = nullptr;
  QPushButton* btnAdd_ = nullptr;
  QPushButton* btnRemove_ = nullptr;
  QPushButton* btnReplace_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  TLabelEditResult result_ = TLabelEditResult::Cancel;
  bool shown_ = false;
};

// Whether a text of the label editor is acceptable: blanks separate labels,
// every other character must be one a label may hold. `hasLabels` tells
// whether some line holds a label at all.
bool IsValidLabelText(const QString& text, bool& hasLabels);

// Shows the label editor for the labels. On any result but Cancel the labels
// become the entered ones, sorted and without repeats.
TLabelEditResult EditLabels(AnsiStringList& labels, bool simpleMode);
