// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of a paper into lines. No styles: one font, text runs cut into
// pieces (a word with the spaces after it) that break at spaces, pictures
// inline, line feeds ending lines. Every block is centred vertically in its
// line. The layout knows nothing of widgets: the viewer makes it for its width
// and font and asks it where things are.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <array>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mod/paper/ui/PaperPicture.h"

class QPainter;
class TPaper;
class TPaperObject;
class TGPO;
class TPaperLine;

// How selected parts are painted.
struct TPaperPaintStyle {
  QColor color = Qt::white;     // the background
  QColor textColor = Qt::black; // the text
  bool showSelection = false;   // only while the viewer has the focus
  // The rows that a selection in the current line fills: the line and half of
  // the spacing above and below it (none above the first line, none below the last).
  int bandTop = 0;
  int bandBottom = 0;
  // The columns being painted (content coordinates): a long piece paints only
  // the characters that meet them.
  int areaLeft = 0;
  int areaRight = 0;
  // The control colour inverted: the background of selected parts.
  QColor SelectionColor() const { return QColor::fromRgb(color.rgb() ^ 0xFFFFFF); }
};

// The widths of one piece of text, measured once per font and kept while the
// layout lives. Painting the piece goes through its laid-out glyphs.
struct TPieceMetrics {
  int width = 0;   // without the trailing spaces
  int advance = 0; // with them
  mutable QStaticText glyphs;
  mutable bool glyphsReady = false;
};

using TPieceEntry = std::pair<const QString, TPieceMetrics>;

// A piece longer than this (a "word" of thousands of letters) is measured by
// its characters' advances, and only the characters that are shown are
// painted or walked: shaping it as one text would cost time and memory many
// times its length. Such pieces are never kept among the measured ones.
inline constexpr int kLongPieceLength = 256;

// The font and the measurements every block shares. Pieces repeat (words do),
// so each distinct piece is measured once.
class TPaperMeasure {
public:
  explicit TPaperMeasure(const QFont& font);
  const QFont& Font() const { return font_; }
  const QFontMetrics& Metrics() const { return metrics_; }
  int TextHeight() const { return textHeight_; }
  // The piece [start, start + count) of the text with its metrics; the entry
  // stays valid until Clear, so no layout may outlive a Clear.
  const TPieceEntry& Piece(const QString& text, int start, int count);
  int PieceCount() const { return static_cast<int>(pieces_.size()); }
  void Clear() { pieces_.clear(); }
  TPaperPictureCache& Pictures() { return pictures_; }

  // The advance of one character, measured once.
  int CharAdvance(QChar c) const {
    const char16_t code = c.unicode();
    if (code < 0x100 && latinAdvances_[code] >= 0)
      return latinAdvances_[code];
    if (code >= 0x400 && code < 0x500 && cyrillicAdvances_[code - 0x400] >= 0)
      return cyrillicAdvances_[code - 0x400];
    return MeasureChar(c);
  }
  // A long piece measured by its characters' advances.
  TPieceMetrics MeasureLong(QStringView text) const;

private:
  int MeasureChar(QChar c) const;

  QFont font_;
  QFontMetrics metrics_;
  int textHeight_;
  std::unordered_map<QString, TPieceMetrics> pieces_;
  TPaperPictureCache pictures_;
  // Advances by character: the Latin and the Cyrillic blocks in tables (all
  // that code page 1251 holds but a few signs), the rest by character; -1 is
  // not measured yet.
  mutable std::array<int, 256> latinAdvances_;
  mutable std::array<int, 256> cyrillicAdvances_;
  mutable std::unordered_map<char16_t, int> otherAdvances_;
};

class TPaperBlock {
public:
  TPaperBlock(TPaperObject* object, int first) : object_(object), first_(first) {}
  virtual ~TPaperBlock() = default;
  TPaperBlock(const TPaperBlock&) = delete;
  TPaperBlock& operator=(const TPaperBlock&) = delete;

  // Paints the block with its top-left at the point; of its positions,
  // selectedCount from selectedOffset on are selected.
  virtual void Paint(QPainter& painter, QPoint topLeft, int selectedCount, int selectedOffset,
                     const TPaperPaintStyle& style) const = 0;
  virtual int Height() const = 0;
  // The width that must fit in the line.
  virtual int Width() const = 0;
  // The horizontal space the block takes.
  virtual int Advance() const { return Width(); }
  virtual int Length() const = 0;
  // The offset of the position at x (relative to the block).
  virtual int PositionAt(int) const { return 0; }
  // The pixel width of the block's first n positions.
  virtual int OffsetOf(int) const { return 0; }
  virtual bool IsLineFeed() const { return false; }

  TPaperObject* Object() const { return object_; }
  TPaperLine* Line() const { return line_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int First() const { return first_; }

private:
  friend class TPaperLayout;
  TPaperObject* object_;
  TPaperLine* line_ = nullptr;
  int x_ = 0;
  int y_ = 0;
  int first_;
};

// A piece of a text run: a word with the spaces that follow it.
class TTextPaperBlock final : public TPaperBlock {
public:
  TTextPaperBlock(TPaperObject* object, int first, const TPieceEntry& piece,
                  const TPaperMeasure& measure)
      : TPaperBlock(object, first), piece_(piece), measure_(measure) {}
  void Paint(QPainter& painter, QPoint topLeft, int selectedCount, int selectedOffset,
             const TPaperPaintStyle& style) const override;
  int Height() const override { return measure_.TextHeight(); }
  int Width() const override { return piece_.second.width; }
  int Advance() const override { return piece_.second.advance; }
  int Length() const override { return static_cast<int>(piece_.first.size()); }
  int PositionAt(int x) const override;
  int OffsetOf(int n) const override;
  const QString& Text() const { return piece_.first; }
  bool IsLong() const { return Length() > kLongPieceLength; }

private:
  // The pixel width of the first n characters of a long piece, walking no
  // further than the limit: a larger width gives the limit.
  int LongOffsetOf(int n, int limit) const;
  void PaintLong(QPainter& painter, QPoint topLeft, const TPaperPaintStyle& style) const;

