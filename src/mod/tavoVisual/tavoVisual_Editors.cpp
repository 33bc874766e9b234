// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tavoVisual_Editors.h"

#include <mutex>

#include "mod/tavoVisual/tvEditTestProfilesCommand.h"
#include "mod/tavoVisual/tvmodSetEvaluationModelForm.h"
#include "mod/tavoVisual/tvmodSetNoCorrectAnswerContentForm.h"
#include "mod/tavoVisual/tvmodSetWeightForm.h"
#include "tech/ClassReg/ClassRegistry.h"

// Enters the profile commands and the modifier editor forms into the class registry in one batch.
// The once flag lets later calls, also from other threads, return without registering twice. If
// the registration throws, the flag stays unset and the next call tries again.
void tavoVisual_RegisterEditors() {
  static std::once_flag once;
  std::call_once(once, [] {
    ClassRegistry().RegisterClasses(
        {CommandClassOf<TtvEditTestProfilesFromEditorCommand>(),
         CommandClassOf<TtvEditTestProfilesCommand>(),
         CommandClassOf<TtvOpenTestProfileCollectionCommand>(),
         CommandClassOf<TtvViewArchivedProfileCommand>(),
         ModifierEditorClassRefOf<TtvmodSetEvaluationModelForm>(),
         ModifierEditorClassRefOf<TtvmodSetNoCorrectAnswerContentForm>(),
         ModifierEditorClassRefOf<TtvmodSetWeightForm>()});
  });
}
