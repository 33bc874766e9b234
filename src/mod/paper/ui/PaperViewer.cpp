// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/PaperViewer.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/paper/ui/PaperAccessible.h"
#include "mod/paper/ui/PaperEdit.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Distinct pieces kept measured; past this the measurements start afresh at
// the next layout, so a long editing session does not grow without end.
constexpr int kMaxMeasuredPieces = 50000;

QFont DefaultFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(12);
  return font;
}

} // namespace

// ownPaper_ is declared before paper_ in the class, so it is already built when paper_ takes its
// pointer; swapping the two members would leave paper_ reading an unset pointer.
TPaperViewer::TPaperViewer(QWidget* parent)
    : QAbstractScrollArea(parent), ownPaper_(std::make_unique<TPaper>()), paper_(ownPaper_.get()) {
  Init();
}

// ownPaper_ stays null here, so destroying the viewer leaves the caller's paper alone.
TPaperViewer::TPaperViewer(TPaper& paper, QWidget* parent)
    : QAbstractScrollArea(parent), paper_(&paper) {
  Init();
}

TPaperViewer::~TPaperViewer() {
  // The handler captures this, and the caller's paper can outlive the viewer, so it is removed
  // before the viewer goes. A paper of the viewer's own still exists here, as members are
  // destroyed after this body.
  paper_->SetOnChange({});
}

void TPaperViewer::Init() {
  // Exactly one window reacts to a paper's changes.
  TV_ASSERT(!paper_->OnChange());
  paper_->SetOnChange([this](TPaper&) { PaperChangedHandler(); });
  resize(300, 200);
  setFont(DefaultFont());
  // Built after setFont, so that the measurements use the font the widget really has.
  measure_ = std::make_unique<TPaperMeasure>(font());
  // A click gives the focus; the owner makes the viewer a tab stop when it is one.
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // Painting fills every pixel it is asked for; the background is never
  // erased on its own, so nothing flickers.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll bar shows only while the content is taller than the view; its
  // width is always reserved, so the layout's width does not change when it
  // comes or goes.
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  autoScroll_.setInterval(100);
  connect(&autoScroll_, &QTimer::timeout, this, &TPaperViewer::AutoScrollStep);
  const int flash = QApplication::cursorFlashTime();
  // The flash time covers a whole on-and-off cycle and BlinkCaret toggles once per tick, so the
  // interval is half: 1000 ms gives a tick every 500 ms.
  caretBlink_.setInterval(flash > 0 ? flash / 2 : 500);
  connect(&caretBlink_, &QTimer::timeout, this, &TPaperViewer::BlinkCaret);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          &TPaperViewer::OnScrollAction);
  UpdateCursorShape();
  InstallPaperViewerAccessible();
  connect(this, &TPaperViewer::SelectionChanged, this, &TPaperViewer::ScheduleAccessibleNotify);
}

