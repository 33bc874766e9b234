// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/EditorItemList.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"

// Rows

TEditorItemRow::TEditorItemRow(QWidget* parent) : QWidget(parent) {}

// The tool bar, not the focus itself, decides the height, so a row's height changes exactly when
// its frame shows or hides its controls.
int TEditorItemRow::FrameHeight(const TPaperEditorFrame& frame) {
  return frame.ToolBarShown() ? kFocusedFrameHeight : kFrameHeight;
}

TPaperEditorFrame* TEditorItemRow::MakePaperFrame(TPaper& paper, const QString& accessibleName) {
  auto* frame = new TPaperEditorFrame(this);
  frame->SetPaper(paper);
  frame->Viewer()->setAccessibleName(accessibleName);
  // Both signals lead to the same one without a height: the list asks RowHeight again during its
  // layout.
  connect(frame, &TPaperEditorFrame::ControlsShown, this, &TEditorItemRow::HeightChanged);
  connect(frame, &TPaperEditorFrame::ControlsHidden, this, &TEditorItemRow::HeightChanged);
  return frame;
}

TPaperItemRow::TPaperItemRow(TPaper& paper, int left, const QString& accessibleName,
                             QWidget* parent)
    : TEditorItemRow(parent), frame_(MakePaperFrame(paper, accessibleName)), left_(left) {}

TPaperViewer* TPaperItemRow::Viewer() const {
  return frame_->Viewer();
}

// The label is created on the first call and reused afterwards. Its place comes from
// ArrangeControls, so set the caption before the row is added and laid out.
void TPaperItemRow::SetCaption(const QString& caption) {
  if (!caption_) {
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("lblCaption"));
    caption_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  }
  caption_->setText(caption);
}

int TPaperItemRow::RowHeight(int) const {
  return FrameHeight(*frame_);
}

// Example: for width 500 and left 30 the frame starts at 30 and is 460 wide, ending at 490, and
// the caption is 26 wide. The lower bound of 0 keeps a very narrow list from giving negative
// widths.
void TPaperItemRow::ArrangeControls(int width) {
  if (caption_)
    caption_->setGeometry(0, 4, std::max(left_ - 4, 0), caption_->sizeHint().height());
  frame_->setGeometry(left_, 0, std::max(width - left_ - TEditorItemList::kSpacing, 0),
                      FrameHeight(*frame_));
}

QWidget* TPaperItemRow::FocusTarget() const {
  return frame_->Viewer();
}

// The list

TEditorItemList::TRebuild::TRebuild(TEditorItemList& list) : list_(list) {
  // Guards nest. Clear and AddRow open their own, so under an outer guard they just count, and a
  // rebuild of 20 rows is laid out once, at the end.
  if (list_.rebuilding_++ == 0)
    list_.setUpdatesEnabled(false);
}

TEditorItemList::TRebuild::~TRebuild() {
  if (--list_.rebuilding_ == 0) {
    // The layout comes before updates are switched on again, so that the rows are first painted in
    // their final places.
    list_.Relayout();
    list_.setUpdatesEnabled(true);
  }
}

TEditorItemList::TEditorItemList(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
  setObjectName(QStringLiteral("sbItems"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Relayout sizes the content itself; a scroll area that resized it would override that.
  setWidgetResizable(false);
  setFocusPolicy(Qt::NoFocus);
  content_->setObjectName(QStringLiteral("pnlItems"));
  setWidget(content_);
  viewport()->setBackgroundRole(QPalette::Window);
}

TEditorItemList::~TEditorItemList() = default;

void TEditorItemList::Clear() {
  TRebuild rebuild(*this);
  // The rows leave the list before they are destroyed: focus moving away
  // from a dying frame must not lay out rows that are half gone.
  std::vector<TEditorItemRow*> rows;
  rows.swap(rows_);
  // A frame hears of focus changes until its very end: the focus leaves the
  // rows while they are whole.
  QWidget* focused = QApplication::focusWidget();
  // Focus held outside the rows stays where it is.
  if (focused && content_->isAncestorOf(focused))
    focused->clearFocus();
  // Deleted at once rather than later, because the papers the frames show may be destroyed right
  // after Clear.
  for (TEditorItemRow* row : rows)
    delete row;
}

void TEditorItemList::AddRow(TEditorItemRow* row) {
  TRebuild rebuild(*this);
  row->setParent(content_);
  rows_.push_back(row);
  connect(row, &TEditorItemRow::HeightChanged, this, &TEditorItemList::OnRowHeightChanged);
  // Qt keeps a child hidden when it is added to a parent that is already visible, so the row has
  // to be shown explicitly.
  row->show();
}

int TEditorItemList::IndexOfRow(const TEditorItemRow* row) const {
  const auto found = std::find(rows_.begin(), rows_.end(), row);
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

int TEditorItemList::CurrentIndex() const {
  // The window's focus widget, also while another window (a dialog) is active.
  const QWidget* focused = window()->focusWidget();
  if (!focused || !content_->isAncestorOf(focused))
    return -1;
  // isAncestorOf is false for the widget itself, hence the separate comparison for a row that
  // holds the focus directly.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i] == focused || rows_[i]->isAncestorOf(focused))
      return static_cast<int>(i);
  return -1;
}

void TEditorItemList::FocusRow(int index, QWidget* control) {
  if (index < 0 || index >= RowCount())
    return;
  TEditorItemRow* row = Row(index);
  QWidget* target = control ? control : row->FocusTarget();
  if (target)
    target->setFocus(Qt::OtherFocusReason);
  // Taking the focus may grow the frame from 80 to 230 pixels. The rows need their new places
  // before scrolling, or the scroll would aim at the old geometry.
  Relayout();
  ensureWidgetVisible(row, 0, kSpacing);
}

int TEditorItemList::RowWidth() const {
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return std::max(width() - 2 * frameWidth() - scrollBar, 0);
}

// Example: three rows of 80 stand at 10, 100 and 190, and the content is 280 high. When the first
// grows to 230, the second moves to 250.
void TEditorItemList::Relayout() {
  const int width = RowWidth();
  int y = kSpacing;
  for (TEditorItemRow* row : rows_) {
    const int height = row->RowHeight(width);
    row->setGeometry(0, y, width, height);
    row->ArrangeControls(width);
    y += height + kSpacing;
  }
  content_->resize(width, y);
}

void TEditorItemList::OnRowHeightChanged() {
  // Rows may be incomplete now; the outermost TRebuild does the layout when it ends.
  if (rebuilding_ > 0)
    return;
  Relayout();
  EnsureFocusVisible();
}

void TEditorItemList::EnsureFocusVisible() {
  const int current = CurrentIndex();
  if (current >= 0)
    ensureWidgetVisible(Row(current), 0, kSpacing);
}

void TEditorItemList::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  Relayout();
}

void TEditorItemList::wheelEvent(QWheelEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  const int delta = event->angleDelta().y();
  if (!bar->isVisible() || delta == 0) {
    event->ignore();
    return;
  }
  // One usual wheel notch of 120 units scrolls 40 pixels; rolling up gives a positive delta and so
  // lowers the bar's value.
  bar->setValue(bar->value() - delta / 3);
  event->accept();
}
