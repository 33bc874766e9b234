// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/SequenceQuestionForm.h"

#include <QLabel>

#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/uniShell/UiText.h"

namespace {

// The ordering viewer hands the box form the papers of the sequence's items and the sequence
// state, then adds a number label for each box. Its overrides supply the column positions, place
// the numbers and name the drop targets.
TSequenceQuestion& AsSequence(TQuestion& question) {
  return dynamic_cast<TSequenceQuestion&>(question);
}

// The pointers lead to papers held by the question's items, not to copies, and follow the order of
// the items.
std::vector<const TPaper*> PoolPapers(const TSequenceQuestion& question) {
  std::vector<const TPaper*> papers;
  for (int i = 0; i < question.Sequence().Count(); ++i)
    papers.push_back(&question.Sequence().Items(i)->Content());
  return papers;
}

} // namespace

TSequenceQuestionForm::TSequenceQuestionForm(TQuestion& question, QWidget* parent)
    : TBoxQuestionForm(question, parent, PoolPapers(AsSequence(question)),
                       AsSequence(question).SequenceState()) {
  for (int i = 0; i < BoxCount(); ++i) {
    auto* number = new QLabel(QString::number(i + 1), ItemArea());
    QFont font = number->font();
    font.setPointSize(18);
    number->setFont(font);
    QPalette palette = number->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    number->setPalette(palette);
    numbers_.push_back(number);
  }
}

TSequenceQuestionForm::~TSequenceQuestionForm() = default;

TSequenceQuestion& TSequenceQuestionForm::SequenceQuestion() const {
  // The static cast is enough here, since the dynamic cast in the constructor throws for a
  // question of any other type.
  return static_cast<TSequenceQuestion&>(Question());
}

TBoxQuestionForm::TColumns TSequenceQuestionForm::Columns(int width) const {
  // A width of 500 gives w = 212 and the columns 40, 216, 266, 278 and 212. Below a width of 136,
  // w stays at 30.
  const int w = std::max((width - 76) / 2, 30);
  return {40, w + 4, w + 54, w + 66, w};
}

void TSequenceQuestionForm::PlaceHead(int row, const QRect& box, bool) {
  QLabel* number = numbers_[size_t(row)];
  const QSize size = number->sizeHint();
  // The label is centred vertically on its box. Starting at 10 and at most 28 wide, it ends before
  // 40, the first value from Columns.
  number->setGeometry(10, box.center().y() - size.height() / 2, std::min(size.width(), 28),
                      size.height());
}

QString TSequenceQuestionForm::TargetName(int target) const {
  if (target == kPool)
    return Utf8ToQString("не на месте");
  return Utf8ToQString("позиция %1").arg(target + 1);
}