void TPaperViewer::SetBorder(bool value) {
  if (border_ == value)
    return;
  border_ = value;
  setFrameStyle(value ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
  // The frame takes part of contentsRect, from which ClientWidth is computed, so the lines may
  // break elsewhere.
  InvalidateLayout();
}

void TPaperViewer::SetMargin(int value) {
  TV_ASSERT(value >= 0);
  margin_ = value;
  InvalidateLayout();
}

void TPaperViewer::SetSpacing(int value) {
  TV_ASSERT(value >= 0);
  spacing_ = value;
  InvalidateLayout();
}

void TPaperViewer::SetReadOnly(bool value) {
  if (readOnly_ == value)
    return;
  readOnly_ = value;
  setAttribute(Qt::WA_InputMethodEnabled, !value);
  UpdateCursorShape();
  InvalidateLayout();
  // Whether the caret shows depends on SelectionPossible, which has just changed.
  ScheduleCaretUpdate();
  emit ReadOnlyChanged();
}

void TPaperViewer::SetSelectable(bool value) {
  selectable_ = value;
  InvalidateLayout();
  ScheduleCaretUpdate();
}

void TPaperViewer::SetNoScrollBar(bool value) {
  noScrollBar_ = value;
  setVerticalScrollBarPolicy(value ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // ClientWidth stops or starts reserving the bar's width, so the old line breaks no longer fit.
  InvalidateLayout();
}

void TPaperViewer::SetColor(const QColor& value) {
  color_ = value;
  // The colour matters only in painting, so the layout and its measurements are kept.
  viewport()->update();
}

void TPaperViewer::UpdateCursorShape() {
  viewport()->setCursor(readOnly_ ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// Layout

void TPaperViewer::PaperChangedHandler() {
  if (PaperAccessibleListening()) {
    // The text as read before the change is what the change is told against.
    if (!accessibleNotifier_)
      accessibleNotifier_ = std::make_unique<TPaperAccessibleNotifier>(*this);
    // accessibleText_ still holds the text of the last layout, because only a rebuild in Layout()
    // drops it. This must therefore come before the signals below, whose slots may ask for a new
    // layout.
    accessibleNotifier_->Remember(accessibleText_);
    ScheduleAccessibleNotify();
  }
  InvalidateLayout();
  ScheduleCaretUpdate();
  const bool hadSelection = selLength_ > 0;
  // The selected positions refer to the old content, so the selection is dropped rather than
  // adjusted. It is cleared before the signals, so slots already see it empty. The caret is only
  // clamped, at the next Layout().
  selLength_ = 0;
  emit PaperChanged();
  if (hadSelection)
    emit SelectionChanged();
}

// Nothing is laid out here: the next Layout() call does it, so several invalidations in a row cost
// one rebuild.
void TPaperViewer::InvalidateLayout() {
  layout_.reset();
  viewport()->update();
}

int TPaperViewer::ClientWidth() const {
  // The width comes from the frame and the bar's size hint, not from the viewport, so it is the
  // same whether the bar is visible or not: 300 pixels inside the frame and a bar of 16 give 284.
  const int bar = noScrollBar_ ? 0 : verticalScrollBar()->sizeHint().width();
  return std::max(contentsRect().width() - bar, 0);
}

int TPaperViewer::ClientHeight() const {
  // A hidden widget's viewport may not have its final geometry yet, so the area inside the frame
  // stands in for it.
  return isVisible() ? viewport()->height() : contentsRect().height();
}

// Code that needs line geometry or the current length comes through here, which rebuilds the
// layout when it is missing or was made for another width. The returned reference dies with the
// next rebuild or invalidation, so don't hold it across an edit of the paper.
const TPaperLayout& TPaperViewer::Layout() {
  const int width = ClientWidth();
  if (!layout_ || layoutWidth_ != width) {
    // The old layout points into the measurements: it goes first.
    layout_.reset();
    if (measure_->PieceCount() > kMaxMeasuredPieces)
      measure_->Clear();
    layoutWidth_ = width;
    accessibleText_.reset();
    layout_ = std::make_unique<TPaperLayout>(*paper_, *measure_, width, margin_, spacing_);
    // Only after the new layout is built, so that the pictures it asked for count as used and are
    // kept.
    measure_->Pictures().Sweep();
    // The paper may have become shorter: a caret at 40 in a paper now 25 long moves to 25.
    caret_ = std::min(caret_, layout_->Length());
    // This can show or hide the scroll bar and so bring a resizeEvent at once. layout_ and
    // layoutWidth_ are already set, so that event finds a matching width and does not drop the
    // layout about to be returned.
    UpdateScrollRange();
  }
  return *layout_;
}

int TPaperViewer::ContentHeight() {
  return Layout().ContentHeight();
}

std::shared_ptr<const TPaperAccessibleText> TPaperViewer::AccessibleText() {
  // Layout() goes first because a rebuild discards the text made from the old layout; testing
  // accessibleText_ before it could return stale text.
  const TPaperLayout& layout = Layout();
  if (!accessibleText_)
    accessibleText_ = std::make_shared<const TPaperAccessibleText>(layout);
  return accessibleText_;
}

void TPaperViewer::ScheduleAccessibleNotify() {
  if (accessibleNotifyPending_ || !PaperAccessibleListening())
    return;
  accessibleNotifyPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before Notify, so that a change made during it can schedule another round.
        accessibleNotifyPending_ = false;
        if (!accessibleNotifier_)
          accessibleNotifier_ = std::make_unique<TPaperAccessibleNotifier>(*this);
        accessibleNotifier_->Notify();
      },
      Qt::QueuedConnection);
}

void TPaperViewer::UpdateScrollRange() {
  if (!layout_)
    return;
  QScrollBar* bar = verticalScrollBar();
  const int page = ClientHeight();
  bar->setPageStep(std::max(page, 1));
  bar->setSingleStep(measure_->TextHeight());
  // With content 500 high and a page of 200 the range is 0 to 300. Content that fits gives an
  // empty range, which hides the bar under the as-needed policy.
  bar->setRange(0, noScrollBar_ ? 0 : std::max(0, layout_->ContentHeight() - page));
}

int TPaperViewer::ScrollY() const {
  return verticalScrollBar()->value();
}

void TPaperViewer::ScrollTo(int y) {
  // setValue clamps to the current range, so a pending layout must update the range first or y
  // could be cut to an old maximum.
  Layout();
  verticalScrollBar()->setValue(y);
}

void TPaperViewer::scrollContentsBy(int, int) {
  // Painting applies the scroll offset itself, so the view is redrawn instead of having its pixels
  // shifted.
  viewport()->update();
  ScheduleCaretUpdate();
}

void TPaperViewer::ScrollCaretIntoView() {
  if (noScrollBar_)
    return;
  const TPaperLayout& layout = Layout();
  if (caret_ >= layout.Length()) {
    ScrollTo(verticalScrollBar()->maximum());
    return;
  }
  const int line = layout.LineOfPosition(caret_);
  // The first line comes into view with the margin above it.
  const int top = line == 0 ? 0 : layout.LineTop(line);
  const int bottom = layout.LineTop(line) + layout.LineHeight(line);
  const int page = ClientHeight();
  // The view moves no further than needed: at scroll 0 with a page of 200, a line from 190 to 210
  // scrolls to 10. A line already fully in view leaves the scroll position alone.
  if (top < ScrollY())
    ScrollTo(top);
  else if (bottom > ScrollY() + page)
    ScrollTo(bottom - page);
}

// Line up goes to the top of the line at the top edge, or of the line before
// when the edge is a line's top already; line down brings the line at the
// bottom edge fully into view, or the next one when it is in view already.
void TPaperViewer::OnScrollAction(int action) {
  // Page steps and dragging keep Qt's own behaviour.
  if (action != QAbstractSlider::SliderSingleStepAdd &&
      action != QAbstractSlider::SliderSingleStepSub)
    return;
  const TPaperLayout& layout = Layout();
  if (layout.LineCount() == 0)
    return;
  const int y = ScrollY();
  const int page = ClientHeight();
  int target = y;
  if (action == QAbstractSlider::SliderSingleStepSub) {
    int line = std::clamp(layout.LineAt(y), 0, layout.LineCount() - 1);
    if (layout.LineTop(line) >= y && line > 0)
      --line;
    target = std::min(layout.LineTop(line), y);
  } else {
    const int edge = y + page;
    int line = std::clamp(layout.LineAt(edge - 1), 0, layout.LineCount() - 1);
    if (layout.LineTop(line) + layout.LineHeight(line) <= edge && line + 1 < layout.LineCount())
      ++line;
    target = std::max(layout.LineTop(line) + layout.LineHeight(line) - page, y);
  }
  // Qt emits actionTriggered after moving the slider position but before applying it as the value,
  // so setting the position here replaces the default step.
  verticalScrollBar()->setSliderPosition(target);
}

// Painting

void TPaperViewer::PaintContent(QPainter& painter, const QRect& area) {
  // The viewport is marked opaque, so Qt does not clear it: this fill must cover the whole area.
  painter.fillRect(area, color_);
  TPaperPaintStyle style;
  style.color = color_;
  style.textColor = Qt::black;
  style.showSelection = hasFocus();
  Layout().Paint(painter, area, selStart_, selLength_, style);
}

void TPaperViewer::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  try {
    const int scroll = ScrollY();
    painter.translate(0, -scroll);
    // The two shifts cancel out: at scroll 250 the viewport rows 0 to 100 show the content rows
    // 250 to 350.
    PaintContent(painter, area.translated(0, scroll));
    // CaretRect is in viewport coordinates, so the scroll shift must be gone before the caret is
    // drawn.
    painter.resetTransform();
    if (CaretShown() && caretBlinkOn_) {
      // Remembered so that BlinkCaret and UpdateCaret can repaint exactly the place where the
      // caret was drawn.
      shownCaret_ = CaretRect();
      painter.fillRect(shownCaret_, Qt::black);
    }
  } catch (...) {
    // Painting must not fail: what could not be drawn stays blank.
    painter.resetTransform();
    painter.fillRect(area, color_);
  }
}

void TPaperViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A change of height alone keeps the line breaks and needs only a new scroll range.
  if (layout_ && layoutWidth_ != ClientWidth())
    InvalidateLayout();
  else
    UpdateScrollRange();
  ScheduleCaretUpdate();
}

