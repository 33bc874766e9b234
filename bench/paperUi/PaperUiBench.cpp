// SPDX-License-Identifier: GPL-3.0-or-later
// Laying out and painting a long paper (20,000 words, 50 pictures, paragraphs)
// at 600 pixels wide in the paper viewer, against QTextDocument laying out and
// painting the same words and pictures at the same width in the same font.
// Both paint their whole content, a view of 600 x 800 pixels at a time.
//
// The figure on the last line is the relayout after a change: the viewer's
// layout is dropped as any change of the paper drops it, the document's is
// marked dirty; each then lays out everything and paints it. The first layout
// of a new viewer against building and laying out a new document is printed
// before it.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/paper/Paper_Main.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

// Builds one generated text with pictures, turns it into a TPaper and a QTextDocument, and times
// both through the same strip-by-strip painting. Content() makes the words and PNG bytes once;
// MakePaper and MakeDocument walk the same pieces in the same order, so neither side gets
// different input. PaintViewer and PaintDocument then draw into the one image that View() keeps.
// main must create the QApplication before any of this, and it builds both forms once before the
// benchmarks run, so generating the content is not part of a timed pass.
constexpr int kWords = 20000;
constexpr int kPictures = 50;
constexpr int kParagraphWords = 120;
constexpr int kWidth = 600;
constexpr int kViewHeight = 800;

// Russian-looking words from syllables: a vocabulary of thousands of distinct
// words, as a long text has, drawn from one repeatable sequence.
class TWordSource {
public:
  // The text depends only on the word number, since the syllable generator is reseeded from it; a
  // number drawn again gives the same word. Number 0 starts from state 17, has one syllable, picks
  // index 24107 % 26 = 5 and gets a comma: "на,".
  QString Next() {
    static const char* const kSyllables[] = {"ра", "то", "ми", "ко", "ле", "на", "ст", "во", "пре",
                                             "де", "ли", "ны", "за", "ве", "по", "ка", "ни", "мо",
                                             "те", "ро", "бо", "жи", "чи", "ща", "ду", "сь"};
    constexpr int kSyllableCount = sizeof(kSyllables) / sizeof(kSyllables[0]);
    const uint32_t word = Random() % 8000;
    uint32_t state = word * 2654435761u + 17;
    const int syllables = 1 + int(word % 4);
    QString text;
    for (int i = 0; i < syllables; ++i) {
      // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
      // The index is taken from the upper bits because the low bits of such a generator repeat
      // after short periods.
      state = state * 1103515245u + 12345u;
      text += Utf8ToQString(kSyllables[(state >> 16) % kSyllableCount]);
    }
    if (word % 11 == 0)
      text += QLatin1Char(',');
    return text;
  }

private:
  uint32_t Random() {
    seed_ = seed_ * 1103515245u + 12345u;
    return seed_ >> 8;
  }
  // A fixed start keeps the text equal from run to run, so ratios of different runs compare the
  // same work.
  uint32_t seed_ = 2024;
};

