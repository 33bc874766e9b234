// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/BindQuestionEditorForm.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>

#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBaseEditors/BindQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/EditorItemList.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"

namespace {

// Edits a matching question as rows of two columns, where row n shows item n of the left package
// beside item n of the right one. Partners are tied by index alone, and right items past the last
// left one are distractors, so adding, deleting and moving must keep both packages in step. Each
// command passes ChangeItems one function that alters the packages and one that sets the focus in
// the rows BuildItems made from them. Indexes are therefore valid across a change, but row
// pointers are not.
constexpr int kLeftColumn = 23;

} // namespace

// A row of the two columns: the base item (absent in a distractor's row)
// and the right item.
class TPairRow final : public TEditorItemRow {
public:
  // Either side may be null; its frame then stays null, and the methods below allow for that.
  TPairRow(TContentItem* left, TContentItem* right, int index) {
    if (left)
      left_ = MakePaperFrame(left->Content(),
                             Utf8ToQString("Элемент %1 левого столбца").arg(index + 1));
    if (right)
      right_ = MakePaperFrame(right->Content(),
                              Utf8ToQString("Элемент %1 правого столбца").arg(index + 1));
  }

  TPaperEditorFrame* Left() const { return left_; }
  TPaperEditorFrame* Right() const { return right_; }
  // The side holding the window's focused control (the left one when neither).
  bool FocusOnRight() const {
    // The window's focus widget is the control that has, or would regain, its focus. isAncestorOf
    // doesn't count the frame itself, hence the separate comparison.
    const QWidget* focused = window()->focusWidget();
    return right_ && focused && (right_ == focused || right_->isAncestorOf(focused));
  }

  // The taller frame decides, with kFrameHeight as the least, so partners share one row whatever
  // their lengths.
  int RowHeight(int) const override {
    int height = kFrameHeight;
    for (const TPaperEditorFrame* frame : {left_, right_})
      if (frame)
        height = std::max(height, FrameHeight(*frame));
    return height;
  }
  void ArrangeControls(int width) override {
    // A width of 443 gives two columns of 200, the left at 23 and the right at 233, with 10
    // between them and 10 after. Widths under 43 give 0 rather than a negative size.
    const int column = std::max((width - 43) / 2, 0);
    if (left_)
      left_->setGeometry(kLeftColumn, 0, column, FrameHeight(*left_));
    if (right_)
      right_->setGeometry(column + 33, 0, column, FrameHeight(*right_));
  }
  QWidget* FocusTarget() const override {
    // A distractor's row has no left frame, so its right one takes the focus.
    const TPaperEditorFrame* frame = left_ ? left_ : right_;
    return frame ? frame->Viewer() : nullptr;
  }

private:
  TPaperEditorFrame* left_ = nullptr;
  TPaperEditorFrame* right_ = nullptr;
};

TBindQuestionEditorForm::TBindQuestionEditorForm(TQuestion& question, QWidget* parent)
    : TPaperQuestionEditorForm(QuestionOfKind<TBindQuestion>(question), parent),
      sbItems_(new TEditorItemList(this)) {
  BuildUi();
}

TBindQuestionEditorForm::~TBindQuestionEditorForm() = default;

// Valid without a check because the constructor passes the base a question of this kind.
TBindQuestion& TBindQuestionEditorForm::BindQuestion() const {
  return static_cast<TBindQuestion&>(Question());
}

void TBindQuestionEditorForm::BuildUi() {
  setObjectName(QStringLiteral("BindQuestionEditorForm"));
  actAddPair_ = AddToolAction("actAddPair", "Добавить пару элементов", TEditorIcon::AddPair,
                              [this] { AddPair(); });
  actAddPair_->setToolTip(Utf8ToQString("Добавить пару элементов (F5)"));
  actAddDistractor_ = AddToolAction("actAddDistractor", "Добавить лишний элемент",
                                    TEditorIcon::AddDistractor, [this] { AddDistractor(); });
  actAddDistractor_->setToolTip(Utf8ToQString("Добавить лишний элемент (F6)"));
  const TListCommands commands = AddListCommands(
      "Удалить", [this] { DeleteItem(); }, [this](int step) { MoveItem(step); },
      [this] { TBindQuestionOptionsForm::Execute(BindQuestion(), window()); },
      [this] {
        const TBindQuestion& question = BindQuestion();
        return question.LeftItemsUsed() != 0 || question.RightExtraItemsUsed() != 0;
      });
  actDeleteItem_ = commands.deleteItem;
  actMoveItemUp_ = commands.moveUp;
  actMoveItemDown_ = commands.moveDown;
  SetKeyAction(Qt::Key_F5, actAddPair_);
  SetKeyAction(Qt::Key_F6, actAddDistractor_);

  sbItems_->setObjectName(QStringLiteral("sbItems"));
  sbItems_->setAccessibleName(Utf8ToQString("Пары элементов"));
  SetItemsArea(sbItems_);
}

// The cast holds because BuildItems adds only TPairRow rows. The index must be that of an existing
// row.
TPairRow* TBindQuestionEditorForm::RowAt(int index) const {
  return static_cast<TPairRow*>(sbItems_->Row(index));
}

TPaperEditorFrame* TBindQuestionEditorForm::LeftFrame(int row) const {
  return RowAt(row)->Left();
}

TPaperEditorFrame* TBindQuestionEditorForm::RightFrame(int row) const {
  return RowAt(row)->Right();
}

void TBindQuestionEditorForm::ClearItems() {
  sbItems_->Clear();
}

