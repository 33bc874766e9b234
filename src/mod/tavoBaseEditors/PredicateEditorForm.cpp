// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/PredicateEditorForm.h"

#include "mod/tavoBase/predicates/QuestionPredicate.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Errors.h"

// Supplies the default behaviour of the condition forms and finds the form for a given predicate.
// CreatePredicateEditor goes from the predicate's registry name to its "EditorClass" value, from
// that name to a class reference, and lets the reference's CreateEditor build the form. The form
// keeps the predicate by reference, so the predicate must outlive it.
TQuestionPredicateEditorForm::TQuestionPredicateEditorForm(TQuestionPredicate& predicate,
                                                           const TtvTest* test, QWidget* parent)
    : QWidget(parent), predicate_(predicate), test_(test) {}

TQuestionPredicateEditorForm::~TQuestionPredicateEditorForm() = default;

// IsInputValid is virtual, so a descendant that calls this first has its own rule checked before
// it changes the predicate.
void TQuestionPredicateEditorForm::SaveToPredicate() {
  TV_ASSERT(IsInputValid());
}

bool TQuestionPredicateEditorForm::IsInputValid() const {
  return true;
}

std::unique_ptr<TSolidInterfacedObject> TPredicateEditorClassRef::Create() const {
  TV_PROGRAMMING_ERROR("Class " + ClassName() + " is made for a predicate only.");
}

std::unique_ptr<TQuestionPredicateEditorForm>
CreatePredicateEditor(TQuestionPredicate& predicate, const TtvTest* test, QWidget* parent) {
  const AnsiString editorName = ClassRegistry()
                                    .GetDescriptor(ObjectRegistryName(predicate))
                                    .GetCategory("catQuestionPredicate")
                                    .GetProperty("EditorClass")
                                    .Value();
  const TClassRef* classRef =
      CheckClass(&ClassRegistry().GetClass(editorName), ClassRefOf<TQuestionPredicateEditorForm>());
  // A plain TClassRef has no CreateEditor, so a class registered through another kind of reference
  // ends in the error below.
  const auto* editorClass = dynamic_cast<const TPredicateEditorClassRef*>(classRef);
  if (editorClass == nullptr)
    TV_PROGRAMMING_ERROR("Class " + classRef->ClassName() + " is not registered as a form.");
  return editorClass->CreateEditor(predicate, test, parent);
}
