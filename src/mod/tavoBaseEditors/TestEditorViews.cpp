// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestEditorViews.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QStyle>

#include "mod/tavoBaseEditors/QuestionDragObject.h"
#include "mod/tavoBaseEditors/TestEditorIcons.h"

namespace {

// Room for the 10 pixel mark plus a gap of 2.
constexpr int kMarkWidth = 12;

// Takes a drag of questions, refuses anything else.
bool AcceptQuestions(QDropEvent* event) {
  if (TQuestionDragObject::Of(event->mimeData()) == nullptr) {
    event->ignore();
    return false;
  }
  // A copy is reported for each accepted drag, whatever action was proposed. Whether questions are
  // copied or moved is settled by the receiver of the drop signal.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

} // namespace

TQuestionListView::TQuestionListView(QWidget* parent) : QTreeView(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // The drop signal carries no row, so a line between rows would promise a position that is not
  // used.
  setDropIndicatorShown(false);
}

// Replaces the base class's own drag, which would be built from the model's data; the receiver of
// the signal starts one instead.
void TQuestionListView::startDrag(Qt::DropActions) {
  emit DragRequested();
}

void TQuestionListView::keyboardSearch(const QString&) {}

void TQuestionListView::dragEnterEvent(QDragEnterEvent* event) {
  AcceptQuestions(event);
}

// The base class is not called, so the model is not asked whether it takes the data.
void TQuestionListView::dragMoveEvent(QDragMoveEvent* event) {
  AcceptQuestions(event);
}

void TQuestionListView::dropEvent(QDropEvent* event) {
  if (!AcceptQuestions(event))
    return;
  // The event's position is relative to the viewport and is turned into screen coordinates for the
  // receiver.
  emit QuestionsDropped(TQuestionDragObject::Of(event->mimeData()),
                        viewport()->mapToGlobal(event->position().toPoint()));
}

TSectionTreeView::TSectionTreeView(QWidget* parent) : QTreeView(parent) {
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setDropIndicatorShown(false);
}

void TSectionTreeView::SetDropTarget(const QModelIndex& index) {
  // Drag moves arrive in quick succession, mostly over the same node; without this test each would
  // repaint the view.
  if (QPersistentModelIndex(index) == dropTarget_)
    return;
  dropTarget_ = index;
  // Repaints the whole viewport, since both the old and the new target row change their look.
  viewport()->update();
}

void TSectionTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  // Borrows the look of a selected row for this painting only; the selection model is not changed.
  // The validity test keeps a cleared target from matching.
  if (dropTarget_.isValid() && index == dropTarget_) {
    QStyleOptionViewItem target = option;
    target.state |= QStyle::State_Selected | QStyle::State_Active;
    QTreeView::drawRow(painter, target, index);
    return;
  }
  QTreeView::drawRow(painter, option, index);
}

void TSectionTreeView::dragEnterEvent(QDragEnterEvent* event) {
  // Entering needs the same node test and marking as moving, and an enter event is a kind of move
  // event.
  dragMoveEvent(event);
}

void TSectionTreeView::dragMoveEvent(QDragMoveEvent* event) {
  // Only a node takes questions; the space below the last node does not.
  const QModelIndex target = indexAt(event->position().toPoint());
  if (!target.isValid() || !AcceptQuestions(event)) {
    event->ignore();
    // Clears the mark as well, or the last node passed would stay highlighted over a place that
    // refuses the drop.
    SetDropTarget({});
    return;
  }
  SetDropTarget(target);
}

void TSectionTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
  SetDropTarget({});
  QTreeView::dragLeaveEvent(event);
}

void TSectionTreeView::dropEvent(QDropEvent* event) {
  const QModelIndex target = indexAt(event->position().toPoint());
  if (!target.isValid() || !AcceptQuestions(event)) {
    event->ignore();
    SetDropTarget({});
    return;
  }
  // The node stays marked while the drop menu is open.
  SetDropTarget(target);
  emit QuestionsDropped(TQuestionDragObject::Of(event->mimeData()), target,
                        viewport()->mapToGlobal(event->position().toPoint()));
  // Slots connected directly run inside the emit, so the mark goes only after they have returned.
  SetDropTarget({});
}

TStateMarkDelegate::TStateMarkDelegate(int markRole, QObject* parent)
    : QStyledItemDelegate(parent), markRole_(markRole),
      mark_(TestEditorIcon(TTestEditorIcon::ModifierMark)) {}

void TStateMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  if (index.column() != 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The row's background and selection run under the mark too.
  QStyleOptionViewItem background = option;
  // Fills in the row's own background and state; text and icon are then taken out so that the
  // style draws only the bare panel over the full width.
  initStyleOption(&background, index);
  background.text.clear();
  background.icon = QIcon();
  background.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
  // The mark goes before the kind's picture, as a state image does.
  QStyleOptionViewItem rest = option;
  // The content starts 12 pixels further right on marked and unmarked rows alike, so the texts
  // line up.
  rest.rect.setLeft(option.rect.left() + kMarkWidth);
  QStyledItemDelegate::paint(painter, rest, index);
  // Painted after the panel, which would otherwise cover it. A model without this role gives an
  // invalid value, which reads as false. In a row 20 high the mark starts (20 - 10) / 2 = 5 below
  // the top.
  if (index.data(markRole_).toBool()) {
    const QRect markRect(option.rect.left(), option.rect.top() + (option.rect.height() - 10) / 2,
                         10, 10);
    mark_.paint(painter, markRect);
  }
}

QSize TStateMarkDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Matches the shift in paint; without it the column would be sized 12 pixels too narrow for its
  // text.
  if (index.column() == 0)
    size.rwidth() += kMarkWidth;
  return size;
}
