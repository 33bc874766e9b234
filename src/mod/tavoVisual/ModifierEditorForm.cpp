// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/ModifierEditorForm.h"

#include "mod/tavoBase/modifiers/tvModifier.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Errors.h"

// Turns the form class name a modifier gives into a live editor: the name is looked up in the
// class registry, and the reference found there builds the form around that modifier.
TModifierEditorForm::TModifierEditorForm(TtvModifier& modifier, TQuestion* question, bool editable,
                                         QWidget* parent)
    : QWidget(parent), modifier_(modifier), question_(question), editable_(editable) {}

TModifierEditorForm::~TModifierEditorForm() = default;

std::unique_ptr<TSolidInterfacedObject> TModifierEditorClassRef::Create() const {
  TV_PROGRAMMING_ERROR("Class " + ClassName() + " is made for a modifier only.");
}

std::unique_ptr<TModifierEditorForm>
CreateModifierEditor(TtvModifier& modifier, TQuestion* question, bool editable, QWidget* parent) {
  const AnsiString name = modifier.EditorClassName();
  if (name.empty())
    return nullptr;
  // Two checks follow each other: CheckClass tests the class against TModifierEditorForm, then the
  // cast tests the kind of reference, since only a TModifierEditorClassRef has CreateEditor.
  const TClassRef* classRef =
      CheckClass(&ClassRegistry().GetClass(name), ClassRefOf<TModifierEditorForm>());
  const auto* editorClass = dynamic_cast<const TModifierEditorClassRef*>(classRef);
  if (editorClass == nullptr)
    TV_PROGRAMMING_ERROR("Class " + classRef->ClassName() + " is not registered as a form.");
  return editorClass->CreateEditor(modifier, question, editable, parent);
}
