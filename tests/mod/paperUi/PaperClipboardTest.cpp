// SPDX-License-Identifier: GPL-3.0-or-later
// Papers through the clipboard: the program's own fragment format between
// viewers, text with its line breaks, and pictures with their sources.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include "PaperUiTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/ui/PaperPicture.h"
#include "mod/uniShell/RunGuarded.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// The same bytes go in as a picture's source data and as the text/rtf entry on the clipboard, so
// the tests can compare the two directly.
const char* const kRtf = "{\\rtf1\\ansi a picture}";

// QClipboard::setMimeData takes ownership, so callers pass an object made with new and must
// neither delete it nor set it a second time.
void SetClipboard(QMimeData* data) {
  QGuiApplication::clipboard()->setMimeData(data);
}

// The index counts objects, not caret positions, and the cast is unchecked: the caller must know
// that a picture stands there. In "a/#/b/#" the pictures are at 1 and 3.
TGPO& PictureAt(TPaper& paper, int index) {
  return *static_cast<TGPO*>(paper.Objects(index));
}

// Start and length count positions: a character, a line feed and a picture take one each. The copy
// goes through Ctrl+C, so the viewer's key handling is tested along with the clipboard.
void CopyRange(TPaperViewer& viewer, int start, int length) {
  viewer.SetSelStart(start);
  viewer.SetSelLength(length);
  QTest::keyClick(&viewer, Qt::Key_C, Qt::ControlModifier);
}

} // namespace

TEST(PaperClipboard, FragmentWithPicturesPastedIntoAnotherViewerGivesAnEqualPaper) {
  // Five objects in 18 positions: 7 characters, a picture, 8 characters, a line feed and a second
  // picture. The sizes go to the pictures in order.
  std::unique_ptr<TPaper> source =
      MakePicturePaper("Вопрос /#/ и ответ/\n/#", {QSize(30, 20), QSize(10, 50)});
  // Only the first picture gets a source, so the fragment has to carry one picture with a source
  // and one without.
  PictureAt(*source, 1).SetSourceFormat("Rich Text Format");
  PictureAt(*source, 1).SetSourceData(kRtf);
  std::unique_ptr<TPaperViewer> from = MakeViewer(*source);
  CopyRange(*from, 0, source->Length());

  TPaper target;
  TChangeCounter changes;
  target.AddListener(&changes);
  std::unique_ptr<TPaperViewer> to = MakeViewer(target);
  QTest::keyClick(to.get(), Qt::Key_V, Qt::ControlModifier);
  // The counter is declared after the paper and so is destroyed before it; taking it off the list
  // first keeps the paper from holding a pointer to a dead listener.
  target.RemoveListener(&changes);
  EXPECT_TRUE(ObjectsEqual(*source, target)) << Describe(target);
  // All five objects must arrive in a single notification, not one for each object.
  EXPECT_EQ(changes.count, 1);
  // The paste began in an empty paper, so the caret ends after all the pasted positions, which is
  // the source's length of 18.
  EXPECT_EQ(to->CaretPos(), source->Length());

  // A part: the first and last runs cut to the selection.
  std::unique_ptr<TPaper> part = MakePicturePaper("abc/#/de", {QSize(30, 20)});
  std::unique_ptr<TPaperViewer> partViewer = MakeViewer(*part);
  // Positions 1 to 4 of "abc/#/de" are b, c, the picture and d, hence "bc/#/d" below.
  CopyRange(*partViewer, 1, 4);
  TPaper pasted;
  std::unique_ptr<TPaperViewer> pastedViewer = MakeViewer(pasted);
  pastedViewer->PasteFromClipboard();
  EXPECT_TRUE(ObjectsEqual(pasted, *MakePicturePaper("bc/#/d", {QSize(30, 20)})))
      << Describe(pasted);
}

