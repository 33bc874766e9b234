// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Настройка регулярного выражения": the options of a regular-expression
// pattern of a text-input question: how spaces in the student's answer are
// prepared before the match, and letter case.
#include "mod/tavoBaseEditors/QuestionOptionsDialog.h"

class QCheckBox;
class QRadioButton;
class TQuestion;
class TRegExpTextPattern;

class TSimpleQuestionRegExpOptionsForm final : public TQuestionOptionsDialog {
  Q_OBJECT
public:
  // Shows the pattern's options; on OK they go into the pattern in one
  // modification bracket of its question. True when OK was pressed.
  static bool Execute(TQuestion& question, TRegExpTextPattern& pattern, QWidget* parent);

  TSimpleQuestionRegExpOptionsForm(const TRegExpTextPattern& pattern, QWidget* parent);
  // Spaces prepared as checked; a sentence normalised when the second choice
  // is taken, and also when nothing is prepared; case sensitive unless
  // letter case is ignored.
  void Apply(TRegExpTextPattern& pattern) const;

private:
  void BuildUi();

  QCheckBox* chkPreprocessSpaces_;
  QRadioButton* rbRemoveSpaces_;
  QRadioButton* rbNormalizeSpaces_;
  QCheckBox* chkIgnoreCase_;
};
