// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewer of a choice question: one row per option, a radio button (one
// correct option in the copy) or a check box, and the option's paper, light
// blue while picked. Clicking the paper acts on its button; the digits 1 to 9
// act on the option of that number. The buttons are also in the Tab order, so
// a test of more than nine options is answered with the keyboard too.
#include <vector>

#include "mod/tavoVisual/QuestionForm.h"

class QAbstractButton;
class QScrollArea;
class TTestQuestion;

class TTestQuestionForm final : public TPaperQuestionForm {
  Q_OBJECT
public:
  TTestQuestionForm(TQuestion& question, QWidget* parent);
  ~TTestQuestionForm() override;

  TTestQuestion& TestQuestion() const;
  int OptionCount() const { return static_cast<int>(rows_.size()); }
  QAbstractButton* OptionButton(int index) const { return rows_[size_t(index)].button; }
  TPaperViewer* OptionPaper(int index) const { return rows_[size_t(index)].paper; }

  void SetReadOnly(bool readOnly) override;
  bool HandleWindowKey(QKeyEvent* event) override;
  // As a click on the option's button: a radio button is checked, a check box toggles.
  void ActOnOption(int index);

protected:
  int LayoutAnswer(int width) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct TRow {
    QAbstractButton* button;
    TPaperViewer* paper;
  };
  void ButtonToggled(int index, bool checked);
  void ShowState();

  QScrollArea* sbAnswers_;
  QWidget* rowsArea_;
  std::vector<TRow> rows_;
  bool showing_ = false;
};

TV_CLASS_REF(TTestQuestionForm, TPaperQuestionForm);
