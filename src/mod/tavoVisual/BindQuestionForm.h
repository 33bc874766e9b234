// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewer of a matching question: the base items on the left, beside each
// a box with a short connector line, the right items not yet paired on the
// right. A right item dropped into a box is paired with that box's base item.
#include <vector>

#include "mod/tavoVisual/BoxQuestionForm.h"

class TBindQuestion;

class TBindQuestionForm final : public TBoxQuestionForm {
  Q_OBJECT
public:
  TBindQuestionForm(TQuestion& question, QWidget* parent);
  ~TBindQuestionForm() override;

  TBindQuestion& BindQuestion() const;
  TPaperViewer* BaseViewer(int index) const { return bases_[size_t(index)]; }
  QString TargetName(int target) const override;

protected:
  TColumns Columns(int width) const override;
  std::vector<TPaperViewer*> HeadViewers(int itemWidth) const override;
  void PlaceHead(int row, const QRect& box, bool filled) override;

private:
  std::vector<TPaperViewer*> bases_;
  std::vector<QFrame*> connectors_;
};

TV_CLASS_REF(TBindQuestionForm, TBoxQuestionForm);
