// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Class references: the program's metaclasses. A class reference is one static
// object per C++ class that knows the class name ("TTestQuestion"), its declared
// parent class and how to make an instance through the default constructor (the
// "virtual constructor" of the class). The class registry stores class
// references; everything that creates objects by name goes through them.
//
// A class gets its reference by declaring its parent once, at global scope,
// right after the class definition in its header:
//
//   class TTestQuestion : public TPaperQuestion { ... };
//   TV_CLASS_REF(TTestQuestion, TPaperQuestion);
//
// and then ClassRefOf<TTestQuestion>() is its reference. The parent must itself
// have a reference (abstract classes have one too); the chain ends at a class
// declared with TV_ROOT_CLASS_REF. Only the declared chain counts for
// InheritsFrom, and the declaration is checked against the real C++ bases at
// compile time.
//
// Create makes an instance of a class that is neither abstract nor lacks a
// default constructor, and that derives from TSolidInterfacedObject; for any
// other class it is a programming error. A class whose objects need a
// different construction can derive its own reference from TClassRef, override
// Create, and hand that object to the registry instead.
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/VersionedObject.h"

class TClassRef {
public:
  TClassRef(AnsiString className, std::type_index type, const TClassRef* parent)
      : className_(std::move(className)), type_(type), parent_(parent) {}
  TClassRef(const TClassRef&) = delete;
  TClassRef& operator=(const TClassRef&) = delete;
  virtual ~TClassRef() = default;

  // The full C++ class name, with its leading "T".
  const AnsiString& ClassName() const { return className_; }
  std::type_index Type() const { return type_; }
  // The declared parent, or nullptr at the root of a chain.
  const TClassRef* Parent() const { return parent_; }

  // True when this class is `base` or has it somewhere up its declared chain.
  bool InheritsFrom(const TClassRef& base) const;
  // True when `object` is not null and its dynamic class is this class or one
  // of its C++ descendants.
  virtual bool IsInstance(const TSolidInterfacedObject* object) const = 0;
  // A new instance, owned by the caller.
  virtual std::unique_ptr<TSolidInterfacedObject> Create() const = 0;

private:
  AnsiString className_;
  std::type_index type_;
  const TClassRef* parent_;
};

// Declared per class by TV_CLASS_REF / TV_ROOT_CLASS_REF.
template <class T> struct TClassRefTraits;

template <class T> const TClassRef& ClassRefOf();

template <class T> class TTypedClassRef : public TClassRef {
  using Parent = typename TClassRefTraits<T>::Parent;
  static_assert(std::is_void_v<Parent> || std::is_base_of_v<Parent, T>,
                "the declared parent class is not a base of the class");

public:
  TTypedClassRef() : TClassRef(TClassRefTraits<T>::Name, typeid(T), ParentRef()) {}

  bool IsInstance(const TSolidInterfacedObject* object) const override {
    if constexpr (std::is_polymorphic_v<T>)
      return object && dynamic_cast<const T*>(object) != nullptr;
    else
      return false;
  }

  std::unique_ptr<TSolidInterfacedObject> Create() const override {
    if constexpr (std::is_base_of_v<TSolidInterfacedObject, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>) {
      return std::make_unique<T>();
    } else {
      TV_PROGRAMMING_ERROR("Class " + ClassName() + " cannot be instantiated.");
    }
  }

private:
  static const TClassRef* ParentRef() {
    if constexpr (std::is_void_v<Parent>)
      return nullptr;
    else
      return &ClassRefOf<Parent>();
  }
};

// One reference per class, made on first use (thread-safe).
template <class T> const TClassRef& ClassRefOf() {
  static const TTypedClassRef<T> instance;
  return instance;
}

#define TV_CLASS_REF(Class, ParentClass)                                                           \
  template <> struct TClassRefTraits<Class> {                                                      \
    using Parent = ParentClass;                                                                    \
    static constexpr const char* Name = #Class;                                                    \
  }

#define TV_ROOT_CLASS_REF(Class)                                                                   \
  template <> struct TClassRefTraits<Class> {                                                      \
    using Parent = void;                                                                           \
    static constexpr const char* Name = #Class;                                                    \
  }

// The program's own base classes of model objects.
TV_ROOT_CLASS_REF(TSolidInterfacedObject);
TV_CLASS_REF(TVersionManager, TSolidInterfacedObject);
TV_CLASS_REF(TBaseVersionedObject, TVersionManager);
TV_CLASS_REF(TVersionedObjectEx, TBaseVersionedObject);
