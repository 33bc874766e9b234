#include "mod/tavoVisual/tvEditTestProfilesCommand.h"

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoVisual/tvTestProfileCollectionEditorForm.h"
#include "tech/MiscUtils/Errors.h"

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
