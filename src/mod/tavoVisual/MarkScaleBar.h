// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a mark scale in its editor: the ruler (ticks every 5 %,
// labelled every 10 %) and below it the bar, a segment per mark from its
// lower bound to the next mark's bound, coloured from red to green, the
// selected one framed in black. The bar reports the mouse in fractions of the
// scale; the editor decides what a press or a drag does to the scale.
#include <QWidget>

class TtvMarkScale;

class TMarkScaleRuler final : public QWidget {
  Q_OBJECT
public:
  explicit TMarkScaleRuler(QWidget* parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};

class TMarkScaleBar final : public QWidget {
  Q_OBJECT
public:
  TMarkScaleBar(const TtvMarkScale& scale, QWidget* parent = nullptr);
  QSize sizeHint() const override;

  void SetSelectedMark(int index);
  void SetEditable(bool editable) { editable_ = editable; }
  // 0 ... 1 across the bar's inner width (the client width less 2, from 1).
  double FractionAt(int x) const;
  int XOf(double fraction) const;
  // The mark whose segment holds the fraction; -1 for an empty scale.
  int MarkAt(double fraction) const;
  // The boundary within 2 pixels of x (a mark's lower bound other than the
  // first's), or -1.
  int BoundaryAt(int x) const;
  // The colour of mark `index` of `count`: hue (i / (count - 1)) / 3,
  // saturation 0.9, lightness 0.5.
  static QColor MarkColor(int index, int count);

signals:
  // A left press on a mark (not on a boundary), or a right press (`popup`).
  void MarkPressed(int index, double fraction, bool fine, bool popup);
  // The boundary `index` follows the mouse; `fine` while Shift is held.
  void BoundDragged(int index, double fraction, bool fine);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  const TtvMarkScale& scale_;
  int selectedMark_ = -1;
  int draggedMark_ = -1;
  bool editable_ = true;
};
