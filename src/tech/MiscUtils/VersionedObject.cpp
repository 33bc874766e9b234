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

namespace {

// Calls `visit` on a snapshot of `items`: a listener told of a change may add or
// remove listeners (or aspects) meanwhile, and the walk must stay well defined.
// Short lists, the usual case, are copied onto the stack instead of the heap.
template <class T, class Visit>
void VisitSnapshot(const std::vector<T*>& items, Visit visit) {
  constexpr size_t kInline = 8;
  const size_t n = items.size();
  if (n <= kInline) {
    T* copy[kInline];
    std::copy(items.begin(), items.end(), copy);
    for (size_t i = 0; i < n; ++i)
      visit(copy[i]);
    return;
  }
  const std::vector<T*> copy = items;
  for (T* item : copy)
    visit(item);
}

} // namespace

void TAspectController::Notify() {
  TSolidInterfacedObject* subject = manager_ ? manager_->Subject() : owner_;
  VisitSnapshot(listeners_, [subject](IChangeListener* listener) { listener->ObjectChanged(subject); });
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
  VisitSnapshot(aspects_, [](TAspectController* aspect) {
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
