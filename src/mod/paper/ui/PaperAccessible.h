// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers see of a paper viewer: its text with the caret and the
// selection, the characters, words and lines around an offset, where a
// character stands and which one stands at a point.
//
// The accessible text holds every character of the paper as it is, a line
// feed as "\n", and a picture as a few words (" рисунок JPEG, 150 на 100 точек
// "), so offsets in it differ from the viewer's positions after a picture; the
// text translates between the two.
#include <QAccessibleWidget>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TPaperLayout;
class TPaperViewer;

class TPaperAccessibleText {
public:
  explicit TPaperAccessibleText(const TPaperLayout& layout);

  const QString& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  // The offset where a position's character or picture starts.
  int OffsetOf(int position) const;
  // The position of the character at the offset; an offset inside a picture's
  // words gives the picture's position, or the one after it with after set.
  int PositionOf(int offset, bool after = false) const;
  // The range [start, end) of what stands at the offset: one character, or
  // the whole words of a picture; false past the end.
  bool UnitAt(int offset, int& start, int& end) const;
  // The line of the offset ([start, end), its line feed included); the end
  // after a final line feed lies on an empty line of its own.
  int LineAt(int offset) const;
  int LineCount() const { return static_cast<int>(lineStarts_.size()) - 1; }
  int LineStart(int line) const { return lineStarts_[static_cast<size_t>(line)]; }
  int LineEnd(int line) const { return lineStarts_[static_cast<size_t>(line) + 1]; }

  // How a picture of the format and size is read.
  static QString PictureWords(const QString& format, int width, int height, bool decoded);

private:
  struct TPictureSpan {
    int position;
    int offset;
    int length;
    int extraAfter; // offset - position just after the picture
  };
  // The last picture that starts at or before the offset, or null.
  const TPictureSpan* PictureAtOrBefore(int offset) const;

  QString text_;
  std::vector<TPictureSpan> pictures_;
  // The offsets where the lines start, then the end of the last line; one
  // more line, empty, after a final line feed.
  std::vector<int> lineStarts_;
};

// Sends screen readers the changes of the viewer's text, caret and selection
// since it last did, once per turn of the event loop.
class TPaperAccessibleNotifier {
public:
  explicit TPaperAccessibleNotifier(TPaperViewer& viewer) : viewer_(viewer) {}
  // The paper is about to be laid out anew: what was last read of it is the
  // text the change is measured from.
  void Remember(std::shared_ptr<const TPaperAccessibleText> text);
  void Notify();

private:
  TPaperViewer& viewer_;
  std::shared_ptr<const TPaperAccessibleText> shown_;
  int caret_ = -1;
  int selStart_ = -1;
  int selEnd_ = -1;
};

// The accessible side of a paper viewer: an editable text (read-only in the
// student's views) with Qt's text interface.
class TPaperViewerAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit TPaperViewerAccessible(TPaperViewer* viewer);

  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
  TPaperViewer& Viewer() const;
  const TPaperAccessibleText& Text() const;
  // The range of the unit (a character or a line) at the offset.
  bool RangeAt(int offset, QAccessible::TextBoundaryType boundaryType, int& start, int& end) const;
  QString Range(bool found, int start, int end, int* startOffset, int* endOffset) const;
};

// Makes the viewers' accessible sides; installed once, when the first viewer
// is made.
void InstallPaperViewerAccessible();

// Where the viewers' accessibility events go: to Qt's accessibility, which
// takes them while a screen reader listens, or, when one is set, to the sink
// (which listens always).
using TPaperAccessibleSink = std::function<void(QAccessibleEvent&)>;
void SetPaperAccessibleSink(TPaperAccessibleSink sink);
bool PaperAccessibleListening();
