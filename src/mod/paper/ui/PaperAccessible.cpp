// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/PaperAccessible.h"

#include <QScrollBar>

#include <algorithm>

#include "mod/paper/ui/PaperLayout.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/uniShell/UiText.h"

// The text

QString TPaperAccessibleText::PictureWords(const QString& format, int width, int height,
                                           bool decoded) {
  // The picture's format and size are read out only once it is decoded. The spaces at both ends
  // keep the words apart from the text on either side.
  if (!decoded)
    return Utf8ToQString(" рисунок ");
  return Utf8ToQString(" рисунок %1, %2 на %3 точек ").arg(format).arg(width).arg(height);
}

// Walks the blocks in paper order, so text_, lineStarts_ and pictures_ all come out sorted. The
// binary searches in the methods below depend on that.
TPaperAccessibleText::TPaperAccessibleText(const TPaperLayout& layout) {
  // How many characters longer the text is so far than the count of positions. Each picture takes
  // one position but all of its words in the text.
  int extra = 0;
  for (int i = 0; i < layout.LineCount(); ++i) {
    const TPaperLine& line = layout.Line(i);
    lineStarts_.push_back(Length());
    for (int b = 0; b < line.BlockCount(); ++b) {
      const TPaperBlock& block = line.Block(b);
      if (const auto* text = dynamic_cast<const TTextPaperBlock*>(&block)) {
        text_ += text->Text();
      } else if (const auto* picture = dynamic_cast<const TGraphicPaperBlock*>(&block)) {
        const TPaperPictureImage& image = picture->Image();
        const QString words = PictureWords(image.displayName, image.Size().width(),
                                           image.Size().height(), image.decoded);
        const int length = static_cast<int>(words.size());
        // For a picture at position 3 read as " рисунок " (9 characters), extra grows by 8: its
        // words take offsets 3 to 11, and position 4 lands on offset 12.
        extra += length - 1;
        pictures_.push_back({block.First(), Length(), length, extra});
        text_ += words;
      } else {
        // Blocks that are neither text nor picture add a single character for their single
        // position, so they need no span.
        text_ += QLatin1Char('\n');
      }
    }
  }
  if (layout.EndsWithLineFeed())
    lineStarts_.push_back(Length());
  if (lineStarts_.empty())
    lineStarts_.push_back(0);
  lineStarts_.push_back(Length());
}

const TPaperAccessibleText::TPictureSpan*
TPaperAccessibleText::PictureAtOrBefore(int offset) const {
  // Finds the first picture that starts after the offset; the one before it, if there is one, is
  // the answer. It may have ended before the offset, so callers compare with its length
  // themselves.
  auto after = std::upper_bound(pictures_.begin(), pictures_.end(), offset,
                                [](int o, const TPictureSpan& p) { return o < p.offset; });
  return after == pictures_.begin() ? nullptr : &*(after - 1);
}

int TPaperAccessibleText::OffsetOf(int position) const {
  // Only pictures strictly before the position shift it. A picture at the position itself is not
  // counted, so the result is the start of its words rather than their end.
  auto after = std::lower_bound(pictures_.begin(), pictures_.end(), position,
                                [](const TPictureSpan& p, int pos) { return p.position < pos; });
  const int extra = after == pictures_.begin() ? 0 : (after - 1)->extraAfter;
  return std::clamp(position + extra, 0, Length());
}

// The reverse of OffsetOf. With a picture at position 3 whose words take offsets 3 to 11, offset 5
// gives 3, or 4 with after set, and offset 12 gives 12 - 8 = 4.
int TPaperAccessibleText::PositionOf(int offset, bool after) const {
  offset = std::clamp(offset, 0, Length());
  const TPictureSpan* picture = PictureAtOrBefore(offset);
  if (picture == nullptr)
    return offset;
  // The first offset of the words stands before the picture, so after changes nothing there.
  if (offset < picture->offset + picture->length)
    return picture->position + (after && offset > picture->offset ? 1 : 0);
  return offset - picture->extraAfter;
}

bool TPaperAccessibleText::UnitAt(int offset, int& start, int& end) const {
  // The end of the text is a valid caret place but has no character, so it is refused here, while
  // RangeAt accepts it for lines.
  if (offset < 0 || offset >= Length())
    return false;
  const TPictureSpan* picture = PictureAtOrBefore(offset);
  if (picture != nullptr && offset < picture->offset + picture->length) {
    start = picture->offset;
    end = picture->offset + picture->length;
  } else {
    start = offset;
    end = offset + 1;
  }
  return true;
}

