// SPDX-License-Identifier: GPL-3.0-or-later
// The paper editor frame: its commands and their states, the tool bar that
// follows the focus, and the picture commands with their dialogs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "PaperUiTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/ui/ImagePropertiesForm.h"
#include "mod/paper/ui/OpenPictureDialog.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperPicture.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/RunGuarded.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Answers the frame's dialogs for the test's lifetime.
class TDialogAnswers {
public:
  // The runner is global and takes the place of running the dialog: it is handed the dialog and
  // returns its result code.
  explicit TDialogAnswers(TModalDialogRunner runner) { SetModalDialogRunner(std::move(runner)); }
  // This installs an empty runner and does not bring back an earlier one, so two of these objects
  // must not overlap in one test.
  ~TDialogAnswers() { SetModalDialogRunner({}); }
};

// Collects the error boxes for the test's lifetime.
class TShownErrors {
public:
  // The handler keeps a pointer to this object, so the object must stay where it is while the
  // handler is installed.
  TShownErrors() {
    SetErrorBoxHandler([this](QWidget*, const QString& text) { texts.push_back(text); });
  }
  // Removed here because texts is about to be destroyed and the handler would write into it.
  ~TShownErrors() { SetErrorBoxHandler({}); }
  std::vector<QString> texts;
};

struct TFrame {
  // The frame gets a fixed size, so every test begins with the same room for the paper.
  explicit TFrame(const std::string& description, const std::vector<QSize>& sizes = {})
      : paper(MakePicturePaper(description, sizes)) {
    frame.resize(400, 200);
    frame.SetPaper(*paper);
  }
  // Looks the action up by object name, so the names in the tests have to match those the frame
  // gives its actions.
  QAction* Action(const char* name) const {
    auto* action = frame.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  TPaperViewer& Viewer() const { return *frame.Viewer(); }
  // Counts positions, not objects: in "ab/#/cd" the picture is at 2.
  void Select(int start, int length) const {
    Viewer().SetSelStart(start);
    Viewer().SetSelLength(length);
  }

  // The paper is declared before the frame and so outlives it.
  std::unique_ptr<TPaper> paper;
  TPaperEditorFrame frame;
};

// Chooses the files in the open dialog, after checking that it is the
// picture dialog.
TModalDialogRunner ChooseFiles(const QString& folder, const QStringList& names) {
  // The folder and the names are captured by value, because the runner is called long after this
  // function has returned.
  return [folder, names](QDialog& dialog) {
    // A cast to a reference throws if the frame opens some other kind of dialog, so a wrong dialog
    // cannot pass unnoticed.
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    EXPECT_EQ(files.windowTitle(), QString::fromUtf8("Вставить рисунок"));
    EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(files.nameFilters().constFirst().contains(QStringLiteral("*.jpeg")));
    files.setDirectory(folder);
    // QFileDialog takes several names as one string with each in quotes, such as "one.png"
    // "two.JPG". The space after the last name is trimmed off.
    QString quoted;
    for (const QString& name : names)
      quoted += QLatin1Char('"') + name + QStringLiteral("\" ");
    files.selectFile(quoted.trimmed());
    return int(QDialog::Accepted);
  };
}

QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// Returns the bytes as GetData writes them, so that they can be compared with the file they came
// from.
AnsiString ImageBytesOf(const TGPO& picture) {
  TFastMemoryStream bytes;
  picture.GetData(bytes);
  return bytes.ToString();
}

} // namespace

