// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/ModifierListEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoVisual/ModifierEditorForm.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/Bag/BagObjects.h"
#include "tech/ClassReg/ClassRegistry.h"

// Edits a clone of the given list, so the original stays untouched until EditModifierList assigns
// the clone back. The shown index, not the list widget's current row, says which modifier is being
// edited, and the widget is refilled from it after each change. Input reaches the clone only
// through SaveEditor or MayCancel, so selecting, adding and moving save the open form first and
// stop when that fails. The form refers to its modifier inside the clone, so it has to go before
// that modifier does.
TModifierListEditorForm::TModifierListEditorForm(const TtvModifierList& list, bool editable,
                                                 TQuestion* question, QWidget* parent)
    : QDialog(parent), list_(list), copy_(list.Clone()), editable_(editable), question_(question) {
  setObjectName(QStringLiteral("ModifierListEditorForm"));
  setWindowTitle(Utf8ToQString("Модификаторы"));
  BuildUi();
  FillList();
  if (copy_->Count() > 0)
    SelectModifier(0);
  AddIdleUpdate(this, [this] { UpdateActions(); });
  UpdateActions();
}

// The form is deleted here because copy_ is destroyed before QWidget deletes its children; left to
// the base class, the form would outlive the modifier it refers to.
TModifierListEditorForm::~TModifierListEditorForm() {
  FreeEditor();
}

void TModifierListEditorForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);

  tbrModifiers_ = new QToolBar(this);
  tbrModifiers_->setObjectName(QStringLiteral("tbrModifiers"));
  tbrModifiers_->setAccessibleName(Utf8ToQString("Команды модификаторов"));
  tbrModifiers_->setIconSize(QSize(16, 16));
  btnAdd_ = new QToolButton(tbrModifiers_);
  btnAdd_->setObjectName(QStringLiteral("btnAdd"));
  btnAdd_->setIcon(CommandIcon("list-add", "add"));
  btnAdd_->setText(Utf8ToQString("Добавить"));
  btnAdd_->setToolTip(Utf8ToQString("Добавить модификатор"));
  btnAdd_->setAccessibleName(Utf8ToQString("Добавить модификатор"));
  btnAdd_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnAdd_->setPopupMode(QToolButton::InstantPopup);
  pmAdd_ = new QMenu(btnAdd_);
  pmAdd_->setObjectName(QStringLiteral("pmAdd"));
  btnAdd_->setMenu(pmAdd_);
  BuildAddMenu();
  tbrModifiers_->addWidget(btnAdd_);

  // Delete gets no shortcut of its own: the key is handled in eventFilter, so it removes a
  // modifier only while the list has the focus and still edits text in the form's fields.
  actDelete_ = MakeGuardedAction(
      *this, {"actDelete", Utf8ToQString("Удалить"), {}, {}, CommandIcon("list-remove", "delete")},
      [this] { DeleteModifier(); });
  actMoveUp_ = MakeGuardedAction(*this,
                                 {"actMoveUp",
                                  Utf8ToQString("Переместить выше"),
                                  {},
                                  QKeySequence(Qt::CTRL | Qt::Key_U),
                                  CommandIcon("go-up", "up")},
                                 [this] { MoveModifier(-1); });
  actMoveDown_ = MakeGuardedAction(*this,
                                   {"actMoveDown",
                                    Utf8ToQString("Переместить ниже"),
                                    {},
                                    QKeySequence(Qt::CTRL | Qt::Key_D),
                                    CommandIcon("go-down", "down")},
                                   [this] { MoveModifier(1); });
  tbrModifiers_->addAction(actDelete_);
  AddToolBarSeparator(*tbrModifiers_);
  tbrModifiers_->addAction(actMoveUp_);
  tbrModifiers_->addAction(actMoveDown_);
  layout->addWidget(tbrModifiers_);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  lbxModifiers_ = new QListWidget(splitter);
  lbxModifiers_->setObjectName(QStringLiteral("lbxModifiers"));
  lbxModifiers_->setAccessibleName(Utf8ToQString("Модификаторы"));
  lbxModifiers_->installEventFilter(this);
  // Wide enough for the longest title a modifier may have.
  int widest = 200;
  // Measures the titles in the add menu, so BuildAddMenu has to run first. The result stays
  // between 200 and 380 pixels: a title 300 wide gives 316, one 400 wide gives 416 and is cut to
  // 380.
  for (const QAction* item : pmAdd_->actions())
    widest = std::max(widest, lbxModifiers_->fontMetrics().horizontalAdvance(item->text()) + 16);
  lbxModifiers_->setMinimumWidth(std::min(widest, 380));
  pnlMain_ = new QWidget(splitter);
  pnlMain_->setObjectName(QStringLiteral("pnlMain"));
  pnlMain_->setMinimumSize(500, 300);
  pnlMainLayout_ = new QVBoxLayout(pnlMain_);
  pnlMainLayout_->setContentsMargins(0, 0, 0, 0);
  lblError_ = new QLabel(Utf8ToQString("Ошибка при отображении окна редактирования."), pnlMain_);
  lblError_->setObjectName(QStringLiteral("lblError"));
  lblError_->setAlignment(Qt::AlignCenter);
  lblError_->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
  lblError_->hide();
  pnlMainLayout_->addWidget(lblError_);
  lblNoSettings_ = new QLabel(Utf8ToQString("У этого модификатора нет настроек."), pnlMain_);
  lblNoSettings_->setObjectName(QStringLiteral("lblNoSettings"));
  lblNoSettings_->setAlignment(Qt::AlignCenter);
  lblNoSettings_->setEnabled(false);
  lblNoSettings_->hide();
  pnlMainLayout_->addWidget(lblNoSettings_);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  auto* buttons = new QHBoxLayout;
  btnOk_ = new QPushButton(QStringLiteral("OK"), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  btnCancel_ = new QPushButton(Utf8ToQString("Отмена"), this);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  btnCancel_->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancel_);
  layout->addLayout(buttons);
  // A read-only dialog has nothing to accept, so the cancel button becomes the close button and
  // takes over as the default.
  if (!editable_) {
    btnOk_->hide();
    btnCancel_->setText(Utf8ToQString("Закрыть"));
    btnCancel_->setDefault(true);
  }

  connect(lbxModifiers_, &QListWidget::currentRowChanged, this,
          &TModifierListEditorForm::ListRowChanged);
  connect(btnOk_, &QPushButton::clicked, this, &TModifierListEditorForm::accept);
  connect(btnCancel_, &QPushButton::clicked, this, &TModifierListEditorForm::reject);
}

