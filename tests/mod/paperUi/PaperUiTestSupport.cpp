// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaperUiTestSupport.h"

#include <QBuffer>
#include <QScrollBar>

#include "mod/paper/ui/PaperPicture.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

std::unique_ptr<TPaper> MakePicturePaper(const std::string& description,
                                         const std::vector<QSize>& sizes) {
  std::unique_ptr<TPaper> paper = MakePaper(description);
  size_t next = 0;
  for (int i = 0; i < paper->Count(); ++i) {
    if (auto picture = dynamic_cast<TGPO*>(paper->Objects(i))) {
      // Only pictures use up a size; text and line feeds do not. With one size given and two
      // pictures, the first gets it and the second gets the default.
      const QSize size = next < sizes.size() ? sizes[next++] : QSize(20, 20);
      QImage image(size, QImage::Format_RGB32);
      image.fill(QColor(40, 120, 200));
      SetPicturePng(*picture, image);
    }
  }
  return paper;
}

QByteArray ImageFileBytes(QSize size, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  // The pattern varies from pixel to pixel, and the mask keeps each colour within a byte: at x =
  // 29, 29 * 9 = 261 gives 5.
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(x * 9 & 255, y * 5 & 255, (x + y) * 3 & 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

namespace {

// The CRC-32 that PNG chunks end with, worked out bit by bit from all ones and inverted at the
// end. Empty input gives 0.
uint32_t Crc32(const QByteArray& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    // Without the cast a byte of 128 or more could be sign-extended and upset the upper bits of
    // the sum.
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data. An empty
// chunk therefore still has a checksum, that of its type.
void AppendChunk(QByteArray& png, const char* type, const QByteArray& data) {
  auto bigEndian = [](QByteArray& bytes, uint32_t value) {
    for (int i = 3; i >= 0; --i)
      bytes.append(char((value >> (8 * i)) & 0xFF));
  };
  QByteArray chunk(type);
  chunk.append(data);
  bigEndian(png, uint32_t(data.size()));
  png.append(chunk);
  bigEndian(png, Crc32(chunk));
}

} // namespace

QByteArray PngHeaderOfSize(QSize size) {
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  // PNG numbers have the high byte first: 300 becomes 00 00 01 2C.
  for (const uint32_t side : {uint32_t(size.width()), uint32_t(size.height())})
    for (int i = 3; i >= 0; --i)
      header.append(char((side >> (8 * i)) & 0xFF));
  header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, no interlacing
  AppendChunk(png, "IHDR", header);
  // The lengths are given outright because the bytes include zeros, at which a plain literal would
  // end.
  AppendChunk(png, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  AppendChunk(png, "IEND", QByteArray());
  return png;
}

// The paper must outlive the viewer. With border and bar off, a line has the given width less the
// two margins.
std::unique_ptr<TPaperViewer> MakeViewer(TPaper& paper, int width, int height) {
  auto viewer = std::make_unique<TPaperViewer>(paper);
  viewer->SetBorder(false);
  viewer->SetNoScrollBar(true);
  viewer->resize(width, height);
  return viewer;
}

std::vector<std::string> LineTexts(TPaperViewer& viewer) {
  std::vector<std::string> lines;
  const TPaperLayout& layout = viewer.Layout();
  for (int i = 0; i < layout.LineCount(); ++i) {
    std::string text;
    const TPaperLine& line = layout.Line(i);
    for (int b = 0; b < line.BlockCount(); ++b) {
      const TPaperBlock& block = line.Block(b);
      if (auto piece = dynamic_cast<const TTextPaperBlock*>(&block))
        text += piece->Text().toStdString();
      else if (block.IsLineFeed())
        text += "¶";
      else
        text += "#";
    }
    lines.push_back(text);
  }
  return lines;
}

int TextWidth(const TPaperViewer& viewer, const std::string& utf8) {
  return QFontMetrics(viewer.font()).horizontalAdvance(QString::fromStdString(utf8));
}

QPoint PointOf(TPaperViewer& viewer, int position) {
  const TPaperLayout& layout = viewer.Layout();
  const QRect caret = layout.CaretRect(position);
  const int line = layout.LineOfPosition(position);
  const int middle = layout.LineTop(line) + layout.LineHeight(line) / 2;
  // The added pixel makes up for the caret's rectangle starting one pixel early. Scrolling is
  // taken off the height: a line at 100, 20 high, in a view scrolled by 30 gives y = 80.
  return QPoint(caret.x() + 1, middle - viewer.verticalScrollBar()->value());
}
