// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/ResultPieChart.h"

#include <QPainter>

#include <cmath>

#include "mod/tavoVisual/SharePercent.h"

// SetPartRight stores the share, gives it to accessibility tools as a percentage and requests a
// repaint, which draws either one full disc or two sectors.
TResultPieChart::TResultPieChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("imgChart"));
  setFixedSize(200, 200);
}

void TResultPieChart::SetPartRight(double partRight) {
  partRight_ = partRight;
  setAccessibleDescription(QStringLiteral("%1%").arg(SharePercent(float(partRight))));
  update();
}

void TResultPieChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The inset of one pixel keeps the outline inside the widget.
  const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(QPen(Qt::black, 1));
  if (partRight_ >= 0.997) {
    painter.setBrush(Green());
    painter.drawEllipse(disc);
  } else if (partRight_ <= 0.004) {
    painter.setBrush(Silver());
    painter.drawEllipse(disc);
  } else {
    // Qt counts angles counter-clockwise from three o'clock in 1/16 degrees.
    const int start = 90 * 16;
    // Negative spans run clockwise. For 0.25 the green span is -1440, from twelve to three
    // o'clock, and the silver one takes the remaining -4320, so both always add up to a full turn.
    const int green = -static_cast<int>(std::lround(partRight_ * 360 * 16));
    painter.setBrush(Green());
    painter.drawPie(disc, start, green);
    painter.setBrush(Silver());
    painter.drawPie(disc, start + green, -(360 * 16 + green));
  }
}
