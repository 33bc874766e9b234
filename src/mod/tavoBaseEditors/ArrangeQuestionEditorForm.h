// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor of a classification question: every category's title followed
// by the items that belong to it. The current row is a title or an item;
// deleting a title deletes its category with its items.
#include <utility>
#include <vector>

#include "mod/tavoBaseEditors/PaperQuestionEditorForm.h"

class QAction;
class TArrangeQuestion;
class TEditorItemList;

class TArrangeQuestionEditorForm final : public TPaperQuestionEditorForm {
  Q_OBJECT
public:
  static constexpr int kMaxItems = 100;
  static constexpr int kMaxCategories = 10;
  // The background of a category's title.
  static QColor TitleColor();

  TArrangeQuestionEditorForm(TQuestion& question, QWidget* parent);
  ~TArrangeQuestionEditorForm() override;

  TArrangeQuestion& ArrangeQuestion() const;
  TEditorItemList* Items() const { return sbItems_; }
  // The row of a category's title (item -1) or of one of its items; -1 when
  // there is none.
  int RowOf(int category, int item) const;

  // Also the markers of titles and items.
  bool ShowMarker(const TQuestionMarker& marker) override;
  void UpdateActions() override;

protected:
  void ClearItems() override;
  void BuildItems() override;

private:
  using TRowKey = std::pair<int, int>; // category, item (-1: the title)

  void BuildUi();
  // The key of the current row; category -1 when no row is current.
  TRowKey CurrentKey() const;
  bool CanMove(int delta) const;
  void FocusKey(TRowKey key);
  void AddItem();
  void AddCategory();
  void DeleteItem();
  void MoveItem(int delta);

  TEditorItemList* sbItems_;
  std::vector<TRowKey> rowKeys_;
  QAction* actAddItem_ = nullptr;
  QAction* actAddCategory_ = nullptr;
  QAction* actDeleteItem_ = nullptr;
  QAction* actMoveItemUp_ = nullptr;
  QAction* actMoveItemDown_ = nullptr;
};

TV_CLASS_REF(TArrangeQuestionEditorForm, TPaperQuestionEditorForm);
