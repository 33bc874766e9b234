// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/PaperQuestionEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "mod/paper/Paper.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "mod/uniShell/ChangeLink.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"

namespace {

// Whether the formulation is the text a new question of the kind starts with
// ("Установить соответствие." and the like); none for kinds that start empty.
bool HasStartingText(const TPaperQuestion& question) {
  // This test also stops a kind that starts empty from matching, since two empty texts would
  // compare equal below.
  if (question.Formulation().IsEmpty())
    return false;
  // The starting text is found by creating a throwaway question of the same class and initializing
  // it as new. The pointer owns it until the function returns; fresh is just a typed view of it.
  const std::unique_ptr<TSolidInterfacedObject> object =
      question.QuestionClass().ClassRef().Create();
  auto* fresh = dynamic_cast<TPaperQuestion*>(object.get());
  if (fresh == nullptr)
    return false;
  fresh->InitializeNew();
  return fresh->Formulation().GetText() == question.Formulation().GetText();
}

} // namespace

// The initializers follow the order of the member declarations: the panel has to exist before the
// frame that takes it as parent.
TPaperQuestionEditorForm::TPaperQuestionEditorForm(TPaperQuestion& question, QWidget* parent)
    : TQuestionEditorForm(question, parent), layout_(new QVBoxLayout(this)),
      pnlQuestion_(new QWidget(this)), questionFrame_(new TPaperEditorFrame(pnlQuestion_)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);

  pnlQuestion_->setObjectName(QStringLiteral("pnlQuestion"));
  auto* questionLayout = new QVBoxLayout(pnlQuestion_);
  questionLayout->setContentsMargins(4, 4, 4, 4);
  questionFrame_->setObjectName(QStringLiteral("QuestionFrame"));
  questionFrame_->SetPaper(question.Formulation());
  questionFrame_->Viewer()->setAccessibleName(Utf8ToQString("Текст вопроса"));
  questionLayout->addWidget(questionFrame_);
  SetFormulationHeight(kFormulationHeight);
  // AutoSizeFormulation is asked each time the controls show or hide, not once here, so the
  // override of a derived kind is respected; in this constructor a virtual call would still reach
  // the base version.
  connect(questionFrame_, &TPaperEditorFrame::ControlsShown, this, [this] {
    if (AutoSizeFormulation())
      SetFormulationHeight(kFocusedFormulationHeight);
  });
  connect(questionFrame_, &TPaperEditorFrame::ControlsHidden, this, [this] {
    if (AutoSizeFormulation())
      SetFormulationHeight(kFormulationHeight);
  });
  // Focusing the form focuses the formulation.
  setFocusProxy(questionFrame_);
  // The event filter is needed just for the first focus, so it is installed only while the
  // starting text is in place.
  startingTextPending_ = HasStartingText(question);
  if (startingTextPending_)
    questionFrame_->Viewer()->installEventFilter(this);

  toolBar_->setAccessibleName(Utf8ToQString("Команды вопроса"));
  // The layout order is the order of adding: formulation, tool bar, then the area that
  // SetItemsArea appends.
  layout_->addWidget(pnlQuestion_);
  layout_->addWidget(toolBar_);

  // The formulation's changes, once per outermost update of its paper, are
  // changes of the question's text.
  auto* formulationChanged = new TChangeSignal(this);
  connect(formulationChanged, &TChangeSignal::Changed, this, [this] { emit TextChanged(); });
  // The link is destroyed with the members, before the QObject base deletes its children, so it
  // goes before the signal object it was given.
  formulationLink_ = std::make_unique<TChangeLink>(question.Formulation(), formulationChanged);
  AddIdleUpdate(this, [this] { UpdateActions(); });
}

TPaperQuestionEditorForm::~TPaperQuestionEditorForm() {
  // The paper frames hear of focus changes until their very end: the focus
  // leaves them while they are whole.
  QWidget* focused = QApplication::focusWidget();
  if (focused && isAncestorOf(focused))
    focused->clearFocus();
}

TPaperQuestion& TPaperQuestionEditorForm::PaperQuestion() const {
  // The cast holds because the constructor accepts nothing but a TPaperQuestion.
  return static_cast<TPaperQuestion&>(Question());
}

void TPaperQuestionEditorForm::SetFormulationHeight(int height) {
  pnlQuestion_->setFixedHeight(height);
}

// The rows are built here and not in the constructor, where a call to the virtual BuildItems would
// not reach the derived kind. The action states come second because they may depend on the rows.
void TPaperQuestionEditorForm::AfterShow() {
  BuildItems();
  UpdateActions();
}

void TPaperQuestionEditorForm::SetItemsArea(QWidget* area) {
  // With stretch 1 against 0 for the panel and the tool bar, this area takes the spare height.
  layout_->addWidget(area, 1);
}

QAction* TPaperQuestionEditorForm::AddToolAction(const char* name, const char* caption,
                                                 TEditorIcon icon, std::function<void()> command) {
  // The states follow after the command, with every other window's.
  QAction* action = MakeGuardedAction(
      *this, {.name = name, .caption = Utf8ToQString(caption), .icon = EditorIcon(icon)},
      std::move(command));
  toolBar_->addAction(action);
  // The buttons leave the focus where it is: the current item stays current.
  if (QWidget* button = toolBar_->widgetForAction(action))
    button->setFocusPolicy(Qt::NoFocus);
  return action;
}

// One action per key: a second call for the same key replaces the first.
void TPaperQuestionEditorForm::SetKeyAction(int key, QAction* action) {
  keyActions_[key] = action;
}

