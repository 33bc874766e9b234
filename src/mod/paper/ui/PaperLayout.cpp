// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/PaperLayout.h"

#include <QPainter>

#include <algorithm>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/uniShell/UiText.h"

// The text height of a line is the font's: ascent plus descent, whatever the
// characters (the height of "|").
TPaperMeasure::TPaperMeasure(const QFont& font)
    : font_(font), metrics_(font), textHeight_(metrics_.height()) {
  // std::array leaves its elements uninitialised here, and CharAdvance takes whatever is not
  // negative for a measured advance, so both tables must be filled before the first measurement.
  latinAdvances_.fill(-1);
  cyrillicAdvances_.fill(-1);
}

// The slow path of CharAdvance: it finds the character's slot and measures only if the slot is
// still negative. For example, U+0416 uses slot 0x16 of the Cyrillic table. Characters outside
// both tables come here on every call, and the map saves measuring them again.
int TPaperMeasure::MeasureChar(QChar c) const {
  const char16_t code = c.unicode();
  int* slot = nullptr;
  if (code < 0x100)
    slot = &latinAdvances_[code];
  else if (code >= 0x400 && code < 0x500)
    slot = &cyrillicAdvances_[code - 0x400];
  else
    slot = &otherAdvances_.try_emplace(code, -1).first->second;
  if (*slot < 0)
    *slot = metrics_.horizontalAdvance(c);
  return *slot;
}

// Adds up single advances, the same ones that PaintLong and LongOffsetOf add, so the painted
// characters, the caret and the total agree.
TPieceMetrics TPaperMeasure::MeasureLong(QStringView text) const {
  TPieceMetrics metrics;
  qsizetype trimmed = text.size();
  while (trimmed > 0 && text[trimmed - 1] == QLatin1Char(' '))
    --trimmed;
  for (qsizetype i = 0; i < text.size(); ++i) {
    metrics.advance += CharAdvance(text[i]);
    // The width is the running advance just after the last character that is not a space. For "ab
    // " that is after i = 1; for spaces only, trimmed is 0, this never matches and the width stays
    // 0.
    if (i + 1 == trimmed)
      metrics.width = metrics.advance;
  }
  return metrics;
}

// Looks the piece up through a key that copies no characters, so a repeated word costs no
// allocation. Blocks keep the returned reference: entries of an unordered_map stay in place when
// it rehashes.
const TPieceEntry& TPaperMeasure::Piece(const QString& text, int start, int count) {
  const QString key = QString::fromRawData(text.constData() + start, count);
  auto found = pieces_.find(key);
  if (found != pieces_.end())
    return *found;
  // The key must own its characters: the raw one above points into the text.
  QString piece(text.constData() + start, count);
  int trimmed = count;
  while (trimmed > 0 && piece[trimmed - 1] == QLatin1Char(' '))
    --trimmed;
  TPieceMetrics metrics;
  metrics.advance = metrics_.horizontalAdvance(piece);
  metrics.width = trimmed == count ? metrics.advance : metrics_.horizontalAdvance(piece, trimmed);
  return *pieces_.emplace(std::move(piece), std::move(metrics)).first;
}

namespace {

// Lays the glyphs out at the first paint, not when measuring, so pieces that are never shown don't
// pay for it. Equal words share one entry and therefore one set of glyphs.
void DrawPiece(QPainter& painter, QPoint topLeft, const TPieceEntry& piece, const QFont& font) {
  const TPieceMetrics& metrics = piece.second;
  if (!metrics.glyphsReady) {
    // Plain text must be forced, because QStaticText otherwise guesses the format and could read a
    // word like "<b>" as markup.
    metrics.glyphs.setTextFormat(Qt::PlainText);
    metrics.glyphs.setText(piece.first);
    metrics.glyphs.prepare(QTransform(), font);
    metrics.glyphsReady = true;
  }
  painter.drawStaticText(topLeft, metrics.glyphs);
}

} // namespace

