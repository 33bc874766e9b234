// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the paper editor's commands: the desktop theme's icon where
// the theme has one, else the program's own drawing (resources/icons).
#include <QIcon>

enum class TPaperCommandIcon { Cut, Copy, Paste, Delete, InsertPicture, SavePicture, Properties };

QIcon PaperCommandIcon(TPaperCommandIcon command);
