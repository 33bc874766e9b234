// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor of a text-input question: its patterns in priority order, each
// with its text, quality and options; the add command adds a pattern of the
// current kind (literal text or regular expression), chosen in its drop-down.
#include "mod/tavoBaseEditors/PaperQuestionEditorForm.h"

class QAction;
class QToolButton;
class TEditorItemList;
class TPatternRow;
class TSimpleQuestion;

class TSimpleQuestionEditorForm final : public TPaperQuestionEditorForm {
  Q_OBJECT
public:
  static constexpr int kMaxPatterns = 20;
  enum class TPatternKind { Literal, RegExp };

  TSimpleQuestionEditorForm(TQuestion& question, QWidget* parent);
  ~TSimpleQuestionEditorForm() override;

  TSimpleQuestion& SimpleQuestion() const;
  TEditorItemList* Patterns() const { return sbPatterns_; }
  TPatternRow* RowAt(int index) const;
  TPatternKind CurrentKind() const { return currentKind_; }
  // Makes the kind current: the add command's caption, hint and picture.
  void SetCurrentKind(TPatternKind kind);

  // Also the pattern markers.
  bool ShowMarker(const TQuestionMarker& marker) override;
  void UpdateActions() override;

protected:
  void ClearItems() override;
  void BuildItems() override;

private:
  void BuildUi();
  void AddPattern();
  void DeletePattern();
  void MovePattern(int delta);

  TEditorItemList* sbPatterns_;
  TPatternKind currentKind_ = TPatternKind::Literal;
  QAction* actAddPattern_ = nullptr;
  QAction* actLiteralKind_ = nullptr;
  QAction* actRegExpKind_ = nullptr;
  QAction* actDeletePattern_ = nullptr;
  QAction* actMovePatternUp_ = nullptr;
  QAction* actMovePatternDown_ = nullptr;
};

TV_CLASS_REF(TSimpleQuestionEditorForm, TPaperQuestionEditorForm);