void TModifierListEditorForm::BuildAddMenu() {
  TClassDescriptorList classes;
  ClassRegistry().ListCategory("catModifier", classes);
  SortByPriority(classes, "catModifier");
  for (const TClassDescriptor* modifierClass : classes) {
    // A class with priority 0 in this category is left out of the menu, though it is registered.
    if (CategoryPriority(*modifierClass, "catModifier") == 0)
      continue;
    // The lambda below keeps its own copy of the name, because the action outlives this loop.
    const AnsiString name = modifierClass->Name();
    // Named by the class, whose registry name is plain ASCII.
    pmAdd_->addAction(MakeGuardedAction(
        *this,
        {name.c_str(),
         ToQString(modifierClass->GetCategory("catModifier").GetProperty("Title").Value()),
         {},
         {},
         {},
         TShortcutScope::ShownOnly},
        [this, name] { AddModifier(name); }));
  }
  // The disabled entry keeps the drop-down from opening empty.
  if (pmAdd_->isEmpty())
    pmAdd_->addAction(Utf8ToQString("(нет доступных модификаторов)"))->setEnabled(false);
}

// Rebuilds all titles from the working copy and puts the current row back on the shown modifier;
// with -1 no row is current. Clearing and filling change the current row, so selecting_ is set
// meanwhile to keep ListRowChanged from acting on it. The earlier value is restored rather than
// false, because this also runs inside ListRowChanged, which still needs the guard.
void TModifierListEditorForm::FillList() {
  const bool wasSelecting = std::exchange(selecting_, true);
  lbxModifiers_->clear();
  for (int i = 0; i < copy_->Count(); ++i)
    lbxModifiers_->addItem(ToQString(copy_->Items(i)->Title()));
  lbxModifiers_->setCurrentRow(shownIndex_);
  selecting_ = wasSelecting;
}

