// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

// Turns a text label into a focusable link that emits Clicked for a left button release inside it
// or for Space, Return or Enter. The mouse and key handlers both end in that one signal, so a
// receiver need not tell them apart. Focus changes only ask for a repaint, and painting then reads
// the current focus to decide on the frame.
TLinkLabel::TLinkLabel(const QString& text, bool blue, QWidget* parent) : QLabel(text, parent) {
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  if (blue) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(colours);
  }
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(text);
  // Room for the focus frame, so the label does not move when it gets the focus.
  setContentsMargins(2, 1, 2, 1);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The position is relative to the label, so dragging off it before letting go emits nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Clicked();
}

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    emit Clicked();
    event->accept();
    return;
  default:
    QLabel::keyPressEvent(event);
  }
}

void TLinkLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  update();
}

void TLinkLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  update();
}

void TLinkLabel::paintEvent(QPaintEvent* event) {
  // The text is painted first so that the frame lies on top of it.
  QLabel::paintEvent(event);
  if (!hasFocus())
    return;
  // The focus frame of a button shows where Space would go.
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.backgroundColor = palette().color(QPalette::Window);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
