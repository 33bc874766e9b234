// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's keyboard, mouse and wheel.
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

#include "mod/paper/PaperObject.h"
#include "mod/paper/ui/PaperEdit.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/uniShell/RunGuarded.h"

namespace {

// The pointer must leave the press point by more than this before a press
// becomes a drag that selects.
constexpr int kDragThreshold = 4;

// Empty text is refused first because std::all_of answers true for it. One control character
// (below 32, or 127) disqualifies the whole string, so the text of a key such as Escape or Tab is
// not typed.
bool IsTypedText(const QString& text) {
  if (text.isEmpty())
    return false;
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 32 && c.unicode() != 127; });
}

} // namespace

// A key is a command only with exactly its own modifiers: "a" types a letter,
// Ctrl+A selects everything, and Ctrl+Shift+A is neither. Text comes with no
// Ctrl, Alt or Meta (those keys belong to the window's shortcuts and menus);
// Shift and the keypad make no difference to it.
TViewerKey ClassifyViewerKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  // With the keypad flag removed, the exact comparisons below also hold for keypad keys: Ctrl with
  // the keypad's Insert still equals Qt::ControlModifier and copies.
  const Qt::KeyboardModifiers held = modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  const Qt::KeyboardModifiers commandKeys =
      Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  const bool ctrlOnly = held == Qt::ControlModifier;
  const bool shiftOnly = held == Qt::ShiftModifier;
  switch (key) {
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    // Ctrl and Shift may be held in any combination here, since Ctrl changes the distance and
    // Shift extends the selection. With Alt or Meta the key is not a movement.
    return (held & ~(Qt::ControlModifier | Qt::ShiftModifier)) ? TViewerKey::None
                                                               : TViewerKey::Move;
  case Qt::Key_Insert:
    return ctrlOnly ? TViewerKey::Copy : shiftOnly ? TViewerKey::Paste : TViewerKey::None;
  case Qt::Key_Backspace:
    // Shift+Backspace counts as Backspace, while Ctrl+Backspace is no command.
    return held & commandKeys ? TViewerKey::None : TViewerKey::Backspace;
  case Qt::Key_Delete:
    return held == Qt::NoModifier ? TViewerKey::Delete
           : shiftOnly            ? TViewerKey::ShiftDelete
                                  : TViewerKey::None;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return held & commandKeys ? TViewerKey::None : TViewerKey::LineFeed;
  default:
    break;
  }
  // A key with Ctrl alone is settled here, so an unlisted one such as Ctrl+B gives None and never
  // gets as far as the text test.
  if (ctrlOnly) {
    switch (key) {
    case Qt::Key_A:
      return TViewerKey::SelectAll;
    case Qt::Key_C:
      return TViewerKey::Copy;
    case Qt::Key_X:
      return TViewerKey::Cut;
    case Qt::Key_V:
      return TViewerKey::Paste;
    default:
      return TViewerKey::None;
    }
  }
  return !(held & commandKeys) && IsTypedText(text) ? TViewerKey::Type : TViewerKey::None;
}

// Keys that the viewer takes before the window's shortcuts see them.
bool TPaperViewer::IsHandledKey(const QKeyEvent& event) const {
  // In a read-only viewer the editing keys are refused and so stay free for the window's
  // shortcuts. Moving, selecting and copying do not depend on readOnly_ here, only on
  // SelectionPossible().
  switch (ClassifyViewerKey(event.key(), event.modifiers(), event.text())) {
  case TViewerKey::None:
    return false;
  case TViewerKey::Move:
  case TViewerKey::SelectAll:
  case TViewerKey::Copy:
    return SelectionPossible();
  case TViewerKey::Cut:
  case TViewerKey::Paste:
  case TViewerKey::Backspace:
  case TViewerKey::Delete:
  case TViewerKey::ShiftDelete:
  case TViewerKey::LineFeed:
  case TViewerKey::Type:
    return !readOnly_;
  }
  return false;
}

