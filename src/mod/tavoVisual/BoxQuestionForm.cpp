// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/BoxQuestionForm.h"

#include <algorithm>

#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/framework/IntegerAnswerState.h"
#include "mod/uniShell/UiText.h"

namespace {

// Handles questions whose answer puts draggable items into a fixed set of boxes, one per row. The
// answer is indexed by box and holds the number of the item inside, negative when empty; its size
// at construction sets the number of boxes. Drop passes a changed copy to the answer state, and
// LayoutItems reads the answer to place each item in its box or in the pool. LayoutItems also
// stores the row pitch, edges and rectangles that TargetAt needs, while subclasses supply the
// columns and row heads.
constexpr int kTop = 13;
constexpr int kRowSpacing = 17;

} // namespace

TBoxQuestionForm::TBoxQuestionForm(TQuestion& question, QWidget* parent,
                                   const std::vector<const TPaper*>& itemPapers,
                                   TIntegerAnswerState& state)
    : TDragQuestionForm(question, parent, itemPapers), state_(state) {
  for (size_t i = 0; i < state.Answer().size(); ++i) {
    auto* box = new TDropBox(ItemArea());
    box->setObjectName(QStringLiteral("Box%1").arg(i + 1));
    box->lower();
    boxes_.push_back(box);
  }
  divider_ = new QFrame(ItemArea());
  divider_->setFrameShape(QFrame::VLine);
  divider_->setFrameShadow(QFrame::Sunken);
}

TBoxQuestionForm::~TBoxQuestionForm() = default;

// Works on a copy. With boxes {2, -1, 0}, moving item 2 to box 2 swaps it with item 0 and gives
// {0, -1, 2}; bringing item 1 from the pool to box 0 gives {1, -1, 0}, and item 2 falls back to
// the pool because no box names it any more.
std::vector<int32_t> TBoxQuestionForm::DropIntoBoxes(std::vector<int32_t> boxes, int item,
                                                     int target) {
  const auto found = std::find(boxes.begin(), boxes.end(), item);
  const int source = found == boxes.end() ? kPool : static_cast<int>(found - boxes.begin());
  if (target == source)
    return boxes;
  // The source is emptied first; this alone completes a move to the pool or to an empty box's
  // counterpart, and a swap refills it below.
  if (source != kPool)
    boxes[size_t(source)] = -1;
  if (target != kPool) {
    const int occupant = boxes[size_t(target)];
    if (occupant >= 0 && source != kPool)
      boxes[size_t(source)] = occupant;
    boxes[size_t(target)] = item;
  }
  return boxes;
}

int TBoxQuestionForm::TargetOf(int item) const {
  const std::vector<int32_t>& boxes = state_.Answer();
  const auto found = std::find(boxes.begin(), boxes.end(), item);
  return found == boxes.end() ? kPool : static_cast<int>(found - boxes.begin());
}

int TBoxQuestionForm::TargetAt(const QRect& itemRect) const {
  if (itemRect.right() < boxLeft_ || itemRect.left() > boxRight_ || boxRects_.empty())
    return kPool;
  // With a pitch of 40, an item whose top is at 60 gives (60 - 13) / 40 = row 1 as the starting
  // row. An item dragged above the first row would give a negative value, hence the lower limit of
  // 0.
  const int row = std::max(0, (itemRect.top() - kTop) / rowPitch_);
  return BestOfTwoRows(boxRects_, row, itemRect);
}

void TBoxQuestionForm::Drop(int item, int target) {
  std::vector<int32_t> boxes = DropIntoBoxes(state_.Answer(), item, target);
  if (boxes != state_.Answer())
    state_.SetAnswer(std::move(boxes));
}

void TBoxQuestionForm::DragMove(int target) {
  for (int i = 0; i < BoxCount(); ++i)
    boxes_[size_t(i)]->SetHighlighted(i == target);
}

int TBoxQuestionForm::LayoutItems(int width) {
  const TColumns columns = Columns(width);
  std::vector<TPaperViewer*> measured = HeadViewers(columns.itemWidth);
  for (int i = 0; i < ItemCount(); ++i)
    measured.push_back(ItemViewer(i));
  const int rowHeight = TallestItem(measured, columns.itemWidth);
  rowPitch_ = rowHeight + kRowSpacing;
  boxLeft_ = columns.boxLeft;
  // The last pixel inside the box, matching the inclusive QRect::right() and left() that TargetAt
  // compares with.
  boxRight_ = columns.boxLeft + columns.boxWidth - 1;

  const std::vector<int32_t>& answer = state_.Answer();
  std::vector<bool> placed(size_t(ItemCount()), false);
  boxRects_.clear();
  for (int row = 0; row < BoxCount(); ++row) {
    // The box is 2 pixels larger than its item on every side: at row height 20 the pitch is 37, so
    // the box in row 1 starts at 48 and is 24 high, with its item at 50.
    const QRect box(columns.boxLeft, kTop + row * rowPitch_ - 2, columns.boxWidth, rowHeight + 4);
    boxRects_.push_back(box);
    boxes_[size_t(row)]->setGeometry(box);
    const int item = answer[size_t(row)];
    // A number outside the items is shown as an empty box, which keeps placed and ItemViewer from
    // being indexed out of range.
    const bool filled = item >= 0 && item < ItemCount();
    boxes_[size_t(row)]->SetFilled(filled);
    PlaceHead(row, box, filled);
    if (filled) {
      placed[size_t(item)] = true;
      ItemViewer(item)->setGeometry(box.left() + 2, box.top() + 2, columns.itemWidth, rowHeight);
      ItemViewer(item)->raise();
    }
  }
  // Pool rows are counted apart from item numbers, so the remaining items close up without gaps,
  // in item order.
  int poolRow = 0;
  for (int item = 0; item < ItemCount(); ++item) {
    if (placed[size_t(item)])
      continue;
    ItemViewer(item)->setGeometry(columns.poolLeft, kTop + poolRow * rowPitch_, columns.itemWidth,
                                  rowHeight);
    ItemViewer(item)->raise();
    ++poolRow;
  }
  // Three boxes with five unplaced items need five rows.
  const int rows = std::max(BoxCount(), poolRow);
  const int height = kTop + rows * rowPitch_;
  divider_->setGeometry(columns.divider, 0, 2, height);
  return height;
}
