// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The section tree of a test as a Qt item model: one row per section, the root
// section as the single top-level row.
//
// The model keeps a mirror of the tree (pointers only). The test tells of a
// change after it happened and names no removed section, so on every change
// of the structure the mirror is compared with the live tree by pointer
// identity, never by reading a section that may be gone; the differences
// become removals, insertions and moves of rows (a reset when they are not
// simple). Names, the bold style of sections with questions and the modifier
// mark follow the main aspect of the root.
#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

#include "mod/uniShell/ChangeLink.h"
#include "mod/uniShell/ShadowRows.h"

class TtvSection;

class TSectionTreeModel final : public TShadowRowModel<QAbstractItemModel> {
  Q_OBJECT
public:
  // Roles beyond Qt's: the section of a row (TtvSection*), and whether it
  // has modifiers (bool).
  enum Role { SectionRole = Qt::UserRole + 1, HasModifiersRole };

  // The root must outlive the model.
  explicit TSectionTreeModel(TtvSection& root, QObject* parent = nullptr);
  ~TSectionTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // The one column is "Разделы" (a screen reader reads it; the tree hides it).
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The icon of every row (the window's section picture).
  void SetSectionIcon(const QIcon& icon);

  TtvSection* SectionAt(const QModelIndex& index) const;
  // The row of the section; invalid when the model does not show it.
  QModelIndex IndexOf(const TtvSection* section) const;
  // Brings the rows up to date with the test at once (the model also does it
  // itself when the test tells of a change).
  void Synchronize();

private:
  struct TNode;
  class TListener;

  TNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOfNode(const TNode* node) const;
  // Makes the node's children match the live section's; false when the
  // difference was not simple and the whole model must be reset.
  bool SynchronizeChildren(TNode& node);
  void SynchronizeData(TNode& node);
  std::unique_ptr<TNode> BuildNode(TtvSection& section, TNode* parent);
  void Reset();

  TtvSection& root_;
  QIcon icon_;
  std::unique_ptr<TNode> top_; // mirrors root_
  std::unique_ptr<TListener> listener_;
  TChangeLink structureLink_;
  TChangeLink contentLink_;
};