bool TPaperViewer::event(QEvent* event) {
  // Qt offers a key as ShortcutOverride before it matches shortcuts. Accepting it makes the key
  // arrive at keyPressEvent as an ordinary press, so Ctrl+A selects here even if the window has an
  // action with the same keys.
  if (event->type() == QEvent::ShortcutOverride && IsHandledKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QAbstractScrollArea::event(event);
}

void TPaperViewer::keyPressEvent(QKeyEvent* event) {
  bool handled = false;
  // The flag is set only once HandleKey has returned; while it is false the key goes on to the
  // base class.
  RunGuarded(this, [&] { handled = HandleKey(event); });
  if (handled)
    event->accept();
  else
    QAbstractScrollArea::keyPressEvent(event);
}

bool TPaperViewer::HandleKey(QKeyEvent* event) {
  // A press also arrives for keys that event() did not accept, such as Ctrl+V in a read-only
  // viewer, so the test is repeated before anything is changed.
  if (!IsHandledKey(*event))
    return false;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (ClassifyViewerKey(event->key(), event->modifiers(), event->text())) {
  case TViewerKey::None:
    return false;
  case TViewerKey::Move:
    MoveByKey(event->key(), ctrl, shift);
    return true;
  case TViewerKey::SelectAll:
    SelectAll();
    return true;
  case TViewerKey::Copy:
    CopySelection();
    return true;
  case TViewerKey::Cut:
    CutSelection();
    return true;
  case TViewerKey::Paste:
    PasteFromClipboard();
    return true;
  case TViewerKey::Backspace:
    // A selection is deleted as a whole. Without one the single position before the caret goes,
    // and at position 0 nothing happens.
    if (selLength_ > 0)
      DeleteSelection();
    else if (caret_ > 0)
      DeleteRange(caret_ - 1, 1);
    return true;
  case TViewerKey::Delete:
  case TViewerKey::ShiftDelete:
    // Shift matters only when something is selected: then Shift+Delete cuts and Delete deletes.
    // With an empty selection both remove the one position after the caret, and the clipboard is
    // not involved.
    if (selLength_ == 0)
      DeleteRange(caret_, 1);
    else if (shift)
      CutSelection();
    else
      DeleteSelection();
    return true;
  case TViewerKey::LineFeed:
    // A line feed is an object of its own in the paper, not a character of text, so it is inserted
    // through a callback that receives the paper and the position.
    ReplaceSelectionWith(
        [](TPaper& paper, int at) { return InsertObjectAt(paper, at, std::make_unique<TLPO>()); });
    return true;
  case TViewerKey::Type:
    TypeText(event->text());
    return true;
  }
  return false;
}

void TPaperViewer::MoveByKey(int key, bool ctrl, bool shift) {
  const TPaperLayout& layout = Layout();
  switch (key) {
  case Qt::Key_Left:
    MoveCaret(ctrl ? PieceStart(caret_, true) : caret_ - 1, shift);
    break;
  case Qt::Key_Right:
    MoveCaret(ctrl ? PieceStart(caret_, false) : caret_ + 1, shift);
    break;
  case Qt::Key_Home: {
    const int line = layout.LineOfPosition(caret_);
    // Ctrl+Home goes to 0. Otherwise the line's first position is the target, but the caret stays
    // put when its line index is not below LineCount(), because Line() must not be asked for such
    // an index.
    MoveCaret(ctrl || line >= layout.LineCount() ? (ctrl ? 0 : caret_) : layout.Line(line).First(),
              shift);
    break;
  }
  case Qt::Key_End: {
    const int line = layout.LineOfPosition(caret_);
    // The end of the paper is the target for Ctrl+End, for a caret past the last line, and on a
    // last line without a line feed. Other lines stop one short of their end: with First() 10 and
    // Count() 5 the target is 14, so the caret stays before the line feed or the last object of
    // the line.
    int target = layout.Length();
    if (!ctrl && line < layout.LineCount() &&
        (line + 1 < layout.LineCount() || layout.Line(line).EndsWithLineFeed()))
      target = layout.Line(line).First() + layout.Line(line).Count() - 1;
    MoveCaret(target, shift);
    break;
  }
  case Qt::Key_Up:
  case Qt::Key_Down:
    MoveByLines(key == Qt::Key_Up ? -1 : 1, shift);
    break;
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    MovePage(key == Qt::Key_PageUp ? -1 : 1, shift);
    break;
  default:
    break;
  }
}

// Ctrl+Left: the start of the piece at the position, or of the previous piece
// when the position is a start already. Ctrl+Right: the start of the next
// piece, or the end.
int TPaperViewer::PieceStart(int position, bool previous) {
  const TPaperLayout& layout = Layout();
  const TPaperBlock* block = layout.BlockOfPosition(position);
  // For a block with First() 5 and Length() 3, Ctrl+Right from 6 gives 8. Ctrl+Left from 7 gives
  // 5, and from 5 it looks up position 4 to find the block before.
  if (!previous)
    return block ? block->First() + block->Length() : layout.Length();
  if (block && position > block->First())
    return block->First();
  // Position 0 has nothing before it, so the lookup is skipped and the result is 0.
  const TPaperBlock* before = position > 0 ? layout.BlockOfPosition(position - 1) : nullptr;
  return before ? before->First() : 0;
}

void TPaperViewer::MoveByLines(int lines, bool extend) {
  const TPaperLayout& layout = Layout();
  const int line = std::max(layout.LineOfPosition(caret_) + lines, 0);
  MoveCaret(layout.PositionAt(preferredX_, line), extend, preferredX_);
}

// Page Up and Page Down move by one line less than fit in the view (at least
// one), and the view scrolls by the same distance.
void TPaperViewer::MovePage(int direction, bool extend) {
  const TPaperLayout& layout = Layout();
  const int line = layout.LineOfPosition(caret_);
  // The distance to the next line includes the spacing, which the last line does not have below
  // it. In a view of 200 pixels, lines of 18 with a spacing of 2 give a fit of 10 and a move of 9
  // lines.
  const int step = layout.LineHeight(line) + (line + 1 < layout.LineCount() ? spacing_ : 0);
  // The divisor is kept at 1 or more so that a line without height cannot cause a division by
  // zero.
  const int fit = ClientHeight() / std::max(step, 1);
  const int target = std::clamp(line + direction * std::max(fit - 1, 1), 0, layout.LineCount());
  // Scrolling by the difference of the two line tops keeps the caret at the same height in the
  // view, as long as the scroll range allows it.
  ScrollTo(ScrollY() + layout.LineTop(target) - layout.LineTop(line));
  MoveCaret(layout.PositionAt(preferredX_, target), extend, preferredX_);
}

void TPaperViewer::inputMethodEvent(QInputMethodEvent* event) {
  // Only committed text is inserted; text still being composed is not shown. The event is accepted
  // in both cases.
  if (!event->commitString().isEmpty())
    RunGuarded(this, [&] { TypeText(event->commitString()); });
  event->accept();
}

QVariant TPaperViewer::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
  case Qt::ImEnabled:
    return !readOnly_;
  case Qt::ImCursorRectangle:
    // Input methods expect the rectangle in the widget's coordinates, so the caret's place in the
    // viewport is shifted by the viewport's own position.
    return shownCaret_.translated(viewport()->pos());
  default:
    return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// Mouse

int TPaperViewer::PositionAtPoint(QPoint viewportPoint) {
  const TPaperLayout& layout = Layout();
  // A point above the first line counts as on it, and one left of the margin as at the margin.
  // Only y is corrected for scrolling.
  const int line = std::max(layout.LineAt(viewportPoint.y() + ScrollY()), 0);
  return layout.PositionAt(std::max(viewportPoint.x(), margin_), line);
}

void TPaperViewer::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    RunGuarded(this, [&] {
      if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
      const QPoint point = event->position().toPoint();
      const TPaperLayout& layout = Layout();
      // Worked out before MoveCaret, so the hit is judged by the scroll offset at which the user
      // clicked.
      const bool onContent =
          layout.BlockAt(layout.LineAt(point.y() + ScrollY()), point.x()) != nullptr;
      if (SelectionPossible()) {
        // The press only prepares a drag. lastPointer_ is reset as well, so that an automatic
        // scroll step cannot use the pointer of an earlier drag.
        dragging_ = true;
        dragMoved_ = false;
        pressPoint_ = point;
        lastPointer_ = point;
        MoveCaret(PositionAtPoint(point), event->modifiers() & Qt::ShiftModifier);
      }
      if (onContent)
        emit ContentClicked();
    });
  }
  // Sent for every button and after the caret has moved, so a receiver finds the new caret.
  emit MousePressed(event);
}

