// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Versioned model objects: a 64-bit version per aspect of an object that grows
// with every change, listeners told of changes at once or, inside a modification
// bracket, once when the outermost bracket closes, and the storable interface.
//
// Interfaces are abstract classes queried with dynamic_cast; they never own the
// object behind them (no reference counting).
#include <cstdint>
#include <exception>

#include "tech/MiscUtils/PointerList.h"

class TBagWriter;
class TBagReader;
class TVersionManager;

// Root of the interfaced model objects. Holding an interface never keeps the
// object alive: every object has exactly one owner.
class TSolidInterfacedObject {
public:
  TSolidInterfacedObject() = default;
  TSolidInterfacedObject(const TSolidInterfacedObject&) = delete;
  TSolidInterfacedObject& operator=(const TSolidInterfacedObject&) = delete;
  virtual ~TSolidInterfacedObject() = default;

  // Reference counting is switched off: both always report -1.
  int AddRef() const { return -1; }
  int Release() const { return -1; }
  // The object as interface I, or nullptr when its class does not implement it.
  template <class I> I* QueryInterface() { return dynamic_cast<I*>(this); }
};

class IChangeListener {
public:
  virtual ~IChangeListener() = default;
  virtual void ObjectChanged(TSolidInterfacedObject* subject) = 0;
};

class IStorable {
public:
  virtual ~IStorable() = default;
  virtual void SaveData(TBagWriter& writer) = 0;
  virtual void LoadData(TBagReader& reader) = 0;
};

// One aspect of an object: its version, the snapshot taken when the owner's
// outermost bracket opens, and its listeners (not owned; duplicates allowed).
class TAspectController {
public:
  explicit TAspectController(TSolidInterfacedObject* owner);
  // An aspect of an object known to hold its own bracket.
  explicit TAspectController(TVersionManager* owner);
  TAspectController(const TAspectController&) = delete;
  TAspectController& operator=(const TAspectController&) = delete;
  ~TAspectController();

  void Changed();
  void Notify();
  void AddListener(IChangeListener* listener);
  void RemoveListener(IChangeListener* listener);
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }
  uint64_t Version() const { return version_; }
  // Puts the counter at a value (a document that starts anew starts at 1);
  // not a change: nobody is notified.
  void SetVersion(uint64_t version) { version_ = snapshot_ = version; }
  TSolidInterfacedObject* Owner() const { return owner_; }

private:
  friend class TVersionManager;
  TSolidInterfacedObject* owner_;
  TVersionManager* manager_; // owner_ as a version manager, or nullptr
  uint64_t version_ = 1;
  uint64_t snapshot_ = 1;
  TPointerList<IChangeListener> listeners_;
};

// Holds the modification bracket shared by all aspects of an object.
class TVersionManager : public TSolidInterfacedObject {
public:
  TVersionManager() = default;
  ~TVersionManager() override;

  void BeginModify();
  // Closing a bracket that is not open is the programming error
  // "EndModify: ModifyLockCount is already 0.".
  void EndModify();
  bool IsModifying() const { return modifyLockCount_ > 0; }
  int32_t ModifyLockCount() const { return modifyLockCount_; }
  // The object reported to listeners as the one that changed: the object itself.
  TSolidInterfacedObject* Subject() { return this; }

private:
  friend class TAspectController;
  void RegisterAspect(TAspectController* aspect);
  void UnregisterAspect(TAspectController* aspect);

  int32_t modifyLockCount_ = 0;
  TPointerList<TAspectController> aspects_; // in creation order
};

class TBaseVersionedObject : public TVersionManager {
public:
  TBaseVersionedObject();
  ~TBaseVersionedObject() override;

  // Records a change of the main aspect. Every mutating operation ends with it.
  virtual void Changed();
  uint64_t Version() const { return mainAspect_.Version(); }
  void SetVersion(uint64_t version) { mainAspect_.SetVersion(version); }
  void AddListener(IChangeListener* listener);
  void RemoveListener(IChangeListener* listener);
  int ListenerCount() const { return mainAspect_.ListenerCount(); }
  TAspectController& MainAspect() { return mainAspect_; }

private:
  TAspectController mainAspect_{this}; // registered with this object's own bracket
};

// The common base of the versioned, storable model classes.
class TVersionedObjectEx : public TBaseVersionedObject {};

// Keeps a bracket of an object (Begin ... End) open for the lifetime of the
// guard, so that an error inside the bracket still closes it.
template <class T, void (T::*Begin)(), void (T::*End)()> class TBracketGuard {
public:
  explicit TBracketGuard(T& object) : object_(object), exceptions_(std::uncaught_exceptions()) {
    (object_.*Begin)();
  }
  // While an error unwinds, a failing notification must not end the program;
  // the first error is the one that reaches the user.
  ~TBracketGuard() noexcept(false) {
    if (std::uncaught_exceptions() > exceptions_) {
      try {
        (object_.*End)();
      } catch (...) {
      }
    } else {
      (object_.*End)();
    }
  }
  TBracketGuard(const TBracketGuard&) = delete;
  TBracketGuard& operator=(const TBracketGuard&) = delete;

private:
  T& object_;
  int exceptions_;
};

// A modification bracket (BeginModify ... EndModify).
using TModifyGuard =
    TBracketGuard<TVersionManager, &TVersionManager::BeginModify, &TVersionManager::EndModify>;
