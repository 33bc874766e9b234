// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search request dialog ("Поиск вопросов"): the conditions of a question
// search, one block per condition (the condition's editor form and a button
// that deletes it), stacked in a scroll box; a condition class is chosen from
// the menu of both condition buttons ("Изменить условие" replaces the only
// condition, "Добавить условие" appends one); whether all or any of the
// conditions must hold. The request is edited in place: the caller passes a
// copy.
#include <QDialog>

#include <memory>
#include <vector>

#include "tech/ClassReg/ClassRegistry.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class TAndOrQuestionPredicate;
class TQuestionPredicateEditorForm;
class TtvTest;

class TSearchRequestEditorForm final : public QDialog {
  Q_OBJECT
public:
  // The request must be an and/or predicate; one holding a single
  // true-predicate (a search for every question) shows as no conditions.
  TSearchRequestEditorForm(TAndOrQuestionPredicate& request, const TtvTest* test,
                           QWidget* parent = nullptr);
  ~TSearchRequestEditorForm() override;

  int BlockCount() const { return static_cast<int>(blocks_.size()); }
  TQuestionPredicateEditorForm& Editor(int index) const;
  // The menu of condition classes, by ascending priority.
  QMenu& ClassMenu() const { return *pmPredicateClasses_; }
  // Adds a condition of the menu's class `index` (replacing all conditions
  // when `replace`), its editor focused.
  void AddCondition(int classIndex, bool replace);
  void DeleteCondition(int index);
  void ClearConditions();
  // The states of the buttons from the conditions and their input.
  void UpdateState();

  void accept() override;

private:
  struct TBlock;
  void AddBlock(TQuestionPredicateEditorForm* editor);

  TAndOrQuestionPredicate& request_;
  const TtvTest* test_;
  TClassDescriptorList classes_;
  std::vector<std::unique_ptr<TBlock>> blocks_;
  bool replace_ = false;
  QScrollArea* sbxPredicates_ = nullptr;
  QVBoxLayout* blocksLayout_ = nullptr;
  QMenu* pmPredicateClasses_ = nullptr;
  QToolButton* btnEditPredicate_ = nullptr;
  QToolButton* btnAddPredicate_ = nullptr;
  QAction* actClear_ = nullptr;
  QGroupBox* lblAndOr_ = nullptr;
  QRadioButton* rbAnd_ = nullptr;
  QRadioButton* rbOr_ = nullptr;
  QPushButton* btnOk_ = nullptr;
};

// Runs the dialog on the request; true when "Найти" was pressed (the request
// is rewritten then).
bool EditSearchRequest(TAndOrQuestionPredicate& request, const TtvTest* test, const QIcon& icon,
                       QWidget* parent);