void TPaperViewer::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // The layout points into the measurements, so it must go before they are replaced.
    layout_.reset();
    measure_ = std::make_unique<TPaperMeasure>(font());
    InvalidateLayout();
  } else if (event->type() == QEvent::ParentChange) {
    InvalidateLayout();
  }
}

// Caret and selection

bool TPaperViewer::CaretShown() const {
  return hasFocus() && SelectionPossible();
}

QRect TPaperViewer::CaretRect() {
  return Layout().CaretRect(caret_).translated(0, -ScrollY());
}

// Queued and merged: however many changes happen before the event loop runs, UpdateCaret runs
// once, on the final state.
void TPaperViewer::ScheduleCaretUpdate() {
  if (caretUpdatePending_)
    return;
  caretUpdatePending_ = true;
  QMetaObject::invokeMethod(this, &TPaperViewer::UpdateCaret, Qt::QueuedConnection);
}

void TPaperViewer::UpdateCaret() {
  caretUpdatePending_ = false;
  // Repaints the old place first, which erases the caret there before shownCaret_ is overwritten.
  viewport()->update(shownCaret_);
  caretBlinkOn_ = true;
  if (CaretShown()) {
    shownCaret_ = CaretRect();
    viewport()->update(shownCaret_);
    // Restarting the timer, with the blink state set to on above, keeps the caret visible for a
    // full interval after each move.
    caretBlink_.start();
  } else {
    shownCaret_ = QRect();
    caretBlink_.stop();
  }
}

