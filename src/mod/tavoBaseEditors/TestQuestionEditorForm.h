// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor of a choice question: the options as paper frames, each with the
// check box that marks it right, the marks of a fixed option and of the "no
// right answer" option, and the commands that add, delete, move and fix
// options.
#include "mod/tavoBaseEditors/PaperQuestionEditorForm.h"

class QAction;
class TEditorItemList;
class TTestQuestion;
class TAnswerRow;

class TTestQuestionEditorForm final : public TPaperQuestionEditorForm {
  Q_OBJECT
public:
  static constexpr int kMaxAnswers = 20;
  // The background of a right option's text.
  static QColor RightAnswerColor();

  TTestQuestionEditorForm(TQuestion& question, QWidget* parent);
  ~TTestQuestionEditorForm() override;

  TTestQuestion& TestQuestion() const;
  TEditorItemList* Answers() const { return sbAnswers_; }

  // Also the option markers.
  bool ShowMarker(const TQuestionMarker& marker) override;
  void UpdateActions() override;

protected:
  void ClearItems() override;
  void BuildItems() override;

private:
  void BuildUi();
  TAnswerRow* RowAt(int index) const;
  void AddAnswer();
  void AddNegativeAnswer();
  void DeleteAnswer();
  void MoveAnswer(int delta);
  void ToggleFixed();
  void SetRight(int index, bool right);

  TEditorItemList* sbAnswers_;
  QAction* actAddAnswer_ = nullptr;
  QAction* actDeleteAnswer_ = nullptr;
  QAction* actMoveAnswerUp_ = nullptr;
  QAction* actMoveAnswerDown_ = nullptr;
  QAction* actAddNegativeAnswer_ = nullptr;
  QAction* actFixAnswer_ = nullptr;
};

TV_CLASS_REF(TTestQuestionEditorForm, TPaperQuestionEditorForm);
