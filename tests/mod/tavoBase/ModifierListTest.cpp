// SPDX-License-Identifier: GPL-3.0-or-later
// Modifier and alterant lists: ownership, listening, index messages, order,
// titles from the class-info and the stored form.
#include <gtest/gtest.h>

#include "ProbeQuestion.h"
#include "TestSupport.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Exercises the modifier and alterant lists with small probe classes whose Mark tells the elements
// apart. Elements are handed over on Add, changes are counted by a listener, and bad indices are
// checked by their messages. Lists are then copied through Clone and Assign and loaded from
// hand-written streams, where an element's class name decides what is created. Marks joins the
// marks in list order, so that an order can be compared as one string; its cast is valid only for
// lists made up of TProbeModifier.
AnsiString Marks(const TtvModifierList& list) {
  AnsiString marks;
  for (int i = 0; i < list.Count(); ++i)
    marks += static_cast<TProbeModifier*>(list.Items(i))->Mark;
  return marks;
}

TEST(ModifierList, OperationsAndMessages) {
  RegisterProbeClasses();
  TtvModifierList list;
  TChangeCounter listener;
  list.AddListener(&listener);
  list.Clear();
  EXPECT_EQ(listener.count, 0); // clearing an empty list is no change
  // The list takes ownership; the returned pointer stays usable for as long as the list keeps the
  // element.
  TtvModifier* a = list.Add(MakeProbeModifier("a"));
  list.Add(MakeProbeModifier("b"));
  list.Add(MakeProbeModifier("c"));
  EXPECT_EQ(listener.count, 3);
  EXPECT_EQ(list.IndexOf(a), 0);
  TProbeModifier stranger;
  EXPECT_EQ(list.IndexOf(&stranger), -1);
  a->Changed(); // elements are listened to
  EXPECT_EQ(listener.count, 4);

  EXPECT_TAVO_ERROR(list.Items(3), "Bad modifier index 3 (count = 3).");
  EXPECT_TAVO_ERROR(list.Delete(-1), "Bad modifier index -1 (count = 3).");
  EXPECT_TAVO_ERROR(list.Move(3, 0), "Bad modifier index 3 (count = 3).");
  // The target of a move is bounded like the source: the position after the last element, 3 here,
  // is refused as well.
  EXPECT_TAVO_ERROR(list.Move(0, 3), "Bad modifier index 3 (count = 3).");
  EXPECT_EQ(listener.count, 4);

  // The second argument is the element's final index: "a" goes from 0 to 2 and gives "bca", and
  // moving it back from 2 to 0 restores "abc".
  list.Move(0, 2);
  EXPECT_EQ(Marks(list), "bca");
  list.Move(2, 0);
  EXPECT_EQ(Marks(list), "abc");
  list.Delete(1);
  EXPECT_EQ(Marks(list), "ac");
  // Two moves and one deletion raise the count from 4 to 7; the refused calls above added nothing.
  EXPECT_EQ(listener.count, 7);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(listener.count, 8);
  list.RemoveListener(&listener);
}

TEST(ModifierList, TitlesAndEditors) {
  RegisterProbeClasses();
  TProbeModifier probe;
  EXPECT_EQ(probe.Title(), "Probe modifier");
  EXPECT_EQ(probe.EditorClassName(), "ProbeForm");
  TUntitledModifier untitled;
  // Without a title in the class-info the title falls back to a fixed text with the class name,
  // and the editor name is empty.
  EXPECT_EQ(AnsiToUtf8(untitled.Title()), "<неизвестный модификатор> (UntitledModifier)");
  EXPECT_EQ(untitled.EditorClassName(), "");
}

TEST(ModifierList, StoredFormKeepsClassesAndOrder) {
  RegisterProbeClasses();
  TtvModifierList list;
  list.Add(MakeProbeModifier("x"));
  // An element of another class in the middle shows that elements are recreated by their own
  // stored class, not by one class for the whole list.
  list.Add(std::make_unique<TUntitledModifier>());
  list.Add(MakeProbeModifier("y"));
  std::unique_ptr<TtvModifierList> copy = list.Clone();
  ASSERT_EQ(copy->Count(), 3);
  EXPECT_NE(dynamic_cast<TUntitledModifier*>(copy->Items(1)), nullptr);
  EXPECT_EQ(static_cast<TProbeModifier*>(copy->Items(2))->Mark, "y");
  EXPECT_TRUE(ObjectsEqual(*copy, list));
  TtvModifierList target;
  target.Add(MakeProbeModifier("gone"));
  TChangeCounter listener;
  target.AddListener(&listener);
  target.Assign(list);
  // Dropping the old element and taking in three new ones counts as a single change.
  EXPECT_EQ(listener.count, 1);
  EXPECT_TRUE(ObjectsEqual(target, list));
  target.RemoveListener(&listener);

  // An element of a class that is not a modifier, or of none known, is refused.
  struct Case {
    const char* className;
    const char* message;
  };
  // The two names fail at different steps: the first is not found in the registry, while the
  // second is registered but does not derive from the list's element class.
  const Case cases[] = {
      {"NoSuchModifier", "Can't find class \"NoSuchModifier\"."},
      {"ProbeAlterant", "Can't convert class \"ProbeAlterant\" to \"tvModifier\"."}};
  for (const Case& c : cases) {
    TFastMemoryStream stream;
    {
      TBagWriter writer(stream, "tvModifierList");
      writer.WriteVersion(1);
      writer.WriteInteger(1, "ModifierCount");
      auto element = writer.BeginObject(c.className, "Modifiers[0]");
      element->WriteVersion(1);
      // The nested element is committed before the writer that contains it.
      element->Commit();
      writer.Commit();
    }
    // Writing leaves the position at the end, so the stream is rewound before loading.
    stream.SetPosition(0);
    TtvModifierList loaded;
    EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), loaded), c.message);
  }
}

TEST(AlterantList, OperationsAndStoredForm) {
  RegisterProbeClasses();
  TtvAlterantList list;
  TChangeCounter listener;
  list.AddListener(&listener);
  for (const char* mark : {"one", "two"}) {
    auto alterant = std::make_unique<TProbeAlterant>();
    alterant->Mark = mark;
    list.Add(std::move(alterant));
  }
  EXPECT_EQ(listener.count, 2);
  EXPECT_TAVO_ERROR(list.Items(2), "Bad alterant index 2 (count = 2).");
  std::unique_ptr<TtvAlterantList> copy = list.Clone();
  EXPECT_TRUE(ObjectsEqual(*copy, list));
  std::unique_ptr<TQuestion> question = MakeProbe(1);
  // The labels come from the cloned list, so they prove both that the marks were stored and that
  // alterants apply in list order.
  copy->ApplyAll(question);
  EXPECT_EQ(question->Labels(), (AnsiStringList{"one", "two"}));
  list.Clear();
  list.Clear();
  // Two additions and the first Clear make 3; the second Clear finds an empty list and notifies
  // nobody.
  EXPECT_EQ(listener.count, 3);
  list.RemoveListener(&listener);
}

} // namespace
