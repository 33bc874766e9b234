// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class registry: every class that other code must find by name is
// registered at start-up together with its class-info (see ClassDescriptor.h).
// The registry answers which classes belong to a category, what a class-info
// property says, and which class a registry name stands for; it creates
// objects by name.
//
// A registry name is the C++ class name without its leading "T"
// (TTestQuestion -> "TestQuestion"); it is what stored data and class-info
// values name classes by. Names compare case-insensitively for ASCII letters.
//
// Each module registers its own classes from its own start-up function, e.g.
//
//   ClassRegistry().RegisterClasses({ClassRefOf<TTestQuestion>(),
//                                    ClassRefOf<TTestQuestionState>()});
//
// which loads each class-info from the program's embedded resources (type
// "classinfo", named by the registry name; $BINARY$ values from "binaryprop"
// resources named "<RegistryName>_<category>_<property>").
//
// Every operation holds the registry's re-entrant lock. The registry owns its
// items and descriptors; pointers and references it hands out stay valid until
// the registry is destroyed (the global one: at program exit).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "tech/ClassReg/ClassDescriptor.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/ClassReg/ResourceModule.h"

class TClassRegistryItem {
public:
  TClassRegistryItem(std::unique_ptr<TClassDescriptor> descriptor, const TClassRef& classRef)
      : descriptor_(std::move(descriptor)), classRef_(classRef) {}
  const TClassDescriptor& Descriptor() const { return *descriptor_; }
  const TClassRef& ClassRef() const { return classRef_; }

private:
  std::unique_ptr<TClassDescriptor> descriptor_;
  const TClassRef& classRef_;
};

using TClassDescriptorList = std::vector<const TClassDescriptor*>;

class TClassRegistry {
public:
  TClassRegistry() = default;
  TClassRegistry(const TClassRegistry&) = delete;
  TClassRegistry& operator=(const TClassRegistry&) = delete;

  // Registers the class with the class-info found in `module` (the program's
  // own resources unless told otherwise). A name already registered fails with
  // "Class \"%s\" already registered."; a missing or malformed class-info fails
  // with its error and registers nothing.
  void RegisterClass(const TClassRef& classRef);
  void RegisterClass(const TClassRef& classRef, const TResourceModule& module);
  // RegisterClass for each, in order.
  void RegisterClasses(std::initializer_list<std::reference_wrapper<const TClassRef>> classes);
  void RegisterClasses(std::initializer_list<std::reference_wrapper<const TClassRef>> classes,
                       const TResourceModule& module);

  int Count() const;
  // The descriptor at a 0-based index in registration order (outside the
  // range: programming error).
  const TClassDescriptor& Items(int index) const;
  const TClassRegistryItem& Item(int index) const;
  int IndexOf(std::string_view registryName) const;
  const TClassDescriptor* FindDescriptor(std::string_view registryName) const;
  const TClassDescriptor* FindDescriptor(const TClassRef& classRef) const;
  // Fails with "Class \"%s\" not found.".
  const TClassDescriptor& GetDescriptor(std::string_view registryName) const;
  const TClassDescriptor& GetDescriptor(const TClassRef& classRef) const;
  // Fails with "Can't find class \"%s\".".
  const TClassRef& GetClass(std::string_view registryName) const;
  // Appends every descriptor having the category, in registration order; the
  // list is neither cleared nor sorted.
  void ListCategory(std::string_view category, TClassDescriptorList& list) const;

  // The registered class whose C++ type is exactly `type` (or the dynamic type
  // of `object`), or nullptr. This is how an object's registry name is found
  // when it is written to stored data.
  const TClassRef* FindClassOfType(std::type_index type) const;
  const TClassRef* FindClassOf(const TSolidInterfacedObject& object) const;

private:
  // Hash and equality of registry names that ignore the case of ASCII letters
  // only, as SameName does; string_view keys let lookups go without a copy.
  struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const;
  };
  struct TNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  int IndexOfLocked(std::string_view registryName) const;

  mutable std::recursive_mutex lock_;
  std::vector<std::unique_ptr<TClassRegistryItem>> items_;
  // Indexes over items_, kept in step by RegisterClass. The names are views of
  // the descriptors' own names, which live as long as the items. A type that
  // several items share maps to the first of them, as a walk would find it.
  std::unordered_map<std::string_view, int, TNameHash, TNameEqual> byName_;
  std::unordered_map<std::type_index, const TClassRef*> byType_;
};

// The decimal "Priority" of the class in the category (a missing category or
// property fails with the descriptor's message, other text with
// "'%s' is not a valid integer value.").
int64_t CategoryPriority(const TClassDescriptor& descriptor, std::string_view category);
// Orders a list made by ListCategory by ascending priority; classes of equal
// priority keep their order.
void SortByPriority(TClassDescriptorList& list, std::string_view category);

// The program's registry, made on first use and destroyed at exit.
TClassRegistry& ClassRegistry();

// The class name without its first character, which must be "T" or "t"
// ("The first character of the name \"%s\" must be \"T\"." otherwise).
AnsiString RegistryName(const TClassRef& classRef);
AnsiString RegistryName(std::string_view className);

// The registry name of the object's registered class. An object of a class that
// was never registered is a programming error.
AnsiString ObjectRegistryName(const TSolidInterfacedObject& object);

// `classRef` itself when it is null or inherits from `base`; otherwise fails
// with "Can't convert class \"%s\" to \"%s\"." (both registry names).
const TClassRef* CheckClass(const TClassRef* classRef, const TClassRef& base);

// A new object of the class registered under the name, which must inherit from
// `base` ("Can't find class \"%s\"." / "Can't convert class \"%s\" to \"%s\".").
// Uses the program's registry unless given another one.
std::unique_ptr<TSolidInterfacedObject> CreateRegisteredObject(const TClassRef& base,
                                                               std::string_view registryName);
std::unique_ptr<TSolidInterfacedObject> CreateRegisteredObject(const TClassRegistry& registry,
                                                               const TClassRef& base,
                                                               std::string_view registryName);

// The same, typed: CreateRegisteredObject<TQuestion>("TestQuestion").
template <class Base> std::unique_ptr<Base> CreateRegisteredObject(std::string_view registryName) {
  std::unique_ptr<TSolidInterfacedObject> object =
      CreateRegisteredObject(ClassRefOf<Base>(), registryName);
  Base* typed = dynamic_cast<Base*>(object.get());
  // The declared class chains promised this; a wrong declaration is a bug.
  TV_ASSERT(typed != nullptr);
  object.release();
  return std::unique_ptr<Base>(typed);
}
