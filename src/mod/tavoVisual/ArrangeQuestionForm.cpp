// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/ArrangeQuestionForm.h"

#include <algorithm>

#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/uniShell/UiText.h"

namespace {

// Shows a classification question as category boxes on the left and a pool of unassigned items on
// the right. The question's answer holds one category index per item and decides where the item
// belongs: Drop writes it, TargetOf reads it and LayoutItems turns it into geometry. LayoutItems
// also records the box rectangles and the column edge that TargetAt tests against, so hit testing
// depends on a layout having run.
constexpr int kTop = 10;
constexpr int kGap = 6;

// The constructor goes through this checked cast, so a question of another class throws
// std::bad_cast before ArrangeQuestion's unchecked static_cast is used.
TArrangeQuestion& AsArrange(TQuestion& question) {
  return dynamic_cast<TArrangeQuestion&>(question);
}

std::vector<const TPaper*> PoolPapers(const TArrangeQuestion& question) {
  std::vector<const TPaper*> papers;
  for (int i = 0; i < question.Right().Count(); ++i)
    papers.push_back(&question.Right().Items(i)->Content());
  return papers;
}

} // namespace

TArrangeQuestionForm::TArrangeQuestionForm(TQuestion& question, QWidget* parent)
    : TDragQuestionForm(question, parent, PoolPapers(AsArrange(question))) {
  TArrangeQuestion& arrange = ArrangeQuestion();
  // The bound comes from the question, because the form's own CategoryCount() is the size of
  // boxes_, which this loop is still filling.
  for (int i = 0; i < arrange.CategoryCount(); ++i) {
    TPaperViewer* title =
        MakeItemViewer(arrange.Categories(i)->Title().Content(), ItemArea(), false);
    title->setObjectName(QStringLiteral("Category%1").arg(i + 1));
    title->setAccessibleName(Utf8ToQString("Категория %1").arg(i + 1));
    title->SetColor(QColor(0xC0, 0xC0, 0xC0));
    titles_.push_back(title);
    auto* box = new TDropBox(ItemArea());
    box->setObjectName(QStringLiteral("Box%1").arg(i + 1));
    boxes_.push_back(box);
  }
  divider_ = new QFrame(ItemArea());
  divider_->setFrameShape(QFrame::VLine);
  divider_->setFrameShadow(QFrame::Sunken);
}

TArrangeQuestionForm::~TArrangeQuestionForm() = default;

TArrangeQuestion& TArrangeQuestionForm::ArrangeQuestion() const {
  return static_cast<TArrangeQuestion&>(Question());
}

int TArrangeQuestionForm::TargetOf(int item) const {
  const std::vector<int32_t>& answer = ArrangeQuestion().ArrangeState().Answer();
  if (item < 0 || item >= static_cast<int>(answer.size()))
    return kPool;
  const int category = answer[size_t(item)];
  // A stored index outside the boxes counts as unassigned: with three categories, both -1 and 3
  // give kPool.
  return category >= 0 && category < CategoryCount() ? category : kPool;
}

int TArrangeQuestionForm::TargetAt(const QRect& itemRect) const {
  if (itemRect.left() > columnRight_ || itemRect.right() < 10)
    return kPool;
  // The first box the item overlaps competes with the next one, which wins
  // on equal or larger overlap.
  for (size_t i = 0; i < boxRects_.size(); ++i) {
    const int overlap = VerticalOverlap(boxRects_[i], itemRect);
    if (overlap == 0)
      continue;
    // Overlaps of 12 and 20 pixels choose the next box, 20 and 12 the current one. Only this pair
    // is compared, even if a tall item reaches a third box.
    if (i + 1 < boxRects_.size() && VerticalOverlap(boxRects_[i + 1], itemRect) >= overlap)
      return static_cast<int>(i + 1);
    return static_cast<int>(i);
  }
  return kPool;
}

