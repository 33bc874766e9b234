// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/MarkScaleEditorForm.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "mod/tavoVisual/MarkScaleBar.h"
#include "mod/uniShell/ChangeLink.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/ObjectClipboard.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

constexpr int kBoundColumnWidth = 110;
constexpr double kFineStep = 0.0001;
constexpr double kDragStep = 0.01;

double RoundTo(double value, double step) {
  return std::round(value / step) * step;
}

// The bounds a mark may take: from the previous mark's bound to the next
// one's (1 after the last).
double ClampBound(const TMarkScaleItems& items, int index, double bound) {
  const double low = index > 0 ? items[index - 1].Bound : 0.0;
  const double high = index + 1 < static_cast<int>(items.size()) ? items[index + 1].Bound : 1.0;
  return std::clamp(bound, low, high);
}

// Grid editors take only text that the program can hold.
class TAnsiItemDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      line->setValidator(new TAnsiValidator(line));
    return editor;
  }
};

} // namespace

TMarkScaleEditorForm::TMarkScaleEditorForm(TtvMarkScale& scale, QWidget* parent)
    : QWidget(parent), scale_(scale), changed_(std::make_unique<TChangeSignal>()) {
  setObjectName(QStringLiteral("MarkScaleEditorForm"));
  BuildUi();
  connect(changed_.get(), &TChangeSignal::Changed, this, &TMarkScaleEditorForm::ScaleChanged);
  link_ = std::make_unique<TChangeLink>(scale_, changed_.get());
  LoadGrid();
  SetSelectedMark(scale_.IsEmpty() ? -1 : 0);
  AddIdleUpdate(this, [this] { UpdateActions(); });
  UpdateActions();
}

TMarkScaleEditorForm::~TMarkScaleEditorForm() = default;

void TMarkScaleEditorForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  // A little room at the sides keeps the ruler's "0" and "100" clear of the
  // frame around the form.
  layout->setContentsMargins(6, 0, 6, 6);

  tbrScale_ = new QToolBar(this);
  tbrScale_->setObjectName(QStringLiteral("tbrScale"));
  tbrScale_->setAccessibleName(Utf8ToQString("Команды шкалы"));
  tbrScale_->setIconSize(QSize(16, 16));
  actAddMark_ = MakeGuardedAction(*this,
                                  {"actAddMark", Utf8ToQString("Добавить оценку"),
                                   Utf8ToQString("Добавить оценку (F2)"), QKeySequence(Qt::Key_F2),
                                   CommandIcon("list-add", "add")},
                                  [this] { AddMark(); });
  actDeleteMark_ = MakeGuardedAction(*this,
                                     {"actDeleteMark",
                                      Utf8ToQString("Удалить оценку"),
                                      {},
                                      QKeySequence(Qt::Key_Delete),
                                      CommandIcon("list-remove", "delete")},
                                     [this] { DeleteMark(); });
  // Delete belongs to the scale only while the focus is in it.
  actDeleteMark_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  actCopyScale_ = MakeGuardedAction(*this,
                                    {"actCopyScale",
                                     Utf8ToQString("Скопировать шкалу"),
                                     {},
                                     {},
                                     CommandIcon("edit-copy", "copy")},
                                    [this] { CopyScale(); });
  actPasteScale_ = MakeGuardedAction(*this,
                                     {"actPasteScale",
                                      Utf8ToQString("Вставить шкалу"),
                                      {},
                                      {},
                                      CommandIcon("edit-paste", "paste")},
                                     [this] { PasteScale(); });
  actClearScale_ = MakeGuardedAction(*this,
                                     {"actClearScale",
                                      Utf8ToQString("Очистить шкалу"),
                                      {},
                                      {},
                                      CommandIcon("edit-clear", "delete")},
                                     [this] { ClearScale(); });
  tbrScale_->addAction(actAddMark_);
  tbrScale_->addAction(actDeleteMark_);
  AddToolBarSeparator(*tbrScale_);
  tbrScale_->addAction(actCopyScale_);
  tbrScale_->addAction(actPasteScale_);
  AddToolBarSeparator(*tbrScale_);
  tbrScale_->addAction(actClearScale_);
  layout->addWidget(tbrScale_);

  layout->addWidget(new TMarkScaleRuler(this));
  pbScale_ = new TMarkScaleBar(scale_, this);
  layout->addWidget(pbScale_);

  grdMarks_ = new QTableWidget(0, 2, this);
  grdMarks_->setObjectName(QStringLiteral("grdMarks"));
  grdMarks_->setAccessibleName(Utf8ToQString("Оценки"));
  grdMarks_->setHorizontalHeaderLabels(
      {Utf8ToQString("Оценка"), Utf8ToQString("Нижняя граница, %")});
  grdMarks_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grdMarks_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
  // Never narrower than its caption.
  grdMarks_->horizontalHeader()->resizeSection(
      1, std::max(kBoundColumnWidth, grdMarks_->horizontalHeader()->sectionSizeHint(1)));
  grdMarks_->verticalHeader()->hide();
  // Tab leaves the grid; the arrow keys move between its cells.
  grdMarks_->setTabKeyNavigation(false);
  grdMarks_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdMarks_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdMarks_->setItemDelegate(new TAnsiItemDelegate(grdMarks_));
  layout->addWidget(grdMarks_, 1);

  pmScale_ = new QMenu(this);
  pmScale_->setObjectName(QStringLiteral("pmScale"));
  // From the pop-up a mark goes where the mouse was.
  actPopupAddMark_ = MakeGuardedAction(*this,
                                       {"actPopupAddMark",
                                        actAddMark_->text(),
                                        {},
                                        {},
                                        actAddMark_->icon(),
                                        TShortcutScope::ShownOnly},
                                       [this] { AddMarkAt(popupFraction_, popupFine_); });
  pmScale_->addAction(actPopupAddMark_);
  pmScale_->addAction(actDeleteMark_);

  connect(grdMarks_, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* item) { RunGuarded(this, [&] { GridItemChanged(item); }); });
  connect(grdMarks_, &QTableWidget::itemSelectionChanged, this,
          &TMarkScaleEditorForm::GridSelectionChanged);
  connect(pbScale_, &TMarkScaleBar::MarkPressed, this, &TMarkScaleEditorForm::BarPressed);
  connect(pbScale_, &TMarkScaleBar::BoundDragged, this,
          [this](int index, double fraction, bool fine) {
            RunGuarded(this, [&] { DragBound(index, fraction, fine); });
          });
  SetEditable(true);
}

