// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestSearchController.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "mod/tavoBase/framework/QuestionMarker.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/Errors.h"

// The rows of the shown page, drawn from the controller's results.
class TSearchResultModel final : public QAbstractListModel {
public:
  static constexpr int kMarkerIndexRole = Qt::UserRole + 1;
  static constexpr int kHighlightStartRole = Qt::UserRole + 2; // 1-based, 0 for none
  static constexpr int kHighlightLengthRole = Qt::UserRole + 3;

  explicit TSearchResultModel(const TTestSearchController& controller) : controller_(controller) {}

  // The rows themselves live in the controller, so RebuildResults fills results_ first and calls
  // this afterwards. The reset makes the view read everything again and drops its selection, which
  // RestoreSelection then puts back.
  void Reset(const QIcon& icon) {
    beginResetModel();
    icon_ = icon;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    // A valid parent has no children, which keeps the list flat.
    return parent.isValid() ? 0 : controller_.ResultCount();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Checked here because Result asserts its range.
    if (!index.isValid() || index.row() >= controller_.ResultCount())
      return {};
    const TSearchResult& result = controller_.Result(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return ToQString(result.Marker().Text());
    case Qt::DecorationRole:
      return result.MarkerIndex == 0 ? QVariant(icon_) : QVariant();
    case kMarkerIndexRole:
      return result.MarkerIndex;
    case kHighlightStartRole:
      return result.Marker().HighlightStart();
    case kHighlightLengthRole:
      return result.Marker().HighlightLength();
    default:
      return {};
    }
  }

private:
  const TTestSearchController& controller_;
  QIcon icon_;
};

namespace {

constexpr int kImageWidth = 20;  // the page's picture and the space after it
constexpr int kNumberWidth = 34; // the row number's cell from the label's left
constexpr int kTextGap = 8;

// A row: the page's picture on a question's first row, the row number, then
// the marker's text with its highlighted part in bold, each part cut with an
// ellipsis where the row ends.
class TSearchResultDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Draws the whole row itself. A selected row takes the highlight colours only while the list has
  // the focus; otherwise it gets the button colour and keeps the normal text colour.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const auto* list = qobject_cast<const QListView*>(option.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = list != nullptr && list->hasFocus();
    QColor background = option.palette.color(QPalette::Base);
    QColor text = option.palette.color(QPalette::Text);
    if (selected && focused) {
      background = option.palette.color(QPalette::Highlight);
      text = option.palette.color(QPalette::HighlightedText);
    } else if (selected) {
      background = option.palette.color(QPalette::Button);
    }
    // The view uses one painter for many rows, so pen and font changes must be undone by the
    // restore at the end.
    painter->save();
    painter->fillRect(option.rect, background);
    const QRect rect = option.rect;
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull())
      icon.paint(painter, QRect(rect.left() + 2, rect.top() + (rect.height() - 16) / 2, 16, 16));
    const QRect label = rect.adjusted(kImageWidth, 0, 0, 0);
    painter->setPen(text);
    painter->setFont(option.font);
    const QFontMetrics normal(option.font);
    // In a row wide enough, the cell is 34 - 2 = 32 pixels wide; a longer number is cut with an
    // ellipsis.
    const QRect numberCell(label.left() + 2, label.top(), std::min(kNumberWidth, label.width()) - 2,
                           label.height());
    painter->drawText(
        numberCell, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
        normal.elidedText(QString::number(index.row() + 1), Qt::ElideRight, numberCell.width()));
    // The text starts 20 + 34 + 8 = 62 pixels from the row's left edge, whatever the number's
    // width, so the texts line up.
    int x = label.left() + kNumberWidth + kTextGap;
    const int right = label.right();
    for (const auto& [part, bold] : Parts(index)) {
      if (x >= right || part.isEmpty())
        continue;
      QFont font = option.font;
      font.setBold(bold);
      // Each part is measured in its own font, since bold text has other widths; x then advances
      // by what was really drawn.
      const QFontMetrics metrics(font);
      const QString shown = metrics.elidedText(part, Qt::ElideRight, right - x);
      painter->setFont(font);
      painter->drawText(QRect(x, label.top(), right - x, label.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
      x += metrics.horizontalAdvance(shown);
      // A shortened part means its ellipsis already stands at the right edge, so the parts after
      // it are left out.
      if (shown != part)
        break; // the row is used up
    }
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.rect = label;
      focus.state = option.state;
      focus.backgroundColor = background;
      QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The height leaves room for the 16-pixel picture: a font 12 pixels high gives max(18, 16) =
    // 18, one 16 pixels high gives 20.
    return {0, std::max(18, QFontMetrics(option.font).height() + 4)};
  }

private:
  // The text before the highlight, the highlight, the rest; the whole text
  // when there is no highlight. Marker texts are in code page 1251, one
  // character per byte, so positions carry over to the QString.
  static std::vector<std::pair<QString, bool>> Parts(const QModelIndex& index) {
    const QString text = index.data(Qt::DisplayRole).toString();
    // Turns the 1-based start into an offset. Start 4 with length 3 gives from = 3, and the parts
    // are characters 0-2, 3-5 and the rest. Start 0 gives -1, so the whole text is drawn plain.
    const int from = index.data(TSearchResultModel::kHighlightStartRole).toInt() - 1;
    const int count = index.data(TSearchResultModel::kHighlightLengthRole).toInt();
    if (from < 0 || count <= 0 || from >= text.size())
      return {{text, false}};
    return {
        {text.left(from), false}, {text.mid(from, count), true}, {text.mid(from + count), false}};
  }
};

} // namespace

