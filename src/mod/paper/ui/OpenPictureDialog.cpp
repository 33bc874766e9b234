// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/OpenPictureDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"

namespace {

// Provides a file dialog for choosing pictures with a preview panel built into it, and a separate
// window for a closer look. A file highlighted in the list or typed by name goes to ShowPreview,
// which loads it and sets the size label, the panel and the preview button together. The panel
// keeps the loaded image and OpenPreview takes it from there, so the file is not read again. The
// typed-name preview, the splitter and the column widths rely on child widgets looked up by name
// inside Qt's own dialog, and are skipped when these are absent.
QString NoPictureText() {
  return Utf8ToQString("(Нет)");
}

// The first name typed into the file name box: a name, or the first of
// several in double quotes.
QString FirstTypedName(const QString& typed) {
  const QString text = typed.trimmed();
  if (!text.startsWith(QLatin1Char('"')))
    return text;
  // For "a.png" "b.png", each in its quotes, the closing quote is found at 6 and the result is
  // a.png. While that quote is not typed yet, the rest of the text counts as the name.
  const qsizetype end = text.indexOf(QLatin1Char('"'), 1);
  return end < 0 ? text.mid(1) : text.mid(1, end - 1);
}

QImage LoadPreview(const QString& fileName) {
  QImageReader reader(fileName);
  // Applies the orientation stored in the file, so the picture and the width and height taken from
  // it are as it is meant to be seen. A failed read gives a null image, which ShowPreview tests.
  reader.setAutoTransform(true);
  return reader.read();
}

} // namespace

void SetFileDialogLabels(QFileDialog& dialog, const QString& accept) {
  dialog.setLabelText(QFileDialog::LookIn, Utf8ToQString("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, Utf8ToQString("Имя файла:"));
  dialog.setLabelText(QFileDialog::FileType, Utf8ToQString("Тип файлов:"));
  dialog.setLabelText(QFileDialog::Accept, accept);
  dialog.setLabelText(QFileDialog::Reject, Utf8ToQString("Отмена"));
}

TSilentPaintPanel::TSilentPaintPanel(QWidget* parent) : QWidget(parent) {
  // Qt then does not clear the background, so paintEvent must cover the whole panel itself; it
  // fills the rectangle first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSilentPaintPanel::SetPicture(const QImage& image) {
  image_ = image;
  text_.clear();
  update();
}

void TSilentPaintPanel::SetText(const QString& text) {
  image_ = QImage();
  text_ = text;
  update();
}

void TSilentPaintPanel::SetFailed() {
  SetText(Utf8ToQString("Ошибка при отображении рисунка"));
}

void TSilentPaintPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  try {
    if (image_.isNull()) {
      painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
      return;
    }
    QSize size = image_.size();
    // Without stretching, a picture is only ever made smaller: in a panel of 160 by 160, one of
    // 400 by 200 becomes 160 by 80 at (0, 40), while one of 50 by 50 keeps its size at (55, 55).
    if (stretch_ || size.width() > width() || size.height() > height())
      size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
  } catch (...) {
    // An exception must not pass through Qt's event handling, so it ends here. The fill wipes
    // whatever was drawn before it.
    painter.fillRect(rect(), palette().window());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     Utf8ToQString("Ошибка при отображении рисунка"));
  }
}

void TSilentPaintPanel::mouseDoubleClickEvent(QMouseEvent*) {
  emit DoubleClicked();
}

TPicturePreviewForm::TPicturePreviewForm(const QImage& image, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("PicturePreviewForm"));
  setWindowTitle(Utf8ToQString("Просмотр"));
  auto* picture = new TSilentPaintPanel(this);
  picture->setObjectName(QStringLiteral("pnlPreview"));
  picture->setAccessibleName(Utf8ToQString("Рисунок"));
  picture->SetStretch(true);
  picture->SetPicture(image);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(picture);
  // The picture's size with a border of 5 pixels, but at most three quarters
  // of the screen.
  QSize size = image.size() + QSize(10, 10);
  // Width and height are limited separately: a picture of 1000 by 500 asks for 1010 by 510, and
  // under a limit of 900 by 600 gets 900 by 510. The panel keeps the picture's proportions inside
  // that.
  if (const QScreen* screen = parent ? parent->screen() : this->screen()) {
    const QSize limit = screen->availableSize() * 3 / 4;
    size = size.boundedTo(limit);
  }
  resize(size);
}

TOpenPictureDialogCustom::TOpenPictureDialogCustom(QWidget* parent) : QFileDialog(parent) {
  setObjectName(QStringLiteral("OpenPictureDialog"));
  setWindowTitle(Utf8ToQString("Вставить рисунок"));
  // The desktop's own dialog could not show the preview panel.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFiles);
  // The vector pictures of this platform are SVG documents.
  setNameFilters(
      {Utf8ToQString("Рисунки (*.png *.jpg *.jpeg *.bmp *.svg)"), Utf8ToQString("Все файлы (*)")});
  selectNameFilter(nameFilters().constFirst());
  SetFileDialogLabels(*this, Utf8ToQString("Открыть"));
  BuildPreviewPanel();
  // textEdited, connected below, comes only from the user's typing and not when the dialog fills
  // the box itself, so a choice in the list is not previewed a second time.
  connect(this, &QFileDialog::currentChanged, this, &TOpenPictureDialogCustom::ShowPreview);
  // A name typed into the file name box is previewed as one chosen in the list.
  if (auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    connect(fileName, &QLineEdit::textEdited, this, &TOpenPictureDialogCustom::ShowTypedPreview);
  SetRoomySize();
}

void TOpenPictureDialogCustom::SetRoomySize() {
  // Room for the places' names, the list's columns, the whole type filter and
  // the preview, within the screen.
  QSize size(kStartSize);
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableSize() * 9 / 10);
  // The layout's minimum wins over the screen limit, so that the controls are not squeezed.
  resize(size.expandedTo(minimumSizeHint()));
}

