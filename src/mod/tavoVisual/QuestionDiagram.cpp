// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/QuestionDiagram.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// Each question gets a horizontal slice in proportion to its weight, and SegmentSpan alone turns
// weights into pixels. Painting and hit testing both use it, so a click finds the slice drawn
// under it. ForPartRight picks a colour by thresholds: 0.01 is still wrong, 0.5 is partly right
// and 0.99 is already right.
QColor TtvDiagramColorScheme::ForPartRight(float partRight) {
  if (partRight < 0)
    return NotShown();
  if (partRight <= 0.01f)
    return Wrong();
  if (partRight < 0.99f)
    return Partly();
  return Right();
}

TQuestionDiagram::TQuestionDiagram(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pbDiagram"));
  setMinimumHeight(16);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TQuestionDiagram::SetSegments(std::vector<TSegment> segments) {
  segments_ = std::move(segments);
  update();
}

void TQuestionDiagram::SetCurrent(int index) {
  current_ = index;
  update();
}

void TQuestionDiagram::SetClickable(bool clickable) {
  clickable_ = clickable;
  setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

std::pair<int, int> TQuestionDiagram::SegmentSpan(int index) const {
  int64_t total = 0;
  for (const TSegment& segment : segments_)
    total += segment.weight;
  // A total of zero would make the scale below divide by zero. The empty span returned instead is
  // skipped by painting and never matched by SegmentAt.
  if (total <= 0 || index < 0 || index >= static_cast<int>(segments_.size()))
    return {0, 0};
  int64_t before = 0;
  for (int i = 0; i < index; ++i)
    before += segments_[size_t(i)].weight;
  const double scale = double(width()) / double(total);
  // Both edges are rounded from running sums, not from single widths, so neighbours share an edge
  // without gaps. Three weights of 1 over 100 pixels give 0 to 33, 33 to 67 and 67 to 100.
  const int left = static_cast<int>(std::lround(double(before) * scale));
  const int right =
      static_cast<int>(std::lround(double(before + segments_[size_t(index)].weight) * scale));
  return {left, right};
}

int TQuestionDiagram::SegmentAt(int x) const {
  for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
    const auto [left, right] = SegmentSpan(i);
    if (x >= left && x < right)
      return i;
  }
  return -1;
}

void TQuestionDiagram::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const int h = height();
  for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
    const auto [left, right] = SegmentSpan(i);
    if (right <= left)
      continue;
    const QRect area(left, 0, right - left, h);
    const TSegment& segment = segments_[size_t(i)];
    if (segment.outlineOnly) {
      painter.setPen(segment.color);
      painter.setBrush(Qt::NoBrush);
      // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence
      // the reduction by 1.
      painter.drawRect(area.adjusted(0, 0, -1, -1));
    } else {
      painter.fillRect(area, segment.color);
      painter.setPen(palette().color(QPalette::Window));
      // A line in the background colour over the last pixel column separates filled neighbours,
      // even those of equal colour.
      painter.drawLine(area.topRight(), area.bottomRight());
    }
  }
  // The frame comes after all segments so that none paints over it. SetCurrent stores any number,
  // so the range is checked here, and -1 draws no frame.
  if (current_ >= 0 && current_ < static_cast<int>(segments_.size())) {
    const auto [left, right] = SegmentSpan(current_);
    // At least 4 pixels are framed, so a question of tiny weight can still be seen as current.
    const QRect area(left, 0, std::max(right - left, 4), h);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(TtvDiagramColorScheme::CurrentFrame(), 2));
    painter.drawRect(area.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(palette().color(QPalette::Window), 1));
    painter.drawRect(area.adjusted(2, 2, -3, -3));
  }
}

void TQuestionDiagram::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !clickable_)
    return;
  const int index = SegmentAt(static_cast<int>(event->position().x()));
  if (index >= 0)
    emit SegmentClicked(index);
}