// Differs from the widget's current row for a moment while a newly clicked row is still waiting
// for the old form to be saved.
int TModifierListEditorForm::SelectedIndex() const {
  return shownIndex_;
}

// Runs on idle and directly after each change. With three modifiers, index 0 can only move down
// and index 2 only up; with -1 just adding remains.
void TModifierListEditorForm::UpdateActions() {
  const int index = shownIndex_;
  btnAdd_->setEnabled(editable_);
  actDelete_->setEnabled(editable_ && index >= 0);
  actMoveUp_->setEnabled(editable_ && index > 0);
  actMoveDown_->setEnabled(editable_ && index >= 0 && index + 1 < copy_->Count());
}

// No form, or a read-only dialog, counts as saved, so callers can go on in both cases.
bool TModifierListEditorForm::SaveEditor() {
  if (editor_ == nullptr || !editable_)
    return true;
  return RunGuarded(this, [this] { editor_->SaveToModifier(); });
}

// Drops the form without saving it, so callers that want its input call SaveEditor first. Clearing
// the pointer keeps later saves from reaching a deleted form.
void TModifierListEditorForm::FreeEditor() {
  delete editor_;
  editor_ = nullptr;
  lblError_->hide();
  lblNoSettings_->hide();
}

// Replaces the right-hand side with the form for the index, or leaves it empty for -1. The index
// is set before the form is made, so a modifier whose form fails or does not exist is still the
// selected one and can be deleted or moved.
void TModifierListEditorForm::ShowEditor(int index) {
  FreeEditor();
  shownIndex_ = index;
  if (index < 0)
    return;
  try {
    std::unique_ptr<TModifierEditorForm> editor =
        CreateModifierEditor(*copy_->Items(index), question_, editable_, pnlMain_);
    if (editor == nullptr) {
      lblNoSettings_->show();
      return;
    }
    editor->LoadFromModifier();
    // Only a form that has loaded completely becomes editor_, so a half-filled one can't be saved
    // over its modifier. From here its parent pnlMain_ owns it; until here the unique_ptr deletes
    // it when loading throws.
    editor_ = editor.release();
  } catch (const std::exception&) {
    // A form that cannot show its modifier (a script holding a NUL, say)
    // gives way to the message.
    lblError_->show();
    return;
  }
  editor_->setWindowFlags(Qt::Widget);
  pnlMainLayout_->insertWidget(0, editor_, 1);
  editor_->show();
  // The form's controls came last in the Tab order, after OK and Cancel:
  // those two move behind the form's last control.
  QWidget* last = nullptr;
  // The focus chain is a ring, so the walk ends on coming back to the dialog. The last match is
  // the form's final control that takes Tab.
  for (QWidget* next = nextInFocusChain(); next != nullptr && next != this;
       next = next->nextInFocusChain())
    if ((next->focusPolicy() & Qt::TabFocus) && editor_->isAncestorOf(next))
      last = next;
  if (last != nullptr) {
    setTabOrder(last, btnOk_);
    setTabOrder(btnOk_, btnCancel_);
  }
}

// Asking again for the modifier whose form is open does nothing, so its unsaved input stays.
// Without a form there is no input to lose, and the right-hand side is simply built again.
bool TModifierListEditorForm::SelectModifier(int index) {
  if (index == shownIndex_ && (editor_ != nullptr || index < 0))
    return true;
  if (!SaveEditor()) {
    FillList(); // back to the modifier being edited
    return false;
  }
  ShowEditor(index);
  FillList();
  UpdateActions();
  return true;
}

// The guard covers the whole selection, as SelectModifier refills the list and so changes the
// current row again.
void TModifierListEditorForm::ListRowChanged(int row) {
  if (selecting_)
    return;
  selecting_ = true;
  SelectModifier(row);
  selecting_ = false;
}

