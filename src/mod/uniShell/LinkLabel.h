// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label that acts as a link: underlined, with the hand cursor, and clicked
// with the mouse or, once it has the focus (Tab), with Space or Enter.
#include <QLabel>

class TLinkLabel final : public QLabel {
  Q_OBJECT
public:
  // Blue links name an address; other links (colour of the text) open a page
  // of the program's own.
  TLinkLabel(const QString& text, bool blue, QWidget* parent = nullptr);

signals:
  void Clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
