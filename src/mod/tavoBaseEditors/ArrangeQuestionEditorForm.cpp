// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/ArrangeQuestionEditorForm.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>

#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBaseEditors/ArrangeQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/EditorItemList.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"

namespace {

// Titles start further left than the items under them.
constexpr int kTitleLeft = 10;
constexpr int kItemLeft = 35;

} // namespace

QColor TArrangeQuestionEditorForm::TitleColor() {
  return QColor(226, 236, 250);
}

// The question reaches the base through QuestionOfKind<TArrangeQuestion>; ArrangeQuestion()
// depends on that kind when it casts the base's reference back.
TArrangeQuestionEditorForm::TArrangeQuestionEditorForm(TQuestion& question, QWidget* parent)
    : TPaperQuestionEditorForm(QuestionOfKind<TArrangeQuestion>(question), parent),
      sbItems_(new TEditorItemList(this)) {
  BuildUi();
}

TArrangeQuestionEditorForm::~TArrangeQuestionEditorForm() = default;

// A static_cast without a run-time check, valid because the constructor hands the base a
// TArrangeQuestion and nothing else.
TArrangeQuestion& TArrangeQuestionEditorForm::ArrangeQuestion() const {
  return static_cast<TArrangeQuestion&>(Question());
}

// The actions are created before SetKeyAction ties F5 and F6 to them, since the fields are null
// until then.
void TArrangeQuestionEditorForm::BuildUi() {
  setObjectName(QStringLiteral("ArrangeQuestionEditorForm"));
  actAddItem_ = AddToolAction("actAddItem", "Добавить элемент в выбранную категорию",
                              TEditorIcon::AddItem, [this] { AddItem(); });
  actAddItem_->setToolTip(Utf8ToQString("Добавить элемент в выбранную категорию (F5)"));
  actAddCategory_ = AddToolAction("actAddCategory", "Добавить категорию", TEditorIcon::AddCategory,
                                  [this] { AddCategory(); });
  actAddCategory_->setToolTip(Utf8ToQString("Добавить категорию (F6)"));
  const TListCommands commands = AddListCommands(
      "Удалить", [this] { DeleteItem(); }, [this](int step) { MoveItem(step); },
      [this] { TArrangeQuestionOptionsForm::Execute(ArrangeQuestion(), window()); },
      [this] {
        // True as soon as one of the two counts is set; 0 in both is the state in which the
        // options dialog shows "Все" and no minimum.
        const TArrangeQuestion& question = ArrangeQuestion();
        return question.ItemsUsed() != 0 || question.MinItemsPerCategoryUsed() != 0;
      });
  actDeleteItem_ = commands.deleteItem;
  actMoveItemUp_ = commands.moveUp;
  actMoveItemDown_ = commands.moveDown;
  SetKeyAction(Qt::Key_F5, actAddItem_);
  SetKeyAction(Qt::Key_F6, actAddCategory_);

  sbItems_->setObjectName(QStringLiteral("sbItems"));
  sbItems_->setAccessibleName(Utf8ToQString("Категории и элементы"));
  SetItemsArea(sbItems_);
}

// Keys and rows go together: rowKeys_[n] describes row n of sbItems_, and a key left behind would
// point RowOf and CurrentKey at the wrong row.
void TArrangeQuestionEditorForm::ClearItems() {
  rowKeys_.clear();
  sbItems_->Clear();
}

// Flattens the categories into one list of rows and records a key for each. Two categories with 2
// and 1 items give the keys (0,-1), (0,0), (0,1), (1,-1), (1,0) for rows 0 to 4.
void TArrangeQuestionEditorForm::BuildItems() {
  // The guard lives to the end of the function, so it spans the clearing as well as every AddRow.
  TEditorItemList::TRebuild rebuild(*sbItems_);
  ClearItems();
  const TArrangeQuestion& question = ArrangeQuestion();
  for (int c = 0; c < question.CategoryCount(); ++c) {
    const TArrangeCategory& category = *question.Categories(c);
    auto* title = new TPaperItemRow(category.Title().Content(), kTitleLeft,
                                    Utf8ToQString("Название категории %1").arg(c + 1));
    title->Viewer()->SetColor(TitleColor());
    sbItems_->AddRow(title);
    // Each AddRow is paired with one key in the same order; a row added without its key would
    // shift all later lookups.
    rowKeys_.emplace_back(c, -1);
    for (int i = 0; i < category.Data().Count(); ++i) {
      sbItems_->AddRow(
          new TPaperItemRow(category.Data().Items(i)->Content(), kItemLeft,
                            Utf8ToQString("Элемент %1 категории %2").arg(i + 1).arg(c + 1)));
      rowKeys_.emplace_back(c, i);
    }
  }
}

// A linear search, short because the editor's own limits are 100 items and 10 categories. With
// categories of 2 and 1 items, (1,0) is found at row 4, and (1,1) gives -1.
int TArrangeQuestionEditorForm::RowOf(int category, int item) const {
  const auto found = std::find(rowKeys_.begin(), rowKeys_.end(), TRowKey(category, item));
  return found == rowKeys_.end() ? -1 : static_cast<int>(found - rowKeys_.begin());
}

