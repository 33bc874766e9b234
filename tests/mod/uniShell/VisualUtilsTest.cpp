// SPDX-License-Identifier: GPL-3.0-or-later
// The small services of VisualUtils and the placement of dialogs per kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QListView>
#include <QMimeData>
#include <QStringListModel>
#include <QVBoxLayout>

#include "TestSupport.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/ClassReg/ResourceModule.h"

namespace {

// Covers the widget helpers: the override cursor stack, bitmaps keyed by their corner colour,
// picture lookup, clipboard text, list selection and remembered dialog places. The first tests
// call a helper and compare its result directly. The dialog tests swap the modal loop for a
// function through SetModalDialogRunner, so nobody has to click, and set an empty one afterwards
// because the runner outlives the test. Saved places are found by class name, so each probe dialog
// is a class of its own. They also last beyond one dialog object, so a check that needs no record
// must run before its class is first saved.
Qt::CursorShape OverrideShape() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  // BlankCursor stands for "no override at all"; no test here expects that shape, so a missing
  // cursor shows up as a failed comparison instead of a null dereference.
  return cursor ? cursor->shape() : Qt::BlankCursor;
}

// A BMP file of 2 x 1 pixels, 24 bits: the first (top-left) pixel `left`, the
// second `right`, colours as 0xRRGGBB.
std::string TwoPixelBmp(uint32_t left, uint32_t right) {
  std::string bmp;
  // BMP numbers are little-endian, so the low byte goes first: the file size 54 + 8 = 62 is
  // written as 3E 00 00 00.
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      bmp.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const uint32_t rowSize = 8; // 6 bytes of pixels padded to 4
  bmp += "BM";
  put(54 + rowSize, 4);
  put(0, 4);
  // The pixels start right after the two headers, 14 + 40 = 54 bytes into the file.
  put(54, 4);
  put(40, 4);
  put(2, 4);  // width
  put(1, 4);  // height
  put(1, 2);  // planes
  put(24, 2); // bits per pixel
  put(0, 4);
  put(rowSize, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (uint32_t colour : {left, right})
    put(colour & 0xFFFFFF, 3); // stored blue, green, red
  // Two zero bytes fill the row of 2 x 3 = 6 bytes up to the 8 that rowSize promised in the
  // header.
  put(0, 2);
  return bmp;
}

} // namespace

TEST(CursorStack, PopRestoresInOrderAndNeverTakesSomeoneElsesCursor) {
  // The override stack belongs to the whole application, so a cursor left by an earlier test would
  // spoil the checks below.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor)); // a drag's, say
  PushCursor(QCursor(Qt::CrossCursor));
  PushHourglassCursor();
  EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
  PopCursor();
  EXPECT_EQ(OverrideShape(), Qt::CrossCursor);
  PopCursor();
  // The third pop for two pushes must do nothing; a plain restoreOverrideCursor here would remove
  // the I-beam that was set outside PushCursor.
  PopCursor(); // nothing of ours is left
  EXPECT_EQ(OverrideShape(), Qt::IBeamCursor);
  {
    THourglassCursor wait;
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
  }
  EXPECT_EQ(OverrideShape(), Qt::IBeamCursor);
  // PopCursor leaves this cursor alone, so the test takes it off through Qt itself.
  QGuiApplication::restoreOverrideCursor();
}

