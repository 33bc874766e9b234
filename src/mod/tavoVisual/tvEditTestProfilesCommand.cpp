// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvEditTestProfilesCommand.h"

#include "mod/tavoBase/archive/tvArcTest.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/tavoVisual/tvTestProfileCollectionEditorForm.h"
#include "mod/tavoVisual/tvTestProfileEditorForm.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/Errors.h"

// Carries out the commands that open profiles, each turning its context into an object id. The
// editor command takes the id of the test being edited, while the navigator commands assert that
// exactly one header is selected and take its id. Three of them pass the id straight on; the
// archived work is loaded here first.
void TtvEditTestProfilesFromEditorCommand::Execute(TtvTestEditorCommandContext& context) {
  EditTestProfiles(context.Test().ObjectId());
}

void TtvEditTestProfilesCommand::Execute(TtvNavigatorCommandContext& context) {
  TV_ASSERT(context.HeaderCount() == 1);
  EditTestProfiles(context.Headers(0).Id());
}

void TtvOpenTestProfileCollectionCommand::Execute(TtvNavigatorCommandContext& context) {
  TV_ASSERT(context.HeaderCount() == 1);
  OpenProfileCollectionEditor(context.Headers(0).Id());
}

// The profile belongs to the loaded work, so `loaded` has to live until EditProfile returns. The
// inner block ends the hourglass before the window opens.
void TtvViewArchivedProfileCommand::Execute(TtvNavigatorCommandContext& context) {
  TV_ASSERT(context.HeaderCount() == 1);
  std::unique_ptr<TStoredObject> loaded;
  {
    THourglassCursor wait;
    loaded = StorageFacility().LoadObject(ClassRefOf<TtvArcTest>(), context.Headers(0).Id());
  }
  auto* work = dynamic_cast<TtvArcTest*>(loaded.get());
  TV_ASSERT(work != nullptr);
  // Only shown: nothing of the profile may change.
  EditProfile(work->Header().Profile(), false, {}, {}, false, false, false);
}
