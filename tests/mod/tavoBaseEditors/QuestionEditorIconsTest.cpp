// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture of the question editors is drawn: a misspelt resource name
// would leave a command or a mark without one.
#include <gtest/gtest.h>

#include "mod/tavoBaseEditors/QuestionEditorIcons.h"

TEST(QuestionEditorIcons, EveryPictureHasADrawing) {
  for (int i = 0; i <= static_cast<int>(TEditorIcon::AddCategory); ++i) {
    const QIcon icon = EditorIcon(static_cast<TEditorIcon>(i));
    EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << "picture " << i;
  }
}