TEST(PaperClipboard, FragmentPastedIntoARunSplitsItAndJoinsAtBothSeams) {
  std::unique_ptr<TPaper> source = MakePicturePaper("XY/#/Z");
  std::unique_ptr<TPaperViewer> from = MakeViewer(*source);
  // Four positions are the whole source: X, Y, the picture and Z.
  CopyRange(*from, 0, 4);
  std::unique_ptr<TPaper> target = MakePicturePaper("abc");
  std::unique_ptr<TPaperViewer> to = MakeViewer(*target);
  // The caret stands between a and b, so "abc" must split. The left part joins "XY" and the right
  // part joins "Z", which leaves three objects instead of five, and the caret moves from 1 to 1 +
  // 4 = 5.
  to->MoveCaret(1, false);
  to->PasteFromClipboard();
  EXPECT_EQ(Describe(*target), "aXY/#/Zbc");
  EXPECT_EQ(to->CaretPos(), 5);
}

TEST(PaperClipboard, PastedTextTakesEveryKindOfLineBreakAndLeavesOutForeignLetters) {
  // A CR LF pair counts as one break, so "x\r\n\r\ny" gives two line feeds and not four; a lone LF
  // or a lone CR gives one each. A tab is dropped without a space in its place. Greek letters are
  // not in code page 1251, so "α и β" keeps only the Cyrillic letter and the spaces on both sides
  // of it.
  const struct {
    const char* clipboard;
    const char* paper;
    int caret;
    const char* expected;
  } cases[] = {
      {"x\r\n\r\ny", "", 0, "x/\n/\n/y"},
      {"1\n2", "ab", 1, "a1/\n/2b"},
      {"old\rmac", "", 0, "old/\n/mac"},
      {"tab\there", "", 0, "tabhere"},
      {"α и β", "", 0, " и "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clipboard);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    std::unique_ptr<TPaper> paper = MakePicturePaper(c.paper);
    // The paper is declared before the viewer that shows it, so at the end of each round the
    // viewer is destroyed first.
    std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
    viewer->MoveCaret(c.caret, false);
    // Shift+Insert must paste just as Ctrl+V does in the other tests.
    QTest::keyClick(viewer.get(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Describe(*paper), c.expected);
  }
}

TEST(PaperClipboard, CopyingOnePicturePutsTheFragmentItsSourceAndTheImage) {
  // Positions and object indexes agree here, since both runs are one character long: a is 0, the
  // first picture 1, b 2 and the second picture 3.
  std::unique_ptr<TPaper> paper = MakePicturePaper("a/#/b/#", {QSize(30, 20), QSize(8, 8)});
  PictureAt(*paper, 1).SetSourceFormat("Rich Text Format");
  PictureAt(*paper, 1).SetSourceData(kRtf);
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
  CopyRange(*viewer, 1, 1);
  // The addresses are compared: the viewer must return the paper's own object and not a copy.
  EXPECT_EQ(viewer->SelectedPicture(), &PictureAt(*paper, 1));
  // The clipboard owns this object and replaces it at the next copy, so the pointer is fetched
  // again after every CopyRange.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(PaperFragmentMimeType()));
  EXPECT_EQ(data->data(QStringLiteral("text/rtf")), QByteArray(kRtf));
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(30, 20));
  EXPECT_FALSE(data->hasText()); // a lone picture has no text

  // Without a source only the fragment and the image; with a character
  // beside it, no image at all.
  CopyRange(*viewer, 3, 1);
  data = QGuiApplication::clipboard()->mimeData();
  EXPECT_FALSE(data->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_TRUE(data->hasImage());
  // The selection now holds "a" and the picture. It is no longer one picture alone, so no image is
  // offered, and the text is just "a" with nothing in the picture's place.
  CopyRange(*viewer, 0, 2);
  EXPECT_EQ(viewer->SelectedPicture(), nullptr);
  data = QGuiApplication::clipboard()->mimeData();
  EXPECT_FALSE(data->hasImage());
  EXPECT_EQ(data->text(), QStringLiteral("a"));
}

TEST(PaperClipboard, PastedBitmapBecomesAPngPictureWithTheRichSourceBesideIt) {
  auto* data = new QMimeData;
  // Width and height differ, so swapping them would show in the size check.
  QImage image(12, 7, QImage::Format_RGB32);
  image.fill(Qt::red);
  data->setImageData(image);
  data->setData(QStringLiteral("text/rtf"), QByteArray(kRtf));
  SetClipboard(data);
  TPaper paper;
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(paper);
  // The kind is named outright, so this test does not depend on which kind a plain paste would
  // prefer.
  viewer->PasteKind(TPasteKind::BitmapPicture);
  // This has to stop the test on failure, because PictureAt below casts object 0 without a check.
  ASSERT_EQ(Describe(paper), "#");
  TGPO& picture = PictureAt(paper, 0);
  EXPECT_EQ(picture.GetDataFormat(), "PNGObject");
  const TPaperPictureImage decoded = DecodePaperPicture(picture);
  EXPECT_EQ(decoded.image.size(), QSize(12, 7));
  // PNG is lossless, so the pixel must come back as exactly the red that was filled in.
  EXPECT_EQ(decoded.image.pixel(3, 3), qRgb(255, 0, 0));
  EXPECT_EQ(picture.SourceFormat(), "Rich Text Format");
  EXPECT_EQ(picture.GetSourceData(), kRtf);
}

TEST(PaperClipboard, PastedVectorPictureTurnsItsWhiteTransparent) {
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/svg+xml"),
                "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                "<rect width='40' height='20' fill='white'/>"
                "<rect x='20' width='20' height='20' fill='#000080'/></svg>");
  SetClipboard(data);
  TPaper paper;
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(paper);
  // Checking the preferred kind first makes sure that the plain paste below really takes the
  // vector path.
  ASSERT_EQ(viewer->PreferredPasteKind(), TPasteKind::VectorPicture);
  viewer->PasteFromClipboard();
  ASSERT_EQ(Describe(paper), "#");
  const QImage image = DecodePaperPicture(PictureAt(paper, 0)).image;
  ASSERT_EQ(image.size(), QSize(40, 20));
  // The left half is white and must become transparent; x = 5 lies in it. x = 30 lies in the right
  // half, whose #000080 must stay as (0, 0, 128).
  EXPECT_EQ(qAlpha(image.pixel(5, 10)), 0);
  EXPECT_EQ(image.pixelColor(30, 10), QColor(0, 0, 128));
  // No rich text was on the clipboard beside the drawing, so the picture gets no source.
  EXPECT_TRUE(PictureAt(paper, 0).SourceFormat().empty());
}

