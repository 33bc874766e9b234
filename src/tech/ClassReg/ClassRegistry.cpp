// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/ClassReg/ClassRegistry.h"

#include <algorithm>
#include <charconv>

#include "tech/ClassReg/ClassInfoLoader.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

// Keeps the registered classes in registration order, with one index by registry name and one by
// C++ type, and creates objects by name. Registration loads the class-info first and only then
// changes the list and its indexes. Lookups by name meet in IndexOfLocked, which expects its
// caller to hold the lock. Creation turns a name into a class reference, checks it against the
// wanted base along the declared parent chain and then calls the reference's Create. Priorities
// stay text in the class-info until a list is sorted.
bool TClassRef::InheritsFrom(const TClassRef& base) const {
  // Compares C++ types, not addresses, so a separately made reference to the same class matches as
  // well.
  for (const TClassRef* c = this; c; c = c->Parent())
    if (c->Type() == base.Type())
      return true;
  return false;
}

void TClassRegistry::RegisterClass(const TClassRef& classRef) {
  RegisterClass(classRef, ProgramResources());
}

void TClassRegistry::RegisterClass(const TClassRef& classRef, const TResourceModule& module) {
  std::lock_guard guard(lock_);
  AnsiString name = RegistryName(classRef);
  // Tested before the class-info is loaded, so a duplicate name costs no resource access.
  if (IndexOfLocked(name) >= 0)
    throw ETavoError(Format("Class \"%s\" already registered.", {name}));
  // Loading may throw; at this point nothing in the registry has changed yet.
  auto item = std::make_unique<TClassRegistryItem>(LoadClassDescriptor(name, module), classRef);
  // The list and its indexes change together or not at all.
  items_.reserve(items_.size() + 1);
  // The key must be a view of the descriptor's own name, since the local name dies on return. The
  // descriptor lives on the heap, so moving item into the list leaves that view valid. The index
  // is the size before the push: 0 for the first class.
  const auto named =
      byName_.emplace(item->Descriptor().Name(), static_cast<int>(items_.size())).first;
  try {
    // emplace leaves an existing entry alone, which is how the first reference registered for a
    // type stays the one found.
    byType_.emplace(classRef.Type(), &classRef);
  } catch (...) {
    // Without this the name would map to an index that has no item.
    byName_.erase(named);
    throw;
  }
  items_.push_back(std::move(item)); // room reserved: cannot fail
}

void TClassRegistry::RegisterClasses(
    std::initializer_list<std::reference_wrapper<const TClassRef>> classes) {
  RegisterClasses(classes, ProgramResources());
}

void TClassRegistry::RegisterClasses(
    std::initializer_list<std::reference_wrapper<const TClassRef>> classes,
    const TResourceModule& module) {
  // Held over the whole batch, so other threads never see part of it; RegisterClass locks again,
  // which the recursive mutex allows. If one class fails, those before it stay registered.
  std::lock_guard guard(lock_);
  for (const TClassRef& classRef : classes)
    RegisterClass(classRef, module);
}

int TClassRegistry::Count() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(items_.size());
}

const TClassRegistryItem& TClassRegistry::Item(int index) const {
  std::lock_guard guard(lock_);
  TV_ASSERT(index >= 0 && index < static_cast<int>(items_.size()));
  // The reference outlives the lock: items are separate heap objects, so a growing list does not
  // move them.
  return *items_[index];
}

const TClassDescriptor& TClassRegistry::Items(int index) const {
  return Item(index).Descriptor();
}