void TMarkScaleEditorForm::SetEditable(bool editable) {
  editable_ = editable;
  pbScale_->SetEditable(editable);
  // F2 belongs to adding a mark, not to the grid's editing.
  grdMarks_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                            QAbstractItemView::SelectedClicked |
                                            QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
  UpdateActions();
}

void TMarkScaleEditorForm::UpdateActions() {
  actAddMark_->setEnabled(editable_ && scale_.Count() < TtvMarkScale::MaxItems());
  actPopupAddMark_->setEnabled(actAddMark_->isEnabled());
  actDeleteMark_->setEnabled(editable_ && selectedMark_ >= 0);
  actCopyScale_->setEnabled(!scale_.IsEmpty());
  actPasteScale_->setEnabled(editable_ && ClipboardHasObject(ClassRefOf<TtvMarkScale>()));
  actClearScale_->setEnabled(editable_ && !scale_.IsEmpty());
}

QString TMarkScaleEditorForm::FormatPercent(double fraction) {
  return QLocale::c().toString(fraction * 100, 'f', 2);
}

std::optional<double> TMarkScaleEditorForm::ParsePercent(const QString& text) {
  // "." whatever the desktop's locale, and no thousands separators.
  QLocale locale = QLocale::c();
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double percent = locale.toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(percent))
    return std::nullopt;
  return RoundTo(percent / 100, kFineStep);
}

void TMarkScaleEditorForm::LoadGrid() {
  loading_ = true;
  grdMarks_->setRowCount(scale_.Count());
  for (int i = 0; i < scale_.Count(); ++i) {
    auto* name = new QTableWidgetItem(ToQString(scale_.Mark(i)));
    auto* bound = new QTableWidgetItem(FormatPercent(scale_.Bound(i)));
    bound->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The first bound is always 0.
    if (i == 0)
      bound->setFlags(bound->flags() & ~Qt::ItemIsEditable);
    grdMarks_->setItem(i, 0, name);
    grdMarks_->setItem(i, 1, bound);
  }
  grdMarks_->setVisible(!scale_.IsEmpty());
  loading_ = false;
}

void TMarkScaleEditorForm::ScaleChanged() {
  LoadGrid();
  const int selected = std::min(selectedMark_, scale_.Count() - 1);
  selectedMark_ = -2; // forces the grid and the bar to follow
  SetSelectedMark(selected < 0 && !scale_.IsEmpty() ? 0 : selected);
  pbScale_->update();
  UpdateActions();
}

void TMarkScaleEditorForm::SetSelectedMark(int index) {
  if (index < -1 || index >= scale_.Count())
    index = -1;
  if (index == selectedMark_)
    return;
  selectedMark_ = index;
  pbScale_->SetSelectedMark(index);
  loading_ = true;
  if (index >= 0)
    grdMarks_->setCurrentCell(index, std::max(0, grdMarks_->currentColumn()));
  else
    grdMarks_->clearSelection();
  loading_ = false;
  UpdateActions();
}

