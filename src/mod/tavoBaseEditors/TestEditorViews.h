// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two views of the test editor's left panel: the question list, where
// drags of questions start and which takes dropped questions, and the section
// tree, whose nodes take dropped questions too. Both tell the window of a drop
// through a signal; the window decides what happens. The modifier mark of a
// question or section is drawn by TStateMarkDelegate.
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTreeView>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class TQuestionDragObject;

class TQuestionListView final : public QTreeView {
  Q_OBJECT
public:
  explicit TQuestionListView(QWidget* parent = nullptr);

signals:
  // The user started dragging the selected rows.
  void DragRequested();
  void QuestionsDropped(const TQuestionDragObject* drag, const QPoint& globalPos);

protected:
  void startDrag(Qt::DropActions supportedActions) override;
  // Characters typed while the list has the focus are dropped, not searched.
  void keyboardSearch(const QString& search) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TSectionTreeView final : public QTreeView {
  Q_OBJECT
public:
  explicit TSectionTreeView(QWidget* parent = nullptr);

  // The node drawn as the drop target while questions are dragged over it or
  // while the drop menu is open; an invalid index clears it.
  void SetDropTarget(const QModelIndex& index);
  QModelIndex DropTarget() const { return dropTarget_; }

signals:
  void QuestionsDropped(const TQuestionDragObject* drag, const QModelIndex& target,
                        const QPoint& globalPos);

protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  QPersistentModelIndex dropTarget_;
};

// Draws the modifier mark (a small picture) before the first column of a row
// whose `markRole` is true, keeping room for it on every row.
class TStateMarkDelegate final : public QStyledItemDelegate {
  Q_OBJECT
public:
  TStateMarkDelegate(int markRole, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  int markRole_;
  QIcon mark_;
};
