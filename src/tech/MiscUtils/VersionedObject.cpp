// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/VersionedObject.h"

#include "tech/MiscUtils/Errors.h"

// Counts changes per aspect and passes them on to listeners. A change raises the version and
// notifies at once, unless the owner is a version manager with an open bracket; then closing the
// outermost bracket notifies for each aspect whose version has moved. Aspects enter themselves in
// their manager's list and leave it when destroyed.
TAspectController::TAspectController(TSolidInterfacedObject* owner)
    : owner_(owner), manager_(dynamic_cast<TVersionManager*>(owner)) {
  if (manager_)
    manager_->RegisterAspect(this);
}

TAspectController::TAspectController(TVersionManager* owner) : owner_(owner), manager_(owner) {
  manager_->RegisterAspect(this);
}

TAspectController::~TAspectController() {
  if (manager_)
    manager_->UnregisterAspect(this);
}

void TAspectController::Changed() {
  ++version_;
  if (!manager_ || !manager_->IsModifying())
    Notify();
}

void TAspectController::Notify() {
  TSolidInterfacedObject* subject = manager_ ? manager_->Subject() : owner_;
  listeners_.VisitSnapshot(
      [subject](IChangeListener* listener) { listener->ObjectChanged(subject); });
}

void TAspectController::AddListener(IChangeListener* listener) {
  listeners_.push_back(listener);
}

void TAspectController::RemoveListener(IChangeListener* listener) {
  listeners_.remove(listener);
}

TVersionManager::~TVersionManager() {
  // An aspect that outlives its manager must not call UnregisterAspect on it from its own
  // destructor.
  for (TAspectController* aspect : aspects_)
    aspect->manager_ = nullptr;
}

void TVersionManager::RegisterAspect(TAspectController* aspect) {
  aspects_.push_back(aspect);
}

void TVersionManager::UnregisterAspect(TAspectController* aspect) {
  aspects_.remove(aspect);
}

void TVersionManager::BeginModify() {
  // Only the outermost bracket takes snapshots; a nested one would overwrite them and hide changes
  // made before it.
  if (modifyLockCount_ == 0)
    for (TAspectController* aspect : aspects_)
      aspect->snapshot_ = aspect->version_;
  ++modifyLockCount_;
}

void TVersionManager::EndModify() {
  if (modifyLockCount_ <= 0)
    TV_PROGRAMMING_ERROR("EndModify: ModifyLockCount is already 0.");
  // The count reaches 0 before listeners run, so a change made by a listener is notified at once.
  if (--modifyLockCount_ > 0)
    return;
  aspects_.VisitSnapshot([](TAspectController* aspect) {
    // Going from version 5 to 8 inside the bracket gives one notification, and an unchanged aspect
    // gives none.
    if (aspect->version_ != aspect->snapshot_)
      aspect->Notify();
  });
}

TBaseVersionedObject::TBaseVersionedObject() = default;

TBaseVersionedObject::~TBaseVersionedObject() = default;

void TBaseVersionedObject::Changed() {
  mainAspect_.Changed();
}

void TBaseVersionedObject::AddListener(IChangeListener* listener) {
  mainAspect_.AddListener(listener);
}

void TBaseVersionedObject::RemoveListener(IChangeListener* listener) {
  mainAspect_.RemoveListener(listener);
}
