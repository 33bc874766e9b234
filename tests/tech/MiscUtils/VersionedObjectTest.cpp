// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/VersionedObject.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"

namespace {

// An object with a second aspect, like a section that tracks its structure apart.
struct TwoAspects : TVersionedObjectEx {
  // The aspect is given its owner, and it is the owner that its listeners receive as the changed
  // object. It also takes part in the owner's modify brackets.
  TAspectController structure{this};
};

// A parent that forwards its child's changes, as model containers do.
struct Parent : TVersionedObjectEx, IChangeListener {
  // Whichever child reports, the parent counts it as a change of its own and tells its own
  // listeners, so a change climbs one level per call.
  void ObjectChanged(TSolidInterfacedObject*) override { Changed(); }
};

} // namespace

TEST(VersionedObject, ChangesOutsideABracketNotifyAtOnce) {
  TVersionedObjectEx object;
  TChangeCounter listener;
  object.AddListener(&listener);
  // A new object starts at version 1, so three changes bring it to 4.
  EXPECT_EQ(object.Version(), 1u);
  object.Changed();
  object.Changed();
  object.Changed();
  EXPECT_EQ(object.Version(), 4u);
  EXPECT_EQ(listener.count, 3);
  EXPECT_EQ(listener.last, &object);
}

TEST(VersionedObject, BracketsNotifyOnceAtTheOutermostEnd) {
  TVersionedObjectEx object;
  TChangeCounter listener;
  object.AddListener(&listener);

  object.BeginModify();
  // Brackets nest by count: the first EndModify takes the count from 2 to 1, the second to 0, and
  // only reaching 0 notifies.
  object.BeginModify();
  object.Changed();
  object.Changed();
  object.EndModify();
  EXPECT_EQ(listener.count, 0) << "an inner EndModify must not notify";
  object.Changed();
  EXPECT_TRUE(object.IsModifying());
  object.EndModify();
  // The version moves with each Changed, inside a bracket too: 1 + 3 changes is 4, although the
  // listener hears of them once.
  EXPECT_EQ(object.Version(), 4u);
  EXPECT_EQ(listener.count, 1);
  EXPECT_FALSE(object.IsModifying());

  object.BeginModify();
  object.EndModify();
  EXPECT_EQ(listener.count, 1) << "a bracket without a change stays silent";
}

TEST(VersionedObject, OnlyTheChangedAspectNotifies) {
  TwoAspects object;
  TChangeCounter main, structure;
  object.AddListener(&main);
  object.structure.AddListener(&structure);
  // The bracket is opened on the object but the change is made on its aspect. Closing it must
  // notify the aspect's listeners and leave the main ones alone.
  object.BeginModify();
  object.structure.Changed();
  object.EndModify();
  EXPECT_EQ(main.count, 0);
  EXPECT_EQ(structure.count, 1);
  EXPECT_EQ(structure.last, &object);
}

TEST(VersionedObject, DuplicateListenersAndRemoval) {
  TVersionedObjectEx object;
  TChangeCounter listener;
  object.AddListener(&listener);
  object.AddListener(&listener);
  object.Changed();
  // A listener added twice is told twice per change. Removing it takes away one entry, so the next
  // change adds just one call and the count goes from 2 to 3.
  EXPECT_EQ(listener.count, 2);
  object.RemoveListener(&listener);
  EXPECT_EQ(object.ListenerCount(), 1);
  object.Changed();
  EXPECT_EQ(listener.count, 3);
  object.RemoveListener(&listener);
  object.RemoveListener(&listener); // absent: nothing happens
  EXPECT_EQ(object.ListenerCount(), 0);
}

// Lists past the entries kept inline and past the notification's copy on the
// stack; a listener that changes the list while it is told.
TEST(VersionedObject, LongListenerListsChangedWhileNotifying) {
  for (const int count : {2, 3, 8, 9, 20}) {
    SCOPED_TRACE(count);
    TVersionedObjectEx object;
    // Created at full size because the object keeps pointers to the elements; growing the vector
    // later would move them.
    std::vector<TChangeCounter> listeners(static_cast<size_t>(count));
    TChangeCounter extra;
    struct Editor : IChangeListener {
      TVersionedObjectEx* object = nullptr;
      IChangeListener* remove = nullptr;
      IChangeListener* add = nullptr;
      // Edits the list in the middle of a notification, then clears both pointers. It is meant to
      // run once, which is why the editor is removed before the second change.
      void ObjectChanged(TSolidInterfacedObject*) override {
        object->RemoveListener(remove);
        object->AddListener(add);
        remove = add = nullptr;
      }
    } editor;
    editor.object = &object;
    editor.remove = &listeners.back();
    editor.add = &extra;
    // The editor joins ahead of the others, so its edits can come while they are still waiting to
    // be told.
    object.AddListener(&editor);
    for (auto& listener : listeners)
      object.AddListener(&listener);
    object.Changed(); // everyone listening when it began is told
    for (const auto& listener : listeners)
      EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(extra.count, 0);
    object.RemoveListener(&editor);
    object.Changed();
    for (size_t i = 0; i + 1 < listeners.size(); ++i)
      EXPECT_EQ(listeners[i].count, 2);
    // The removed listener was still told of the change during which it was removed, and of
    // nothing later. The one added then hears only the second change.
    EXPECT_EQ(listeners.back().count, 1);
    EXPECT_EQ(extra.count, 1);
    // The editor came and went, and one listener was exchanged for another, so the length is back
    // at count.
    EXPECT_EQ(object.ListenerCount(), count);
  }
}

TEST(VersionedObject, EndModifyWithoutBracketIsAProgrammingError) {
  TVersionedObjectEx object;
  try {
    object.EndModify();
    FAIL() << "expected a programming error";
  } catch (const EProgrammingError& e) {
    EXPECT_EQ(e.Message(), "EndModify: ModifyLockCount is already 0.");
    EXPECT_NE(e.File().find("VersionedObject"), std::string::npos);
  }
  // The refused call must leave the count at 0, not below it, or a later bracket would not
  // balance.
  EXPECT_EQ(object.ModifyLockCount(), 0);
}

TEST(VersionedObject, ChangesClimbThroughParentsAndGuardClosesOnError) {
  TVersionedObjectEx child;
  Parent parent;
  TChangeCounter top;
  child.AddListener(&parent);
  parent.AddListener(&top);
  child.Changed();
  EXPECT_EQ(top.count, 1);

  try {
    // The guard opens the bracket and closes it when the exception leaves the block, so the
    // notification has already gone up through the parent before the handler runs.
    TModifyGuard guard(child);
    child.Changed();
    throw ETavoError("boom");
  } catch (const ETavoError&) {
  }
  EXPECT_FALSE(child.IsModifying());
  EXPECT_EQ(top.count, 2) << "the bracket closed by the guard still notifies";
}