int TPaperAccessibleText::LineAt(int offset) const {
  // The end stands on the last line, which is the empty one after a final
  // line feed when there is one.
  if (offset >= Length())
    return LineCount() - 1;
  // The closing entry is left out of the search because no line starts there. An offset equal to a
  // line's start belongs to that line. A negative offset would give -1, so RangeAt turns those
  // away first.
  auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end() - 1, offset);
  return static_cast<int>(after - lineStarts_.begin()) - 1;
}

// The notifier

namespace {

// One sink shared by all viewers, made on first use, so it does not depend on the order in which
// static objects are set up.
TPaperAccessibleSink& Sink() {
  static TPaperAccessibleSink sink;
  return sink;
}

// A set sink takes the event instead of Qt, not in addition to it.
void Send(QAccessibleEvent& event) {
  if (Sink())
    Sink()(event);
  else
    QAccessible::updateAccessibility(&event);
}

} // namespace

// Passing an empty function sends the events to Qt again.
void SetPaperAccessibleSink(TPaperAccessibleSink sink) {
  Sink() = std::move(sink);
}

bool PaperAccessibleListening() {
  return Sink() || QAccessible::isActive();
}

// Keeps the first text it is given, so several new layouts before the first Notify count as one
// change. After that Notify has set shown_, and further calls leave it alone.
void TPaperAccessibleNotifier::Remember(std::shared_ptr<const TPaperAccessibleText> text) {
  if (!shown_)
    shown_ = std::move(text);
}

// Sends the text change first, then the caret, then the selection: the later offsets refer to the
// new text, which the listener must already know about.
void TPaperAccessibleNotifier::Notify() {
  const std::shared_ptr<const TPaperAccessibleText> current = viewer_.AccessibleText();
  // Comparing the pointers first spares comparing the strings when the text object is the same.
  // With nothing remembered there is no text to measure from, so no text change is sent.
  if (shown_ && shown_ != current && shown_->Text() != current->Text()) {
    const QString& before = shown_->Text();
    const QString& after = current->Text();
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    // The change is narrowed to one stretch between a common start and a common end. From "abcd"
    // to "abXd" the prefix is 2 and the suffix 1, so "c" is replaced by "X" at offset 2.
    while (prefix < shorter && before[prefix] == after[prefix])
      ++prefix;
    qsizetype suffix = 0;
    // The suffix may not reach into the prefix. From "aa" to "aaa" the prefix takes both letters,
    // which leaves no room for a suffix and gives one "a" inserted at 2; without the limit the
    // same letters would be counted twice.
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
      ++suffix;
    const QString removed = before.mid(prefix, before.size() - prefix - suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    const int at = static_cast<int>(prefix);
    if (removed.isEmpty()) {
      QAccessibleTextInsertEvent event(&viewer_, at, inserted);
      Send(event);
    } else if (inserted.isEmpty()) {
      QAccessibleTextRemoveEvent event(&viewer_, at, removed);
      Send(event);
    } else {
      QAccessibleTextUpdateEvent event(&viewer_, at, removed, inserted);
      Send(event);
    }
  }
  // Holding a share of the text keeps it alive as the baseline for the next call, even after the
  // viewer has made another.
  shown_ = current;

  // Compared as an offset, not a position, so the caret is also reported when a picture before it
  // changes the length of its words. caret_ starts at -1, so the first call reports it in any
  // case.
  const int caret = current->OffsetOf(viewer_.CaretPos());
  if (caret != caret_) {
    caret_ = caret;
    QAccessibleTextCursorEvent event(&viewer_, caret);
    Send(event);
  }
  // No selection is -1, -1, which is also the starting state: a first call without a selection
  // sends nothing, while dropping a selection later sends -1, -1.
  int selStart = -1;
  int selEnd = -1;
  if (viewer_.SelLength() > 0) {
    selStart = current->OffsetOf(viewer_.SelStart());
    selEnd = current->OffsetOf(viewer_.SelStart() + viewer_.SelLength());
  }
  if (selStart != selStart_ || selEnd != selEnd_) {
    selStart_ = selStart;
    selEnd_ = selEnd;
    QAccessibleTextSelectionEvent event(&viewer_, selStart, selEnd);
    Send(event);
  }
}

// The interface

TPaperViewerAccessible::TPaperViewerAccessible(TPaperViewer* viewer)
    : QAccessibleWidget(viewer, QAccessible::EditableText) {}

// The constructor takes only a TPaperViewer, so the cast needs no check.
TPaperViewer& TPaperViewerAccessible::Viewer() const {
  return *static_cast<TPaperViewer*>(widget());
}

// The reference holds no share of the text, so use it within one call and do not keep it across a
// change of the paper.
const TPaperAccessibleText& TPaperViewerAccessible::Text() const {
  return *Viewer().AccessibleText();
}

QAccessible::State TPaperViewerAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  const bool readOnly = Viewer().ReadOnly();
  state.editable = !readOnly;
  state.readOnly = readOnly;
  state.multiLine = true;
  state.selectableText = Viewer().SelectionPossible();
  return state;
}

