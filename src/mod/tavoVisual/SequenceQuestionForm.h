// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewer of an ordering question: numbered slots on the left, the pool of
// items not yet placed on the right; an item dropped into a slot takes that
// position.
#include <vector>

#include "mod/tavoVisual/BoxQuestionForm.h"

class QLabel;
class TSequenceQuestion;

class TSequenceQuestionForm final : public TBoxQuestionForm {
  Q_OBJECT
public:
  TSequenceQuestionForm(TQuestion& question, QWidget* parent);
  ~TSequenceQuestionForm() override;

  TSequenceQuestion& SequenceQuestion() const;
  QString TargetName(int target) const override;

protected:
  TColumns Columns(int width) const override;
  std::vector<TPaperViewer*> HeadViewers(int) const override { return {}; }
  void PlaceHead(int row, const QRect& box, bool filled) override;

private:
  std::vector<QLabel*> numbers_;
};

TV_CLASS_REF(TSequenceQuestionForm, TBoxQuestionForm);