void TPaperViewer::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && SelectionPossible()) {
    RunGuarded(this, [&] {
      const TPaperLayout& layout = Layout();
      // The first press of the double click has already put the caret in place, so the block is
      // looked up there and not at the pointer. After the last object there is no block at the
      // caret, and the one before it is taken.
      const TPaperBlock* block = layout.BlockOfPosition(caret_);
      if (!block && caret_ > 0)
        block = layout.BlockOfPosition(caret_ - 1);
      if (!block)
        return;
      // The first call sets the fixed end of the selection and the second extends it over the
      // block. dragging_ is left alone, so moving the mouse afterwards does not change this
      // selection.
      MoveCaret(block->First(), false);
      MoveCaret(block->First() + block->Length(), true);
    });
  }
  emit MousePressed(event);
}

void TPaperViewer::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    RunGuarded(this, [&] {
      const QPoint point = event->position().toPoint();
      // Either axis is enough: from a press at (10, 10), a pointer at (14, 10) is still a click
      // and (15, 10) is a drag. dragMoved_ then stays set, so coming back near the press point
      // keeps on selecting.
      if (std::abs(point.x() - pressPoint_.x()) > kDragThreshold ||
          std::abs(point.y() - pressPoint_.y()) > kDragThreshold)
        dragMoved_ = true;
      if (!dragMoved_)
        return;
      lastPointer_ = point;
      ExtendSelectionToPointer();
      const bool outside = point.y() < 0 || point.y() >= ClientHeight();
      // The timer is started only when idle, because starting it again on each mouse move would
      // put off its next step.
      if (outside && !autoScroll_.isActive())
        autoScroll_.start();
      else if (!outside)
        autoScroll_.stop();
    });
  }
  emit MouseMoved(event);
}

