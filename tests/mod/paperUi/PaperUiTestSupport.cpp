/*
 * Builds papers, image bytes and viewers for tests, and turns a viewer's layout back into plain
 * values a test can compare. A paper made here is handed to a viewer, which works on it by
 * reference, so the caller must keep the paper alive as long as the viewer. The text, width and
 * point helpers then query that viewer's layout, font or scroll position.
 */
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
      // The index counts pictures, not paper objects, so text between pictures uses up no size.
      // With one size given and two pictures, the second gets 20 x 20.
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
  // Each channel wraps at 256, so x = 29 gives red 261 & 255 = 5.
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(x * 9 & 255, y * 5 & 255, (x + y) * 3 & 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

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
  // One pixel right of the caret lies past the character's left edge. Subtracting the scroll value
  // turns a layout height into a viewport one: middle 250 scrolled by 100 gives 150.
  return QPoint(caret.x() + 1, middle - viewer.verticalScrollBar()->value());
}
