// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/QuestionListModel.h"

#include <QFont>
#include <QIcon>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

constexpr size_t kShownTextLength = 400; // characters of a row's text

} // namespace

class TQuestionListModel::TListener final : public IChangeListener {
public:
  explicit TListener(TQuestionListModel& model) : model_(model) {}
  void ObjectChanged(TSolidInterfacedObject*) override { model_.Synchronize(); }

private:
  TQuestionListModel& model_;
};

TQuestionListModel::TQuestionListModel(QObject* parent)
    : TShadowRowModel(parent), listener_(std::make_unique<TListener>(*this)) {}

TQuestionListModel::~TQuestionListModel() = default;

TQuestionListModel::TRow TQuestionListModel::MakeRow(TQuestion* question, int number) {
  return TRow{question, question->Version(), number, QString(), 0};
}

void TQuestionListModel::SetSection(TtvSection* section) {
  beginResetModel();
  contentLink_.reset();
  structureLink_.reset();
  section_ = section;
  RebuildRows();
  if (section_ != nullptr) {
    structureLink_ = std::make_unique<TChangeLink>(section_->StructureAspect(), listener_.get());
    contentLink_ = std::make_unique<TChangeLink>(section_->MainAspect(), listener_.get());
  }
  endResetModel();
}

void TQuestionListModel::RebuildRows() {
  rows_.clear();
  rowOf_.clear();
  if (section_ == nullptr)
    return;
  rows_.reserve(static_cast<size_t>(section_->QuestionCount()));
  for (int i = 0; i < section_->QuestionCount(); ++i)
    rows_.push_back(MakeRow(section_->Questions(i), i + 1));
  ReindexFrom(0);
}

void TQuestionListModel::SetKindIcons(std::function<QIcon(const TQuestion&)> kindIcon) {
  kindIcon_ = std::move(kindIcon);
  RefreshAll();
}

void TQuestionListModel::SetRowBackground(std::function<QColor(const TQuestion&)> background) {
  background_ = std::move(background);
  RefreshAll();
}

void TQuestionListModel::RefreshAll() {
  if (!rows_.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void TQuestionListModel::ReindexFrom(int row) {
  for (size_t i = static_cast<size_t>(row); i < rows_.size(); ++i)
    rowOf_[rows_[i].question] = static_cast<int>(i);
}

int TQuestionListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TQuestionListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

const QString& TQuestionListModel::RowText(const TRow& row) const {
  // The text of a question with a long formulation is costly to make; it is
  // made again only after the question changed.
  const uint64_t version = row.question->Version();
  if (row.textVersion != version) {
    // A row shows one line: the text beyond what the widest column can show
    // would only be laid out by the view, at every repaint, to be cut off.
    const AnsiString text = row.question->GetText();
    const std::string_view shown = std::string_view(text).substr(0, kShownTextLength);
    row.text = HasNonBlank(shown) ? ToQString(shown) : Utf8ToQString("<безымянный>");
    row.textVersion = version;
  }
  return row.text;
}

QVariant TQuestionListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const TRow& row = rows_[static_cast<size_t>(index.row())];
  if (row.gone)
    return {};
  const TQuestion& question = *row.question;
  switch (role) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole:
    switch (index.column()) {
    case NumberColumn:
      return row.number;
    case TextColumn:
      return RowText(row);
    case WeightColumn:
      return question.Points();
    default:
      return {};
    }
  case Qt::ToolTipRole:
    return index.column() == TextColumn ? QVariant(RowText(row)) : QVariant();
  case Qt::DecorationRole:
    if (index.column() == NumberColumn && kindIcon_)
      return kindIcon_(question);
    return {};
  case Qt::TextAlignmentRole:
    if (index.column() == WeightColumn)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  case Qt::FontRole: {
    if (!question.Disabled())
      return {};
    QFont font;
    font.setStrikeOut(true);
    return font;
  }
  case Qt::ForegroundRole:
    // Disabled questions are grey, on a highlight too; a highlighted row is
    // drawn in black so it reads on its colour.
    if (question.Disabled())
      return QColor(Qt::gray);
    if (background_ && background_(question).isValid())
      return QColor(Qt::black);
    return {};
  case Qt::BackgroundRole: {
    if (!background_)
      return {};
    const QColor colour = background_(question);
    return colour.isValid() ? QVariant(colour) : QVariant();
  }
  case QuestionRole:
    return QVariant::fromValue(static_cast<void*>(row.question));
  case HasModifiersRole:
    return question.Modifiers().Count() > 0;
  case DisabledRole:
    return question.Disabled();
  default:
    return {};
  }
}

QVariant TQuestionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
  case NumberColumn:
    return QStringLiteral("N");
  case TextColumn:
    return Utf8ToQString("Текст");
  case WeightColumn:
    return Utf8ToQString("Вес");
  default:
    return {};
  }
}

Qt::ItemFlags TQuestionListModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

TQuestion* TQuestionListModel::QuestionAt(int row) const {
  if (row < 0 || row >= rowCount() || rows_[static_cast<size_t>(row)].gone)
    return nullptr;
  return rows_[static_cast<size_t>(row)].question;
}

int TQuestionListModel::RowOf(const TQuestion* question) const {
  const auto it = rowOf_.find(question);
  return it == rowOf_.end() ? -1 : it->second;
}

void TQuestionListModel::Synchronize() {
  if (section_ == nullptr)
    return;
  SynchronizeRows();
  SynchronizeVersions();
}

void TQuestionListModel::SynchronizeRows() {
  std::vector<TQuestion*> live;
  live.reserve(static_cast<size_t>(section_->QuestionCount()));
  for (int i = 0; i < section_->QuestionCount(); ++i)
    live.push_back(section_->Questions(i));
  // Views read rows while they are told of a removal (a current row that
  // moves on is scrolled to, the rows are laid out again), so every row going
  // answers nothing from the first removal on; its question may be destroyed.
  struct TPolicy {
    TQuestion* KeyOf(const TRow& row) const { return row.question; }
    TRow MakeRow(TQuestion* question) const { return TQuestionListModel::MakeRow(question, 0); }
    void MarkGone(TRow& row) const { row.gone = true; }
  } policy;
  if (!SynchronizeShadowRows(QModelIndex(), rows_, live, rowOf_, policy)) {
    beginResetModel();
    RebuildRows();
    endResetModel();
    return;
  }
  Renumber();
}

void TQuestionListModel::Renumber() {
  // The numbers are data of the rows rather than their positions, so that a
  // row keeps its data while rows around it come and go; they are told as one
  // change of the first column afterwards.
  int first = -1;
  int last = -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (rows_[i].number == number)
      continue;
    rows_[i].number = number;
    if (first < 0)
      first = static_cast<int>(i);
    last = static_cast<int>(i);
  }
  if (first >= 0)
    emit dataChanged(index(first, NumberColumn), index(last, NumberColumn), {Qt::DisplayRole});
}

void TQuestionListModel::SynchronizeVersions() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    TRow& row = rows_[i];
    const uint64_t version = row.question->Version();
    if (version == row.version)
      continue;
    row.version = version;
    const int r = static_cast<int>(i);
    emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
  }
}
