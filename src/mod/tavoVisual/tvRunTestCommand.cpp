// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvRunTestCommand.h"

#include <QApplication>

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/tavoVisual/RunTestForm.h"
#include "mod/tavoVisual/SessionClock.h"
#include "mod/tavoVisual/tvLocalTestSession.h"
#include "tech/Bag/BagObjects.h"

namespace {

// The profiles stored with the test; none when the test has none (or the
// program keeps no stored objects).
std::unique_ptr<TtvTestProfileCollection> StoredProfiles(const TtvTest& test) {
  // Falls through to an empty collection when there is no storage, no related id (0) or an object
  // of another class, so the caller never gets null.
  if (HasStorageFacility()) {
    TStorageFacility& storage = StorageFacility();
    const int64_t id =
        storage.FindRelatedId(TtvTestProfileCollection::StandardName(), test.ObjectId());
    if (id != 0) {
      std::unique_ptr<TStoredObject> object =
          storage.LoadObject(ClassRefOf<TtvTestProfileCollection>(), id);
      if (auto* profiles = dynamic_cast<TtvTestProfileCollection*>(object.get())) {
        // Ownership passes from the base pointer to the typed one. Releasing after the cast has
        // succeeded means an object of the wrong class is still freed by `object`.
        object.release();
        return std::unique_ptr<TtvTestProfileCollection>(profiles);
      }
    }
  }
  return std::make_unique<TtvTestProfileCollection>();
}

} // namespace

// Runs the edited test under the profile chosen in the run form; without a choice nothing starts.
// The session gets its own clone, so further editing does not reach a running session.
void TtvRunTestFromEditorCommand::Execute(TtvTestEditorCommandContext& context) {
  const TtvTest& edited = context.Test();
  std::unique_ptr<TtvTestProfileCollection> profiles = StoredProfiles(edited);
  std::unique_ptr<TtvTestProfile> profile =
      TRunTestForm::Ask(edited, *profiles, QApplication::activeWindow());
  if (profile == nullptr)
    return;
  // The editor's current state, saved or not, with its identifier and title.
  std::unique_ptr<TtvTest> test = CloneObject(edited);
  test->SetObjectId(edited.ObjectId());
  test->SetName(edited.Name());
  // The identity is empty and the options keep their defaults, so this is no stand-alone session
  // and finishing it does not ask the program to close. The connector holds the clock by
  // reference, so the clock has to outlive the session.
  TtvLocalTestSession::Start(std::move(test), std::move(profile), {}, {}, SystemSessionClock());
}