void TPaperViewer::BlinkCaret() {
  caretBlinkOn_ = !caretBlinkOn_;
  viewport()->update(shownCaret_);
}

void TPaperViewer::SetSelection(int start, int length) {
  const int total = Layout().Length();
  start = std::clamp(start, 0, total);
  // The length is cut to what follows start: in a paper 10 long, start 8 and length 5 select 2
  // positions.
  length = std::clamp(length, 0, total - start);
  if (start == selStart_ && length == selLength_)
    return;
  // Moving an empty selection changes nothing on screen, so it brings no repaint.
  const bool visibleChange = selLength_ > 0 || length > 0;
  selStart_ = start;
  selLength_ = length;
  if (visibleChange)
    viewport()->update();
  emit SelectionChanged();
}

void TPaperViewer::SetSelStart(int start) {
  SetSelection(start, 0);
}

void TPaperViewer::SetSelLength(int length) {
  SetSelection(selStart_, length);
}

void TPaperViewer::SelectAll() {
  SetSelection(0, Layout().Length());
}

void TPaperViewer::SetCaretPos(int position, bool keepPreferredX) {
  caret_ = std::clamp(position, 0, Layout().Length());
  ScrollCaretIntoView();
  if (!keepPreferredX)
    preferredX_ = Layout().CaretRect(caret_).x() + 1;
  ScheduleCaretUpdate();
  emit SelectionChanged();
}

void TPaperViewer::MoveCaret(int position, bool extend, std::optional<int> preferredX,
                             bool scrollIntoView) {
  position = std::clamp(position, 0, Layout().Length());
  if (extend) {
    if (position != caret_) {
      // The anchor is the end that stays put. With [3, 8) selected and the caret at 8, moving to 5
      // leaves [3, 5); with the caret at 3, moving to 10 gives [8, 10). A caret at neither end, as
      // SelectAll can leave it, becomes the anchor itself. This needs the old caret_, so it runs
      // before the assignment below.
      int anchor = caret_;
      if (selLength_ > 0) {
        const int selEnd = selStart_ + selLength_;
        if (caret_ == selStart_)
          anchor = selEnd;
        else if (caret_ == selEnd)
          anchor = selStart_;
      }
      SetSelection(std::min(anchor, position), std::abs(anchor - position));
    }
  } else {
    SetSelection(selStart_, 0);
  }
  caret_ = position;
  if (scrollIntoView)
    ScrollCaretIntoView();
  preferredX_ = preferredX ? *preferredX : Layout().CaretRect(caret_).x() + 1;
  ScheduleCaretUpdate();
  // SetSelection may already have emitted this while caret_ was still the old one; this signal
  // comes when both are final.
  emit SelectionChanged();
}

// Editing