void TModifierListEditorForm::AddModifier(const AnsiString& registryName) {
  if (!editable_ || !SaveEditor())
    return;
  // The new modifier goes to the end. ShowEditor is called directly, since the former form was
  // saved above and needs no second save.
  copy_->Add(CreateRegisteredObject<TtvModifier>(registryName));
  const int index = copy_->Count() - 1;
  ShowEditor(index);
  FillList();
  UpdateActions();
  if (editor_ != nullptr)
    editor_->setFocus();
  else
    lbxModifiers_->setFocus();
}

// The form's input is dropped unsaved, as its modifier goes too, and the form is freed before the
// modifier it refers to. The next modifier then takes the selection, or the new last one: deleting
// index 2 of three selects 1, deleting index 0 selects 0 again.
void TModifierListEditorForm::DeleteModifier() {
  const int index = shownIndex_;
  if (!editable_ || index < 0)
    return;
  FreeEditor();
  shownIndex_ = -1;
  copy_->Delete(index);
  ShowEditor(copy_->Count() == 0 ? -1 : std::min(index, copy_->Count() - 1));
  FillList();
  UpdateActions();
}

void TModifierListEditorForm::MoveModifier(int delta) {
  const int index = shownIndex_;
  const int target = index + delta;
  // SaveEditor stands last, so the form is saved only when the move is possible: at index 0 a
  // delta of -1 gives target -1 and returns before it.
  if (!editable_ || index < 0 || target < 0 || target >= copy_->Count() || !SaveEditor())
    return;
  copy_->Move(index, target);
  // The editor follows its modifier, which moved with its object.
  shownIndex_ = target;
  FillList();
  UpdateActions();
}

bool TModifierListEditorForm::eventFilter(QObject* watched, QEvent* event) {
  // Delete with a modifier key, which includes the numeric keypad's flag, passes through to the
  // list. A plain Delete is consumed even when read-only, where DeleteModifier does nothing.
  if (watched == lbxModifiers_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    RunGuarded(this, [this] { DeleteModifier(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// A failed save keeps the dialog open with the form still showing the input. closing_ is set
// before the base call, so a close event or reject that follows asks nothing.
void TModifierListEditorForm::accept() {
  if (!editable_ || !SaveEditor())
    return;
  closing_ = true;
  QDialog::accept();
}

bool TModifierListEditorForm::MayCancel() {
  bool changed = false;
  if (editable_) {
    bool saved = false;
    // Saves directly instead of through RunGuarded, so refused input brings up no error message
    // while cancelling; it just counts as a change. The save is needed for the comparison to see
    // what was typed, and it touches only the working copy.
    try {
      if (editor_ != nullptr)
        editor_->SaveToModifier();
      saved = true;
    } catch (const std::exception&) {
    }
    changed = !saved || !ObjectsEqual(*copy_, list_);
  }
  if (!changed)
    return true;
  return AskQuestion({this, QMessageBox::Question, Utf8ToQString("Подтверждение"),
                      Utf8ToQString("Отменить изменения и закрыть окно?"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) == QMessageBox::Yes;
}

void TModifierListEditorForm::reject() {
  if (!closing_ && !MayCancel())
    return;
  closing_ = true;
  QDialog::reject();
}

// The window's close button takes this path. QDialog's handler may call reject in turn, and
// closing_ set beforehand keeps the question from appearing twice.
void TModifierListEditorForm::closeEvent(QCloseEvent* event) {
  if (!closing_ && !MayCancel()) {
    event->ignore();
    return;
  }
  closing_ = true;
  QDialog::closeEvent(event);
}

bool EditModifierList(TtvModifierList& list, bool editable, TQuestion* question, const QIcon& icon,
                      const QString& caption) {
  TModifierListEditorForm form(list, editable, question, QApplication::activeWindow());
  if (!icon.isNull())
    form.setWindowIcon(icon);
  if (!caption.isEmpty())
    form.setWindowTitle(caption);
  RestoreFormPosition(form);
  if (ShowModalWithSavedPosition(form) != QDialog::Accepted)
    return false;
  // accept has already saved the open form, so the working copy holds the last input. It belongs
  // to the dialog, so it is assigned while the dialog still exists.
  if (editable)
    list.Assign(form.WorkingCopy());
  return true;
}
