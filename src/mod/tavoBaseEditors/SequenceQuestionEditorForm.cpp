// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/SequenceQuestionEditorForm.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>

#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBaseEditors/EditorItemList.h"
#include "mod/tavoBaseEditors/SequenceQuestionOptionsForm.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"

namespace {

// Edits the correct sequence and the distractors of an ordering question, each kept in its own
// content package and shown as a list on its own tab. A command takes the active tab, checks its
// limits and hands ChangeItems two steps, one that changes the package and one that sets the
// focus. BuildList makes one row per package item in the same order, so a row index is also the
// item index. UpdateActions derives the enabled commands from the item count and the current row.
constexpr int kItemLeft = 35;

} // namespace

// Both lists take pcItems_ as their parent, so it must stay declared before them in the class.
TSequenceQuestionEditorForm::TSequenceQuestionEditorForm(TQuestion& question, QWidget* parent)
    : TPaperQuestionEditorForm(QuestionOfKind<TSequenceQuestion>(question), parent),
      pcItems_(new QTabWidget(this)), sbSequence_(new TEditorItemList(pcItems_)),
      sbTrash_(new TEditorItemList(pcItems_)) {
  BuildUi();
}

TSequenceQuestionEditorForm::~TSequenceQuestionEditorForm() = default;

// The unchecked cast relies on the constructor, which passes the base class a question obtained as
// TSequenceQuestion.
TSequenceQuestion& TSequenceQuestionEditorForm::SequenceQuestion() const {
  return static_cast<TSequenceQuestion&>(Question());
}

void TSequenceQuestionEditorForm::BuildUi() {
  setObjectName(QStringLiteral("SequenceQuestionEditorForm"));
  actAddItem_ =
      AddToolAction("actAddItem", "Добавить элемент", TEditorIcon::AddItem, [this] { AddItem(); });
  actAddItem_->setToolTip(Utf8ToQString("Добавить элемент (F5)"));
  const TListCommands commands = AddListCommands(
      "Удалить выбранный элемент", [this] { DeleteItem(); }, [this](int step) { MoveItem(step); },
      [this] { TSequenceQuestionOptionsForm::Execute(SequenceQuestion(), window()); },
      [this] {
        // True as soon as one of the two counts differs from 0, the value for "all": 3 and 0 give
        // true, 0 and 0 false.
        const TSequenceQuestion& question = SequenceQuestion();
        return question.SequenceItemsUsed() != 0 || question.TrashItemsUsed() != 0;
      });
  actDeleteItem_ = commands.deleteItem;
  actMoveItemUp_ = commands.moveUp;
  actMoveItemDown_ = commands.moveDown;
  SetKeyAction(Qt::Key_F5, actAddItem_);

  pcItems_->setObjectName(QStringLiteral("pcItems"));
  pcItems_->setAccessibleName(Utf8ToQString("Элементы"));
  pcItems_->setTabPosition(QTabWidget::South);
  pcItems_->setDocumentMode(true);
  sbSequence_->setObjectName(QStringLiteral("sbSequence"));
  sbSequence_->setAccessibleName(Utf8ToQString("Верная последовательность"));
  sbTrash_->setObjectName(QStringLiteral("sbTrash"));
  sbTrash_->setAccessibleName(Utf8ToQString("Лишние элементы"));
  // The tabs must be added in the order of TTab, because its values serve directly as tab indexes.
  pcItems_->addTab(sbSequence_, Utf8ToQString("Верная последовательность"));
  pcItems_->addTab(sbTrash_, Utf8ToQString("Лишние элементы"));
  // The commands act on the visible list, so another tab needs their states worked out anew.
  connect(pcItems_, &QTabWidget::currentChanged, this, [this] { UpdateActions(); });
  SetItemsArea(pcItems_);
}

// Any index but that of the trash tab, also -1 for no tab, counts as the sequence.
TSequenceQuestionEditorForm::TTab TSequenceQuestionEditorForm::ActiveTab() const {
  return pcItems_->currentIndex() == TrashTab ? TrashTab : SequenceTab;
}

TContentPackage& TSequenceQuestionEditorForm::Package(TTab tab) const {
  return tab == SequenceTab ? SequenceQuestion().Sequence() : SequenceQuestion().Trash();
}

void TSequenceQuestionEditorForm::ClearItems() {
  sbSequence_->Clear();
  sbTrash_->Clear();
}

