// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewer of a text-input question: below the formulation a silver panel
// with "Ответ:" and a one-line edit of at most 200 characters; every change
// of the text goes into the state at once.
#include "mod/tavoVisual/QuestionForm.h"

class QLineEdit;
class TSimpleQuestion;

class TSimpleQuestionForm final : public TPaperQuestionForm {
  Q_OBJECT
public:
  TSimpleQuestionForm(TQuestion& question, QWidget* parent);
  ~TSimpleQuestionForm() override;

  TSimpleQuestion& SimpleQuestion() const;
  QLineEdit* AnswerEdit() const { return edAnswer_; }
  void SetReadOnly(bool readOnly) override;
  bool HandleWindowKey(QKeyEvent* event) override;

protected:
  int LayoutAnswer(int width) override;
  bool FormulationFirst() const override { return true; }
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void TextEdited(const QString& text);

  QWidget* pnlAnswer_;
  QLineEdit* edAnswer_;
};

TV_CLASS_REF(TSimpleQuestionForm, TPaperQuestionForm);
