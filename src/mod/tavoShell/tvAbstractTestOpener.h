// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a test in its editor through the class registry: a module that
// cannot link the test editor (a result window, a navigator) asks the
// registered opener. Openers are classes that are never instantiated; their
// class reference carries the class-level Open.
#include <cstdint>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/Errors.h"

class TtvEditorForm;

class TtvAbstractTestOpener : public TSolidInterfacedObject {
protected:
  TtvAbstractTestOpener() = default;
};
TV_CLASS_REF(TtvAbstractTestOpener, TSolidInterfacedObject);

// The class reference of an opener.
class TTestOpenerClass : public TClassRef {
public:
  using TClassRef::TClassRef;
  // Opens the test with the identifier in its editor window and gives the
  // window; a test that cannot be loaded fails with the loader's error.
  virtual TtvEditorForm* Open(int64_t testId) const = 0;
  bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
  std::unique_ptr<TSolidInterfacedObject> Create() const override {
    TV_PROGRAMMING_ERROR("Opener class " + ClassName() + " is never instantiated.");
  }
};

template <class T> class TTypedTestOpenerClass final : public TTestOpenerClass {
public:
  TTypedTestOpenerClass()
      : TTestOpenerClass(TClassRefTraits<T>::Name, typeid(T),
                         &ClassRefOf<typename TClassRefTraits<T>::Parent>()) {}
  TtvEditorForm* Open(int64_t testId) const override { return T::Open(testId); }
};

// The opener class of T (with a static Open(testId)), made on first use; the
// one to register.
template <class T> const TTestOpenerClass& TestOpenerClassOf() {
  static const TTypedTestOpenerClass<T> instance;
  return instance;
}

// The first registered opener of tests, or nullptr when none is registered.
const TTestOpenerClass* FindTestOpener();