void TOpenPictureDialogCustom::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  // The list of places is never narrower than its names; a wider one the
  // user made stays.
  auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
  if (splitter != nullptr && splitter->count() == 2) {
    // The total stays the same, so the list gives up what the places gain; this happens only when
    // the list would still keep more than half.
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (sizes.value(0) < kPlacesWidth && total > 2 * kPlacesWidth)
      splitter->setSizes({kPlacesWidth, total - kPlacesWidth});
  }
  FitListColumns();
}

void TOpenPictureDialogCustom::FitListColumns() {
  // The size, the type and the date as wide as their usual texts, the name
  // the rest of the list.
  auto* list = findChild<QTreeView*>(QStringLiteral("treeView"));
  if (list == nullptr || list->header()->count() < 4)
    return;
  const QFontMetrics metrics(list->font());
  const int padding = 3 * metrics.averageCharWidth();
  const int widths[] = {metrics.horizontalAdvance(QStringLiteral("999.9 KiB")) + padding,
                        metrics.horizontalAdvance(Utf8ToQString("изображение JPEG")) + padding,
                        metrics.horizontalAdvance(QStringLiteral("02.01.2027 19:05")) + padding};
  int others = 0;
  for (int i = 0; i < 3; ++i) {
    list->header()->resizeSection(i + 1, widths[i]);
    others += widths[i];
  }
  // In a narrow list this can be small or even negative; the minimum width then applies.
  const int name = list->viewport()->width() - others;
  list->header()->resizeSection(0, std::max(name, kMinNameWidth));
}

void TOpenPictureDialogCustom::ShowTypedPreview(const QString& typed) {
  const QString name = FirstTypedName(typed);
  // absoluteFilePath leaves a full path as it is and completes a bare name with the folder shown.
  // An empty name clears the preview.
  ShowPreview(name.isEmpty() ? QString() : QDir(directory().absolutePath()).absoluteFilePath(name));
}

void TOpenPictureDialogCustom::BuildPreviewPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlPreviewPanel"));
  lblPictureSize_ = new QLabel(NoPictureText(), panel);
  lblPictureSize_->setObjectName(QStringLiteral("lblPictureSize"));
  btnPreview_ = new QToolButton(panel);
  btnPreview_->setObjectName(QStringLiteral("btnPreview"));
  btnPreview_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  btnPreview_->setToolTip(Utf8ToQString("Просмотр"));
  btnPreview_->setAccessibleName(Utf8ToQString("Просмотр"));
  btnPreview_->setEnabled(false);
  pnlPicture_ = new TSilentPaintPanel(panel);
  pnlPicture_->setObjectName(QStringLiteral("pnlPicture"));
  pnlPicture_->setAccessibleName(Utf8ToQString("Рисунок"));
  pnlPicture_->setMinimumSize(160, 160);
  pnlPicture_->SetText(NoPictureText());

  auto* top = new QHBoxLayout;
  top->addWidget(lblPictureSize_, 1);
  top->addWidget(btnPreview_);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(6, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(pnlPicture_, 1);

  // The panel goes into a new column right of the existing ones and spans all rows from row 0
  // down.
  if (auto* grid = qobject_cast<QGridLayout*>(this->layout()))
    grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
  connect(btnPreview_, &QToolButton::clicked, this, &TOpenPictureDialogCustom::OpenPreview);
  connect(pnlPicture_, &TSilentPaintPanel::DoubleClicked, this,
          &TOpenPictureDialogCustom::OpenPreview);
}

void TOpenPictureDialogCustom::ShowPreview(const QString& fileName) {
  const QFileInfo file(fileName);
  // A folder, an empty name or a file without read access is no error: the preview just says that
  // there is no picture. A file that cannot be decoded gets the failure text instead.
  if (!file.isFile() || !file.isReadable()) {
    lblPictureSize_->setText(NoPictureText());
    pnlPicture_->SetText(NoPictureText());
    btnPreview_->setEnabled(false);
    return;
  }
  const QImage image = LoadPreview(fileName);
  if (image.isNull()) {
    lblPictureSize_->setText(NoPictureText());
    pnlPicture_->SetFailed();
    btnPreview_->setEnabled(false);
    return;
  }
  lblPictureSize_->setText(QStringLiteral(" (%1x%2)").arg(image.width()).arg(image.height()));
  pnlPicture_->SetPicture(image);
  btnPreview_->setEnabled(true);
}

void TOpenPictureDialogCustom::OpenPreview() {
  // The button is disabled without a picture, but a double click on the panel still gets here.
  if (pnlPicture_->Picture().isNull())
    return;
  TPicturePreviewForm preview(pnlPicture_->Picture(), this);
  ShowDialog(preview);
}