QString TPaperViewerAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value)
    return Text().Text();
  return QAccessibleWidget::text(kind);
}

// The cast is needed because the class has two bases: the text interface lies at another address
// than the object's first base, and a void pointer cannot be adjusted afterwards.
void* TPaperViewerAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface)
    return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

// The viewer has at most one selection, number 0. Any other number, or no selection, gives 0, 0.
void TPaperViewerAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  TPaperViewer& viewer = Viewer();
  if (selectionIndex != 0 || viewer.SelLength() <= 0)
    return;
  *startOffset = Text().OffsetOf(viewer.SelStart());
  *endOffset = Text().OffsetOf(viewer.SelStart() + viewer.SelLength());
}

int TPaperViewerAccessible::selectionCount() const {
  return Viewer().SelLength() > 0 ? 1 : 0;
}

// With room for a single selection, adding one replaces the one there was.
void TPaperViewerAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

// Moving the caret to where it already stands, without extending, drops the selection.
void TPaperViewerAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0)
    Viewer().MoveCaret(Viewer().CaretPos(), false);
}

void TPaperViewerAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  TPaperViewer& viewer = Viewer();
  if (selectionIndex != 0 || !viewer.SelectionPossible())
    return;
  // The caret stands at the end, as after selecting with Shift.
  const int start = Text().PositionOf(std::min(startOffset, endOffset));
  // The end is rounded past a picture and the start before it, so a range inside a picture's words
  // selects the whole picture: with the picture at position 3, offsets 5 to 7 become positions 3
  // to 4.
  const int end = Text().PositionOf(std::max(startOffset, endOffset), true);
  // The first move sets the fixed end of the selection and the second extends from it, so their
  // order matters.
  viewer.MoveCaret(start, false);
  viewer.MoveCaret(end, true);
}

int TPaperViewerAccessible::cursorPosition() const {
  return Text().OffsetOf(Viewer().CaretPos());
}

// An offset inside a picture's words puts the caret before the picture.
void TPaperViewerAccessible::setCursorPosition(int position) {
  Viewer().MoveCaret(Text().PositionOf(position), false);
}

// The end is clamped to no less than the start, so a reversed range gives an empty string.
QString TPaperViewerAccessible::text(int startOffset, int endOffset) const {
  const TPaperAccessibleText& text = Text();
  startOffset = std::clamp(startOffset, 0, text.Length());
  endOffset = std::clamp(endOffset, startOffset, text.Length());
  return text.Text().mid(startOffset, endOffset - startOffset);
}

int TPaperViewerAccessible::characterCount() const {
  return Text().Length();
}

// Treats every boundary other than a character as a line, so callers hand the other kinds to Qt
// before they get here.
bool TPaperViewerAccessible::RangeAt(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int& start, int& end) const {
  const TPaperAccessibleText& text = Text();
  if (boundaryType == QAccessible::CharBoundary)
    return text.UnitAt(offset, start, end);
  if (offset < 0 || offset > text.Length())
    return false;
  const int line = text.LineAt(offset);
  start = text.LineStart(line);
  end = text.LineEnd(line);
  return true;
}

QString TPaperViewerAccessible::Range(bool found, int start, int end, int* startOffset,
                                      int* endOffset) const {
  // Offsets of -1 with an empty string mean that nothing was found, as distinct from an empty
  // line, which has real offsets.
  if (!found) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  *startOffset = start;
  *endOffset = end;
  return Text().Text().mid(start, end - start);
}

// Characters (a picture's words are one) and the lines the viewer shows are
// the viewer's own; words, sentences and paragraphs are those of the text.
QString TPaperViewerAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
  if (boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::LineBoundary)
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
  int start = 0;
  int end = 0;
  const bool found = RangeAt(offset, boundaryType, start, end);
  return Range(found, start, end, startOffset, endOffset);
}

