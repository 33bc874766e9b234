// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/BindQuestionForm.h"

#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoVisual/ViewerColors.h"
#include "mod/uniShell/UiText.h"

namespace {

// Adds the base items of a matching question to the common box form: one base viewer and one
// connector for each box. The right package supplies the draggable items and the bind state holds
// the answer. Dropping, hit testing and row layout come from TBoxQuestionForm, whose layout calls
// back Columns, HeadViewers and PlaceHead.
std::vector<const TPaper*> PapersOf(const TContentPackage& package) {
  std::vector<const TPaper*> papers;
  for (int i = 0; i < package.Count(); ++i)
    papers.push_back(&package.Items(i)->Content());
  return papers;
}

TBindQuestion& AsBind(TQuestion& question) {
  return dynamic_cast<TBindQuestion&>(question);
}

} // namespace

TBindQuestionForm::TBindQuestionForm(TQuestion& question, QWidget* parent)
    : TBoxQuestionForm(question, parent, PapersOf(AsBind(question).Right()),
                       AsBind(question).BindState()) {
  const TContentPackage& left = BindQuestion().Left();
  const TPaper noText{};
  // Boxes may outnumber the left items; the extra rows get an empty paper, so that bases_ and
  // connectors_ have an entry for every row PlaceHead is called with.
  for (int i = 0; i < BoxCount(); ++i) {
    TPaperViewer* base =
        MakeItemViewer(i < left.Count() ? left.Items(i)->Content() : noText, ItemArea(), true);
    base->setObjectName(QStringLiteral("Base%1").arg(i + 1));
    base->setAccessibleName(Utf8ToQString("Пункт %1").arg(i + 1));
    bases_.push_back(base);
    auto* connector = new QFrame(ItemArea());
    connector->setAutoFillBackground(true);
    connectors_.push_back(connector);
  }
}

TBindQuestionForm::~TBindQuestionForm() = default;

TBindQuestion& TBindQuestionForm::BindQuestion() const {
  return static_cast<TBindQuestion&>(Question());
}

TBoxQuestionForm::TColumns TBindQuestionForm::Columns(int width) const {
  // At width 661, w is 200: bases cover x 10 to 209, connectors 210 to 224, boxes 225 to 428, the
  // divider stands at 439 and the pool covers 451 to 650, leaving 10 at the right.
  const int w = std::max((width - 61) / 3, 30);
  return {w + 25, w + 4, 2 * w + 39, 2 * w + 51, w};
}

// The bases are measured together with the items, so the common row height also fits the tallest
// base.
std::vector<TPaperViewer*> TBindQuestionForm::HeadViewers(int) const {
  return bases_;
}

void TBindQuestionForm::PlaceHead(int row, const QRect& box, bool filled) {
  // Takes off the 2-pixel border on each side of the box, which gives back the item width that
  // Columns chose.
  const int itemWidth = box.width() - 4;
  bases_[size_t(row)]->setGeometry(10, box.top() + 2, itemWidth, box.height() - 4);
  QFrame* connector = connectors_[size_t(row)];
  connector->setGeometry(10 + itemWidth, box.center().y() - 1, 15, 2);
  QPalette palette = connector->palette();
  palette.setColor(QPalette::Window, filled ? ViewerColors::Selected() : ViewerColors::EmptyBox());
  connector->setPalette(palette);
}

QString TBindQuestionForm::TargetName(int target) const {
  if (target == kPool)
    return Utf8ToQString("без пары");
  return Utf8ToQString("пара к пункту %1 «%2»")
      .arg(target + 1)
      .arg(PaperText(bases_[size_t(target)]->Paper()));
}
