// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions of one section as a Qt item model: a row per question in
// section order, with the columns "N" (the row number), "Текст" (the
// question's text) and "Вес" (its weight). No object is made per question: the
// model keeps a list of pointers and a cache of the texts it has shown.
//
// The model follows the section's structure (questions added, removed or
// moved; compared by pointer identity, since a removed question is gone when
// the section tells of it) and the changes of its questions: the section
// tells of every change of a question it holds, and the model compares each
// row's version with the one it showed, so only changed rows are refreshed.
// Listening to the section rather than to each question means that no
// question taken elsewhere keeps a listener of the model.
#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <memory>
#include <vector>

#include "mod/uniShell/ChangeLink.h"
#include "mod/uniShell/ShadowRows.h"

class QIcon;
class TQuestion;
class TtvSection;

class TQuestionListModel final : public TShadowRowModel<QAbstractTableModel> {
  Q_OBJECT
public:
  enum Column { NumberColumn, TextColumn, WeightColumn, ColumnCount };
  // Roles beyond Qt's: the question of a row (TQuestion*), whether it has
  // modifiers (bool), whether it is disabled (bool).
  enum Role { QuestionRole = Qt::UserRole + 1, HasModifiersRole, DisabledRole };

  explicit TQuestionListModel(QObject* parent = nullptr);
  ~TQuestionListModel() override;

  // The section shown (nullptr: none). It must outlive the model or be
  // replaced before it goes.
  void SetSection(TtvSection* section);
  TtvSection* Section() const { return section_; }

  // The icon of a question's kind, given by the window.
  void SetKindIcons(std::function<QIcon(const TQuestion&)> kindIcon);
  // The background of a row (a search highlight), given by the window; an
  // invalid colour leaves the row as it is.
  void SetRowBackground(std::function<QColor(const TQuestion&)> background);
  // Tells the model that the highlights changed.
  void RefreshAll();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  TQuestion* QuestionAt(int row) const;
  int RowOf(const TQuestion* question) const; // -1 when not shown
  // Brings the rows up to date with the section at once.
  void Synchronize();

private:
  class TListener;

  struct TRow {
    TQuestion* question;
    uint64_t version;                 // the question's version when last shown
    int number;                       // the row number shown; renumbered after a change
    mutable QString text;             // cached text column
    mutable uint64_t textVersion = 0; // the question's version of `text`; 0: none
    bool gone = false;                // being removed: the question may be destroyed
  };

  static TRow MakeRow(TQuestion* question, int number);
  void RebuildRows();
  void Renumber();
  void SynchronizeRows();
  void SynchronizeVersions();
  void ReindexFrom(int row);
  const QString& RowText(const TRow& row) const;

  TtvSection* section_ = nullptr;
  std::vector<TRow> rows_;
  TShadowRowIndex<TQuestion> rowOf_;
  std::function<QIcon(const TQuestion&)> kindIcon_;
  std::function<QColor(const TQuestion&)> background_;
  std::unique_ptr<TListener> listener_;
  std::unique_ptr<TChangeLink> structureLink_;
  std::unique_ptr<TChangeLink> contentLink_;
};