QString TPaperViewerAccessible::textBeforeOffset(int offset,
                                                 QAccessible::TextBoundaryType boundaryType,
                                                 int* startOffset, int* endOffset) const {
  if (boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::LineBoundary)
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
  int start = 0;
  int end = 0;
  bool found = false;
  // The first call finds the unit at the offset, the second the unit that ends where it starts.
  // start - 1 is passed by value, so writing to start inside the call does not disturb it. In
  // lines [0, 3) and [3, 6), offset 4 gives start 3, and offset 2 then gives [0, 3).
  if (RangeAt(offset, boundaryType, start, end))
    found = start > 0 && RangeAt(start - 1, boundaryType, start, end);
  else if (offset == Text().Length())
    // Past the last character: the one before the end.
    found = RangeAt(offset - 1, boundaryType, start, end);
  return Range(found, start, end, startOffset, endOffset);
}

QString TPaperViewerAccessible::textAfterOffset(int offset,
                                                QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
  if (boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::LineBoundary)
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
  int start = 0;
  int end = 0;
  bool found = false;
  // An empty unit is the last line after a final line feed; nothing follows it.
  if (RangeAt(offset, boundaryType, start, end) && end > start) {
    const int next = end;
    // At the end of the text a line lookup gives the last line again, so the start is compared. In
    // "ab\ncd" offset 4 leads to 5, which yields [3, 5) once more and is refused. In "ab\n" offset
    // 1 leads to 3 and finds the empty line [3, 3).
    found = RangeAt(next, boundaryType, start, end) && start == next;
  }
  return Range(found, start, end, startOffset, endOffset);
}

QRect TPaperViewerAccessible::characterRect(int offset) const {
  TPaperViewer& viewer = Viewer();
  const TPaperAccessibleText& text = Text();
  if (offset < 0 || offset >= text.Length())
    return QRect();
  const TPaperLayout& layout = viewer.Layout();
  // Every offset within a picture's words leads to the same position, so each gets the rectangle
  // of the whole picture.
  const int position = text.PositionOf(offset);
  const TPaperBlock* block = layout.BlockOfPosition(position);
  if (block == nullptr)
    return QRect();
  const int inBlock = position - block->First();
  const int left = block->X() + block->OffsetOf(inBlock);
  // The full width of the block suits pictures and line feeds. In a text block the character's
  // width is the distance between its left edge and the next one's.
  int width = block->Width();
  if (dynamic_cast<const TTextPaperBlock*>(block) != nullptr)
    width = block->OffsetOf(inBlock + 1) - block->OffsetOf(inBlock);
  const QRect inContent(left, block->Y(), std::max(width, 1), block->Height());
  // Blocks are placed in the content's coordinates, so the scrolled distance is taken off before
  // mapping to the screen. The rectangle may therefore lie outside the visible part.
  const QPoint topLeft = viewer.viewport()->mapToGlobal(
      inContent.topLeft() - QPoint(0, viewer.verticalScrollBar()->value()));
  return QRect(topLeft, inContent.size());
}

int TPaperViewerAccessible::offsetAtPoint(const QPoint& point) const {
  TPaperViewer& viewer = Viewer();
  // Goes the opposite way to characterRect: from the screen to the viewport, then to the content
  // by adding the scrolled distance.
  const QPoint inView = viewer.viewport()->mapFromGlobal(point);
  if (!viewer.viewport()->rect().contains(inView))
    return -1;
  const TPaperLayout& layout = viewer.Layout();
  const int y = inView.y() + viewer.verticalScrollBar()->value();
  const int line = layout.LineAt(y);
  // A point above the first line or below the last one has no character.
  if (line == kAboveLines || line >= layout.LineCount())
    return -1;
  return Text().OffsetOf(layout.PositionAt(inView.x(), line));
}

void TPaperViewerAccessible::scrollToSubstring(int startIndex, int) {
  TPaperViewer& viewer = Viewer();
  const TPaperLayout& layout = viewer.Layout();
  const int line = layout.LineOfPosition(Text().PositionOf(startIndex));
  // Puts the line of the start at the top of the view. The scroll bar limits the value to its
  // range, so a line near the end may stand lower.
  viewer.verticalScrollBar()->setValue(layout.LineTop(line));
}

QString TPaperViewerAccessible::attributes(int, int* startOffset, int* endOffset) const {
  // One font everywhere: the whole text has the same attributes, none.
  *startOffset = 0;
  *endOffset = characterCount();
  return QString();
}

namespace {

// Null tells Qt that this factory does not know the class, so it goes on looking. Qt takes
// ownership of the interface returned.
QAccessibleInterface* MakePaperViewerAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("TPaperViewer"))
    if (auto* viewer = qobject_cast<TPaperViewer*>(object))
      return new TPaperViewerAccessible(viewer);
  return nullptr;
}

} // namespace

void InstallPaperViewerAccessible() {
  // The initializer of a static local runs once, so later calls do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(MakePaperViewerAccessible);
    return true;
  }();
  (void)installed;
}