// Draws the whole piece in the text colour, then covers the selected part with the band and draws
// again inside it. The painter must already have the measure's font, which TPaperLayout::Paint
// sets.
void TTextPaperBlock::Paint(QPainter& painter, QPoint topLeft, int selectedCount,
                            int selectedOffset, const TPaperPaintStyle& style) const {
  painter.setPen(style.textColor);
  auto draw = [&] {
    if (IsLong())
      PaintLong(painter, topLeft, style);
    else
      DrawPiece(painter, topLeft, piece_, measure_.Font());
  };
  draw();
  if (selectedCount <= 0 || !style.showSelection)
    return;
  // A long piece's band is walked only as far as the painted columns.
  const int limit = style.areaRight + 1 - topLeft.x();
  // The limit is one column past the painted area, counted from the block's left: with areaRight
  // 799 and the block at 100 it is 700. A band that goes on further is cut there, out of sight.
  auto offset = [&](int n) { return IsLong() ? LongOffsetOf(n, limit) : OffsetOf(n); };
  const int left = topLeft.x() + offset(selectedOffset);
  const int right = topLeft.x() + offset(selectedOffset + selectedCount);
  const QRect band(left, style.bandTop, right - left, style.bandBottom - style.bandTop);
  painter.fillRect(band, style.SelectionColor());
  // The selected part in the control colour: the same glyphs, clipped to the band.
  painter.save();
  // Intersecting keeps the clip the painter came with; replacing it would let the second drawing
  // spill outside the area being repainted.
  painter.setClipRect(band, Qt::IntersectClip);
  painter.setPen(style.color);
  draw();
  painter.restore();
}

// The characters of a long piece that meet the painted columns, one by one at
// the places their advances give, as the caret and the mouse find them.
void TTextPaperBlock::PaintLong(QPainter& painter, QPoint topLeft,
                                const TPaperPaintStyle& style) const {
  const QString& text = piece_.first;
  const int baseline = topLeft.y() + measure_.Metrics().ascent();
  int x = topLeft.x();
  for (qsizetype i = 0; i < text.size() && x <= style.areaRight; ++i) {
    const int advance = measure_.CharAdvance(text[i]);
    // A character that only touches the left edge is still drawn. Spaces have nothing to draw and
    // just move x on.
    if (x + advance >= style.areaLeft && text[i] != QLatin1Char(' '))
      painter.drawText(QPoint(x, baseline), QString(text[i]));
    x += advance;
  }
}

// The last advance added may overshoot, hence the final minimum: with advances of 10, n = 5 and
// limit 25, x goes 10, 20, 30 and the result is 25.
int TTextPaperBlock::LongOffsetOf(int n, int limit) const {
  const QString& text = piece_.first;
  int x = 0;
  for (int i = 0; i < n && i < text.size() && x < limit; ++i)
    x += measure_.CharAdvance(text[i]);
  return std::min(x, limit);
}

// Out of range counts are clamped to 0 and the full advance. A short piece is measured as a prefix
// of the shaped text, so kerning is included, while a long one adds plain advances as its painting
// does.
int TTextPaperBlock::OffsetOf(int n) const {
  if (n <= 0)
    return 0;
  if (n >= Length())
    return Advance();
  if (IsLong())
    return LongOffsetOf(n, Advance());
  return measure_.Metrics().horizontalAdvance(piece_.first, n);
}

// With characters 10 pixels wide, x = 4 gives 0 and x = 5 gives 1, as the middle is (0 + 10 + 1) /
// 2 = 5. The last character never gives the position after it, since that belongs to the next
// block or to the end of the paper.
int TTextPaperBlock::PositionAt(int x) const {
  const int count = Length();
  int left = 0;
  for (int i = 0; i < count; ++i) {
    // Walking a long piece adds one advance at a time; a short one is
    // measured as shaped text.
    const int right = IsLong() ? left + measure_.CharAdvance(piece_.first[i]) : OffsetOf(i + 1);
    if (right > x) {
      // The right half of a character stands for the position after it,
      // except in the piece's last character.
      if (i + 1 < count && x >= (left + right + 1) / 2)
        return i + 1;
      return i;
    }
    left = right;
  }
  return count - 1;
}