TEST(ClassInfoBitmaps, TheTopLeftColourIsTransparentEverywhereElseOpaque) {
  // The program's own bitmaps: magenta background in the corner.
  for (const AnsiString& name : ProgramResources().Names("binaryprop")) {
    const QPixmap picture = BitmapFromBytes(ProgramResources().Get("binaryprop", name));
    ASSERT_FALSE(picture.isNull()) << name;
    EXPECT_EQ(picture.size(), QSize(16, 16)) << name;
    const QImage image = picture.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name;
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    // More than 16 of the 256 pixels, that is more than one full row's worth, must be opaque; a
    // picture keyed away almost entirely fails.
    EXPECT_GT(opaque, 16) << name << ": the drawing itself must stay visible";
  }
  // The key is the corner's colour, whatever it is: here magenta is drawn.
  const QImage image = BitmapFromBytes(TwoPixelBmp(0x00FF00, 0xFF00FF)).toImage();
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(image.pixel(1, 0), qRgba(255, 0, 255, 255));

  // Unreadable bytes and unknown names give a null pixmap, so callers have to test isNull.
  EXPECT_TRUE(BitmapFromBytes("not a bitmap").isNull());
  EXPECT_FALSE(ClassInfoBitmap("tvTest", "catStoredObject", "Icon16").isNull());
  EXPECT_TRUE(ClassInfoBitmap("tvTest", "catStoredObject", "NoIcon").isNull());
  EXPECT_TRUE(ClassInfoBitmap("NoSuchClass", "catStoredObject", "Icon16").isNull());
}

TEST(PngResources, AMissingOneNamesItself) {
  // Unlike the bitmap lookups above, a missing picture is an error here, and its text quotes the
  // name asked for.
  EXPECT_TAVO_ERROR(LoadPngResource(QStringLiteral("NO_SUCH_PICTURE")),
                    "Resource \"NO_SUCH_PICTURE\" of type \"PNG\" not found.");
}

TEST(TextClipboard, RussianTextGoesAndComesBack) {
  CopyTextToClipboard(QString::fromUtf8("Ответ №1: «да»"));
  QString text;
  ASSERT_TRUE(GetClipboardUnicodeText(text));
  EXPECT_EQ(text, QString::fromUtf8("Ответ №1: «да»"));

  // The clipboard takes ownership of the data object in setMimeData, so it is neither parented nor
  // deleted here.
  auto* noText = new QMimeData;
  noText->setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02", 2));
  QGuiApplication::clipboard()->setMimeData(noText);
  EXPECT_FALSE(GetClipboardUnicodeText(text));
}

TEST(ListHelpers, SelectedItemsComeInDisplayOrder) {
  QStringListModel model(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                     QStringLiteral("d")});
  QListView view;
  view.setModel(&model);
  view.setSelectionMode(QAbstractItemView::MultiSelection);
  // Row 3 is selected before row 1, so a result in the order of selection would come out as 3, 1
  // and fail.
  view.selectionModel()->select(model.index(3), QItemSelectionModel::Select);
  view.selectionModel()->select(model.index(1), QItemSelectionModel::Select);
  const QModelIndexList selected = GetSelectedItems(view);
  ASSERT_EQ(selected.size(), 2);
  EXPECT_EQ(selected[0].row(), 1);
  EXPECT_EQ(selected[1].row(), 3);
}

namespace {

// Two kinds of dialog, each with its own remembered place.
class TResizableProbeDialog final : public QDialog {
  Q_OBJECT
public:
  TResizableProbeDialog() {
    setWindowTitle(QStringLiteral("Resizable"));
    resize(300, 200);
    setMinimumSize(200, 100);
  }
};

class TFixedProbeDialog final : public QDialog {
  Q_OBJECT
public:
  TFixedProbeDialog() {
    setWindowTitle(QStringLiteral("Fixed"));
    auto* layout = new QVBoxLayout(this);
    // The layout holds the dialog at its size hint, so the resize made by the runner below cannot
    // last; only the position can be remembered.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* inner = new QWidget(this);
    inner->setFixedSize(120, 40);
    layout->addWidget(inner);
  }
};

class TMaximizedProbeDialog final : public QDialog {
  Q_OBJECT
public:
  TMaximizedProbeDialog() { setWindowTitle(QStringLiteral("Maximized")); }
};

} // namespace