void TPaperViewer::DeleteRange(int start, int count) {
  if (readOnly_ || count <= 0)
    return;
  {
    TPaperUpdateGuard bracket(*paper_);
    DeletePositions(*paper_, start, count);
  }
  // Outside the block, so the update bracket is closed and the caret is placed in the layout of
  // the finished paper.
  MoveCaret(start, false);
}

void TPaperViewer::DeleteSelection() {
  if (selLength_ > 0)
    DeleteRange(selStart_, selLength_);
}

void TPaperViewer::ReplaceSelectionWith(const std::function<int(TPaper&, int)>& insert,
                                        bool deleteSelection) {
  if (readOnly_)
    return;
  int at = caret_;
  {
    TPaperUpdateGuard bracket(*paper_);
    if (deleteSelection && selLength_ > 0) {
      // The caret may stand at the selection's far end, a position that is about to disappear.
      // With [3, 8) selected, the insertion goes to 3, and 2 added positions put the caret at 5.
      at = selStart_;
      DeletePositions(*paper_, selStart_, selLength_);
    }
    at += insert(*paper_, at);
  }
  MoveCaret(at, false);
}

void TPaperViewer::InsertObject(std::unique_ptr<TPaperObject> object) {
  // Captured by reference because std::function needs a copyable callable and a unique_ptr is not;
  // the call finishes before object goes out of scope. On a read-only viewer the lambda never runs
  // and the object is destroyed on return.
  ReplaceSelectionWith(
      [&object](TPaper& paper, int at) { return InsertObjectAt(paper, at, std::move(object)); },
      false);
}

void TPaperViewer::InsertPaper(const TPaper& paper) {
  ReplaceSelectionWith(
      [&paper](TPaper& target, int at) { return InsertPaperAt(target, at, paper); }, false);
}

void TPaperViewer::TypeText(const QString& text) {
  if (readOnly_ || text.isEmpty())
    return;
  if (!IsAnsiText(text)) {
    // Code page 1251 cannot hold it: the paper never gets a character it
    // would have to replace.
    QApplication::beep();
    return;
  }
  const AnsiString typed = FromQString(text);
  ReplaceSelectionWith([&typed](TPaper& paper, int at) { return TypeTextAt(paper, at, typed); });
}

// The clipboard

void TPaperViewer::CopySelection() {
  if (selLength_ <= 0)
    return;
  const std::unique_ptr<TPaper> fragment = CopyPositions(*paper_, selStart_, selLength_);
  std::unique_ptr<QMimeData> data = FragmentMimeData(*fragment);
  // The clipboard takes ownership of the data, hence the release.
  QGuiApplication::clipboard()->setMimeData(data.release());
}

void TPaperViewer::CutSelection() {
  if (readOnly_ || selLength_ <= 0)
    return;
  // Copying comes first: if it throws, the selection is still in the paper.
  CopySelection();
  DeleteSelection();
}

TPasteKinds TPaperViewer::AvailablePasteKinds() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // The :: is needed because the member of the same name hides the free function.
  return data ? ::AvailablePasteKinds(*data) : TPasteKinds();
}

std::optional<TPasteKind> TPaperViewer::PreferredPasteKind() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data ? ::PreferredPasteKind(*data) : std::nullopt;
}

void TPaperViewer::PasteFromClipboard(bool deleteSelection) {
  if (const std::optional<TPasteKind> kind = PreferredPasteKind())
    PasteKind(*kind, deleteSelection);
}

void TPaperViewer::PasteKind(TPasteKind kind, bool deleteSelection) {
  if (readOnly_)
    return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data)
    return;
  // Read first: damaged clipboard data fails before the paper changes.
  const std::unique_ptr<TPaper> fragment = PaperFromMimeData(*data, kind);
  ReplaceSelectionWith(
      [&fragment](TPaper& paper, int at) { return InsertPaperAt(paper, at, *fragment); },
      deleteSelection);
}

TGPO* TPaperViewer::SelectedPicture() const {
  // A picture takes exactly one position, so no other length can be a single picture.
  if (selLength_ != 1)
    return nullptr;
  const TPaperSpot spot = LocatePosition(*paper_, selStart_);
  if (spot.index >= paper_->Count())
    return nullptr;
  // One selected character or line feed also has length 1; the cast gives null for an object that
  // is not a picture.
  return dynamic_cast<TGPO*>(paper_->Objects(spot.index));
}