// The padding is horizontal only: the image is drawn 2 pixels in from the left, while the
// selection band covers the padding too.
void TGraphicPaperBlock::Paint(QPainter& painter, QPoint topLeft, int selectedCount, int,
                               const TPaperPaintStyle& style) const {
  const bool selected = selectedCount > 0 && style.showSelection;
  if (selected)
    painter.fillRect(QRect(topLeft.x(), style.bandTop, Width(), style.bandBottom - style.bandTop),
                     style.SelectionColor());
  const QPoint imageAt(topLeft.x() + kPadding, topLeft.y());
  if (!image_.decoded) {
    const QColor grey(128, 128, 128);
    // A picture that could not be decoded is a grey square of the size the layout reserved for it.
    // Selected, it takes the inverse grey, 255 - 128 = 127.
    painter.fillRect(QRect(imageAt, image_.Size()), selected ? QColor(127, 127, 127) : grey);
    return;
  }
  if (!selected) {
    painter.drawImage(imageAt, image_.image);
    return;
  }
  // The image belongs to the picture cache, so a converted copy is inverted. InvertRgb leaves
  // alpha alone, which keeps transparent parts transparent.
  QImage inverted = image_.image.convertToFormat(QImage::Format_ARGB32);
  inverted.invertPixels(QImage::InvertRgb);
  painter.drawImage(imageAt, inverted);
}

// A line feed has no width of its own, so a strip 2 pixels wide shows that it is selected.
void TLineFeedPaperBlock::Paint(QPainter& painter, QPoint topLeft, int selectedCount, int,
                                const TPaperPaintStyle& style) const {
  if (selectedCount > 0 && style.showSelection)
    painter.fillRect(QRect(topLeft.x(), style.bandTop, 2, style.bandBottom - style.bandTop),
                     style.SelectionColor());
}

// Lays everything out in one pass. The variables top, x and position form a cursor that Place and
// CloseLine advance through references, so objects must be placed in paper order.
TPaperLayout::TPaperLayout(const TPaper& paper, TPaperMeasure& measure, int width, int margin,
                           int spacing)
    : measure_(measure), margin_(margin), spacing_(spacing) {
  int top = margin_;
  int x = margin_;
  int position = 0;
  for (int i = 0; i < paper.Count(); ++i) {
    TPaperObject* object = paper.Objects(i);
    if (auto run = dynamic_cast<TTPO*>(object)) {
      // Code page 1251 has one UTF-16 unit per character: positions carry over.
      const QString text = ToQString(run->Text());
      const int n = static_cast<int>(text.size());
      int at = 0;
      while (at < n) {
        // Only the first piece of a run can start with spaces, as each piece takes the spaces
        // after its word: "  ab cd" becomes "  ab " and "cd". A run of spaces alone is a single
        // piece.
        const int start = at;
        while (at < n && text[at] == QLatin1Char(' '))
          ++at;
        while (at < n && text[at] != QLatin1Char(' '))
          ++at;
        while (at < n && text[at] == QLatin1Char(' '))
          ++at;
        Place(std::make_unique<TTextPaperBlock>(object, position, Piece(text, start, at - start),
                                                measure_),
              width, x, top, position);
      }
    } else if (auto picture = dynamic_cast<TGPO*>(object)) {
      Place(
          std::make_unique<TGraphicPaperBlock>(object, position, measure_.Pictures().Get(*picture)),
          width, x, top, position);
    } else {
      Place(std::make_unique<TLineFeedPaperBlock>(object, position, measure_.TextHeight()), width,
            x, top, position);
      CloseLine(top);
      x = margin_;
    }
  }
  // A last line without a line feed is still open here. Unless it is closed, its blocks keep y = 0
  // and are not centred.
  if (!lines_.empty() && !lines_.back()->closed_)
    CloseLine(top);
  length_ = position;
  height_ = lines_.empty() ? 2 * margin_ : lines_.back()->top_ + lines_.back()->height_ + margin_;
}

// Short pieces come from the shared measure and long ones are stored in this layout. Either way
// the reference must outlive the block that holds it.
const TPieceEntry& TPaperLayout::Piece(const QString& text, int start, int count) {
  if (count <= kLongPieceLength)
    return measure_.Piece(text, start, count);
  // Kept with the layout only; the run's text (shared, not copied) stays
  // while the piece points into it.
  if (longRunTexts_.empty() || longRunTexts_.back().constData() != text.constData())
    longRunTexts_.push_back(text);
  // Growing the vector moves the QString objects but not their characters, so the raw pointer
  // stays good. The deque likewise keeps its earlier entries in place when one is added at the
  // end.
  const QString piece = QString::fromRawData(longRunTexts_.back().constData() + start, count);
  return longPieces_.emplace_back(piece, measure_.MeasureLong(piece));
}