void TMarkScaleEditorForm::GridSelectionChanged() {
  if (loading_)
    return;
  const QList<QTableWidgetItem*> items = grdMarks_->selectedItems();
  if (!items.isEmpty())
    SetSelectedMark(items.front()->row());
}

void TMarkScaleEditorForm::StoreItems(const TMarkScaleItems& items, int selected) {
  selectedMark_ = selected;
  scale_.SetItems(items);
  selectedMark_ = -2;
  SetSelectedMark(selected);
}

void TMarkScaleEditorForm::GridItemChanged(QTableWidgetItem* item) {
  if (loading_ || !editable_)
    return;
  const int row = item->row();
  TMarkScaleItems old;
  scale_.GetItems(old);
  TMarkScaleItems items = old;
  if (row < 0 || row >= static_cast<int>(items.size()))
    return;
  if (item->column() == 0) {
    items[row].Mark = NormalizeSpaces(FromQString(AnsiPart(item->text())));
  } else if (row > 0) {
    // An unreadable number keeps the old bound.
    if (const std::optional<double> bound = ParsePercent(item->text()))
      items[row].Bound = static_cast<float>(ClampBound(items, row, *bound));
  }
  if (items == old) {
    LoadGrid(); // shows the kept value again
    return;
  }
  StoreItems(items, row);
}

void TMarkScaleEditorForm::BarPressed(int index, double fraction, bool fine, bool popup) {
  SetSelectedMark(index);
  if (!popup)
    return;
  popupFraction_ = fraction;
  popupFine_ = fine;
  UpdateActions();
  pmScale_->popup(QCursor::pos());
}

void TMarkScaleEditorForm::DragBound(int index, double fraction, bool fine) {
  if (!editable_ || index <= 0 || index >= scale_.Count())
    return;
  TMarkScaleItems items;
  scale_.GetItems(items);
  const double bound = ClampBound(items, index, RoundTo(fraction, fine ? kFineStep : kDragStep));
  if (static_cast<float>(bound) == items[index].Bound)
    return;
  items[index].Bound = static_cast<float>(bound);
  StoreItems(items, index);
}

void TMarkScaleEditorForm::AddMark() {
  if (!editable_ || scale_.Count() >= TtvMarkScale::MaxItems())
    return;
  TMarkScaleItems items;
  scale_.GetItems(items);
  int at = 0;
  TMarkScaleItem item;
  if (!items.empty()) {
    const int after = selectedMark_ >= 0 ? selectedMark_ : static_cast<int>(items.size()) - 1;
    const double low = items[after].Bound;
    const double high = after + 1 < static_cast<int>(items.size()) ? items[after + 1].Bound : 1.0;
    item.Bound = static_cast<float>(RoundTo((low + high) / 2, kFineStep));
    at = after + 1;
  }
  items.insert(items.begin() + at, item);
  StoreItems(items, at);
  grdMarks_->setCurrentCell(at, 0);
  SafeFocus(grdMarks_);
}

void TMarkScaleEditorForm::AddMarkAt(double fraction, bool fine) {
  if (!editable_ || scale_.Count() >= TtvMarkScale::MaxItems())
    return;
  if (scale_.IsEmpty() || selectedMark_ < 0) {
    AddMark();
    return;
  }
  TMarkScaleItems items;
  scale_.GetItems(items);
  const int after = selectedMark_;
  const double low = items[after].Bound;
  const double high = after + 1 < static_cast<int>(items.size()) ? items[after + 1].Bound : 1.0;
  TMarkScaleItem item;
  item.Bound =
      static_cast<float>(std::clamp(RoundTo(fraction, fine ? kFineStep : kDragStep), low, high));
  items.insert(items.begin() + after + 1, item);
  StoreItems(items, after + 1);
  grdMarks_->setCurrentCell(after + 1, 0);
  SafeFocus(grdMarks_);
}

void TMarkScaleEditorForm::DeleteMark() {
  if (!editable_ || selectedMark_ < 0)
    return;
  TMarkScaleItems items;
  scale_.GetItems(items);
  const int deleted = selectedMark_;
  items.erase(items.begin() + deleted);
  if (!items.empty())
    items.front().Bound = 0;
  StoreItems(items, items.empty() ? -1 : std::max(0, deleted - 1));
}

void TMarkScaleEditorForm::CopyScale() {
  CopyObjectToClipboard(scale_);
  UpdateActions();
}

void TMarkScaleEditorForm::PasteScale() {
  if (!editable_)
    return;
  PasteObjectFromClipboard(scale_);
  SetSelectedMark(scale_.Count() - 1);
}

void TMarkScaleEditorForm::ClearScale() {
  if (!editable_)
    return;
  scale_.Clear();
  SetSelectedMark(-1);
}
