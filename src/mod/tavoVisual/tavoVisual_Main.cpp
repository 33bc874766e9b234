// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tavoVisual_Main.h"

#include <mutex>

#include "mod/tavoVisual/ArrangeQuestionForm.h"
#include "mod/tavoVisual/BindQuestionForm.h"
#include "mod/tavoVisual/SequenceQuestionForm.h"
#include "mod/tavoVisual/SimpleQuestionForm.h"
#include "mod/tavoVisual/TestQuestionForm.h"
#include "mod/tavoVisual/tvRunTestCommand.h"
#include "tech/ClassReg/ClassRegistry.h"

void tavoVisual_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The viewers of the five question kinds, found through each kind's
    // class-info "ViewerClass", and the test editor's run command.
    ClassRegistry().RegisterClasses(
        {ViewerClassRefOf<TTestQuestionForm>(), ViewerClassRefOf<TSimpleQuestionForm>(),
         ViewerClassRefOf<TBindQuestionForm>(), ViewerClassRefOf<TSequenceQuestionForm>(),
         ViewerClassRefOf<TArrangeQuestionForm>(), CommandClassOf<TtvRunTestFromEditorCommand>()});
  });
}