// Wrapping tests the width without trailing spaces, but x moves by the full advance, so spaces may
// hang over the margin. With width 100 and margin 10, a 40 pixel word at x = 50 ends at 90 and
// fits. A line feed never wraps, and a block too wide for any line is placed at the start of one.
void TPaperLayout::Place(std::unique_ptr<TPaperBlock> block, int width, int& x, int& top,
                         int& position) {
  if (lines_.empty() || lines_.back()->closed_) {
    StartLine(top, position);
  } else if (!block->IsLineFeed() && x + block->Width() > width - margin_) {
    // Closing comes first because it moves top below the finished line, and StartLine takes that
    // top.
    CloseLine(top);
    x = margin_;
    StartLine(top, position);
  }
  TPaperLine& line = *lines_.back();
  block->line_ = &line;
  block->x_ = x;
  position += block->Length();
  x += block->Advance();
  line.count_ += block->Length();
  line.height_ = std::max(line.height_, block->Height());
  line.blocks_.push_back(std::move(block));
}

void TPaperLayout::StartLine(int top, int position) {
  auto line = std::make_unique<TPaperLine>();
  line->index_ = static_cast<int>(lines_.size());
  line->top_ = top;
  line->first_ = position;
  lines_.push_back(std::move(line));
}

void TPaperLayout::CloseLine(int& top) {
  TPaperLine& line = *lines_.back();
  for (auto& block : line.blocks_)
    block->y_ = line.top_ + line.height_ / 2 - block->Height() / 2;
  top = line.top_ + line.height_ + spacing_;
  line.closed_ = true;
}

int TPaperLayout::ContentHeight() const {
  return height_ + (EndsWithLineFeed() ? measure_.TextHeight() + spacing_ : 0);
}

// A y in the spacing between two lines counts as the lower one: with lines at 10 to 30 and 34 to
// 54, y = 31 gives index 1. Without lines, any y from the margin down gives 0, which is
// LineCount().
int TPaperLayout::LineAt(int y) const {
  if (y < margin_)
    return kAboveLines;
  if (y >= height_ - margin_)
    return LineCount();
  auto found = std::upper_bound(lines_.begin(), lines_.end(), y, [](int y, const auto& line) {
    return y < line->top_ + line->height_;
  });
  return static_cast<int>(found - lines_.begin());
}

const TPaperBlock* TPaperLayout::BlockAt(int lineIndex, int x) const {
  if (lineIndex < 0 || lineIndex >= LineCount() || x < margin_)
    return nullptr;
  for (const auto& block : Line(lineIndex).blocks_)
    if (block->x_ + block->Advance() > x)
      return block.get();
  return nullptr;
}

// A negative line index is taken as the first line. If no block lies at x, the last position of
// the line is used, not the one after it, which would already be on the next line: first 10 and
// count 6 give 15. Only a last line without a line feed gives the end of the paper.
int TPaperLayout::PositionAt(int x, int lineIndex) const {
  if (lines_.empty())
    return 0;
  if (lineIndex >= LineCount()) {
    if (EndsWithLineFeed())
      return length_;
    lineIndex = LineCount() - 1;
  }
  lineIndex = std::max(lineIndex, 0);
  const TPaperLine& line = Line(lineIndex);
  if (const TPaperBlock* block = BlockAt(lineIndex, x))
    return block->first_ + block->PositionAt(x - block->x_);
  if (lineIndex == LineCount() - 1 && !line.EndsWithLineFeed())
    return length_;
  return line.first_ + line.count_ - 1;
}

int TPaperLayout::LineOfPosition(int position) const {
  if (lines_.empty())
    return 0;
  if (position >= length_)
    return EndsWithLineFeed() ? LineCount() : LineCount() - 1;
  // The search relies on the lines' first positions strictly increasing, which holds because a
  // line is started only to receive a block, and each block has at least one position.
  auto found = std::upper_bound(lines_.begin(), lines_.end(), position,
                                [](int p, const auto& line) { return p < line->first_; });
  return std::max(0, static_cast<int>(found - lines_.begin()) - 1);
}