// Sizes vary with n between 40 x 30 and 179 x 139 pixels: picture 0 is 40 x 30, picture 1 is 77 x
// 83. The line heights around pictures therefore differ too.
QByteArray PicturePng(int n) {
  QImage image(40 + (n * 37) % 140, 30 + (n * 53) % 110, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb((x * 7 + n) & 255, (y * 5) & 255, (x + y + n) & 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// One content, two forms: paragraphs of words with a picture now and then.
struct TContent {
  struct TParagraph {
    // The order of the pieces is the reading order. N is an index into pictures.
    std::vector<QString> pieces; // words, and "#N" for picture N
  };
  std::vector<TParagraph> paragraphs;
  std::vector<QByteArray> pictures;
};

const TContent& Content() {
  static const TContent content = [] {
    TContent c;
    TWordSource words;
    for (int n = 0; n < kPictures; ++n)
      c.pictures.push_back(PicturePng(n));
    // 20000 / 50 gives a picture every 400 words. They follow words 200, 600 and so on to 19800,
    // counted from 0, which yields exactly the indexes 0 to 49. Other constants must keep w /
    // pictureEvery below kPictures, or a piece would name a picture that does not exist.
    const int pictureEvery = kWords / kPictures;
    for (int w = 0; w < kWords; ++w) {
      if (w % kParagraphWords == 0)
        c.paragraphs.emplace_back();
      c.paragraphs.back().pieces.push_back(words.Next());
      if (w % pictureEvery == pictureEvery / 2)
        c.paragraphs.back().pieces.push_back(QStringLiteral("#") +
                                             QString::number(w / pictureEvery));
    }
    return c;
  }();
  return content;
}

// Unambiguous because generated words consist of Cyrillic syllables and a comma and so cannot
// begin with '#'.
bool IsPicture(const QString& piece) {
  return piece.startsWith(QLatin1Char('#'));
}

// Words are gathered into one run until a picture or the paragraph's end, so the paper holds long
// text objects instead of one per word. With these constants it adds 217 text runs, 50 pictures
// and 166 separators between the 167 paragraphs.
std::unique_ptr<TPaper> MakePaper() {
  auto paper = std::make_unique<TPaper>();
  const TContent& content = Content();
  for (size_t p = 0; p < content.paragraphs.size(); ++p) {
    if (p)
      paper->Add(std::make_unique<TLPO>());
    QString run;
    for (const QString& piece : content.paragraphs[p].pieces) {
      if (!IsPicture(piece)) {
        run += piece + QLatin1Char(' ');
        continue;
      }
      paper->Add(std::make_unique<TTPO>(FromQString(run)));
      run.clear();
      const QByteArray& png = content.pictures[size_t(piece.mid(1).toInt())];
      // The size is passed explicitly because PNG data contains zero bytes.
      TFastStringStream stream(AnsiString(png.constData(), size_t(png.size())));
      auto picture = std::make_unique<TGPO>();
      picture->SetData("PNGObject", stream);
      paper->Add(std::move(picture));
    }
    paper->Add(std::make_unique<TTPO>(FromQString(run)));
  }
  return paper;
}

QFont PaperFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(12);
  return font;
}

std::unique_ptr<QTextDocument> MakeDocument() {
  auto document = std::make_unique<QTextDocument>();
  document->setDefaultFont(PaperFont());
  document->setDocumentMargin(2);
  document->setTextWidth(kWidth);
  const TContent& content = Content();
  // The resource names must match those given to insertImage below: piece "#7" becomes
  // "picture:7". The images are decoded here, before the text is inserted.
  for (size_t n = 0; n < content.pictures.size(); ++n)
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:%1").arg(n)),
                          QImage::fromData(content.pictures[n], "PNG"));
  QTextCursor cursor(document.get());
  // The viewer's spacing of 2 pixels between lines.
  QTextBlockFormat block;
  block.setLineHeight(2, QTextBlockFormat::LineDistanceHeight);
  cursor.setBlockFormat(block);
  for (size_t p = 0; p < content.paragraphs.size(); ++p) {
    // A new QTextDocument already has one empty block, which takes the first paragraph; only later
    // ones insert a block.
    if (p)
      cursor.insertBlock(block);
    QString run;
    for (const QString& piece : content.paragraphs[p].pieces) {
      if (!IsPicture(piece)) {
        run += piece + QLatin1Char(' ');
        continue;
      }
      cursor.insertText(run);
      run.clear();
      cursor.insertImage(QStringLiteral("picture:") + piece.mid(1));
    }
    cursor.insertText(run);
  }
  return document;
}

// The viewer takes the paper by reference, so callers declare the paper first and it is destroyed
// last.
std::unique_ptr<TPaperViewer> MakeViewer(TPaper& paper) {
  auto viewer = std::make_unique<TPaperViewer>(paper);
  viewer->SetBorder(false);
  viewer->SetNoScrollBar(true);
  viewer->resize(kWidth, kViewHeight);
  return viewer;
}

// One image serves both sides, so allocating it does not weigh on each pass. Only one QPainter may
// be active on it, which is why the painters below live for a single strip.
QImage& View() {
  static QImage view(kWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
  return view;
}

// A content height of 2000 gives strips at 0, 800 and 1600. The translation moves each strip to
// the top of the image, while the rectangle stays in content coordinates.
void PaintViewer(TPaperViewer& viewer) {
  const int height = viewer.ContentHeight();
  for (int top = 0; top < height; top += kViewHeight) {
    QPainter painter(&View());
    painter.translate(0, -top);
    viewer.PaintContent(painter, QRect(0, top, kWidth, kViewHeight));
  }
}

void PaintDocument(QTextDocument& document) {
  const int height = int(document.documentLayout()->documentSize().height());
  for (int top = 0; top < height; top += kViewHeight) {
    QPainter painter(&View());
    // drawContents leaves the background alone, so without this fill the previous strip would show
    // through.
    painter.fillRect(QRect(0, 0, kWidth, kViewHeight), Qt::white);
    painter.translate(0, -top);
    document.drawContents(&painter, QRectF(0, top, kWidth, kViewHeight));
  }
}

void BM_ViewerRelayout(benchmark::State& state) {
  std::unique_ptr<TPaper> paper = MakePaper();
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
  // The first layout happens before the loop, so only relayouts are timed.
  PaintViewer(*viewer);
  for (auto _ : state) {
    paper->Changed(); // what every change of the paper does to the layout
    PaintViewer(*viewer);
  }
  state.counters["lines"] = viewer->Layout().LineCount();
}

void BM_DocumentRelayout(benchmark::State& state) {
  std::unique_ptr<QTextDocument> document = MakeDocument();
  PaintDocument(*document);
  for (auto _ : state) {
    // Marking the full character range makes the document lay out everything again, not just an
    // edited part.
    document->markContentsDirty(0, document->characterCount());
    PaintDocument(*document);
  }
  state.counters["lines"] = document->documentLayout()->documentSize().height();
}

// The paper is made outside the loop; creating, painting and destroying the viewer are all timed.
void BM_ViewerFirstLayout(benchmark::State& state) {
  std::unique_ptr<TPaper> paper = MakePaper();
  for (auto _ : state) {
    std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
    PaintViewer(*viewer);
  }
}

// Building the document belongs to the timed work here, including decoding its pictures.
void BM_DocumentFirstLayout(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<QTextDocument> document = MakeDocument();
    PaintDocument(*document);
  }
}

// main looks the medians up by these function names, so a renamed benchmark needs the same change
// there.
BENCHMARK(BM_ViewerRelayout)->Unit(benchmark::kMillisecond)->Repetitions(9)->Iterations(3);
BENCHMARK(BM_DocumentRelayout)->Unit(benchmark::kMillisecond)->Repetitions(9)->Iterations(3);
BENCHMARK(BM_ViewerFirstLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_DocumentFirstLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
  // Set before QApplication, which picks its platform plugin when constructed. A platform already
  // chosen in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  Paper_Main_Register();
  {
    std::unique_ptr<TPaper> paper = MakePaper();
    std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
    std::unique_ptr<QTextDocument> document = MakeDocument();
    std::printf("paper: %d words, %d pictures, %d objects; viewer %d lines, %d px; "
                "document %d px\n",
                kWords, kPictures, paper->Count(), viewer->Layout().LineCount(),
                viewer->ContentHeight(), int(document->documentLayout()->documentSize().height()));
  }
  // No colours: the last line, the ratio, is plain text.
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true, .colours = false});
  const double viewer = reporter.Median("BM_ViewerRelayout");
  const double document = reporter.Median("BM_DocumentRelayout");
  const double viewerFirst = reporter.Median("BM_ViewerFirstLayout");
  const double documentFirst = reporter.Median("BM_DocumentFirstLayout");
  if (viewer <= 0 || document <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  // The first-layout line is optional: without these two results the relayout ratio is still
  // printed.
  if (viewerFirst > 0 && documentFirst > 0)
    std::printf("first layout and painting of a new viewer against a new QTextDocument: "
                "ratio %.3f\n",
                viewerFirst / documentFirst);
  // The word count, picture count and width are written out in this text and do not follow the
  // constants. A ratio above the target is only printed; the exit code stays 0.
  std::printf("paper viewer against QTextDocument, laying out and painting 20,000 words with "
              "50 pictures at 600 px after a change: ratio %.3f (target <= 1.0)\n",
              viewer / document);
  return 0;
}