TEST(PaperClipboard, PlainPasteTakesTheRichestKindOnTheClipboard) {
  const auto image = [] {
    QImage i(4, 4, QImage::Format_RGB32);
    i.fill(Qt::blue);
    return i;
  }();
  // A fragment beats text and text beats pictures. Between the two picture kinds the rich source
  // decides: with it the vector picture wins, without it the bitmap. Rich text alone is no kind
  // that can be pasted, hence the nullopt.
  const struct {
    const char* name;
    bool fragment, text, svg, bitmap, rtf;
    std::optional<TPasteKind> expected;
  } cases[] = {
      {"fragment before text", true, true, false, false, false, TPasteKind::Fragment},
      {"text before pictures", false, true, true, true, false, TPasteKind::Text},
      {"a bitmap with no rich source beats the vector picture", false, false, true, true, false,
       TPasteKind::BitmapPicture},
      {"with a rich source the vector picture wins", false, false, true, true, true,
       TPasteKind::VectorPicture},
      {"a vector picture alone", false, false, true, false, false, TPasteKind::VectorPicture},
      {"a bitmap alone", false, false, false, true, false, TPasteKind::BitmapPicture},
      {"nothing to paste", false, false, false, false, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* data = new QMimeData;
    // The contents are mere fillers, and "x" is no real fragment: the choice has to be made from
    // the formats offered, without decoding them.
    if (c.fragment)
      data->setData(PaperFragmentMimeType(), QByteArray("x"));
    if (c.text)
      data->setText(QStringLiteral("t"));
    if (c.svg)
      data->setData(QStringLiteral("image/svg+xml"), QByteArray("<svg/>"));
    if (c.bitmap)
      data->setImageData(image);
    if (c.rtf)
      data->setData(QStringLiteral("text/rtf"), QByteArray(kRtf));
    SetClipboard(data);
    EXPECT_EQ(PreferredPasteKind(*QGuiApplication::clipboard()->mimeData()), c.expected);
  }
}

TEST(PaperClipboard, DamagedFragmentShowsTheReadersMessageAndChangesNothing) {
  auto* data = new QMimeData;
  // The length of 13 is the two control bytes plus the eleven characters of the text.
  data->setData(PaperFragmentMimeType(), QByteArray("\x01\x02not a paper", 13));
  SetClipboard(data);
  std::unique_ptr<TPaper> paper = MakePicturePaper("abc");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
  // Read after the viewer is made, so that only what the paste does can alter it.
  const uint64_t version = paper->Version();
  std::vector<QString> shown;
  SetErrorBoxHandler([&](QWidget*, const QString& text) { shown.push_back(text); });
  QTest::keyClick(viewer.get(), Qt::Key_V, Qt::ControlModifier);
  // The handler refers to the local vector, so it is removed before that vector goes out of scope.
  SetErrorBoxHandler({});
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(paper->Version(), version);
  EXPECT_EQ(Describe(*paper), "abc");
}

namespace {

// Clipboard data as another program offers an image: encoded bytes, which Qt
// decodes when asked for the image (a null image when it cannot).
class TOfferedImage final : public QMimeData {
public:
  TOfferedImage(const QString& format, QByteArray bytes)
      : format_(format), bytes_(std::move(bytes)) {}
  // Qt looks up "application/x-qt-image" for hasImage() and imageData(), so listing it makes the
  // object count as an image although it holds only encoded bytes.
  QStringList formats() const override {
    return {format_, QStringLiteral("application/x-qt-image")};
  }
  bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
  // QMimeData calls this for data() and imageData(). The bytes are decoded anew at each request,
  // and formats other than these two go to the base class.
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    if (format == QStringLiteral("application/x-qt-image"))
      return QImage::fromData(bytes_);
    if (format == format_)
      return bytes_;
    return QMimeData::retrieveData(format, type);
  }

private:
  QString format_;
  QByteArray bytes_;
};

} // namespace