void TPaperQuestionEditorForm::ChangeItems(const std::function<void()>& change,
                                           const std::function<void()>& after) {
  // The result tells whether the change ran through. After a failure the steps below still run, so
  // the editor does not stay without rows.
  const bool changed = RunGuarded(this, [&] {
    ClearItems();
    // Opened after the rows have gone and closed at the end of the lambda, before they are built
    // again.
    TModifyGuard bracket(Question());
    change();
  });
  // A guard of its own, so that a failure while building rows does not keep the action states from
  // being updated.
  RunGuarded(this, [this] { BuildItems(); });
  // Skipped after a failed change, as the row it would focus may not exist. The test of the
  // function itself matters as well: calling an empty std::function throws.
  if (changed && after)
    RunGuarded(this, after);
  UpdateActions();
}

// Unlike ChangeItems this keeps the rows, so the focus and the current row survive the edit.
void TPaperQuestionEditorForm::EditQuestion(const std::function<void()>& edit) {
  RunGuarded(this, [&] {
    TModifyGuard bracket(Question());
    edit();
  });
  UpdateActions();
}

void TPaperQuestionEditorForm::SelectSpot(TPaperViewer& viewer, const TSpotQuestionMarker& marker) {
  // The focus comes first: on the formulation's first focus eventFilter may select the whole
  // starting text, and the marker's span set afterwards replaces that selection.
  viewer.setFocus(Qt::OtherFocusReason);
  viewer.SetSelStart(marker.ContentPosition());
  viewer.SetSelLength(marker.ContentLength());
}

bool TPaperQuestionEditorForm::ShowMarker(const TQuestionMarker& marker) {
  if (const auto* spot = dynamic_cast<const TContentPaperQuestionMarker*>(&marker)) {
    SelectSpot(*questionFrame_->Viewer(), *spot);
    return true;
  }
  return TQuestionEditorForm::ShowMarker(marker);
}

// A registered key counts as handled even while its action is disabled, so it goes no further. The
// keypad flag is masked out, but Ctrl+F5, for example, is left to others.
bool TPaperQuestionEditorForm::HandleEditorKey(const QKeyEvent& event) {
  const auto found = keyActions_.find(event.key());
  if (found == keyActions_.end() || (event.modifiers() & ~Qt::KeypadModifier) != 0)
    return false;
  // The states are otherwise refreshed at idle moments and may lag behind the last edit, so they
  // are brought up to date before the action is tested.
  UpdateActions();
  if (found->second->isEnabled())
    found->second->trigger();
  return true;
}

// The first time the formulation takes the focus while it is the kind's
// starting text, the text is selected, so that typing replaces it; a click
// places the caret where it falls instead.
bool TPaperQuestionEditorForm::eventFilter(QObject* watched, QEvent* event) {
  TPaperViewer* viewer = questionFrame_->Viewer();
  if (watched == viewer && event->type() == QEvent::FocusIn && startingTextPending_) {
    // Cleared before the reason is looked at: a first focus by mouse uses up the chance too.
    startingTextPending_ = false;
    viewer->removeEventFilter(this);
    // The text is compared again because the formulation may have changed since the constructor
    // without ever having the focus.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason &&
        HasStartingText(PaperQuestion())) {
      viewer->SelectAll();
      // After SelectAll the selection length is the length of the whole text, which puts the caret
      // at its end.
      viewer->SetCaretPos(viewer->SelLength(), true);
    }
  }
  // The event is still passed on, so the viewer gets its focus event as usual.
  return TQuestionEditorForm::eventFilter(watched, event);
}

void TPaperQuestionEditorForm::keyPressEvent(QKeyEvent* event) {
  if (HandleEditorKey(*event)) {
    event->accept();
    return;
  }
  TQuestionEditorForm::keyPressEvent(event);
}

// Call this after the kind's add commands, since the buttons stand in the order in which they are
// added. The moveItem function is copied into two lambdas, with -1 for up and 1 for down, while
// the others have one user each and are moved.
TPaperQuestionEditorForm::TListCommands TPaperQuestionEditorForm::AddListCommands(
    const char* deleteCaption, std::function<void()> deleteItem,
    std::function<void(int step)> moveItem, std::function<void()> editOptions,
    std::function<bool()> optionsChanged) {
  TListCommands commands{};
  commands.deleteItem =
      AddToolAction("actDeleteItem", deleteCaption, TEditorIcon::Delete, std::move(deleteItem));
  AddToolBarSeparator(*ToolBar());
  commands.moveUp = AddToolAction("actMoveItemUp", "Переместить выше", TEditorIcon::MoveUp,
                                  [moveItem] { moveItem(-1); });
  commands.moveDown = AddToolAction("actMoveItemDown", "Переместить ниже", TEditorIcon::MoveDown,
                                    [moveItem] { moveItem(1); });
  AddToolBarSeparator(*ToolBar());
  // The icon follows the question also when the dialog failed.
  actOptions_ = AddToolAction("actOptions", "Параметры...", TEditorIcon::Options,
                              [this, edit = std::move(editOptions)] {
                                RunGuarded(this, edit);
                                ShowOptionsState();
                              });
  // The predicate must be stored before ShowOptionsState, which calls it.
  optionsChanged_ = std::move(optionsChanged);
  ShowOptionsState();
  return commands;
}

// Needs both the action and the predicate, so it can run only once AddListCommands has set them.
void TPaperQuestionEditorForm::ShowOptionsState() {
  actOptions_->setIcon(
      EditorIcon(optionsChanged_() ? TEditorIcon::OptionsChanged : TEditorIcon::Options));
}
