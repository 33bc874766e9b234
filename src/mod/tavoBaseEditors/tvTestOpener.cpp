// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/tvTestOpener.h"

#include <memory>

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBaseEditors/tvTestEditorForm.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/Errors.h"

// Opens a stored test in its editor window; the registered opener and the navigator command both
// end in OpenTestEditor, the command after asserting that exactly one item is selected.
TtvTestEditorForm* OpenTestEditor(int64_t testId) {
  auto window = std::make_unique<TtvTestEditorForm>();
  std::unique_ptr<TStoredObject> test;
  {
    THourglassCursor wait;
    test = StorageFacility().LoadObject(ClassRefOf<TtvTest>(), testId);
  }
  // The type is checked before the move, because test is empty once the window has taken it over.
  TV_ASSERT(dynamic_cast<TtvTest*>(test.get()) != nullptr);
  window->SetObject(std::move(test));
  window->InitView();
  TtvTestEditorForm* shown = window.release();
  shown->showMaximized();
  return shown;
}

TtvEditorForm* TtvTestOpener::Open(int64_t testId) {
  return OpenTestEditor(testId);
}

void TtvOpenTestCommand::Execute(TtvNavigatorCommandContext& context) {
  TV_ASSERT(context.HeaderCount() == 1);
  OpenTestEditor(context.Headers(0).Id());
}