void TSequenceQuestionEditorForm::BuildItems() {
  BuildList(SequenceTab);
  BuildList(TrashTab);
  ShowTabStates();
}

// Clears the list before filling it, so a repeated call does not double the rows. The rebuild
// object stays in scope until the last row is added.
void TSequenceQuestionEditorForm::BuildList(TTab tab) {
  TEditorItemList& list = *List(tab);
  TEditorItemList::TRebuild rebuild(list);
  list.Clear();
  const TContentPackage& package = Package(tab);
  for (int i = 0; i < package.Count(); ++i) {
    auto* row = new TPaperItemRow(
        package.Items(i)->Content(), kItemLeft,
        (tab == SequenceTab ? Utf8ToQString("Элемент %1") : Utf8ToQString("Лишний элемент %1"))
            .arg(i + 1));
    // The place of an item in the sequence is what the student must find.
    if (tab == SequenceTab)
      row->SetCaption(QStringLiteral("%1.").arg(i + 1));
    list.AddRow(row);
  }
}

void TSequenceQuestionEditorForm::ShowTabStates() {
  const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
  // An invalid QColor gives the tab its normal text colour back once its list has items again.
  for (TTab tab : {SequenceTab, TrashTab})
    pcItems_->tabBar()->setTabTextColor(tab, Package(tab).Count() == 0 ? grey : QColor());
}

// With three items, row 0 can only move down, row 2 only up and row 1 both ways; with no current
// row (-1) deleting and moving are all off.
void TSequenceQuestionEditorForm::UpdateActions() {
  const TTab tab = ActiveTab();
  const int count = Package(tab).Count();
  const int current = List(tab)->CurrentIndex();
  actAddItem_->setEnabled(count < kMaxItems);
  actDeleteItem_->setEnabled(current >= 0);
  actMoveItemUp_->setEnabled(current > 0);
  actMoveItemDown_->setEnabled(current >= 0 && current < count - 1);
}

void TSequenceQuestionEditorForm::AddItem() {
  const TTab tab = ActiveTab();
  if (Package(tab).Count() >= kMaxItems)
    return;
  // The tab is captured by value, so both steps address the same list. RowCount is read when the
  // focus step runs, not here.
  ChangeItems([this, tab] { Package(tab).Add(std::make_unique<TContentItem>()); },
              [this, tab] { List(tab)->FocusRow(List(tab)->RowCount() - 1); });
}

void TSequenceQuestionEditorForm::DeleteItem() {
  const TTab tab = ActiveTab();
  const int current = List(tab)->CurrentIndex();
  if (current < 0)
    return;
  // The focus stays at the same index, now the following item, or falls back to the new last row:
  // deleting row 2 of three gives min(2, 1) = 1. Deleting the only item gives -1.
  ChangeItems(
      [this, tab, current] { Package(tab).Delete(current); },
      [this, tab, current] { List(tab)->FocusRow(std::min(current, List(tab)->RowCount() - 1)); });
}

// Swaps the current item with the one delta places away; a target outside the list, such as -1
// from row 0, changes nothing.
void TSequenceQuestionEditorForm::MoveItem(int delta) {
  const TTab tab = ActiveTab();
  const int current = List(tab)->CurrentIndex();
  const int target = current + delta;
  if (current < 0 || target < 0 || target >= Package(tab).Count())
    return;
  ChangeItems([this, tab, current, target] { Package(tab).Exchange(current, target); },
              [this, tab, target] { List(tab)->FocusRow(target); });
}

bool TSequenceQuestionEditorForm::ShowMarker(const TQuestionMarker& marker) {
  if (const auto* item = dynamic_cast<const TSequenceQuestionItemMarker*>(&marker)) {
    const TTab tab =
        item->List() == TSequenceQuestionItemMarker::kSequenceList ? SequenceTab : TrashTab;
    TEditorItemList& list = *List(tab);
    const int index = item->ItemIndex();
    // An index past the last row is refused before the tab is switched, so a failed call leaves
    // the view as it was.
    if (index >= list.RowCount())
      return false;
    pcItems_->setCurrentIndex(tab);
    list.FocusRow(index);
    // The cast holds because BuildList puts only TPaperItemRow objects into the lists.
    SelectSpot(*static_cast<TPaperItemRow*>(list.Row(index))->Viewer(), *item);
    return true;
  }
  return TPaperQuestionEditorForm::ShowMarker(marker);
}