TEST(PaperClipboard, PictureTooLargeToKeepIsRefusedWithItsSize) {
  // The limit holds for each side and not for the area: 6000 x 30 is only 180000 pixels, yet it is
  // refused for its width.
  const struct {
    QSize size;
    std::string shown; // empty: the picture is pasted
  } cases[] = {
      {QSize(40000, 40000), "Рисунок слишком велик: 40000 x 40000 точек. Наибольший размер рисунка "
                            "— 5000 x 5000 точек."},
      {QSize(6000, 30),
       "Рисунок слишком велик: 6000 x 30 точек. Наибольший размер рисунка — 5000 x 5000 точек."},
      {QSize(30, 20), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.width());
    // A real 40000 x 40000 image would take 6.4 GB at four bytes a pixel, so the refused cases use
    // bytes from PngHeaderOfSize and only the accepted one is a fully encoded image.
    const QByteArray bytes =
        c.shown.empty() ? ImageFileBytes(c.size, "PNG") : PngHeaderOfSize(c.size);
    SetClipboard(new TOfferedImage(QStringLiteral("image/png"), bytes));
    std::unique_ptr<TPaper> paper = MakePicturePaper("ab");
    std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
    viewer->MoveCaret(1, false);
    std::vector<QString> shown;
    SetErrorBoxHandler([&](QWidget*, const QString& text) { shown.push_back(text); });
    QTest::keyClick(viewer.get(), Qt::Key_V, Qt::ControlModifier);
    SetErrorBoxHandler({});
    if (c.shown.empty()) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(Describe(*paper), "a/#/b");
    } else {
      EXPECT_EQ(shown, std::vector<QString>{QString::fromStdString(c.shown)});
      // The caret stood inside the run, so a refusal must also leave that run unsplit.
      EXPECT_EQ(Describe(*paper), "ab");
    }
  }
}

TEST(PaperClipboard, FragmentFromElsewhereLosesWhatAPaperMustNotHold) {
  // Another program's fragment may hold a picture without data, which could
  // not be saved, and runs with line breaks inside.
  TPaper foreign;
  // Once the picture without data is gone, the two runs touch and must join. The CR LF inside the
  // second run is dropped and does not become a line feed as it would in pasted text, so one run
  // "abcd" remains.
  foreign.Add(std::make_unique<TTPO>("ab"));
  foreign.Add(std::make_unique<TGPO>());
  foreign.Add(std::make_unique<TTPO>(std::string("c\r\nd")));
  SanitizeFragment(foreign);
  EXPECT_EQ(Describe(foreign), "abcd");
}
