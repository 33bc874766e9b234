// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor of a matching question: one row per item of the right list, the
// base item on the left (when the row is a pair) and its partner or a
// distractor on the right, in two columns of equal width.
#include "mod/tavoBaseEditors/PaperQuestionEditorForm.h"

class QAction;
class TBindQuestion;
class TEditorItemList;
class TPaperEditorFrame;
class TPairRow;

class TBindQuestionEditorForm final : public TPaperQuestionEditorForm {
  Q_OBJECT
public:
  static constexpr int kMaxItems = 50;

  TBindQuestionEditorForm(TQuestion& question, QWidget* parent);
  ~TBindQuestionEditorForm() override;

  TBindQuestion& BindQuestion() const;
  TEditorItemList* Items() const { return sbItems_; }
  // The frames of a row: its base item (none in a distractor's row) and
  // its right item.
  TPaperEditorFrame* LeftFrame(int row) const;
  TPaperEditorFrame* RightFrame(int row) const;

  // Also the item markers of both sides.
  bool ShowMarker(const TQuestionMarker& marker) override;
  void UpdateActions() override;

protected:
  void ClearItems() override;
  void BuildItems() override;

private:
  void BuildUi();
  TPairRow* RowAt(int index) const;
  // Pairs move among the pairs, distractors among the distractors.
  bool CanMove(int row, int delta) const;
  void AddPair();
  void AddDistractor();
  void DeleteItem();
  void MoveItem(int delta);

  TEditorItemList* sbItems_;
  QAction* actAddPair_ = nullptr;
  QAction* actAddDistractor_ = nullptr;
  QAction* actDeleteItem_ = nullptr;
  QAction* actMoveItemUp_ = nullptr;
  QAction* actMoveItemDown_ = nullptr;
};

TV_CLASS_REF(TBindQuestionEditorForm, TPaperQuestionEditorForm);
