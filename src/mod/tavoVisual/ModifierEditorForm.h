// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the small editor forms of modifier settings, embedded without
// border in the modifier list editor. A modifier class names its form by the
// class-info "EditorClass"; the forms are registered with the class registry
// through TModifierEditorClassRef, which makes a form for a modifier.
#include <QWidget>

#include <memory>
#include <string_view>

#include "tech/ClassReg/ClassRef.h"

class TQuestion;
class TtvModifier;

class TModifierEditorForm : public QWidget {
  Q_OBJECT
public:
  // `question` is the question whose own modifiers are edited, nullptr for
  // the modifiers of a section or a profile.
  TModifierEditorForm(TtvModifier& modifier, TQuestion* question, bool editable, QWidget* parent);
  ~TModifierEditorForm() override;
  TModifierEditorForm(const TModifierEditorForm&) = delete;
  TModifierEditorForm& operator=(const TModifierEditorForm&) = delete;

  TtvModifier& Modifier() const { return modifier_; }
  TQuestion* Question() const { return question_; }
  bool Editable() const { return editable_; }

  // Fills the controls from the modifier.
  virtual void LoadFromModifier() {}
  // Writes the controls into the modifier; input the modifier cannot take
  // fails with a message for the user, and the modifier is left as it was.
  virtual void SaveToModifier() {}

private:
  TtvModifier& modifier_;
  TQuestion* question_;
  bool editable_;
};

TV_ROOT_CLASS_REF(TModifierEditorForm);

class TModifierEditorClassRef : public TClassRef {
public:
  using TClassRef::TClassRef;
  virtual std::unique_ptr<TModifierEditorForm> CreateEditor(TtvModifier& modifier,
                                                            TQuestion* question, bool editable,
                                                            QWidget* parent) const = 0;
  bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
  // Forms are not model objects: one without a modifier is a programming error.
  std::unique_ptr<TSolidInterfacedObject> Create() const override;
};

template <class Form> class TModifierEditorClassRefOf final : public TModifierEditorClassRef {
public:
  TModifierEditorClassRefOf()
      : TModifierEditorClassRef(TClassRefTraits<Form>::Name, typeid(Form),
                                &ClassRefOf<typename TClassRefTraits<Form>::Parent>()) {}
  std::unique_ptr<TModifierEditorForm> CreateEditor(TtvModifier& modifier, TQuestion* question,
                                                    bool editable, QWidget* parent) const override {
    return std::make_unique<Form>(modifier, question, editable, parent);
  }
};

// The one reference of a form class, to register with the class registry.
template <class Form> const TModifierEditorClassRef& ModifierEditorClassRefOf() {
  static const TModifierEditorClassRefOf<Form> instance;
  return instance;
}

// The form of the modifier's "EditorClass", not yet loaded; nullptr when the
// class names none. A name that is not registered, or not a modifier form,
// fails with the class registry's errors.
std::unique_ptr<TModifierEditorForm>
CreateModifierEditor(TtvModifier& modifier, TQuestion* question, bool editable, QWidget* parent);