void TPaperViewer::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = false;
    autoScroll_.stop();
  }
  emit MouseReleased(event);
}

// A drag selects up to the pointer, or up to the edge of the view while the
// pointer is beyond it: the timer scrolls the rest in, step by step.
void TPaperViewer::ExtendSelectionToPointer() {
  // Only this copy is clamped. lastPointer_ keeps the real distance, from which AutoScrollStep
  // takes its speed.
  const QPoint inside(lastPointer_.x(), std::clamp(lastPointer_.y(), 0, ClientHeight() - 1));
  MoveCaret(PositionAtPoint(inside), true, std::nullopt, false);
}

// The view scrolls by (d + 15) div 16 pixels when the pointer is d pixels
// below the view, and likewise upwards, so the further the faster.
void TPaperViewer::AutoScrollStep() {
  if (!dragging_) {
    autoScroll_.stop();
    return;
  }
  RunGuarded(this, [&] {
    const int height = ClientHeight();
    int d = 0;
    if (lastPointer_.y() < 0)
      d = lastPointer_.y();
    else if (lastPointer_.y() >= height)
      d = lastPointer_.y() - height + 1;
    if (d == 0)
      return;
    ScrollTo(ScrollY() + (d + (d > 0 ? 15 : -15)) / 16);
    // The text has moved under a resting pointer and no mouse event follows, so the selection is
    // extended here.
    ExtendSelectionToPointer();
  });
}

void TPaperViewer::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // An ignored wheel event passes to the parent widget, so a surrounding scroll area can move when
  // this view has nothing to scroll.
  if (noScrollBar_ || delta == 0 || ContentHeight() <= ClientHeight()) {
    event->ignore();
    return;
  }
  // A usual wheel notch of 120 scrolls by 40 pixels; a positive delta moves towards the top.
  ScrollTo(ScrollY() - delta / 3);
  event->accept();
}

void TPaperViewer::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
  ScheduleCaretUpdate();
}

void TPaperViewer::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
  ScheduleCaretUpdate();
}

void TPaperViewer::contextMenuEvent(QContextMenuEvent* event) {
  // Without a receiver for the signal the event is ignored, which lets the parent widget handle
  // it.
  if (!isSignalConnected(QMetaMethod::fromSignal(&TPaperViewer::ContextMenuRequested))) {
    event->ignore();
    return;
  }
  emit ContextMenuRequested(event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
  event->accept();
}