TEST(PaperEditorFrame, InsertsPngAndJpegPicturesFromFilesInTheOrderChosen) {
  TempDir folder;
  // Each picture has its own size and format, so a wrong order would show in the checks below.
  const QByteArray png = ImageFileBytes(QSize(30, 20), "PNG");
  const QByteArray jpeg = ImageFileBytes(QSize(16, 24), "JPEG");
  const QByteArray bmp = ImageFileBytes(QSize(5, 6), "BMP");
  WriteFileBytes(folder.File("one.png"), png.toStdString());
  // The extension is in capitals to make sure that its case does not matter.
  WriteFileBytes(folder.File("two.JPG"), jpeg.toStdString());
  WriteFileBytes(folder.File("three.bmp"), bmp.toStdString());
  TFrame f("ab");
  f.Viewer().MoveCaret(1, false);
  TChangeCounter changes;
  f.paper->AddListener(&changes);
  {
    // The inner block takes the runner away as soon as the command has finished.
    TDialogAnswers answers(
        ChooseFiles(Q(folder.Path()), {QStringLiteral("one.png"), QStringLiteral("two.JPG"),
                                       QStringLiteral("three.bmp")}));
    f.Action("actInsertPictureFromFile")->trigger();
  }
  f.paper->RemoveListener(&changes);
  ASSERT_EQ(Describe(*f.paper), "a/#/#/#/b");
  // Three pictures are one change for the listeners, and the caret moves from 1 past all three to
  // 4.
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(f.Viewer().CaretPos(), 4);
  auto picture = [&](int i) -> TGPO& { return *static_cast<TGPO*>(f.paper->Objects(i)); };
  // PNG and JPEG are kept byte for byte; a BMP becomes a PNG.
  EXPECT_EQ(picture(1).GetDataFormat(), "PNGObject");
  // Equal bytes show that the file was not decoded and encoded again, which for a JPEG would also
  // cost quality.
  EXPECT_EQ(ImageBytesOf(picture(1)), png.toStdString());
  EXPECT_EQ(picture(2).GetDataFormat(), "JPEGImage");
  EXPECT_EQ(ImageBytesOf(picture(2)), jpeg.toStdString());
  EXPECT_EQ(picture(3).GetDataFormat(), "PNGObject");
  // The BMP was encoded anew, so there are no original bytes to compare and the decoded size is
  // checked instead.
  EXPECT_EQ(DecodePaperPicture(picture(3)).image.size(), QSize(5, 6));
}