void TBindQuestionEditorForm::BuildItems() {
  TEditorItemList::TRebuild rebuild(*sbItems_);
  sbItems_->Clear();
  const TContentPackage& left = BindQuestion().Left();
  const TContentPackage& right = BindQuestion().Right();
  // A file may hold more base items than right items: every item is shown.
  const int rows = std::max(left.Count(), right.Count());
  // With 3 left and 5 right items, rows 0 to 2 are pairs and rows 3 and 4 have only a right frame.
  for (int i = 0; i < rows; ++i)
    sbItems_->AddRow(new TPairRow(i < left.Count() ? left.Items(i) : nullptr,
                                  i < right.Count() ? right.Items(i) : nullptr, i));
}

// A row may only change places with one of its own sort, since a distractor moved among the pairs
// would become a partner. With 3 pairs and 5 rows, 3 to 4 is allowed, 2 to 3 is not.
bool TBindQuestionEditorForm::CanMove(int row, int delta) const {
  const int pairs = BindQuestion().Left().Count();
  const int rows = sbItems_->RowCount();
  const int target = row + delta;
  if (row < 0 || target < 0 || target >= rows)
    return false;
  return (row < pairs) == (target < pairs);
}

void TBindQuestionEditorForm::UpdateActions() {
  // Both commands add one right item, so the right package alone decides whether there is room.
  const bool room = BindQuestion().Right().Count() < kMaxItems;
  const int current = sbItems_->CurrentIndex();
  actAddPair_->setEnabled(room);
  actAddDistractor_->setEnabled(room);
  actDeleteItem_->setEnabled(current >= 0);
  actMoveItemUp_->setEnabled(CanMove(current, -1));
  actMoveItemDown_->setEnabled(CanMove(current, 1));
}

void TBindQuestionEditorForm::AddPair() {
  if (BindQuestion().Right().Count() >= kMaxItems)
    return;
  // Set by the first function and read by the second, both through a reference, so ChangeItems has
  // to run them before it returns.
  int row = 0;
  ChangeItems(
      [this, &row] {
        TBindQuestion& question = BindQuestion();
        // The new partner goes right after the partners, before the distractors.
        row = std::min(question.Left().Count(), question.Right().Count());
        // The row is worked out before this line, as the new item would raise the left count. With
        // 3 left and 5 right items it is 3: the partners meet at index 3 and the distractors move
        // on to 4 and 5.
        question.Left().Add(std::make_unique<TContentItem>());
        question.Right().Insert(row, std::make_unique<TContentItem>());
      },
      [this, &row] { sbItems_->FocusRow(row); });
}

void TBindQuestionEditorForm::AddDistractor() {
  if (BindQuestion().Right().Count() >= kMaxItems)
    return;
  ChangeItems([this] { BindQuestion().Right().Add(std::make_unique<TContentItem>()); },
              [this] {
                // The new distractor is the last right item, and its viewer is named because the
                // row has no left one to edit.
                const int row = BindQuestion().Right().Count() - 1;
                sbItems_->FocusRow(row, RowAt(row)->Right()->Viewer());
              });
}

// A pair loses both items, so the partners after it stay aligned; a distractor loses only its
// right one. From 3 left and 5 right items, deleting row 1 leaves 2 and 4, deleting row 4 leaves 3
// and 4.
void TBindQuestionEditorForm::DeleteItem() {
  const int current = sbItems_->CurrentIndex();
  if (current < 0)
    return;
  ChangeItems(
      [this, current] {
        TBindQuestion& question = BindQuestion();
        if (current < question.Left().Count())
          question.Left().Delete(current);
        if (current < question.Right().Count())
          question.Right().Delete(current);
      },
      [this, current] { sbItems_->FocusRow(std::min(current, sbItems_->RowCount() - 1)); });
}

void TBindQuestionEditorForm::MoveItem(int delta) {
  const int current = sbItems_->CurrentIndex();
  if (!CanMove(current, delta))
    return;
  // Read before the change, because rebuilding the rows replaces the frames that hold the focus.
  const bool onRight = RowAt(current)->FocusOnRight();
  const int target = current + delta;
  ChangeItems(
      [this, current, target] {
        TBindQuestion& question = BindQuestion();
        // Exchanging on both sides keeps partners together. Among distractors the left package is
        // too short and is skipped: for rows 3 and 4 of 3 left and 5 right items, 4 < 3 fails and
        // 4 < 5 holds.
        for (TContentPackage* side : {&question.Left(), &question.Right()})
          if (std::max(current, target) < side->Count())
            side->Exchange(current, target);
      },
      [this, target, onRight] {
        TPairRow* row = RowAt(target);
        sbItems_->FocusRow(target, onRight ? row->Right()->Viewer() : nullptr);
      });
}

bool TBindQuestionEditorForm::ShowMarker(const TQuestionMarker& marker) {
  if (const auto* item = dynamic_cast<const TBindQuestionItemMarker*>(&marker)) {
    const int index = item->ItemIndex();
    if (index >= sbItems_->RowCount())
      return false;
    TPairRow* row = RowAt(index);
    TPaperEditorFrame* frame =
        item->Side() == TBindQuestionItemMarker::kLeftSide ? row->Left() : row->Right();
    // The row may exist without the side the marker names, such as the left side of a distractor's
    // row.
    if (!frame)
      return false;
    // Passing the viewer puts the focus on the marked side, where SelectSpot then selects the
    // spot.
    sbItems_->FocusRow(index, frame->Viewer());
    SelectSpot(*frame->Viewer(), *item);
    return true;
  }
  return TPaperQuestionEditorForm::ShowMarker(marker);
}
