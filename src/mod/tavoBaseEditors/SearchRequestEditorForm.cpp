// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/SearchRequestEditorForm.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBaseEditors/PredicateEditorForm.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Edits a search request in place, as a list of framed condition editors. Each block on screen
// stands at the same index in blocks_ as its predicate in request_, and adding, deleting and
// clearing have to change both. Those changes and the and/or choice reach the request at once,
// while accept has the editors save their input into the predicates. Changes of the list or of the
// input end in UpdateState, which sets what can be pressed.
constexpr int kMaxConditions = 20;
constexpr int kBlockSpacing = 20;
constexpr QSize kDesignedSize(520, 360);

} // namespace

// One condition: its editor form in a framed panel, the delete button beside.
struct TSearchRequestEditorForm::TBlock {
  // Null once DeleteCondition has left the widgets to deleteLater; deleting null in the destructor
  // then does nothing.
  QWidget* row = nullptr; // holds the panel and the button; owns both
  // Not owned directly: it is a child of the panel inside `row` and goes with it.
  TQuestionPredicateEditorForm* editor = nullptr;
  ~TBlock() { delete row; }
};

TSearchRequestEditorForm::TSearchRequestEditorForm(TAndOrQuestionPredicate& request,
                                                   const TtvTest* test, QWidget* parent)
    : QDialog(parent), request_(request), test_(test) {
  setObjectName(QStringLiteral("SearchRequestEditorForm"));
  setWindowTitle(Utf8ToQString("Поиск вопросов"));
  setMinimumSize(kDesignedSize);
  resize(kDesignedSize);
  // A lone TTrueQuestionPredicate is what accept stores for an empty list, so it is removed here
  // and the dialog opens without conditions. typeid matches that exact class, not one derived from
  // it.
  if (request_.Count() == 1 && typeid(request_.Items(0)) == typeid(TTrueQuestionPredicate))
    request_.Clear();

  // The classes an author may choose, by priority; priority 0 is internal.
  TClassDescriptorList all;
  ClassRegistry().ListCategory("catQuestionPredicate", all);
  SortByPriority(all, "catQuestionPredicate");
  pmPredicateClasses_ = new QMenu(this);
  pmPredicateClasses_->setObjectName(QStringLiteral("pmPredicateClasses"));
  for (const TClassDescriptor* descriptor : all) {
    if (CategoryPriority(*descriptor, "catQuestionPredicate") == 0)
      continue;
    // The index counts the classes kept, not those listed: if the first descriptor is skipped, the
    // second gets index 0. AddCondition looks it up in classes_.
    const int index = static_cast<int>(classes_.size());
    classes_.push_back(descriptor);
    QAction* item = pmPredicateClasses_->addAction(
        ToQString(descriptor->GetCategory("catQuestionPredicate").GetProperty("Title").Value()));
    // The lambda captures `this`, so replace_ is read when the item is triggered, not when the
    // menu is built.
    connect(item, &QAction::triggered, this, [this, index] { AddCondition(index, replace_); });
  }

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("tbrPredicates"));
  bar->setAccessibleName(Utf8ToQString("Условия"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Both buttons open the same menu; they differ only in the value their press stores in replace_.
  auto MakeMenuButton = [&](const char* name, const char* caption, bool replace) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(Utf8ToQString(caption));
    button->setAccessibleName(button->text());
    button->setMenu(pmPredicateClasses_);
    button->setPopupMode(QToolButton::InstantPopup);
    connect(button, &QToolButton::pressed, this, [this, replace] { replace_ = replace; });
    bar->addWidget(button);
    return button;
  };
  btnEditPredicate_ = MakeMenuButton("btnEditPredicate", "Изменить условие", true);
  bar->addSeparator();
  btnAddPredicate_ = MakeMenuButton("btnAddPredicate", "Добавить условие", false);
  actClear_ =
      bar->addAction(Utf8ToQString("Удалить все условия"), this, [this] { ClearConditions(); });
  actClear_->setObjectName(QStringLiteral("actClear"));
  if (QWidget* clear = bar->widgetForAction(actClear_))
    clear->setAccessibleName(actClear_->text());
  layout->addWidget(bar);

  sbxPredicates_ = new QScrollArea(this);
  sbxPredicates_->setObjectName(QStringLiteral("sbxPredicates"));
  sbxPredicates_->setAccessibleName(Utf8ToQString("Условия поиска"));
  sbxPredicates_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The inner widget follows the width of the viewport, which matters as there is no horizontal
  // scroll bar.
  sbxPredicates_->setWidgetResizable(true);
  auto* blocks = new QWidget(sbxPredicates_);
  blocksLayout_ = new QVBoxLayout(blocks);
  blocksLayout_->setSpacing(kBlockSpacing);
  // The stretch stays last and keeps the blocks at the top; AddBlock inserts in front of it.
  blocksLayout_->addStretch(1);
  sbxPredicates_->setWidget(blocks);
  layout->addWidget(sbxPredicates_, 1);

  lblAndOr_ = new QGroupBox(Utf8ToQString("Требуется выполнение:"), this);
  lblAndOr_->setObjectName(QStringLiteral("lblAndOr"));
  auto* andOr = new QHBoxLayout(lblAndOr_);
  rbAnd_ = new QRadioButton(Utf8ToQString("&Всех условий"), lblAndOr_);
  rbAnd_->setObjectName(QStringLiteral("rbAnd"));
  rbOr_ = new QRadioButton(Utf8ToQString("&Любого условия"), lblAndOr_);
  rbOr_->setObjectName(QStringLiteral("rbOr"));
  andOr->addWidget(rbAnd_);
  andOr->addWidget(rbOr_);
  andOr->addStretch(1);
  (request_.IsAnd() ? rbAnd_ : rbOr_)->setChecked(true);
  // Watching one button is enough: the two exclude each other, so choosing rbOr_ unchecks rbAnd_
  // and passes false. The connection comes after the first setChecked, so opening the dialog
  // writes nothing back.
  connect(rbAnd_, &QRadioButton::toggled, this, [this](bool on) { request_.SetIsAnd(on); });
  layout->addWidget(lblAndOr_);

  auto* buttons = new QDialogButtonBox(this);
  btnOk_ = buttons->addButton(Utf8ToQString("Найти"), QDialogButtonBox::AcceptRole);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  QPushButton* cancel = buttons->addButton(Utf8ToQString("Отмена"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The blocks come after the buttons because UpdateState, to which AddBlock connects each editor,
  // uses all of those controls.
  for (int i = 0; i < request_.Count(); ++i)
    AddBlock(CreatePredicateEditor(request_.Items(i), test_, nullptr).release());
  UpdateState();
}

TSearchRequestEditorForm::~TSearchRequestEditorForm() {
  blocks_.clear(); // the editors go before the request they edit
}

TQuestionPredicateEditorForm& TSearchRequestEditorForm::Editor(int index) const {
  TV_ASSERT(index >= 0 && index < BlockCount());
  return *blocks_[static_cast<size_t>(index)]->editor;
}

// Wraps an editor in a block and takes ownership of it through the panel. The request is left
// alone: the caller sees to it that the matching predicate stands at the same index.
void TSearchRequestEditorForm::AddBlock(TQuestionPredicateEditorForm* editor) {
  auto block = std::make_unique<TBlock>();
  block->row = new QWidget;
  auto* row = new QHBoxLayout(block->row);
  row->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(block->row);
  panel->setFrameShape(QFrame::Box);
  panel->setFrameShadow(QFrame::Plain);
  auto* inside = new QVBoxLayout(panel);
  inside->setContentsMargins(1, 1, 1, 1);
  editor->setParent(panel);
  inside->addWidget(editor);
  row->addWidget(panel, 1);
  auto* remove = new QToolButton(block->row);
  remove->setObjectName(QStringLiteral("btnDeletePredicate"));
  remove->setAutoRaise(true);
  remove->setFixedSize(23, 22);
  remove->setIcon(CommandIcon("edit-delete", "delete"));
  remove->setToolTip(Utf8ToQString("Удалить условие"));
  remove->setAccessibleName(remove->toolTip());
  row->addWidget(remove, 0, Qt::AlignTop);
  block->editor = editor;
  // The handler keeps the block's address, as indexes shift: after block 0 of three is deleted,
  // block 2 becomes block 1. The address holds while the vector moves its unique_ptrs.
  TBlock* raw = block.get();
  connect(remove, &QToolButton::clicked, this, [this, raw] {
    for (int i = 0; i < BlockCount(); ++i)
      if (blocks_[static_cast<size_t>(i)].get() == raw) {
        DeleteCondition(i);
        return;
      }
    TV_PROGRAMMING_ERROR("The condition's block is not in the list.");
  });
  connect(editor, &TQuestionPredicateEditorForm::InputChanged, this,
          &TSearchRequestEditorForm::UpdateState);
  // The last item is the stretch: with two blocks the count is 3, and the new row goes in at 2.
  blocksLayout_->insertWidget(blocksLayout_->count() - 1, block->row);
  blocks_.push_back(std::move(block));
}

void TSearchRequestEditorForm::AddCondition(int classIndex, bool replace) {
  TV_ASSERT(classIndex >= 0 && classIndex < static_cast<int>(classes_.size()));
  // Replacing empties the whole list; its button is enabled only when there is exactly one
  // condition.
  if (replace || request_.ContainsClass(ClassRefOf<TTrueQuestionPredicate>()))
    ClearConditions();
  std::unique_ptr<TQuestionPredicate> predicate =
      CreatePredicate(classes_[static_cast<size_t>(classIndex)]->Name());
  // Comes before the editor is made, so that the editor starts from a predicate with its defaults
  // set.
  predicate->SetDefaults();
  // The form first: a class without a usable form adds nothing.
  std::unique_ptr<TQuestionPredicateEditorForm> editor =
      CreatePredicateEditor(*predicate, test_, nullptr);
  // The move hands over the pointer and not the object, so the editor still refers to the same
  // predicate.
  request_.Add(std::move(predicate));
  TQuestionPredicateEditorForm* shown = editor.release();
  AddBlock(shown);
  // Shown at once, so that the scrolling and the focus below meet a visible row.
  blocks_.back()->row->show();
  sbxPredicates_->ensureWidgetVisible(blocks_.back()->row);
  shown->setFocus(Qt::OtherFocusReason);
  UpdateState();
}

void TSearchRequestEditorForm::DeleteCondition(int index) {
  TV_ASSERT(index >= 0 && index < BlockCount());
  // The block goes later: its button is still handling the click.
  blocks_[static_cast<size_t>(index)]->row->hide();
  blocks_[static_cast<size_t>(index)]->row->deleteLater();
  // Without this the erase below would run the block's destructor and delete the button in the
  // middle of its own click.
  blocks_[static_cast<size_t>(index)]->row = nullptr;
  blocks_.erase(blocks_.begin() + index);
  // The same index serves both lists, which were in step until the erase above.
  request_.Delete(index);
  UpdateState();
}

void TSearchRequestEditorForm::ClearConditions() {
  // The editors go before the predicates they were made for. They can be deleted directly here,
  // since the call comes from the toolbar or the menu and not from a button inside a block.
  blocks_.clear();
  request_.Clear();
  UpdateState();
}

void TSearchRequestEditorForm::UpdateState() {
  // Stays true for an empty list, so a search without conditions can be confirmed.
  bool valid = true;
  for (const auto& block : blocks_)
    valid = valid && block->editor->IsInputValid();
  btnOk_->setEnabled(valid);
  btnEditPredicate_->setEnabled(BlockCount() == 1);
  // The limit is kept by this button alone: at 20 blocks it is disabled, while AddCondition itself
  // does not count.
  btnAddPredicate_->setEnabled(BlockCount() < kMaxConditions);
  const bool several = BlockCount() > 1;
  lblAndOr_->setEnabled(several);
  rbAnd_->setEnabled(several);
  rbOr_->setEnabled(several);
  actClear_->setEnabled(BlockCount() > 0);
}

void TSearchRequestEditorForm::accept() {
  // The input is saved before the dialog closes, while the editors still exist.
  for (const auto& block : blocks_)
    block->editor->SaveToPredicate();
  // An accepted request thus holds at least one predicate; the constructor takes this one out
  // again when the request is next edited.
  if (request_.Count() == 0)
    request_.Add(std::make_unique<TTrueQuestionPredicate>());
  QDialog::accept();
}

// Returns true only when the search was confirmed. On false, conditions already added or removed
// stay so in `request`.
bool EditSearchRequest(TAndOrQuestionPredicate& request, const TtvTest* test, const QIcon& icon,
                       QWidget* parent) {
  TSearchRequestEditorForm dialog(request, test, parent);
  dialog.setWindowIcon(icon);
  return ShowDialog(dialog) == QDialog::Accepted;
}
