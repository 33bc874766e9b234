// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small borderless forms that edit one condition of a question search,
// stacked in the search request dialog. A predicate class names its form by
// the class-info "EditorClass" (category "catQuestionPredicate"); the forms
// are registered with the class registry through TPredicateEditorClassRef,
// which makes a form for a predicate.
#include <QWidget>

#include <memory>

#include "tech/ClassReg/ClassRef.h"

class TQuestionPredicate;
class TtvTest;

class TQuestionPredicateEditorForm : public QWidget {
  Q_OBJECT
public:
  // The form shows the predicate's values at once. `test` is read only by
  // the form of the code condition (it shows the test's identifier).
  TQuestionPredicateEditorForm(TQuestionPredicate& predicate, const TtvTest* test, QWidget* parent);
  ~TQuestionPredicateEditorForm() override;

  TQuestionPredicate& Predicate() const { return predicate_; }
  const TtvTest* Test() const { return test_; }

  // Writes the controls into the predicate; calling it while the input is
  // not valid is a programming error. Descendants call the base first.
  virtual void SaveToPredicate();
  // Whether the controls hold a condition that can be stored. True here.
  virtual bool IsInputValid() const;

signals:
  // The input changed (the dialog enables "Найти" from IsInputValid).
  void InputChanged();

private:
  TQuestionPredicate& predicate_;
  const TtvTest* test_;
};

TV_ROOT_CLASS_REF(TQuestionPredicateEditorForm);

class TPredicateEditorClassRef : public TClassRef {
public:
  using TClassRef::TClassRef;
  virtual std::unique_ptr<TQuestionPredicateEditorForm>
  CreateEditor(TQuestionPredicate& predicate, const TtvTest* test, QWidget* parent) const = 0;
  bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
  // Forms are not model objects: one without a predicate is a programming error.
  std::unique_ptr<TSolidInterfacedObject> Create() const override;
};

template <class Form> class TPredicateEditorClassRefOf final : public TPredicateEditorClassRef {
public:
  TPredicateEditorClassRefOf()
      : TPredicateEditorClassRef(TClassRefTraits<Form>::Name, typeid(Form),
                                 &ClassRefOf<typename TClassRefTraits<Form>::Parent>()) {}
  std::unique_ptr<TQuestionPredicateEditorForm>
  CreateEditor(TQuestionPredicate& predicate, const TtvTest* test, QWidget* parent) const override {
    return std::make_unique<Form>(predicate, test, parent);
  }
};

// The one reference of a form class, to register with the class registry.
template <class Form> const TPredicateEditorClassRef& PredicateEditorClassRefOf() {
  static const TPredicateEditorClassRefOf<Form> instance;
  return instance;
}

// The form of the predicate class's "EditorClass". A class without one, a
// name that is not registered or not a predicate form fails with the class
// registry's errors.
std::unique_ptr<TQuestionPredicateEditorForm>
CreatePredicateEditor(TQuestionPredicate& predicate, const TtvTest* test, QWidget* parent);