TEST(PaperEditorFrame, FileThatIsNotAPictureOrIsDamagedGivesTheRussianMessageAndChangesNothing) {
  TempDir folder;
  const QByteArray png = ImageFileBytes(QSize(30, 20), "PNG");
  const QByteArray jpeg = ImageFileBytes(QSize(30, 20), "JPEG");
  WriteFileBytes(folder.File("good.png"), png.toStdString());
  // The extension promises a PNG but the content is text, so the failure must come from reading
  // the content.
  WriteFileBytes(folder.File("letter.png"), "Dear colleagues, ...");
  // Half of a real PNG starts correctly and breaks off later, so a check of the first bytes alone
  // would let it through.
  WriteFileBytes(folder.File("cut.png"), png.left(png.size() / 2).toStdString());
  WriteFileBytes(folder.File("cut.jpg"), jpeg.left(40).toStdString());
  // Here the extension itself is refused, and the message names it without the dot.
  WriteFileBytes(folder.File("picture.gif"), "GIF89a");
  WriteFileBytes(folder.File("huge.png"), PngHeaderOfSize(QSize(40000, 40000)).toStdString());
  // In the second case a good file comes before the damaged one. The whole choice must then be
  // dropped, the good picture too, and the message must name the damaged file.
  const struct {
    QStringList files;
    std::string failing;
    std::string reason;
  } cases[] = {
      {{QStringLiteral("letter.png")},
       "letter.png",
       "Файл повреждён или не является рисунком PNG."},
      {{QStringLiteral("good.png"), QStringLiteral("cut.png")},
       "cut.png",
       "Файл повреждён или не является рисунком PNG."},
      {{QStringLiteral("cut.jpg")}, "cut.jpg", "Файл повреждён или не является рисунком JPEG."},
      {{QStringLiteral("picture.gif")}, "picture.gif", "Неизвестное расширение \"gif\"."},
      {{QStringLiteral("huge.png")},
       "huge.png",
       "Рисунок слишком велик: 40000 x 40000 точек. Наибольший размер рисунка — 5000 x 5000 "
       "точек."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    TFrame f("ab");
    const uint64_t version = f.paper->Version();
    TShownErrors errors;
    // Both helpers live for one round only, so each case starts with an empty list of errors and
    // its own choice of files.
    TDialogAnswers answers(ChooseFiles(Q(folder.Path()), c.files));
    f.Action("actInsertPictureFromFile")->trigger();
    // Must stop the test on failure, since the next check reads the first element.
    ASSERT_EQ(errors.texts.size(), 1u);
    // The message gives the whole path of the file and then the reason.
    EXPECT_EQ(errors.texts[0], QString::fromUtf8("Ошибка при загрузке файла \"") +
                                   Q(folder.File(c.failing)) + QStringLiteral("\": ") +
                                   Q(c.reason));
    EXPECT_EQ(f.paper->Version(), version);
  }
}

TEST(PaperEditorFrame, CommandStatesFollowTheSelectionTheClipboardAndReadOnly) {
  // The paper is "ab/#/cd", so position 2 with length 1 is the picture alone, and length 2 adds
  // the c. Saving and properties need exactly one picture. Read-only turns off whatever changes
  // the paper but leaves copying, saving, properties and selecting all.
  const struct {
    const char* name;
    int selStart, selLength;
    bool readOnly;
    bool clipboardText;
    // cut, copy, paste, delete, insert from file, save to file, properties, select all
    std::array<bool, 8> enabled;
  } cases[] = {
      {"no selection", 0, 0, false, true, {0, 0, 1, 0, 1, 0, 0, 1}},
      {"text selected", 0, 2, false, true, {1, 1, 1, 1, 1, 0, 0, 1}},
      {"one picture selected", 2, 1, false, true, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"a picture and a character", 2, 2, false, true, {1, 1, 1, 1, 1, 0, 0, 1}},
      {"nothing to paste", 0, 0, false, false, {0, 0, 0, 0, 1, 0, 0, 1}},
      {"read-only with a picture selected", 2, 1, true, true, {0, 1, 0, 0, 0, 1, 1, 1}},
  };
  // The order must be the same as in the enabled arrays, because both are read with one index.
  const char* const names[] = {"actCut",
                               "actCopy",
                               "actPaste",
                               "actDelete",
                               "actInsertPictureFromFile",
                               "actSavePictureToFile",
                               "actProperties",
                               "actSelectAll"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clipboard is shared by all the cases, so each one sets or clears it; otherwise text from
    // the case before would enable pasting.
    if (c.clipboardText)
      QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    else
      QGuiApplication::clipboard()->clear();
    TFrame f("ab/#/cd");
    f.Viewer().SetReadOnly(c.readOnly);
    f.Select(c.selStart, c.selLength);
    for (size_t i = 0; i < std::size(names); ++i)
      EXPECT_EQ(f.Action(names[i])->isEnabled(), c.enabled[i]) << names[i];
  }
  // Without a paper nothing can be done.
  TPaperEditorFrame empty;
  // The last case left text on the clipboard, so paste is disabled here for want of a paper and
  // not for want of something to paste.
  for (const char* name : names)
    EXPECT_FALSE(empty.findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST(PaperEditorFrame, InsertMenuMarksTheKindAPlainPasteTakes) {
  TFrame f("ab");
  auto* menu = f.frame.findChild<QMenu*>(QStringLiteral("pmInsert"));
  ASSERT_NE(menu, nullptr);
  // Two kinds are offered at once, so the menu has to choose its default while the other kind
  // stays enabled.
  auto* both = new QMimeData;
  both->setText(QStringLiteral("x"));
  both->setData(PaperFragmentMimeType(), QByteArray("x"));
  QGuiApplication::clipboard()->setMimeData(both);
  // popup() emits aboutToShow and returns without waiting, unlike exec(), so the test can look at
  // the open menu.
  menu->popup(QPoint(0, 0));
  EXPECT_EQ(menu->defaultAction(), f.Action("actPasteFragment"));
  EXPECT_TRUE(f.Action("actPasteText")->isEnabled());
  EXPECT_FALSE(f.Action("actPasteBitmapPicture")->isEnabled());
  // Hidden before the clipboard changes, so that the next popup() is a new opening and the default
  // has to be worked out again.
  menu->hide();
  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  menu->popup(QPoint(0, 0));
  EXPECT_EQ(menu->defaultAction(), f.Action("actPasteText"));
  menu->hide();
  // The caret has not been moved, so the text goes in before "ab".
  f.Action("actPasteText")->trigger();
  EXPECT_EQ(Describe(*f.paper), "xab");
}

TEST(PaperEditorFrame, ToolBarShowsWhileTheFrameHasTheFocusAndTheMenuOpensFromTheKeyboard) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab"); // outlives the window
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* frame = new TPaperEditorFrame(&window);
  layout->addWidget(before);
  layout->addWidget(frame);
  frame->SetPaper(*paper);
  // The spies are set up before the window is shown, so they count every signal from the start.
  QSignalSpy shown(frame, &TPaperEditorFrame::ControlsShown);
  QSignalSpy hidden(frame, &TPaperEditorFrame::ControlsHidden);
  window.show();
  window.activateWindow();
  // Widgets get the keyboard focus only in an active window, so the focus checks below would fail
  // at random without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The focus is put outside the frame first, so that the next step is a real move into it.
  before->setFocus();
  EXPECT_FALSE(frame->ToolBarShown());
  frame->Viewer()->setFocus();
  EXPECT_TRUE(frame->ToolBarShown());
  EXPECT_TRUE(frame->findChild<QWidget*>(QStringLiteral("pnlToolBar"))->isVisible());
  EXPECT_EQ(shown.count(), 1);

  // The reason is Keyboard and the position is (5, 5), but the menu must open at the frame's top
  // left corner, as the position check below shows.
  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            frame->Viewer()->viewport()->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(frame->Viewer()->viewport(), &request);
  auto* menu = frame->findChild<QMenu*>(QStringLiteral("pmContext"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), frame->mapToGlobal(QPoint(0, 0)));
  menu->hide();

  before->setFocus();
  EXPECT_FALSE(frame->ToolBarShown());
  // A total of one also shows that opening the menu did not count as the frame losing the focus.
  EXPECT_EQ(hidden.count(), 1);
}

TEST(PaperEditorFrame, SavesTheSelectedPictureToAFileWithItsOwnExtension) {
  TempDir folder;
  TFrame f("a/#", {QSize(30, 20)});
  // Position 1 is the picture, right after the "a".
  f.Select(1, 1);
  const std::string target = folder.File("saved.png");
  // The lambda refers to the target path, which is declared earlier and so outlives the runner.
  TDialogAnswers answers([&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
    // The suffix and the first filter have to follow the format of the selected picture, which is
    // PNG here.
    EXPECT_EQ(files.defaultSuffix(), QStringLiteral("png"));
    EXPECT_EQ(files.nameFilters(), QStringList({QString::fromUtf8("Файлы PNG (*.png)"),
                                                QString::fromUtf8("Все файлы (*)")}));
    files.selectFile(Q(target));
    return int(QDialog::Accepted);
  });
  f.Action("actSavePictureToFile")->trigger();
  // The file must hold the picture's stored bytes unchanged, not a new encoding of the image.
  EXPECT_EQ(ReadFileBytes(target), ImageBytesOf(*static_cast<TGPO*>(f.paper->Objects(1))));
}

TEST(PaperEditorFrame, PropertiesShowTheFormatTheSizeAndTheBytesThePictureTakes) {
  TFrame f("a/#/#", {QSize(30, 20)});
  // The second picture is given data that cannot be decoded, under a format name that is otherwise
  // valid.
  auto* broken = static_cast<TGPO*>(f.paper->Objects(2));
  TFastMemoryStream garbage;
  garbage.WriteBytes("damaged");
  // Writing leaves the position after the last byte, so the stream is rewound before SetData gets
  // it.
  garbage.SetPosition(0);
  broken->SetData("JPEGImage", garbage);
  // The format shown depends on whether the data can be decoded: the second picture is stored as
  // "JPEGImage" but must show as unknown, with width and height left empty.
  const struct {
    int position;
    const char* format;
    const char* width;
    const char* height;
  } cases[] = {{1, "PNG", "30", "20"}, {2, "<неизвестный>", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    f.Select(c.position, 1);
    TGPO& picture = *static_cast<TGPO*>(f.paper->Objects(c.position));
    // The checks stand inside the runner and would be skipped without a word if the dialog never
    // opened; this flag catches that.
    bool asked = false;
    TDialogAnswers answers([&](QDialog& dialog) {
      asked = true;
      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Свойства рисунка"));
      auto text = [&](const char* name) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
      };
      EXPECT_EQ(text("edFormat"), QString::fromUtf8(c.format));
      EXPECT_EQ(text("edWidth"), QString::fromUtf8(c.width));
      EXPECT_EQ(text("edHeight"), QString::fromUtf8(c.height));
      // The size is the picture's data plus its source as compressed, and it must be shown for the
      // damaged picture too.
      EXPECT_EQ(text("edSize"),
                QString::number(PictureDataSize(picture) + picture.CompressedSourceSize()));
      return int(QDialog::Rejected);
    });
    f.Action("actProperties")->trigger();
    EXPECT_TRUE(asked);
  }
}

TEST(OpenPictureDialog, PreviewShowsThePictureItsSizeOrWhyThereIsNone) {
  TempDir folder;
  WriteFileBytes(folder.File("good.png"), ImageFileBytes(QSize(30, 20), "PNG").toStdString());
  WriteFileBytes(folder.File("damaged.jpg"), "not a picture");
  // A pipe would block the reader until someone writes into it.
  ASSERT_EQ(mkfifo(folder.File("pipe.png").c_str(), 0600), 0);
  // One dialog serves all the cases. The good file comes first, so each later case also checks
  // that the previous picture, size and text have been cleared.
  TOpenPictureDialogCustom dialog;
  auto* size = dialog.findChild<QLabel*>(QStringLiteral("lblPictureSize"));
  auto* preview = dialog.findChild<QToolButton*>(QStringLiteral("btnPreview"));
  auto* picture = dialog.findChild<TSilentPaintPanel*>(QStringLiteral("pnlPicture"));
  ASSERT_TRUE(size && preview && picture);
  // The size text of a good picture begins with a space. A damaged file gets an error text in the
  // picture area, while a folder, a missing file or a pipe counts as no picture at all.
  const struct {
    std::string file;
    const char* size;
    bool previewEnabled;
    const char* areaText;
  } cases[] = {
      {"good.png", " (30x20)", true, ""},
      {"damaged.jpg", "(Нет)", false, "Ошибка при отображении рисунка"},
      {"", "(Нет)", false, "(Нет)"}, // the folder itself
      {"missing.png", "(Нет)", false, "(Нет)"},
      {"pipe.png", "(Нет)", false, "(Нет)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dialog.ShowPreview(Q(folder.File(c.file)));
    EXPECT_EQ(size->text(), QString::fromUtf8(c.size));
    EXPECT_EQ(preview->isEnabled(), c.previewEnabled);
    EXPECT_EQ(picture->Text(), QString::fromUtf8(c.areaText));
    // The button must be enabled exactly when there is a picture to show.
    EXPECT_EQ(picture->Picture().isNull(), !c.previewEnabled);
  }
  // The last case left the button disabled, and a click on a disabled button does nothing, so a
  // good picture is shown again first.
  dialog.ShowPreview(Q(folder.File("good.png")));
  bool opened = false;
  TDialogAnswers answers([&](QDialog& shown) {
    // Only the title is noted here. The runner returns at once, so the click below comes back
    // without anyone closing the window.
    opened = shown.windowTitle() == QString::fromUtf8("Просмотр");
    return int(QDialog::Rejected);
  });
  preview->click();
  EXPECT_TRUE(opened);
}

TEST(OpenPictureDialog, NameTypedIntoTheFileNameBoxIsPreviewed) {
  TempDir folder;
  TempDir other;
  // The two pictures differ in size, so the label tells which of the files is being previewed.
  WriteFileBytes(folder.File("good.png"), ImageFileBytes(QSize(30, 20), "PNG").toStdString());
  WriteFileBytes(other.File("wide.jpg"), ImageFileBytes(QSize(40, 10), "JPEG").toStdString());
  TOpenPictureDialogCustom dialog;
  dialog.setDirectory(Q(folder.Path()));
  auto* size = dialog.findChild<QLabel*>(QStringLiteral("lblPictureSize"));
  // "fileNameEdit" is the object name inside Qt's own file dialog, so this needs the dialog that
  // Qt draws and not the system's.
  auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_TRUE(size && fileName);

  // A name in the dialog's folder, letter by letter.
  QTest::keyClicks(fileName, QStringLiteral("good.png"));
  // The preview is updated at every letter. Names such as "good.pn" match no file on the way, and
  // only the finished name gives a size.
  EXPECT_EQ(size->text(), QStringLiteral(" (30x20)"));
  // A whole path elsewhere.
  fileName->clear();
  QTest::keyClicks(fileName, Q(other.File("wide.jpg")));
  EXPECT_EQ(size->text(), QStringLiteral(" (40x10)"));
  // Nothing, or a name of no file, previews nothing.
  QTest::keyClick(fileName, Qt::Key_Backspace);
  // One Backspace leaves a path ending in "wide.jp", which no file has, so the earlier size must
  // disappear.
  EXPECT_EQ(size->text(), QString::fromUtf8("(Нет)"));
  fileName->selectAll();
  // With everything selected, one Backspace empties the box.
  QTest::keyClick(fileName, Qt::Key_Backspace);
  EXPECT_EQ(size->text(), QString::fromUtf8("(Нет)"));
  // Of several names in quotes, the first.
  dialog.ShowTypedPreview(QStringLiteral("\"good.png\" \"missing.png\""));
  // The second name belongs to no file, and that must not disturb the preview of the first.
  EXPECT_EQ(size->text(), QStringLiteral(" (30x20)"));
}

TEST(OpenPictureDialog, OpensWideEnoughForThePlacesAndTheTypeFilter) {
  TOpenPictureDialogCustom dialog;
  dialog.show();
  // The widths are only final once the window has been laid out and shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // "sidebar" and "fileTypeCombo" are also object names from Qt's own file dialog.
  auto* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_TRUE(places && types);
  // "Компьютер" and its icon fit in the places.
  const int computer = places->fontMetrics().horizontalAdvance(QString::fromUtf8("Компьютер"));
  // The text is measured in the list's own font, so the check holds whatever font is in use; the
  // 40 pixels are room for the icon and the margins.
  EXPECT_GE(places->width(), computer + 40);
  // The whole filter shows.
  EXPECT_GE(types->width(), types->sizeHint().width());
}
