// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small services every window uses: the stack of screen cursors, the text
// clipboard, opening files and addresses in the desktop, focusing, list and
// tool-bar helpers, and the program's pictures (class-info bitmaps and PNG
// resources). Dialog placement is in FormPosition.h, the object clipboard in
// ObjectClipboard.h.
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QString>

#include <string_view>

class QAbstractItemView;
class QCursor;
class QToolBar;
class QTreeView;
class QWidget;

// The cursor stack. Push remembers the screen cursor and shows the new one;
// pop shows the one remembered last and does nothing when nothing is left to
// pop (it never takes away an override cursor that someone else set, such as
// the one of a drag).
void PushCursor(const QCursor& cursor);
void PushHourglassCursor();
void PopCursor();
// The hourglass for a scope, popped again also when an error leaves it. Long
// operations (saving, exporting, printing, opening in the desktop) use it.
class THourglassCursor {
public:
  THourglassCursor() { PushHourglassCursor(); }
  ~THourglassCursor() { PopCursor(); }
  THourglassCursor(const THourglassCursor&) = delete;
  THourglassCursor& operator=(const THourglassCursor&) = delete;
};

// Puts plain text on the clipboard. (A clipboard locale has no meaning on
// Linux: the text itself is Unicode, so the Russian locale tag is not needed.)
void CopyTextToClipboard(const QString& text);
// The clipboard's text, when it offers text.
bool GetClipboardUnicodeText(QString& text);

// Asks the desktop to open a file (a path) or an address (a URL with a
// scheme), under the hourglass. Fails with "Не удалось открыть \"%s\"." when
// the desktop has nothing that opens it.
void OpenInShell(const QString& target);

// Focuses the control when it can take the focus now; otherwise nothing.
void SafeFocus(QWidget* control);

// The selected rows of a list (their first column) in display order.
QModelIndexList GetSelectedItems(const QAbstractItemView& listView);
// Gives the column all the width the other columns leave (the view's width
// without its frame and a vertical scroll bar, so the column does not jump
// when the scroll bar comes and goes), but at least `minimumWidth`.
void AutoSizeListColumn(QTreeView& listView, int columnIndex, int minimumWidth);
// Appends a separator 8 pixels wide.
void AddToolBarSeparator(QToolBar& toolBar);

// A class-info bitmap (a complete BMP file) as a picture. The colour of its
// top-left pixel is transparent (magenta in every bitmap of the program): this
// is the one conversion of class-info pictures, for window icons, command
// buttons and lists alike. A null picture when the bytes are not a bitmap.
QPixmap BitmapFromBytes(std::string_view bytes);
// The bitmap of a class-info property ("Icon16" of "catStoredObject" of
// "tvTest", say); a null picture when the class, category or property is
// missing or empty.
QPixmap ClassInfoBitmap(std::string_view registryName, std::string_view category,
                        std::string_view property);
// A PNG picture built into the program as a Qt resource (":/NAME"). A missing
// one fails with "Resource \"%s\" of type \"%s\" not found." (the name, "PNG").
QPixmap LoadPngResource(const QString& name);

// The icon of a command: the desktop theme's icon of that name when the theme
// has one, else the program's own drawing resources/icons/OWNNAME.svg.
QIcon CommandIcon(const char* themeName, const char* ownName);
// The program's own drawing resources/icons/OWNNAME.svg, for pictures that
// mean the program's own things (marks, kinds) and never come from a theme.
QIcon ProgramIcon(const char* ownName);