// The panel is the parent of both the controller and the list, while the model belongs to the
// controller. testLink_ is declared last, so it is made after the other members and destroyed
// before them.
TTestSearchController::TTestSearchController(TtvTest& test, QMenu* popup, QWidget* panel)
    : QObject(panel), test_(test), model_(std::make_unique<TSearchResultModel>(*this)),
      testLink_(test, this) {
  // A vertical layout already on the panel is reused, and the list is added below what it holds.
  auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
  if (layout == nullptr) {
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  list_ = new QListView(panel);
  list_->setObjectName(QStringLiteral("lvSearchResults"));
  list_->setAccessibleName(Utf8ToQString("Результаты"));
  // Holds because sizeHint depends on the font alone, never on the row.
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setItemDelegate(new TSearchResultDelegate(list_));
  list_->setModel(model_.get());
  layout->addWidget(list_, 1);
  // Must follow setModel, which gives the view a new selection model; a connection made earlier
  // would be to the old one.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { RememberSelection(); });
  connect(list_, &QAbstractItemView::activated, this, [this] { ActivateSelected(); });
  if (popup != nullptr) {
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& pos) { popup->exec(list_->viewport()->mapToGlobal(pos)); });
  }
}

TTestSearchController::~TTestSearchController() {
  // Set first, so that a selection signal raised while the model is detached makes
  // RememberSelection return at once. The list must still exist here, and it lets go of the model
  // before the results and the model are destroyed.
  currentPage_ = -1;
  list_->setModel(nullptr);
  results_.clear();
}

// The page shown stays as it was; SetCurrentPage has to be called to show the new one.
int TTestSearchController::AddPage(const TQuestionPredicate& predicate, const QIcon& icon) {
  pages_.push_back(std::make_unique<TSearchPage>(test_, predicate, icon));
  emit Changed();
  return PageCount() - 1;
}

void TTestSearchController::DeletePage(int index) {
  TV_ASSERT(index >= 0 && index < PageCount());
  if (index == currentPage_) {
    // The results point into the page's searcher, so they are emptied before the page is erased
    // below.
    currentPage_ = -1;
    RebuildResults();
  } else if (index < currentPage_) {
    // The same page stays shown under its new index: with page 3 shown, deleting page 1 makes it
    // page 2, and the list needs no rebuild.
    --currentPage_;
  }
  pages_.erase(pages_.begin() + index);
  emit Changed();
}

// The pages are held by pointer, so the reference survives adding or deleting other pages and ends
// when this one is deleted.
TSearchPage& TTestSearchController::Page(int index) const {
  TV_ASSERT(index >= 0 && index < PageCount());
  return *pages_[static_cast<size_t>(index)];
}

void TTestSearchController::SetCurrentPage(int index) {
  if (index == currentPage_)
    return;
  TV_ASSERT(index >= -1 && index < PageCount());
  // Set before the rebuild, which reads it to choose the page. The page being left already has its
  // row stored by RememberSelection.
  currentPage_ = index;
  RebuildResults();
  emit Changed();
}

// The reference is good until the next RebuildResults, which clears the vector.
const TSearchResult& TTestSearchController::Result(int index) const {
  TV_ASSERT(index >= 0 && index < ResultCount());
  return results_[static_cast<size_t>(index)];
}

int TTestSearchController::SelectedResultIndex() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void TTestSearchController::SelectResult(int index) {
  QItemSelectionModel* selection = list_->selectionModel();
  if (index < 0) {
    selection->clearSelection();
    // Clearing the selection leaves the current index in place, so that is reset separately.
    selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    return;
  }
  TV_ASSERT(index < ResultCount());
  const QModelIndex row = model_->index(index);
  selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
  list_->scrollTo(row, QAbstractItemView::EnsureVisible);
  // Needed when the row is already current: currentChanged is not emitted then, and the page would
  // miss the selection.
  RememberSelection();
}

