// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/PaperEditorIcons.h"

#include "mod/uniShell/VisualUtils.h"

// Maps a paper editor command to a pair of names, a theme icon and a drawing of the program's own,
// from which CommandIcon makes the icon. The switch has no default, so a value outside the
// enumeration gets a null QIcon.
QIcon PaperCommandIcon(TPaperCommandIcon command) {
  switch (command) {
  case TPaperCommandIcon::Cut:
    return CommandIcon("edit-cut", "cut");
  case TPaperCommandIcon::Copy:
    return CommandIcon("edit-copy", "copy");
  case TPaperCommandIcon::Paste:
    return CommandIcon("edit-paste", "paste");
  case TPaperCommandIcon::Delete:
    return CommandIcon("edit-delete", "delete");
  case TPaperCommandIcon::InsertPicture:
    return CommandIcon("insert-image", "insert-picture");
  case TPaperCommandIcon::SavePicture:
    return CommandIcon("document-save-as", "save-as");
  case TPaperCommandIcon::Properties:
    return CommandIcon("document-properties", "properties");
  }
  return {};
}
