// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modifier list editor: the modifiers of a question, a section or a
// profile, in a working copy that replaces the given list only on OK. The
// list of modifier titles on the left, the selected modifier's own editor
// form (when its class has one) on the right; adding by class from a
// drop-down of the registered modifiers, deleting and moving.
#include <QDialog>

#include <memory>

#include "tech/MiscUtils/AnsiString.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TModifierEditorForm;
class TQuestion;
class TtvModifierList;

class TModifierListEditorForm final : public QDialog {
  Q_OBJECT
public:
  // The list is not owned; `question` is the question whose own modifiers
  // they are (nullptr for a section's or a profile's).
  TModifierListEditorForm(const TtvModifierList& list, bool editable, TQuestion* question,
                          QWidget* parent = nullptr);
  ~TModifierListEditorForm() override;

  TtvModifierList& WorkingCopy() const { return *copy_; }
  bool Editable() const { return editable_; }
  int SelectedIndex() const;
  // Shows the modifier at the index (its editor saved first); false when the
  // shown editor refused to save (the error was shown, it stays selected).
  bool SelectModifier(int index);
  TModifierEditorForm* Editor() const { return editor_; }

  // Appends a new modifier of the registered class and selects it.
  void AddModifier(const AnsiString& registryName);
  void DeleteModifier();
  void MoveModifier(int delta);
  // Saves the shown editor into the working copy; false (the error shown)
  // when it cannot.
  bool SaveEditor();

  void accept() override;
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildUi();
  void BuildAddMenu();
  void FillList();
  void ShowEditor(int index);
  void FreeEditor();
  void ListRowChanged(int row);
  void UpdateActions();
  // Whether Cancel may close: nothing changed, or the user agrees to drop it.
  bool MayCancel();

  const TtvModifierList& list_;
  std::unique_ptr<TtvModifierList> copy_;
  bool editable_;
  TQuestion* question_;
  int shownIndex_ = -1;
  bool selecting_ = false;
  bool closing_ = false;

  QToolBar* tbrModifiers_ = nullptr;
  QToolButton* btnAdd_ = nullptr;
  QMenu* pmAdd_ = nullptr;
  QAction* actDelete_ = nullptr;
  QAction* actMoveUp_ = nullptr;
  QAction* actMoveDown_ = nullptr;
  QListWidget* lbxModifiers_ = nullptr;
  QWidget* pnlMain_ = nullptr;
  QVBoxLayout* pnlMainLayout_ = nullptr;
  QLabel* lblError_ = nullptr;
  // Shown in place of a form for a modifier that has nothing to set.
  QLabel* lblNoSettings_ = nullptr;
  TModifierEditorForm* editor_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
};

// Shows the editor modally. The icon and the caption replace the designed
// ones when given. True when OK was pressed; the list then holds the working
// copy when editable.
bool EditModifierList(TtvModifierList& list, bool editable, TQuestion* question, const QIcon& icon,
                      const QString& caption);
