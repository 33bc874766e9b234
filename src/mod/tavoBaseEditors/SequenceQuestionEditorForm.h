// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor of an ordering question: two tabs at the bottom, the items in
// their correct order ("Верная последовательность") and the distractors
// ("Лишние элементы"); the commands act on the list of the active tab.
#include "mod/tavoBaseEditors/PaperQuestionEditorForm.h"

class QAction;
class QTabWidget;
class TContentPackage;
class TEditorItemList;
class TSequenceQuestion;

class TSequenceQuestionEditorForm final : public TPaperQuestionEditorForm {
  Q_OBJECT
public:
  static constexpr int kMaxItems = 50;
  enum TTab { SequenceTab = 0, TrashTab = 1 };

  TSequenceQuestionEditorForm(TQuestion& question, QWidget* parent);
  ~TSequenceQuestionEditorForm() override;

  TSequenceQuestion& SequenceQuestion() const;
  QTabWidget* Tabs() const { return pcItems_; }
  TEditorItemList* List(TTab tab) const { return tab == SequenceTab ? sbSequence_ : sbTrash_; }

  // Also the item markers of both lists.
  bool ShowMarker(const TQuestionMarker& marker) override;
  void UpdateActions() override;

protected:
  void ClearItems() override;
  void BuildItems() override;

private:
  void BuildUi();
  TTab ActiveTab() const;
  TContentPackage& Package(TTab tab) const;
  void BuildList(TTab tab);
  // A tab whose list is empty is drawn in grey.
  void ShowTabStates();
  void AddItem();
  void DeleteItem();
  void MoveItem(int delta);

  QTabWidget* pcItems_;
  TEditorItemList* sbSequence_;
  TEditorItemList* sbTrash_;
  QAction* actAddItem_ = nullptr;
  QAction* actDeleteItem_ = nullptr;
  QAction* actMoveItemUp_ = nullptr;
  QAction* actMoveItemDown_ = nullptr;
};

TV_CLASS_REF(TSequenceQuestionEditorForm, TPaperQuestionEditorForm);
