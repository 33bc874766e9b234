// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of the test editor: its actions (captions, shortcuts, pictures
// and the rules that enable them), the tool bars and pop-up menus that offer
// them, and what each does to the test. The changes of the test themselves
// are TestEditorOperations.h; here they meet the window's selection.
//
// Every action runs inside RunGuarded, so a command that fails shows its
// message and the window goes on. Dialogs are always asked before a
// modification bracket opens, never inside one.
#include <QIcon>
#include <QObject>
#include <QPoint>

#include <functional>
#include <vector>

#include "tech/ClassReg/ClassRegistry.h"

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QToolButton;
class TQuestion;
class TQuestionDragObject;
class TtvSection;
class QWidget;
class ITestEditorWindow;

class TTestEditorActions final : public QObject {
  Q_OBJECT
public:
  // The actions belong to the window (each named as the window's controls
  // are, "actAddQuestion" ...), so their shortcuts work anywhere in it. The
  // commands reach the window through ITestEditorWindow only.
  explicit TTestEditorActions(ITestEditorWindow& window);
  ~TTestEditorActions() override;

  // tbrMain: add question (with the kinds' drop-down), delete, properties,
  // weight, the enabled-state button, move up and down.
  void FillMainToolBar(QToolBar& bar);
  // tbrSections: add and delete section, move up and down.
  void FillSectionToolBar(QToolBar& bar);

  // One item per kind in the add button's drop-down and in the "Добавить"
  // submenu; choosing an item makes its kind current and adds a question.
  void SetKinds(const TClassDescriptorList& kinds, const std::vector<QIcon>& icons);
  // Shows the current kind: its item checked, in bold and with the add
  // shortcut; the add action's caption, hint and picture.
  void ShowCurrentKind(int index);

  // Every state from the window's selection (on idle and before a pop-up).
  void Update();
  // The pop-up menus, refreshed and shown at the point.
  void PopupQuestionMenu(const QPoint& globalPos);
  void PopupSectionMenu(const QPoint& globalPos);
  QMenu* QuestionMenu() const { return pmQuestions_; }
  QMenu* SectionMenu() const { return pmSections_; }

  // The commands (each is also an action's effect).
  void AddQuestion();
  void DeleteQuestions();
  void MoveQuestions(bool up);
  void EditWeight();
  void SetDisabled(bool disabled);
  // The enabled-state button: disables when some selected question is
  // enabled, else enables.
  void ToggleDisabled();
  void EditLabels();
  void ShowProperties();
  void AddSection();
  void RenameSection();
  void DeleteSection();
  void MoveSection(bool up);

  bool CanDeleteQuestions() const;
  bool CanDeleteSection() const;
  // The object clipboard: the selected questions as one section's questions;
  // pasting appends copies of them to the selected section.
  void CopyQuestions();
  bool CanPasteQuestions() const;
  void PasteQuestions();

  // Drag and drop: the source side runs the drag of the selected questions
  // from the widget they are dragged out of; the receiving side asks copy or
  // move with a menu over the widget dropped on, and adds the questions to
  // the section in view (a drop on the list) or to the target section.
  void StartDrag(QWidget& from);
  void DropOnList(const TQuestionDragObject& drag, QWidget& at, const QPoint& globalPos);
  void DropOnSection(const TQuestionDragObject& drag, TtvSection* section, QWidget& at,
                     const QPoint& globalPos);

private:
  QAction* MenuItem(QMenu& menu, QAction* action, const QString& caption);
  void BuildMenus();
  // The dragged questions that are still in their window's test.
  std::vector<TQuestion*> LiveQuestions(const TQuestionDragObject& drag) const;
  // Adds questions of a drop to the target section.
  std::vector<TQuestion*> AddDropped(TtvSection& target, const std::vector<TQuestion*>& questions,
                                     bool move);

  ITestEditorWindow& window_;
  TClassDescriptorList kinds_;
  std::vector<QAction*> kindActions_;
  QActionGroup* kindGroup_;
  QMenu* kindsMenu_;    // the add button's drop-down
  QMenu* kindsSubmenu_; // "Добавить" of the question menu
  QToolButton* btnAddQuestion_ = nullptr;
  QToolButton* tbDisable_ = nullptr;
  QMenu* pmQuestions_ = nullptr;
  QMenu* pmSections_ = nullptr;
  QAction* actAddQuestion_ = nullptr;
  QAction* actDeleteQuestion_ = nullptr;
  QAction* actShowQuestionProperties_ = nullptr;
  QAction* actEditWeight_ = nullptr;
  QAction* actDisableQuestions_ = nullptr;
  QAction* actEnableQuestions_ = nullptr;
  QAction* actEditLabels_ = nullptr;
  QAction* actMoveUp_ = nullptr;
  QAction* actMoveDown_ = nullptr;
  QAction* actAddSection_ = nullptr;
  QAction* actRenameSection_ = nullptr;
  QAction* actDeleteSection_ = nullptr;
  QAction* actMoveSectionUp_ = nullptr;
  QAction* actMoveSectionDown_ = nullptr;
  QAction* actToggleDisabled_ = nullptr; // shown by tbDisable
};
