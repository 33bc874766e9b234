#include "mod/tavoBaseEditors/PaperQuestionEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "mod/paper/Paper.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"

// The formulation's changes, once per outermost update of its paper, are
// changes of the question's text.
class TPaperQuestionEditorForm::TFormulationListener final : public IChangeListener {
public:
  TFormulationListener(TPaperQuestionEditorForm& form, TPaper& paper) : form_(form), paper_(paper) {
    paper_.AddListener(this);
  }
  ~TFormulationListener() override { paper_.RemoveListener(this); }
  TFormulationListener(const TFormulationListener&) = delete;
  TFormulationListener& operator=(const TFormulationListener&) = delete;
  void ObjectChanged(TSolidInterfacedObject*) override { emit form_.TextChanged(); }

private:
  TPaperQuestionEditorForm& form_;
  TPaper& paper_;
};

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

  toolBar_->setAccessibleName(Utf8ToQString("Команды вопроса"));
  layout_->addWidget(pnlQuestion_);
  layout_->addWidget(toolBar_);

  formulationListener_ = std::make_unique<TFormulationListener>(*this, question.Formulation());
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
  return static_cast<TPaperQuestion&>(Question());
}

void TPaperQuestionEditorForm::SetFormulationHeight(int height) {
  pnlQuestion_->setFixedHeight(height);
}

void TPaperQuestionEditorForm::AfterShow() {
  BuildItems();
  UpdateActions();
}

void TPaperQuestionEditorForm::SetItemsArea(QWidget* area) {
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

void TPaperQuestionEditorForm::SetKeyAction(int key, QAction* action) {
  keyActions_[key] = action;
}

void TPaperQuestionEditorForm::ChangeItems(const std::function<void()>& change,
                                           const std::function<void()>& after) {
  const bool changed = RunGuarded(this, [&] {
    ClearItems();
    TModifyGuard bracket(Question());
    change();
  });
  RunGuarded(this, [this] { BuildItems(); });
  if (changed && after)
    RunGuarded(this, after);
  UpdateActions();
}

void TPaperQuestionEditorForm::EditQuestion(const std::function<void()>& edit) {
  RunGuarded(this, [&] {
    TModifyGuard bracket(Question());
    edit();
  });
  UpdateActions();
}

void TPaperQuestionEditorForm::SelectSpot(TPaperViewer& viewer, const TSpotQuestionMarker& marker) {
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

bool TPaperQuestionEditorForm::HandleEditorKey(const QKeyEvent& event) {
  const auto found = keyActions_.find(event.key());
  if (found == keyActions_.end() || (event.modifiers() & ~Qt::KeypadModifier) != 0)
    return false;
  UpdateActions();
  if (found->second->isEnabled())
    found->second->trigger();
  return true;
}

void TPaperQuestionEditorForm::keyPressEvent(QKeyEvent* event) {
  if (HandleEditorKey(*event)) {
    event->accept();
    return;
  }
  TQuestionEditorForm::keyPressEvent(event);
}

TPaperQuestionEditorForm::TListCommands TPaperQuestionEditorForm::AddListCommands(
    const char* deleteCaption, std::function<void()> deleteItem,
    std::function<void(int step)> moveItem, std::function<void()> editOptions) {
  TListCommands commands{};
  commands.deleteItem =
      AddToolAction("actDeleteItem", deleteCaption, TEditorIcon::Delete, std::move(deleteItem));
  AddToolBarSeparator(*ToolBar());
  commands.moveUp = AddToolAction("actMoveItemUp", "Переместить выше", TEditorIcon::MoveUp,
                                  [moveItem] { moveItem(-1); });
  commands.moveDown = AddToolAction("actMoveItemDown", "Переместить ниже", TEditorIcon::MoveDown,
                                    [moveItem] { moveItem(1); });
  AddToolBarSeparator(*ToolBar());
  commands.options =
      AddToolAction("actOptions", "Параметры...", TEditorIcon::Options, std::move(editOptions));
  return commands;
}
