// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Настройка текстового эталона": the options of a literal pattern of a
// text-input question (wildcards, numbers with their tolerance, spaces, letter
// case). OK is enabled unless numbers are recognised and the tolerance is not
// a decimal number of at least 0.
#include "mod/tavoBaseEditors/QuestionOptionsDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TBasicTextPattern;
class TQuestion;

class TSimpleQuestionOptionsForm final : public TQuestionOptionsDialog {
  Q_OBJECT
public:
  // Shows the pattern's options; on OK they go into the pattern in one
  // modification bracket of its question. True when OK was pressed.
  static bool Execute(TQuestion& question, TBasicTextPattern& pattern, QWidget* parent);

  TSimpleQuestionOptionsForm(const TBasicTextPattern& pattern, QWidget* parent);
  void Apply(TBasicTextPattern& pattern) const;

protected:
  bool IsInputValid() const override;

private:
  void BuildUi();

  QCheckBox* chkWildcards_;
  QCheckBox* chkNumbers_;
  QLabel* lblPrecision_;
  QLineEdit* edtPrecision_;
  QCheckBox* chkSpaces_;
  QCheckBox* chkIgnoreCase_;
};