// Pages not shown are updated too, so the loop does not stop at the current one. The list is
// rebuilt only if the shown page's Update reports a change, so that result must cover whatever
// would make the pointers in results_ stale. Changed is emitted either way.
void TTestSearchController::Refresh() {
  bool currentChanged = false;
  for (int i = 0; i < PageCount(); ++i) {
    const bool changed = Page(i).Searcher().Update();
    if (i == currentPage_)
      currentChanged = changed;
  }
  if (currentChanged)
    RebuildResults();
  emit Changed();
}

void TTestSearchController::ObjectChanged(TSolidInterfacedObject*) {
  Refresh();
}

void TTestSearchController::ActivateSelected() {
  const int selected = SelectedResultIndex();
  if (selected < 0)
    return;
  const TSearchResult& result = Result(selected);
  // The marker is passed by reference into the page's search data, so a receiver must not keep it
  // past a later refresh.
  emit Activate(result.Marker(), result.Question->QuestionId);
}

// The delegate cuts the text to the row's width while painting, so a repaint is enough after a
// resize.
void TTestSearchController::AdjustColumn() {
  list_->viewport()->update();
}

// Flattens the shown page into rows: questions with two and three markers give marker indexes 0,
// 1, 0, 1, 2. Questions without markers are skipped, and with no page shown the list ends up
// empty.
void TTestSearchController::RebuildResults() {
  // Keeps selection signals during the reset from overwriting the page's remembered row. It has to
  // be cleared before RestoreSelection, whose SelectResult stores the row through
  // RememberSelection.
  rebuilding_ = true;
  results_.clear();
  QIcon icon;
  if (currentPage_ >= 0) {
    TSearchPage& page = Page(currentPage_);
    icon = page.Icon();
    const TTestSearcher& searcher = page.Searcher();
    std::vector<const TSearchedQuestion*> found;
    for (int i = 0; i < searcher.Count(); ++i)
      if (!searcher.Item(i).Markers.empty())
        found.push_back(&searcher.Item(i));
    // Pointers are sorted, so the searcher's own items stay where they are.
    std::sort(found.begin(), found.end(),
              [](const TSearchedQuestion* a, const TSearchedQuestion* b) {
                return a->Ordinal < b->Ordinal;
              });
    for (const TSearchedQuestion* question : found)
      for (size_t m = 0; m < question->Markers.size(); ++m)
        results_.push_back({question, static_cast<int>(m)});
  }
  model_->Reset(icon);
  rebuilding_ = false;
  RestoreSelection();
  AdjustColumn();
}

void TTestSearchController::RestoreSelection() {
  if (currentPage_ < 0)
    return;
  TSearchPage& page = Page(currentPage_);
  int row = -1;
  if (page.SelectedQuestionId >= 0) {
    const auto first =
        std::find_if(results_.begin(), results_.end(), [&](const TSearchResult& result) {
          return result.Question->QuestionId == page.SelectedQuestionId;
        });
    if (first != results_.end()) {
      row = static_cast<int>(first - results_.begin());
      if (page.SelectedMarkerIndex > 0) {
        // Relies on a question's rows being adjacent. If its first row is 5 and marker 3 was
        // remembered, the search starts at 8; when only two markers remain, it steps back to row
        // 6. The count is tested first because Result asserts its range.
        int wanted = row + page.SelectedMarkerIndex;
        while (wanted > row && (wanted >= ResultCount() ||
                                Result(wanted).Question->QuestionId != page.SelectedQuestionId))
          --wanted;
        row = wanted;
      }
    }
  }
  // The remembered question has no rows now, so the place is kept by row number: row 7 with four
  // results becomes 3. A page with nothing remembered starts at row 0, and an empty one gets -1,
  // which clears the selection.
  if (row < 0) {
    page.SelectedQuestionId = -1;
    page.SelectedMarkerIndex = -1;
    if (ResultCount() > 0)
      row = page.SelectedRowIndex < 0 ? 0 : std::min(page.SelectedRowIndex, ResultCount() - 1);
    page.SelectedRowIndex = row;
  }
  SelectResult(row);
}

// Having no selected row leaves the stored place untouched, so clearing the selection does not
// make the page forget it.
void TTestSearchController::RememberSelection() {
  if (rebuilding_ || currentPage_ < 0)
    return;
  const int row = SelectedResultIndex();
  if (row < 0)
    return;
  TSearchPage& page = Page(currentPage_);
  page.SelectedQuestionId = Result(row).Question->QuestionId;
  page.SelectedMarkerIndex = Result(row).MarkerIndex;
  page.SelectedRowIndex = row;
}
