// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drag viewers with one box per answer entry, each holding at most one
// item (matching: a box beside each base item; ordering: a numbered slot per
// position). The state has one entry per box: the item in it, or -1. The boxes
// stand in rows on the left, the items not placed in a pool on the right.
//
// Dropping item r onto box t, r coming from box s or from the pool: nothing
// when t is s; otherwise box s is emptied, the item that was in t moves to s
// (or to the pool when r came from the pool) and r goes into t. Dropping
// outside the boxes returns r to the pool.
#include <vector>

#include "mod/tavoVisual/DragQuestionForm.h"

class TIntegerAnswerState;

class TBoxQuestionForm : public TDragQuestionForm {
  Q_OBJECT
public:
  ~TBoxQuestionForm() override;

  int BoxCount() const { return static_cast<int>(boxes_.size()); }
  TDropBox* Box(int index) const { return boxes_[size_t(index)]; }

  int TargetCount() const override { return BoxCount(); }
  int TargetOf(int item) const override;
  int TargetAt(const QRect& itemRect) const override;

  // The drop rule on a list of boxes.
  static std::vector<int32_t> DropIntoBoxes(std::vector<int32_t> boxes, int item, int target);

protected:
  struct TColumns {
    int boxLeft;
    int boxWidth;
    int divider;
    int poolLeft;
    int itemWidth;
  };

  TBoxQuestionForm(TQuestion& question, QWidget* parent,
                   const std::vector<const TPaper*>& itemPapers, TIntegerAnswerState& state);

  virtual TColumns Columns(int width) const = 0;
  // The row heads' viewers, measured with the items for the row height.
  virtual std::vector<TPaperViewer*> HeadViewers(int itemWidth) const = 0;
  // Places the head of box `row` left of it.
  virtual void PlaceHead(int row, const QRect& box, bool filled) = 0;

  int LayoutItems(int width) override;
  void DragMove(int target) override;
  void Drop(int item, int target) override;

private:
  TIntegerAnswerState& state_;
  std::vector<TDropBox*> boxes_;
  QFrame* divider_;
  std::vector<QRect> boxRects_;
  int boxLeft_ = 0;
  int boxRight_ = 0;
  int rowPitch_ = 1;
};

TV_CLASS_REF(TBoxQuestionForm, TDragQuestionForm);