// Finds the line, then the last block in it that starts at or before the position.
const TPaperBlock* TPaperLayout::BlockOfPosition(int position) const {
  if (position < 0 || position >= length_)
    return nullptr;
  const TPaperLine& line = Line(LineOfPosition(position));
  auto found = std::upper_bound(line.blocks_.begin(), line.blocks_.end(), position,
                                [](int p, const auto& block) { return p < block->first_; });
  return found == line.blocks_.begin() ? nullptr : std::prev(found)->get();
}

int TPaperLayout::LineTop(int lineIndex) const {
  if (lines_.empty())
    return margin_;
  if (lineIndex >= LineCount())
    return lines_.back()->top_ + lines_.back()->height_ + spacing_;
  return Line(std::max(lineIndex, 0)).top_;
}

int TPaperLayout::LineHeight(int lineIndex) const {
  if (lineIndex >= 0 && lineIndex < LineCount())
    return Line(lineIndex).height_;
  return measure_.TextHeight();
}

// Inside the paper the caret takes the place and height of the block holding the position. The end
// has three cases: an empty paper, the empty line after a line feed, and the right edge of the
// last block, trailing spaces included.
QRect TPaperLayout::CaretRect(int position) const {
  if (const TPaperBlock* block = BlockOfPosition(position))
    return QRect(block->x_ + block->OffsetOf(position - block->first_) - 1, block->y_, 2,
                 block->Height());
  if (lines_.empty())
    return QRect(margin_ - 1, margin_, 2, measure_.TextHeight());
  if (EndsWithLineFeed())
    return QRect(margin_ - 1, LineTop(LineCount()), 2, measure_.TextHeight());
  const TPaperBlock& last = *lines_.back()->blocks_.back();
  return QRect(last.x_ + last.Advance() - 1, last.y_, 2, last.Height());
}

// Skips to the first visible line by binary search and stops after the last one, so the cost
// depends on the area and not on the paper's length.
void TPaperLayout::Paint(QPainter& painter, const QRect& area, int selStart, int selLength,
                         const TPaperPaintStyle& style) const {
  painter.setFont(measure_.Font());
  // The two gaps always add up to the spacing, so the bands of neighbouring lines meet without
  // overlap: spacing 5 splits into 2 above and 3 below.
  const int gapAbove = spacing_ / 2;
  const int gapBelow = (spacing_ + 1) / 2;
  auto first = std::upper_bound(lines_.begin(), lines_.end(), area.top(),
                                [gapBelow](int top, const auto& line) {
                                  return top < line->top_ + line->height_ + gapBelow;
                                });
  TPaperPaintStyle lineStyle = style;
  const int selEnd = selStart + selLength;
  for (auto it = first; it != lines_.end() && (*it)->top_ - gapAbove <= area.bottom(); ++it) {
    const TPaperLine& line = **it;
    lineStyle.bandTop = line.top_ - (line.index_ == 0 ? 0 : gapAbove);
    lineStyle.bandBottom =
        line.top_ + line.height_ + (line.index_ + 1 == LineCount() ? 0 : gapBelow);
    lineStyle.areaLeft = area.left();
    lineStyle.areaRight = area.right();
    for (const auto& block : line.blocks_) {
      // The minimum of 2 matches the strip a selected line feed paints; its advance of 0 alone
      // could get it skipped while part of the strip is visible.
      if (block->x_ > area.right() || block->x_ + std::max(block->Advance(), 2) < area.left())
        continue;
      // Cuts the selection down to this block: for selection 5 to 12 and a block of 6 positions
      // from 8, from is 8, to is 12, the count 4 and the offset 0.
      const int from = std::max(selStart, block->first_);
      const int to = std::min(selEnd, block->first_ + block->Length());
      const int count = selLength > 0 && to > from ? to - from : 0;
      block->Paint(painter, QPoint(block->x_, block->y_), count, count ? from - block->first_ : 0,
                   lineStyle);
    }
  }
}