// Must fold case just as SameName does, because names that compare equal need equal hashes:
// "TestQuestion" and "testquestion" have to land in the same bucket.
size_t TClassRegistry::TNameHash::operator()(std::string_view name) const {
  // FNV-1a over the lower-case form of the ASCII letters.
  uint64_t hash = 14695981039346656037ull;
  for (char c : name)
    hash = (hash ^ static_cast<unsigned char>(AsciiLowerChar(c))) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

bool TClassRegistry::TNameEqual::operator()(std::string_view a, std::string_view b) const {
  return SameName(a, b);
}

int TClassRegistry::IndexOfLocked(std::string_view registryName) const {
  const auto it = byName_.find(registryName);
  return it == byName_.end() ? -1 : it->second;
}

int TClassRegistry::IndexOf(std::string_view registryName) const {
  std::lock_guard guard(lock_);
  return IndexOfLocked(registryName);
}

const TClassDescriptor* TClassRegistry::FindDescriptor(std::string_view registryName) const {
  std::lock_guard guard(lock_);
  int index = IndexOfLocked(registryName);
  // The item is read while the lock is still held, since another thread's registration could be
  // reallocating the list.
  return index < 0 ? nullptr : &items_[index]->Descriptor();
}

const TClassDescriptor* TClassRegistry::FindDescriptor(const TClassRef& classRef) const {
  return FindDescriptor(RegistryName(classRef));
}

const TClassDescriptor& TClassRegistry::GetDescriptor(std::string_view registryName) const {
  const TClassDescriptor* descriptor = FindDescriptor(registryName);
  if (!descriptor)
    throw ETavoError(Format("Class \"%s\" not found.", {registryName}));
  return *descriptor;
}

const TClassDescriptor& TClassRegistry::GetDescriptor(const TClassRef& classRef) const {
  return GetDescriptor(RegistryName(classRef));
}

const TClassRef& TClassRegistry::GetClass(std::string_view registryName) const {
  std::lock_guard guard(lock_);
  int index = IndexOfLocked(registryName);
  if (index < 0)
    throw ETavoError(Format("Can't find class \"%s\".", {registryName}));
  return items_[index]->ClassRef();
}

void TClassRegistry::ListCategory(std::string_view category, TClassDescriptorList& list) const {
  std::lock_guard guard(lock_);
  for (const auto& item : items_)
    if (item->Descriptor().FindCategory(category))
      list.push_back(&item->Descriptor());
}

const TClassRef* TClassRegistry::FindClassOfType(std::type_index type) const {
  std::lock_guard guard(lock_);
  const auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TClassRef* TClassRegistry::FindClassOf(const TSolidInterfacedObject& object) const {
  // typeid on the reference yields the dynamic class, and the match is exact: an object of an
  // unregistered descendant gives nullptr even if its base is registered.
  return FindClassOfType(typeid(object));
}

int64_t CategoryPriority(const TClassDescriptor& descriptor, std::string_view category) {
  const AnsiString& text = descriptor.GetCategory(category).GetProperty("Priority").Value();
  int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts no leading "+", so one is skipped here.
  const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
  // from_chars takes a "-" of its own, which must not follow a "+".
  bool signAfterPlus = begin != text.data() && begin != end && *begin == '-';
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // The whole text must be used up: "+5" gives 5, while "5x" stops before end and "+" alone has no
  // digits. A number beyond 64 bits fails through ec.
  if (text.empty() || signAfterPlus || ec != std::errc() || ptr != end)
    throw ETavoError(Format("'%s' is not a valid integer value.", {text}));
  return value;
}

void SortByPriority(TClassDescriptorList& list, std::string_view category) {
  // Each priority is parsed once, before the sort, and a bad one throws while the list is still
  // untouched.
  std::vector<std::pair<int64_t, const TClassDescriptor*>> keyed;
  keyed.reserve(list.size());
  for (const TClassDescriptor* descriptor : list)
    keyed.emplace_back(CategoryPriority(*descriptor, category), descriptor);
  // Only the priorities are compared, and the sort is stable: A, B, C with 20, 10, 20 become B, A,
  // C.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < list.size(); ++i)
    list[i] = keyed[i].second;
}

TClassRegistry& ClassRegistry() {
  static TClassRegistry registry;
  return registry;
}

AnsiString RegistryName(std::string_view className) {
  // The empty test comes first because front() needs at least one character.
  if (className.empty() || (className.front() != 'T' && className.front() != 't'))
    throw ETavoError(Format("The first character of the name \"%s\" must be \"T\".", {className}));
  return AnsiString(className.substr(1));
}

AnsiString RegistryName(const TClassRef& classRef) {
  return RegistryName(classRef.ClassName());
}

AnsiString ObjectRegistryName(const TSolidInterfacedObject& object) {
  // Asks the program's registry, so registration in another TClassRegistry does not count here.
  const TClassRef* classRef = ClassRegistry().FindClassOf(object);
  if (!classRef)
    TV_PROGRAMMING_ERROR(
        Format("Object of unregistered class %s.", {std::string_view(typeid(object).name())}));
  return RegistryName(*classRef);
}

const TClassRef* CheckClass(const TClassRef* classRef, const TClassRef& base) {
  if (classRef && !classRef->InheritsFrom(base))
    throw ETavoError(Format("Can't convert class \"%s\" to \"%s\".",
                            {RegistryName(*classRef), RegistryName(base)}));
  return classRef;
}

std::unique_ptr<TSolidInterfacedObject> CreateRegisteredObject(const TClassRegistry& registry,
                                                               const TClassRef& base,
                                                               std::string_view registryName) {
  const TClassRef& classRef = registry.GetClass(registryName);
  // Checked before Create, so no object of an unrelated class is ever constructed.
  CheckClass(&classRef, base);
  return classRef.Create();
}

std::unique_ptr<TSolidInterfacedObject> CreateRegisteredObject(const TClassRef& base,
                                                               std::string_view registryName) {
  return CreateRegisteredObject(ClassRegistry(), base, registryName);
}
