// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewers whose answer is made by moving items (matching, ordering,
// classification). The items are bordered read-only papers in a silver area
// below the formulation, placed by the kind from the state. With the mouse an
// item is dragged onto a target and dropped there; with the keyboard alone
// the item area takes the focus, the arrow keys select an item, Space takes
// it, the arrow keys then choose its target and Space or Enter puts it there
// (Escape gives up). Each step is announced to screen readers as the
// area's accessible description. Both ways end in the kind's Drop, which
// changes the state; then everything is placed again from the state.
#include <QFrame>
#include <QTimer>

#include <vector>

#include "mod/tavoVisual/QuestionForm.h"

class QScrollArea;
class TPaper;

// A box an item can be dropped into: grey while empty, light blue while
// filled, light green under the item being moved.
class TDropBox final : public QFrame {
  Q_OBJECT
public:
  explicit TDropBox(QWidget* parent);
  void SetFilled(bool filled);
  void SetHighlighted(bool highlighted);
  bool Filled() const { return filled_; }
  bool Highlighted() const { return highlighted_; }

private:
  void UpdateColor();
  bool filled_ = false;
  bool highlighted_ = false;
};

class TDragQuestionForm : public TPaperQuestionForm {
  Q_OBJECT
public:
  // The place of an item outside every target: the pool of unplaced items.
  static constexpr int kPool = -1;

  ~TDragQuestionForm() override;

  int ItemCount() const { return static_cast<int>(items_.size()); }
  TPaperViewer* ItemViewer(int item) const { return items_[size_t(item)]; }
  QWidget* ItemArea() const { return itemArea_; }
  QScrollArea* ItemScrollArea() const { return sbItems_; }

  // The targets, numbered from 0; kPool is the pool.
  virtual int TargetCount() const = 0;
  // Where the item is now: a target or kPool.
  virtual int TargetOf(int item) const = 0;
  // What a screen reader says of a target (kPool included).
  virtual QString TargetName(int target) const = 0;
  // The target an item at this rectangle of the item area would drop onto,
  // or kPool.
  virtual int TargetAt(const QRect& itemRect) const = 0;

  // Puts the item onto the target as a drop does (nothing when read-only),
  // then places everything again.
  void DropItem(int item, int target);

  bool Dragging() const { return dragging_; }
  // The keyboard's selected item, -1 before the area had the focus; and the
  // target chosen for the item it carries.
  int KeyboardItem() const { return keyboardItem_; }
  bool Carrying() const { return carrying_; }
  int KeyboardTarget() const { return keyboardTarget_; }
  QString LastAnnouncement() const { return lastAnnouncement_; }
  // The keys of the item area.
  bool HandleAreaKey(QKeyEvent* event);
  bool HandleWindowKey(QKeyEvent* event) override;
  void SetReadOnly(bool readOnly) override;

  // One step of the scrolling while an item is dragged beyond the visible
  // area (a timer calls it every 100 ms while dragging).
  void AutoScrollStep();

protected:
  // `itemPapers`: the movable items, each shown by a viewer of its own copy.
  TDragQuestionForm(TQuestion& question, QWidget* parent,
                    const std::vector<const TPaper*>& itemPapers);

  // Places the items, boxes and labels for the item area's width; the height
  // the area needs.
  virtual int LayoutItems(int width) = 0;
  virtual void AfterLayout() {}
  virtual void DragStart(int) {}
  // Highlights the target under the item (kPool: none).
  virtual void DragMove(int target) = 0;
  // Changes the state: the item goes onto the target (kPool: out of every target).
  virtual void Drop(int item, int target) = 0;

  int LayoutAnswer(int width) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The width of the scroll bar, which every layout keeps free.
  int ScrollBarWidth() const;
  // The heights of the viewers at the width: their content, plus 2.
  int TallestItem(const std::vector<TPaperViewer*>& viewers, int width) const;
  // The vertical overlap of two rectangles, 0 when none.
  static int VerticalOverlap(const QRect& a, const QRect& b);
  // Of the rows `row` and `row + 1` of `boxes`, the one the item overlaps more
  // (the first on equal overlap); kPool when neither.
  static int BestOfTwoRows(const std::vector<QRect>& boxes, int row, const QRect& item);
  // A one-line text of an item, for announcements.
  QString ItemText(int item) const;
  // A short text of a paper, for target names.
  static QString PaperText(const TPaper& paper);

private:
  void Pressed(int item, QMouseEvent* event);
  void Moved(int item, QMouseEvent* event);
  void Released(int item, QMouseEvent* event);
  void EndDrag();
  void UpdateItemColors();
  void Announce(const QString& text);
  void AnnounceItem();
  void AnnounceTarget();
  int NextTarget(int target, int step) const;
  int ScrollY() const;

  QScrollArea* sbItems_;
  QWidget* itemArea_;
  std::vector<TPaperViewer*> items_;

  int pressedItem_ = -1;
  bool dragging_ = false;
  QPoint pressItemPos_;
  QPoint pressMouse_;
  int pressScroll_ = 0;
  QTimer autoScroll_;

  int keyboardItem_ = -1;
  bool carrying_ = false;
  int keyboardTarget_ = kPool;
  QString lastAnnouncement_;
};

TV_CLASS_REF(TDragQuestionForm, TPaperQuestionForm);
