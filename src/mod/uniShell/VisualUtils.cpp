// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/VisualUtils.h"

#include <QAbstractItemView>
#include <QBitmap>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

#include "mod/uniShell/UiText.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Override cursors that PushCursor set and PopCursor has not taken back yet.
int pushedCursors = 0;

} // namespace

// The count rises with every override set here, so that PopCursor knows how many it may take back.
void PushCursor(const QCursor& cursor) {
  QGuiApplication::setOverrideCursor(cursor);
  ++pushedCursors;
}

void PushHourglassCursor() {
  PushCursor(QCursor(Qt::WaitCursor));
}

void PopCursor() {
  // With no push outstanding, restoring would remove an override cursor set elsewhere.
  if (pushedCursors == 0)
    return;
  --pushedCursors;
  QGuiApplication::restoreOverrideCursor();
}

void CopyTextToClipboard(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

bool GetClipboardUnicodeText(QString& text) {
  // Owned by the clipboard, so the pointer is used at once and not kept. `text` is untouched when
  // the result is false.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText())
    return false;
  text = data->text();
  return true;
}

void OpenInShell(const QString& target) {
  // A target with a scheme of more than one letter is an address; anything
  // else is a file.
  const QUrl asUrl(target);
  const QUrl url = asUrl.scheme().size() > 1 ? asUrl : QUrl::fromLocalFile(target);
  bool opened = false;
  {
    // The inner scope ends before the throw below, so the hourglass is gone by the time an error
    // box can appear.
    THourglassCursor wait;
    opened = QDesktopServices::openUrl(url);
  }
  // AnsiPart drops what the code page lacks; otherwise FromQString could throw its own error in
  // place of this message.
  if (!opened)
    throw ETavoError(Format(Ansi("Не удалось открыть \"%s\"."), {FromQString(AnsiPart(target))}));
}

// A control in a window not yet shown is not visible, so a call before showing the window has no
// effect.
void SafeFocus(QWidget* control) {
  if (control != nullptr && control->isVisible() && control->isEnabled() &&
      control->focusPolicy() != Qt::NoFocus)
    control->setFocus();
}

QModelIndexList GetSelectedItems(const QAbstractItemView& listView) {
  QItemSelectionModel* selection = listView.selectionModel();
  if (selection == nullptr)
    return {};
  // The selection model gives no display order, hence the sort. It compares row numbers alone,
  // which suits rows under one parent.
  QModelIndexList rows = selection->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  return rows;
}

void AutoSizeListColumn(QTreeView& listView, int columnIndex, int minimumWidth) {
  QHeaderView* header = listView.header();
  // A view 400 wide with a frame of 1 and a scroll bar of 16 leaves 382; other columns of 100 and
  // 80 leave 202, and a minimum of 250 would then win.
  int width = listView.width() - 2 * listView.frameWidth() -
              listView.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &listView);
  for (int i = 0; i < header->count(); ++i)
    if (i != columnIndex && !header->isSectionHidden(i))
      width -= header->sectionSize(i);
  header->resizeSection(columnIndex, std::max(width, minimumWidth));
}

void AddToolBarSeparator(QToolBar& toolBar) {
  QAction* separator = toolBar.addSeparator();
  // The fixed size goes along the bar: width when horizontal, height when vertical. It follows the
  // orientation at the time of the call, so set that first.
  if (QWidget* widget = toolBar.widgetForAction(separator)) {
    if (toolBar.orientation() == Qt::Horizontal)
      widget->setFixedWidth(8);
    else
      widget->setFixedHeight(8);
  }
}

QPixmap BitmapFromBytes(std::string_view bytes) {
  QImage image;
  // A failed load returns here, before pixel(0, 0) is read, which needs an image with at least one
  // pixel.
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                          static_cast<int>(bytes.size()), "BMP") ||
      image.isNull())
    return {};
  QPixmap picture = QPixmap::fromImage(image);
  // The mask takes every pixel of the corner's colour, also inside the drawing, so a picture must
  // not use that colour for a visible part.
  picture.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor),
                                     Qt::MonoOnly));
  return picture;
}

QPixmap ClassInfoBitmap(std::string_view registryName, std::string_view category,
                        std::string_view property) {
  // Each lookup runs only if the one before it found something, so a gap at any level ends in the
  // same null picture.
  const TClassDescriptor* descriptor = ClassRegistry().FindDescriptor(registryName);
  const TCategoryDescriptor* found = descriptor ? descriptor->FindCategory(category) : nullptr;
  const TPropertyDescriptor* value = found ? found->FindProperty(property) : nullptr;
  if (value == nullptr || value->Value().empty())
    return {};
  return BitmapFromBytes(value->Value());
}

QPixmap LoadPngResource(const QString& name) {
  // A resource that exists but does not decode as PNG also ends in EResNotFound.
  QPixmap picture;
  if (!picture.load(QStringLiteral(":/") + name, "PNG"))
    throw EResNotFound(
        Format("Resource \"%s\" of type \"%s\" not found.", {FromQString(AnsiPart(name)), "PNG"}));
  return picture;
}

// ProgramIcon is built on every call, as the fallback must be passed before the theme is searched.
QIcon CommandIcon(const char* themeName, const char* ownName) {
  return QIcon::fromTheme(QString::fromLatin1(themeName), ProgramIcon(ownName));
}

// A wrong name raises no error here, unlike in LoadPngResource; the icon just has nothing to draw.
QIcon ProgramIcon(const char* ownName) {
  return QIcon(QStringLiteral(":/uniShell/icons/") + QString::fromLatin1(ownName) +
               QStringLiteral(".svg"));
}
