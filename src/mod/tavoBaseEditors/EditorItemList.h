// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The item list of the question editors: options, patterns, pairs, items and
// categories are rows stacked in a scroll box without horizontal scrolling,
// the first 10 pixels from the top and 10 pixels apart. A paper frame in a row
// is 80 pixels high and grows to 230 while it has the focus (its tool bar
// shows then), moving the rows below it. Widths follow the scroll box.
//
// The "current" row is the one that holds the window's focused control; the
// delete and move commands of every kind act on it.
#include <QScrollArea>

#include <vector>

class QLabel;
class TPaper;
class TPaperEditorFrame;
class TPaperViewer;

class TEditorItemRow : public QWidget {
  Q_OBJECT
public:
  explicit TEditorItemRow(QWidget* parent = nullptr);

  // The row's height now for the row's width (its frames grow while they
  // have the focus).
  virtual int RowHeight(int width) const = 0;
  // Places the row's controls for the row's width.
  virtual void ArrangeControls(int width) = 0;
  // The control that gets the focus when the row is focused.
  virtual QWidget* FocusTarget() const = 0;

  static constexpr int kFrameHeight = 80;
  static constexpr int kFocusedFrameHeight = 230;
  // 80, or 230 while the frame shows its tool bar (it has the focus).
  static int FrameHeight(const TPaperEditorFrame& frame);

signals:
  // A frame of the row grew or shrank.
  void HeightChanged();

protected:
  // A paper editor frame on the paper, child of the row, whose growing and
  // shrinking the row reports. Its viewer gets the accessible name.
  TPaperEditorFrame* MakePaperFrame(TPaper& paper, const QString& accessibleName);
};

// A row of one paper frame `left` pixels from the row's left edge, reaching
// to 10 pixels before its right edge, with an optional caption (a number)
// left of it.
class TPaperItemRow : public TEditorItemRow {
  Q_OBJECT
public:
  TPaperItemRow(TPaper& paper, int left, const QString& accessibleName, QWidget* parent = nullptr);

  TPaperEditorFrame* Frame() const { return frame_; }
  TPaperViewer* Viewer() const;
  // A short text at the left edge of the row (the item's number).
  void SetCaption(const QString& caption);

  int RowHeight(int width) const override;
  void ArrangeControls(int width) override;
  QWidget* FocusTarget() const override;

private:
  TPaperEditorFrame* frame_;
  QLabel* caption_ = nullptr;
  int left_;
};

class TEditorItemList final : public QScrollArea {
  Q_OBJECT
public:
  explicit TEditorItemList(QWidget* parent = nullptr);
  ~TEditorItemList() override;
  TEditorItemList(const TEditorItemList&) = delete;
  TEditorItemList& operator=(const TEditorItemList&) = delete;

  static constexpr int kSpacing = 10;

  // Rebuilding: every row goes at once (their papers may go right after),
  // then the new rows are added in order. Window updates of the scroll box
  // stay suspended while a TRebuild lives.
  class TRebuild {
  public:
    explicit TRebuild(TEditorItemList& list);
    ~TRebuild();
    TRebuild(const TRebuild&) = delete;
    TRebuild& operator=(const TRebuild&) = delete;

  private:
    TEditorItemList& list_;
  };
  void Clear();
  // The list takes the row; its parent becomes the list's content.
  void AddRow(TEditorItemRow* row);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  TEditorItemRow* Row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  int IndexOfRow(const TEditorItemRow* row) const;

  // The row holding the window's focused control, or -1.
  int CurrentIndex() const;
  // Focuses the row's focus target (the control itself when given) and
  // scrolls it into view.
  void FocusRow(int index, QWidget* control = nullptr);

  // The width of a row: the scroll box without its frame and without a
  // vertical scroll bar, so rows keep their width when the bar comes and goes.
  int RowWidth() const;
  // Places the rows one below the other and sizes the content.
  void Relayout();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void OnRowHeightChanged();
  void EnsureFocusVisible();

  QWidget* content_;
  std::vector<TEditorItemRow*> rows_;
  int rebuilding_ = 0;
};