TArrangeQuestionEditorForm::TRowKey TArrangeQuestionEditorForm::CurrentKey() const {
  const int current = sbItems_->CurrentIndex();
  // An index past the keys counts as no row too: BuildItems adds a row before its key, so for a
  // moment the list can be one longer than rowKeys_.
  if (current < 0 || current >= static_cast<int>(rowKeys_.size()))
    return {-1, -1};
  return rowKeys_[static_cast<size_t>(current)];
}

// A title moves among the categories, an item only within its own category, never across a title.
// In a category of 3 items, item 1 may go down (target 2), item 2 may not (target 3).
bool TArrangeQuestionEditorForm::CanMove(int delta) const {
  const auto [category, item] = CurrentKey();
  if (category < 0)
    return false;
  const TArrangeQuestion& question = ArrangeQuestion();
  const int count =
      item < 0 ? question.CategoryCount() : question.Categories(category)->Data().Count();
  const int target = (item < 0 ? category : item) + delta;
  return target >= 0 && target < count;
}

// Any current row, title or item, names a category to add to, so adding an item needs only that
// and room. The item limit applies to the whole question, not to one category.
void TArrangeQuestionEditorForm::UpdateActions() {
  const TArrangeQuestion& question = ArrangeQuestion();
  const bool current = CurrentKey().first >= 0;
  actAddItem_->setEnabled(current && question.TotalItemCount() < kMaxItems);
  actAddCategory_->setEnabled(question.CategoryCount() < kMaxCategories);
  actDeleteItem_->setEnabled(current);
  actMoveItemUp_->setEnabled(CanMove(-1));
  actMoveItemDown_->setEnabled(CanMove(1));
}

void TArrangeQuestionEditorForm::FocusKey(TRowKey key) {
  sbItems_->FocusRow(RowOf(key.first, key.second));
}

void TArrangeQuestionEditorForm::AddItem() {
  const int category = CurrentKey().first;
  // The conditions of UpdateActions are tested again, so the handler does not depend on the
  // action's enabled state being up to date.
  if (category < 0 || ArrangeQuestion().TotalItemCount() >= kMaxItems)
    return;
  // The first function changes the question, the second chooses the focus. The second looks the
  // new key up in rowKeys_, so it needs the rows already rebuilt by BuildItems.
  ChangeItems(
      [this, category] {
        ArrangeQuestion().Categories(category)->Data().Add(std::make_unique<TContentItem>());
      },
      [this, category] {
        FocusKey({category, ArrangeQuestion().Categories(category)->Data().Count() - 1});
      });
}

void TArrangeQuestionEditorForm::AddCategory() {
  if (ArrangeQuestion().CategoryCount() >= kMaxCategories)
    return;
  ChangeItems([this] { ArrangeQuestion().AddCategory(std::make_unique<TArrangeCategory>()); },
              [this] {
                // The new category is the last one, and item -1 puts the focus on its title.
                FocusKey({ArrangeQuestion().CategoryCount() - 1, -1});
              });
}

void TArrangeQuestionEditorForm::DeleteItem() {
  // The row number is kept besides the key, because the deleted key can't be found again
  // afterwards.
  const int current = sbItems_->CurrentIndex();
  const auto [category, item] = CurrentKey();
  if (category < 0)
    return;
  // The init-captures copy category and item: before C++20 a lambda can't capture a structured
  // binding by its name.
  ChangeItems(
      [this, category = category, item = item] {
        if (item < 0)
          ArrangeQuestion().DeleteCategory(category);
        else
          ArrangeQuestion().Categories(category)->Data().Delete(item);
      },
      [this, current] { sbItems_->FocusRow(std::min(current, sbItems_->RowCount() - 1)); });
}

void TArrangeQuestionEditorForm::MoveItem(int delta) {
  // Keeps both indexes of the exchange below in range, whichever of the two kinds of row is moved.
  if (!CanMove(delta))
    return;
  const auto [category, item] = CurrentKey();
  ChangeItems(
      [this, category = category, item = item, delta] {
        if (item < 0)
          ArrangeQuestion().ExchangeCategories(category, category + delta);
        else
          ArrangeQuestion().Categories(category)->Data().Exchange(item, item + delta);
      },
      [this, category = category, item = item, delta] {
        // The focus follows what was moved: the title (1,-1) moved up is looked for at (0,-1), the
        // item (1,2) moved up at (1,1).
        FocusKey(item < 0 ? TRowKey(category + delta, -1) : TRowKey(category, item + delta));
      });
}

bool TArrangeQuestionEditorForm::ShowMarker(const TQuestionMarker& marker) {
  if (const auto* item = dynamic_cast<const TArrangeQuestionItemMarker*>(&marker)) {
    // RowOf gives -1 for a category or item the question doesn't have, and the marker is then
    // reported as not shown.
    const int row = RowOf(item->CategoryIndex(), item->ItemIndex());
    if (row < 0)
      return false;
    sbItems_->FocusRow(row);
    // The cast holds because BuildItems adds only TPaperItemRow rows.
    SelectSpot(*static_cast<TPaperItemRow*>(sbItems_->Row(row))->Viewer(), *item);
    return true;
  }
  return TPaperQuestionEditorForm::ShowMarker(marker);
}
