// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"

#include <mutex>

#include "mod/tavoBaseEditors/ArrangeQuestionEditorForm.h"
#include "mod/tavoBaseEditors/BindQuestionEditorForm.h"
#include "mod/tavoBaseEditors/PredicateEditorForms.h"
#include "mod/tavoBaseEditors/SequenceQuestionEditorForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionEditorForm.h"
#include "mod/tavoBaseEditors/TestQuestionEditorForm.h"
#include "mod/tavoBaseEditors/tvTestOpener.h"
#include "tech/ClassReg/ClassRegistry.h"

void tavoBaseEditors_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The editors of the five question kinds, found through each kind's
    // class-info "EditorClass"; the opener of the test editor and the
    // navigator command that opens a test.
    ClassRegistry().RegisterClasses(
        {EditorClassRefOf<TTestQuestionEditorForm>(), EditorClassRefOf<TSimpleQuestionEditorForm>(),
         EditorClassRefOf<TBindQuestionEditorForm>(),
         EditorClassRefOf<TSequenceQuestionEditorForm>(),
         EditorClassRefOf<TArrangeQuestionEditorForm>(), TestOpenerClassOf<TtvTestOpener>(),
         CommandClassOf<TtvOpenTestCommand>()});
    // The forms of the search conditions, found through each predicate
    // class's class-info "EditorClass".
    RegisterPredicateEditorForms();
  });
}
