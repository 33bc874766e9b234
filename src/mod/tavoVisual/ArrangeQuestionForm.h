// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewer of a classification question: for each category its title and
// below it a box of the items put into it, on the left; the items not yet
// classified on the right. An item dropped into a box belongs to that
// category; dropped elsewhere it is unassigned again.
#include <vector>

#include "mod/tavoVisual/DragQuestionForm.h"

class TArrangeQuestion;

class TArrangeQuestionForm final : public TDragQuestionForm {
  Q_OBJECT
public:
  TArrangeQuestionForm(TQuestion& question, QWidget* parent);
  ~TArrangeQuestionForm() override;

  TArrangeQuestion& ArrangeQuestion() const;
  int CategoryCount() const { return static_cast<int>(boxes_.size()); }
  TDropBox* Box(int category) const { return boxes_[size_t(category)]; }

  int TargetCount() const override { return CategoryCount(); }
  int TargetOf(int item) const override;
  int TargetAt(const QRect& itemRect) const override;
  QString TargetName(int target) const override;

protected:
  int LayoutItems(int width) override;
  void DragMove(int target) override;
  void Drop(int item, int target) override;

private:
  std::vector<TPaperViewer*> titles_;
  std::vector<TDropBox*> boxes_;
  std::vector<QRect> boxRects_;
  QFrame* divider_;
  int columnRight_ = 0;
};

TV_CLASS_REF(TArrangeQuestionForm, TDragQuestionForm);
