#include "mod/tavoBaseEditors/QuestionEditorIcons.h"

namespace {

struct TIconSource {
  const char* themeName; // nullptr: always the program's own picture
  const char* resource;  // the program's picture
};

const TIconSource& Source(TEditorIcon icon) {
  // Marks and kind pictures tell the program's own things apart and never
  // come from the theme.
  static const TIconSource sources[] = {
      {"list-add", ":/tavoBaseEditors/editoricons/add.svg"},
      {"list-remove", ":/uniShell/icons/delete.svg"},
      {"go-up", ":/tavoBaseEditors/editoricons/up.svg"},
      {"go-down", ":/tavoBaseEditors/editoricons/down.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/add-negative.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/fixed.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/negative.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/literal.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/regexp.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/error.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/options.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/options-changed.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/add-pair.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/add-item.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/add-distractor.svg"},
      {nullptr, ":/tavoBaseEditors/editoricons/add-category.svg"},
  };
  return sources[static_cast<int>(icon)];
}

} // namespace

QIcon EditorIcon(TEditorIcon icon) {
  const TIconSource& source = Source(icon);
  const QIcon own(QString::fromLatin1(source.resource));
  if (source.themeName == nullptr)
    return own;
  return QIcon::fromTheme(QString::fromLatin1(source.themeName), own);
}
