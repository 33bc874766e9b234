#include "tech/MiscUtils/VersionedObject.h"

#include <algorithm>

#include "tech/MiscUtils/Errors.h"

TAspectController::TAspectController(TSolidInterfacedObject* owner)
    : owner_(owner), manager_(dynamic_cast<TVersionManager*>(owner)) {
  if (manager_)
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
  // A listener may add or remove listeners while it is told; the copy keeps the
  // walk well defined.
  const std::vector<IChangeListener*> listeners = listeners_;
  for (IChangeListener* listener : listeners)
    listener->ObjectChanged(subject);
}

void TAspectController::AddListener(IChangeListener* listener) {
  listeners_.push_back(listener);
}

void TAspectController::RemoveListener(IChangeListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it != listeners_.end())
    listeners_.erase(it);
}

TVersionManager::~TVersionManager() {
  for (TAspectController* aspect : aspects_)
    aspect->manager_ = nullptr;
}

void TVersionManager::RegisterAspect(TAspectController* aspect) {
  aspects_.push_back(aspect);
}

void TVersionManager::UnregisterAspect(TAspectController* aspect) {
  auto it = std::find(aspects_.begin(), aspects_.end(), aspect);
  if (it != aspects_.end())
    aspects_.erase(it);
}

void TVersionManager::BeginModify() {
  if (modifyLockCount_ == 0)
    for (TAspectController* aspect : aspects_)
      aspect->snapshot_ = aspect->version_;
  ++modifyLockCount_;
}

void TVersionManager::EndModify() {
  if (modifyLockCount_ <= 0)
    TV_PROGRAMMING_ERROR("EndModify: ModifyLockCount is already 0.");
  if (--modifyLockCount_ > 0)
    return;
  const std::vector<TAspectController*> aspects = aspects_;
  for (TAspectController* aspect : aspects)
    if (aspect->version_ != aspect->snapshot_)
      aspect->Notify();
}

TBaseVersionedObject::TBaseVersionedObject() : mainAspect_(new TAspectController(this)) {}

TBaseVersionedObject::~TBaseVersionedObject() {
  delete mainAspect_;
  mainAspect_ = nullptr;
}

void TBaseVersionedObject::Changed() {
  mainAspect_->Changed();
}

void TBaseVersionedObject::AddListener(IChangeListener* listener) {
  mainAspect_->AddListener(listener);
}

void TBaseVersionedObject::RemoveListener(IChangeListener* listener) {
  if (mainAspect_)
    mainAspect_->RemoveListener(listener);
}