  const TPieceEntry& piece_;
  const TPaperMeasure& measure_;
};

class TGraphicPaperBlock final : public TPaperBlock {
public:
  static constexpr int kPadding = 2;
  TGraphicPaperBlock(TPaperObject* picture, int first, const TPaperPictureImage& image)
      : TPaperBlock(picture, first), image_(image) {}
  void Paint(QPainter& painter, QPoint topLeft, int selectedCount, int selectedOffset,
             const TPaperPaintStyle& style) const override;
  int Height() const override { return image_.Size().height(); }
  int Width() const override { return image_.Size().width() + 2 * kPadding; }
  int Length() const override { return 1; }
  const TPaperPictureImage& Image() const { return image_; }

private:
  const TPaperPictureImage& image_;
};

class TLineFeedPaperBlock final : public TPaperBlock {
public:
  TLineFeedPaperBlock(TPaperObject* object, int first, int textHeight)
      : TPaperBlock(object, first), height_(textHeight) {}
  void Paint(QPainter& painter, QPoint topLeft, int selectedCount, int selectedOffset,
             const TPaperPaintStyle& style) const override;
  int Height() const override { return height_; }
  int Width() const override { return 0; }
  int Length() const override { return 1; }
  bool IsLineFeed() const override { return true; }

private:
  int height_;
};

class TPaperLine {
public:
  int Index() const { return index_; }
  int Top() const { return top_; }
  int Height() const { return height_; }
  int First() const { return first_; }
  int Count() const { return count_; } // positions
  int BlockCount() const { return static_cast<int>(blocks_.size()); }
  const TPaperBlock& Block(int i) const { return *blocks_[static_cast<size_t>(i)]; }
  bool EndsWithLineFeed() const { return !blocks_.empty() && blocks_.back()->IsLineFeed(); }

private:
  friend class TPaperLayout;
  int index_ = 0;
  int top_ = 0;
  int height_ = 0;
  int first_ = 0;
  int count_ = 0;
  bool closed_ = false;
  std::vector<std::unique_ptr<TPaperBlock>> blocks_;
};

// Where a line index points past the existing lines.
inline constexpr int kAboveLines = -1;

class TPaperLayout {
public:
  // Lays the paper out for the available width.
  TPaperLayout(const TPaper& paper, TPaperMeasure& measure, int width, int margin, int spacing);
  TPaperLayout(const TPaperLayout&) = delete;
  TPaperLayout& operator=(const TPaperLayout&) = delete;

  int LineCount() const { return static_cast<int>(lines_.size()); }
  const TPaperLine& Line(int i) const { return *lines_[static_cast<size_t>(i)]; }
  int Length() const { return length_; }
  int Margin() const { return margin_; }
  int Spacing() const { return spacing_; }
  int TextHeight() const { return measure_.TextHeight(); }
  // 2 * Margin without lines, else the bottom of the last line plus Margin.
  int Height() const { return height_; }
  // Height, plus room for the empty last line after a final line feed.
  int ContentHeight() const;
  bool EndsWithLineFeed() const { return !lines_.empty() && lines_.back()->EndsWithLineFeed(); }

  // kAboveLines above the first line, LineCount() below the last.
  int LineAt(int y) const;
  // The block of the line at x, or null.
  const TPaperBlock* BlockAt(int lineIndex, int x) const;
  // The position at x in the line; a line index below the last line gives the
  // end after a final line feed and the last line otherwise.
  int PositionAt(int x, int lineIndex) const;
  // The line of a position: the end after a final line feed lies on the empty
  // line below, which has the index LineCount().
  int LineOfPosition(int position) const;
  // The block holding a position, or null at the end.
  const TPaperBlock* BlockOfPosition(int position) const;
  // Where the caret stands at a position: one pixel left of its x, 2 pixels
  // wide, as high as the block there.
  QRect CaretRect(int position) const;
  // The top of a line, also of the empty line after a final line feed.
  int LineTop(int lineIndex) const;
  int LineHeight(int lineIndex) const;

  // Paints the lines that meet the area (content coordinates), the selection
  // [selStart, selStart + selLength) highlighted when the style shows it.
  void Paint(QPainter& painter, const QRect& area, int selStart, int selLength,
             const TPaperPaintStyle& style) const;

private:
  // The piece [start, start + count) of a run's text with its metrics.
  const TPieceEntry& Piece(const QString& text, int start, int count);
  void Place(std::unique_ptr<TPaperBlock> block, int width, int& x, int& top, int& position);
  void StartLine(int top, int position);
  // Centres the blocks of the last line and moves the top below it.
  void CloseLine(int& top);

  TPaperMeasure& measure_;
  int margin_;
  int spacing_;
  int length_ = 0;
  int height_ = 0;
  std::vector<std::unique_ptr<TPaperLine>> lines_;
  // The long pieces, whose texts point into the texts of their runs kept here.
  std::vector<QString> longRunTexts_;
  std::deque<TPieceEntry> longPieces_;
};
