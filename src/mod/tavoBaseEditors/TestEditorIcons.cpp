// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestEditorIcons.h"

#include <QPainter>
#include <QPixmap>

#include "mod/uniShell/VisualUtils.h"

namespace {

// Pictures with no standard name in the desktop's icon themes are always the
// program's own.
constexpr const char* kNoThemeName = "";

// One icon with two faces: item views draw the Selected pictures for a selected row, so the folder
// looks open there and closed elsewhere, with no code to swap icons.
QIcon SectionIcon() {
  const QIcon closed = CommandIcon("folder", "section");
  const QIcon open = CommandIcon("folder-open", "section-open");
  QIcon icon;
  for (int size : {16, 32}) {
    icon.addPixmap(closed.pixmap(size, size), QIcon::Normal);
    icon.addPixmap(open.pixmap(size, size), QIcon::Selected);
  }
  return icon;
}

} // namespace

// Picks a theme name and the program's own picture name for each value. The switch has no default
// case, so a compiler can warn about a value added to the enum but not handled here; such a value
// would get a null icon.
QIcon TestEditorIcon(TTestEditorIcon icon) {
  switch (icon) {
  case TTestEditorIcon::AddSection:
    return CommandIcon("folder-new", "add-section");
  case TTestEditorIcon::DeleteSection:
    return CommandIcon(kNoThemeName, "delete-section");
  case TTestEditorIcon::MoveUp:
    return CommandIcon("go-up", "move-up");
  case TTestEditorIcon::MoveDown:
    return CommandIcon("go-down", "move-down");
  case TTestEditorIcon::DeleteQuestion:
    return CommandIcon("edit-delete", "delete-question");
  case TTestEditorIcon::Properties:
    return CommandIcon("document-properties", "properties");
  case TTestEditorIcon::Weight:
    return CommandIcon(kNoThemeName, "weight");
  case TTestEditorIcon::Disable:
    return CommandIcon(kNoThemeName, "disable");
  case TTestEditorIcon::Labels:
    return CommandIcon(kNoThemeName, "labels");
  case TTestEditorIcon::Section:
    return SectionIcon();
  case TTestEditorIcon::ModifierMark:
    return CommandIcon(kNoThemeName, "modifier-mark");
  case TTestEditorIcon::Design:
    return CommandIcon(kNoThemeName, "design");
  case TTestEditorIcon::Preview:
    return CommandIcon(kNoThemeName, "preview");
  case TTestEditorIcon::Search:
    return CommandIcon("edit-find", "search");
  case TTestEditorIcon::Problems:
    return CommandIcon(kNoThemeName, "problems");
  case TTestEditorIcon::CloseList:
    return CommandIcon("window-close", "close-list");
  }
  return {};
}

// Draws the icon again at 45% opacity in both sizes, so a full alpha of 255 becomes about 115.
QIcon FadedIcon(const QIcon& icon) {
  QIcon faded;
  for (int size : {16, 32}) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before the half-transparent drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(0.45);
    painter.drawPixmap(0, 0, icon.pixmap(size, size));
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    faded.addPixmap(pixmap);
  }
  return faded;
}
