// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagram of a session's questions: one segment per question, left to
// right, as wide as its share of the total weight; the current question has a
// dark-red frame. The student window and the result window colour the
// segments (TtvDiagramColorScheme).
#include <QColor>
#include <QWidget>

#include <vector>

struct TtvDiagramColorScheme {
  static QColor NotAnswered() { return QColor(0x80, 0x80, 0x80); }
  static QColor Pending() { return QColor(0xC0, 0xC0, 0xC0); }
  static QColor NotShown() { return QColor(0x00, 0x00, 0xFF); }
  static QColor Wrong() { return QColor(0xE0, 0x00, 0x00); }
  static QColor Partly() { return QColor(0xFF, 0xFF, 0x00); }
  static QColor Right() { return QColor(0x00, 0xE0, 0x00); }
  static QColor CurrentFrame() { return QColor(0x80, 0x00, 0x00); }
  // The colour of an answered question by its part right (-1: not shown).
  static QColor ForPartRight(float partRight);
};

class TQuestionDiagram final : public QWidget {
  Q_OBJECT
public:
  struct TSegment {
    int64_t weight = 1;
    QColor color;
    bool outlineOnly = false; // drawn as an empty outline
  };

  explicit TQuestionDiagram(QWidget* parent = nullptr);

  void SetSegments(std::vector<TSegment> segments);
  const std::vector<TSegment>& Segments() const { return segments_; }
  void SetCurrent(int index);
  int Current() const { return current_; }
  // Clicks choose a question (hand cursor) only while this is on.
  void SetClickable(bool clickable);
  bool Clickable() const { return clickable_; }
  // The segment at x, or -1; and the pixel span [left, right) of a segment.
  int SegmentAt(int x) const;
  std::pair<int, int> SegmentSpan(int index) const;

  QSize sizeHint() const override { return QSize(200, 20); }

signals:
  void SegmentClicked(int index);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  std::vector<TSegment> segments_;
  int current_ = -1;
  bool clickable_ = false;
};
