// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoScriptEditor/tavoScriptEditor_Main.h"

#include <mutex>

#include "mod/tavoScriptEditor/tvmodScriptForm.h"
#include "tech/ClassReg/ClassRegistry.h"

// Adds the script modifier's editor form to the class registry; call_once makes simultaneous
// callers wait until that is done.
void tavoScriptEditor_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    ClassRegistry().RegisterClasses({ModifierEditorClassRefOf<TtvmodScriptForm>()});
  });
}