void TArrangeQuestionForm::Drop(int item, int target) {
  std::vector<int32_t> answer = ArrangeQuestion().ArrangeState().Answer();
  // Dropping an item where it already belongs sets no new answer.
  if (item < 0 || item >= static_cast<int>(answer.size()) || answer[size_t(item)] == target)
    return;
  answer[size_t(item)] = target;
  ArrangeQuestion().ArrangeState().SetAnswer(std::move(answer));
}

void TArrangeQuestionForm::DragMove(int target) {
  for (int i = 0; i < CategoryCount(); ++i)
    boxes_[size_t(i)]->SetHighlighted(i == target);
}

QString TArrangeQuestionForm::TargetName(int target) const {
  if (target == kPool)
    return Utf8ToQString("без категории");
  return Utf8ToQString("категория %1 «%2»")
      .arg(target + 1)
      .arg(PaperText(titles_[size_t(target)]->Paper()));
}

int TArrangeQuestionForm::LayoutItems(int width) {
  // The 62 pixels are the fixed margins and gaps. At width 662, w is 300: boxes cover x 10 to 329,
  // the divider stands at 340 and the pool covers 352 to 651, leaving 10 at the right. The minimum
  // of 30 keeps w positive in a very narrow window.
  const int w = std::max((width - 62) / 2, 30);
  std::vector<TPaperViewer*> items;
  for (int i = 0; i < ItemCount(); ++i)
    items.push_back(ItemViewer(i));
  const int itemHeight = TallestItem(items, w);
  const int pitch = itemHeight + kGap;
  columnRight_ = w + 30;

  // Items are sorted into their boxes by index, so a box shows them in item order, not in the
  // order they were dropped.
  std::vector<std::vector<int>> assigned(static_cast<size_t>(CategoryCount()));
  std::vector<int> pool;
  for (int i = 0; i < ItemCount(); ++i) {
    const int category = TargetOf(i);
    if (category == kPool)
      pool.push_back(i);
    else
      assigned[size_t(category)].push_back(i);
  }

  boxRects_.clear();
  int top = kTop;
  for (int c = 0; c < CategoryCount(); ++c) {
    TPaperViewer* title = titles_[size_t(c)];
    // The width is applied first, so that the content height read next belongs to the new width.
    title->resize(w + 20, title->height());
    const int titleHeight = title->ContentHeight();
    title->setGeometry(10, top, w + 20, titleHeight);
    top += titleHeight + 2;
    // One row more than the box holds: room to drop another item.
    const int rows = static_cast<int>(assigned[size_t(c)].size()) + 1;
    // With two items of height 20 the pitch is 26 and there are three rows, so the box is 3 * 26 +
    // 6 = 84 pixels high.
    const QRect box(10, top, w + 20, rows * pitch + kGap);
    boxRects_.push_back(box);
    boxes_[size_t(c)]->setGeometry(box);
    boxes_[size_t(c)]->SetFilled(!assigned[size_t(c)].empty());
    // Boxes go to the back and items to the front, or a box could cover the items lying in it.
    boxes_[size_t(c)]->lower();
    int itemTop = box.top() + kGap;
    for (int item : assigned[size_t(c)]) {
      ItemViewer(item)->setGeometry(20, itemTop, w, itemHeight);
      ItemViewer(item)->raise();
      itemTop += pitch;
    }
    // QRect::bottom() is the last row inside the box, so the 1 steps past it and 13 is the space
    // before the next title.
    top = box.bottom() + 1 + 13;
  }
  int poolTop = kTop;
  for (int item : pool) {
    ItemViewer(item)->setGeometry(w + 52, poolTop, w, itemHeight);
    ItemViewer(item)->raise();
    poolTop += pitch;
  }
  // The longer of the two columns sets the height, which the divider spans.
  const int height = std::max(top, poolTop + kGap);
  divider_->setGeometry(w + 40, 0, 2, height);
  return height;
}
