// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/MarkScaleBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "mod/tavoBase/profiles/tvMarkScale.h"
#include "mod/uniShell/UiText.h"

namespace {

constexpr int kBarHeight = 28;
constexpr int kGrip = 2; // pixels either side of a boundary that start a drag
constexpr int kLongTick = 6;
constexpr int kShortTick = 3;

} // namespace

TMarkScaleRuler::TMarkScaleRuler(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pbRuler"));
  setAccessibleName(Utf8ToQString("Линейка шкалы, %"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TMarkScaleRuler::sizeHint() const {
  return {300, fontMetrics().height() + kLongTick + 2};
}

void TMarkScaleRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const int inner = width() - 2;
  const int bottom = height() - 1;
  for (int percent = 0; percent <= 100; percent += 5) {
    const int x = 1 + static_cast<int>(std::lround(inner * percent / 100.0));
    const bool isLong = percent % 10 == 0;
    painter.drawLine(x, bottom, x, bottom - (isLong ? kLongTick : kShortTick));
    if (!isLong)
      continue;
    const QString label = QString::number(percent);
    const int textWidth = fontMetrics().horizontalAdvance(label);
    const int left = std::clamp(x - textWidth / 2, 0, std::max(0, width() - textWidth));
    painter.drawText(left, fontMetrics().ascent(), label);
  }
}

TMarkScaleBar::TMarkScaleBar(const TtvMarkScale& scale, QWidget* parent)
    : QWidget(parent), scale_(scale) {
  setObjectName(QStringLiteral("pbScale"));
  setAccessibleName(Utf8ToQString("Шкала оценок"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(true);
}

QSize TMarkScaleBar::sizeHint() const {
  return {300, kBarHeight};
}

void TMarkScaleBar::SetSelectedMark(int index) {
  if (index == selectedMark_)
    return;
  selectedMark_ = index;
  update();
}

double TMarkScaleBar::FractionAt(int x) const {
  const int inner = std::max(1, width() - 2);
  return std::clamp(static_cast<double>(x - 1) / inner, 0.0, 1.0);
}

int TMarkScaleBar::XOf(double fraction) const {
  return 1 + static_cast<int>(std::lround(fraction * (width() - 2)));
}

int TMarkScaleBar::MarkAt(double fraction) const {
  int found = scale_.IsEmpty() ? -1 : 0;
  for (int i = 1; i < scale_.Count(); ++i)
    if (scale_.Bound(i) <= fraction)
      found = i;
  return found;
}

int TMarkScaleBar::BoundaryAt(int x) const {
  // The last of equal boundaries: dragging it right leaves the others.
  int found = -1;
  for (int i = 1; i < scale_.Count(); ++i)
    if (std::abs(XOf(scale_.Bound(i)) - x) <= kGrip)
      found = i;
  return found;
}

QColor TMarkScaleBar::MarkColor(int index, int count) {
  const double hue = count > 1 ? (static_cast<double>(index) / (count - 1)) / 3 : 0;
  return QColor::fromHslF(static_cast<float>(hue), 0.9f, 0.5f);
}

void TMarkScaleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::gray);
  const int count = scale_.Count();
  QRect selected;
  for (int i = 0; i < count; ++i) {
    const double to = i + 1 < count ? scale_.Bound(i + 1) : 1.0;
    const int left = XOf(scale_.Bound(i));
    const QRect segment(left, 1, std::max(0, XOf(to) - left), height() - 2);
    painter.fillRect(segment, MarkColor(i, count));
    if (i == selectedMark_)
      selected = segment;
    const QString title = ToQString(scale_.Mark(i));
    if (fontMetrics().horizontalAdvance(title) + 4 <= segment.width()) {
      painter.setPen(Qt::black);
      painter.drawText(segment, Qt::AlignCenter, title);
    }
  }
  if (selected.isValid()) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(selected.adjusted(0, 0, -1, -1));
  }
}

void TMarkScaleBar::mousePressEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  const bool fine = (event->modifiers() & Qt::ShiftModifier) != 0;
  if (event->button() == Qt::LeftButton && editable_) {
    draggedMark_ = BoundaryAt(x);
    if (draggedMark_ >= 0)
      return;
  }
  const double fraction = FractionAt(x);
  const int mark = MarkAt(fraction);
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
    emit MarkPressed(mark, fraction, fine, event->button() == Qt::RightButton);
}

void TMarkScaleBar::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  if (draggedMark_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    emit BoundDragged(draggedMark_, FractionAt(x), (event->modifiers() & Qt::ShiftModifier) != 0);
    return;
  }
  setCursor(editable_ && BoundaryAt(x) >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void TMarkScaleBar::mouseReleaseEvent(QMouseEvent*) {
  draggedMark_ = -1;
}