// A narrow dialog with a long caption opens wide enough for the title bar to
// show the whole caption; a wide one keeps its width.
TEST(FormPosition, ADialogIsAsWideAsItsCaption) {
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8("Таво"));
  struct Case {
    const char* caption;
    // The designed width in pixels: 150 is the narrow case, where the caption may decide, and 900
    // the wide one.
    int width;
  } cases[] = {{"Настройка текстового эталона", 150}, {"Метки", 150}, {"Вес", 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8(c.caption));
    dialog.setMinimumSize(100, 60);
    dialog.resize(c.width, 80);
    int shownWidth = 0;
    // The runner stands in for the modal loop and notes the width the dialog has by then. It
    // captures a local of this iteration, so it is cleared straight after the call.
    SetModalDialogRunner([&](QDialog& shown) {
      shownWidth = shown.width();
      return static_cast<int>(QDialog::Rejected);
    });
    ShowModalWithSavedPosition(dialog);
    SetModalDialogRunner({});
    // The title bar's text is estimated with the application font in bold, including the display
    // name that follows the caption.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int caption = QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(c.caption) +
                                                             QString::fromUtf8(" — Таво"));
    // The caption gets 100 to 200 pixels of extra room. For the width of 900 both bounds are 900
    // while the caption stays under 700 pixels, so the width must then be kept exactly.
    EXPECT_GE(shownWidth, std::max(c.width, caption + 100));
    EXPECT_LE(shownWidth, std::max(c.width, caption + 200));
  }
  QGuiApplication::setApplicationDisplayName(QString());
}

TEST(FormPosition, EachKindReopensWhereItWasLeft) {
  // Without a record a dialog keeps its designed place.
  {
    // This must come before the runner saves a place for the same class, or the dialog would move
    // away from (10, 20).
    TResizableProbeDialog fresh;
    fresh.move(10, 20);
    RestoreFormPosition(fresh);
    EXPECT_EQ(fresh.pos(), QPoint(10, 20));
  }
  SetModalDialogRunner([](QDialog& dialog) {
    // The user moves (and, where it can be, resizes) the dialog, then closes it.
    dialog.show();
    // Each kind gets its own corner, so a record shared between the two classes would show up in
    // the positions checked below.
    dialog.move(dynamic_cast<TFixedProbeDialog*>(&dialog) ? QPoint(50, 60) : QPoint(130, 140));
    dialog.resize(dialog.width() + 40, dialog.height() + 30);
    dialog.accept();
    return dialog.result();
  });
  TResizableProbeDialog resizable;
  // Taken before the dialog runs, because the runner enlarges it: 300 x 200 becomes 340 x 230.
  const QSize resizedTo = resizable.size() + QSize(40, 30);
  EXPECT_EQ(ShowModalWithSavedPosition(resizable), QDialog::Accepted);
  TFixedProbeDialog fixed;
  ShowModalWithSavedPosition(fixed);
  SetModalDialogRunner({});

  TResizableProbeDialog again;
  RestoreFormPosition(again);
  EXPECT_EQ(again.pos(), QPoint(130, 140));
  EXPECT_EQ(again.size(), resizedTo);

  TFixedProbeDialog fixedAgain;
  const QSize designed = fixedAgain.sizeHint();
  RestoreFormPosition(fixedAgain);
  EXPECT_EQ(fixedAgain.pos(), QPoint(50, 60));
  fixedAgain.show();
  EXPECT_EQ(fixedAgain.size(), designed) << "a fixed dialog takes only the stored corner";
}

TEST(FormPosition, ADialogClosedMaximisedReopensMaximised) {
  TMaximizedProbeDialog first;
  first.resize(300, 200);
  first.showMaximized();
  SaveFormPosition(first);
  const TSavedFormPosition* saved = FindSavedFormPosition("TMaximizedProbeDialog");
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->maximized);
  // A maximised dialog is recorded by its flag alone, with null bounds, so code that reads a
  // record must check the flag before using the rectangle.
  EXPECT_TRUE(saved->bounds.isNull());

  TMaximizedProbeDialog second;
  RestoreFormPosition(second);
  EXPECT_TRUE(second.windowState().testFlag(Qt::WindowMaximized));
}

#include "VisualUtilsTest.moc"
