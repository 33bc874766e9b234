// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart of a result's part right: a green sector from twelve o'clock
// clockwise for the part right and a silver one for the rest; at least 0.997
// is a full green disc and at most 0.004 a full silver one.
#include <QWidget>

class TResultPieChart final : public QWidget {
  Q_OBJECT
public:
  explicit TResultPieChart(QWidget* parent = nullptr);
  void SetPartRight(double partRight);
  double PartRight() const { return partRight_; }
  // The colours of the earned part and of the rest.
  static QColor Green() { return QColor(0x00, 0xE0, 0x00); }
  static QColor Silver() { return QColor(0xC0, 0xC0, 0xC0); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double partRight_ = 0;
};
