// SPDX-License-Identifier: GPL-3.0-or-later
// The test as a stored object: question identifiers, the loading counter,
// question codes, change tracking and reading every stored version.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProbeQuestion.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/StoredQuestion.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Checks a test as a stored object: the tags its questions receive, the loading bracket that
// suspends tagging, change notifications from the whole tree, and reading blocks of versions 1 to
// 6. Questions are tagged when they or their section join a test, from a counter that goes on from
// the last used tag. SampleTest builds a nested test and OldTestBlock writes its root section in
// an older layout, which the storage tests load and compare through TagsOf and ObjectsEqual. The
// probe classes are registered before tests are built. A last test covers the holder of a single
// question.
std::vector<int64_t> TagsOf(const TtvTest& test) {
  std::vector<int64_t> tags;
  for (int i = 0; i < test.RootSection().FlatQuestionCount(); ++i)
    tags.push_back(test.RootSection().FlatQuestions(i)->Tag());
  return tags;
}

TEST(Test, NewTest) {
  RegisterProbeClasses();
  TtvTest test;
  EXPECT_EQ(test.RootSection().Name(), Ansi("Тест"));
  EXPECT_TRUE(test.RootSection().IsEmpty());
  EXPECT_EQ(test.LastUsedQuestionTag(), 0);
  EXPECT_FALSE(test.IsLoading());
}

TEST(Test, QuestionsGetIdentifiersThatAreNeverReused) {
  RegisterProbeClasses();
  TtvTest test;
  TtvSection& root = test.RootSection();
  for (int i = 0; i < 3; ++i)
    root.AddQuestion(MakeProbe(1));
  EXPECT_EQ(TagsOf(test), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(test.LastUsedQuestionTag(), 3);
  // Index 2 holds the question with the highest tag, 3. Deleting it does not lower the counter, so
  // the next question gets 4 and a tag that may be known elsewhere cannot come to mean another
  // question.
  root.DeleteQuestion(2);
  root.AddQuestion(MakeProbe(1));
  EXPECT_EQ(TagsOf(test), (std::vector<int64_t>{1, 2, 4}));
  EXPECT_EQ(test.LastUsedQuestionTag(), 4);
}

TEST(Test, AnAddedSectionIsTaggedInPreOrderInOneBracket) {
  RegisterProbeClasses();
  TtvTest test;
  test.RootSection().AddQuestion(MakeProbe(1));
  auto section = std::make_unique<TtvSection>();
  // The section belongs to no test yet, so nothing is tagged here. The pointers stay good after
  // the section is moved in, because moving the unique_ptr hands over the same object.
  TQuestion* a = section->AddQuestion(MakeProbe(1));
  TQuestion* b = section->AddQuestion(MakeProbe(1));
  TtvSection* sub = section->AddSection(std::make_unique<TtvSection>());
  TQuestion* c = sub->AddQuestion(MakeProbe(1));
  TQuestion* d = section->AddSection(std::make_unique<TtvSection>())->AddQuestion(MakeProbe(1));
  a->SetTag(77); // stored tags do not survive the addition
  TChangeCounter listener;
  test.AddListener(&listener);
  test.RootSection().AddSection(std::move(section));
  // The counter stood at 1, so the section's own questions get 2 and 3, then its first subsection
  // 4 and its second 5. The 77 set above is overwritten and does not push the counter up.
  EXPECT_EQ(a->Tag(), 2);
  EXPECT_EQ(b->Tag(), 3);
  EXPECT_EQ(c->Tag(), 4);
  EXPECT_EQ(d->Tag(), 5);
  EXPECT_EQ(test.LastUsedQuestionTag(), 5);
  EXPECT_EQ(listener.count, 2); // the tagging bracket, then the addition itself
  // A question added deep inside the tree is tagged too.
  EXPECT_EQ(sub->AddQuestion(MakeProbe(1))->Tag(), 6);
  test.RemoveListener(&listener);
}

TEST(Test, LoadingHandsOutNoIdentifiers) {
  RegisterProbeClasses();
  TtvTest test;
  // Loading is counted, not switched: after two begins the first EndLoading still leaves it on, so
  // the second question also keeps tag 0.
  test.BeginLoading();
  test.BeginLoading();
  test.RootSection().AddQuestion(MakeProbe(1));
  test.EndLoading();
  test.RootSection().AddQuestion(MakeProbe(1));
  test.EndLoading();
  EXPECT_EQ(TagsOf(test), (std::vector<int64_t>{0, 0}));
  // An end without a matching begin is a programming error. The addition below shows that the
  // counter is still balanced afterwards, since tagging works again.
  EXPECT_PROGRAMMING_ERROR(test.EndLoading());
  test.RootSection().AddQuestion(MakeProbe(1));
  // Questions added while loading are not tagged later on; numbering simply starts at 1 with the
  // next addition.
  EXPECT_EQ(TagsOf(test), (std::vector<int64_t>{0, 0, 1}));
}

TEST(Test, QuestionCode) {
  RegisterProbeClasses();
  TtvTest test;
  TQuestion* question = test.RootSection().AddQuestion(MakeProbe(1));
  question->SetTag(12);
  EXPECT_EQ(test.QuestionCode(*question), "12");
  // A positive object id is appended after a hyphen. A new test's id of 0 and the negative one
  // below leave the tag on its own.
  test.SetObjectId(5);
  EXPECT_EQ(test.QuestionCode(*question), "12-5");
  test.SetObjectId(-3);
  EXPECT_EQ(test.QuestionCode(*question), "12");
}

TEST(Test, EveryChangeInTheTreeIsAChangeOfTheTest) {
  RegisterProbeClasses();
  TtvTest test;
  TtvSection* deep = &test.RootSection();
  // Five nested sections: a change in the question has to pass through each of them and must still
  // arrive at the test exactly once.
  for (int i = 0; i < 5; ++i)
    deep = deep->AddSection(std::make_unique<TtvSection>());
  TQuestion* question = deep->AddQuestion(MakeProbe(1));
  TChangeCounter listener;
  test.AddListener(&listener);
  const uint64_t version = test.Version();
  question->SetPoints(2);
  EXPECT_EQ(listener.count, 1);
  static_cast<TProbeQuestion*>(question)->Formulation().SetPlainText("x");
  EXPECT_EQ(listener.count, 2);
  test.Touch();
  EXPECT_EQ(listener.count, 3);
  // Setting the value already held is no change, unlike Touch, which notifies although no value
  // differs.
  test.SetLastUsedQuestionTag(test.LastUsedQuestionTag());
  EXPECT_EQ(listener.count, 3);
  EXPECT_GT(test.Version(), version);
  test.RemoveListener(&listener);
}

// A test with nested sections, modifiers, labels and every question field set.
std::unique_ptr<TtvTest> SampleTest() {
  RegisterProbeClasses();
  auto test = std::make_unique<TtvTest>();
  // The tree is filled while it belongs to the test, so the three questions are tagged 1, 2 and 3
  // as they are added, and older blocks carry these tags.
  TtvSection& root = test->RootSection();
  root.Modifiers().Add(MakeProbeModifier("r"));
  TQuestion* q1 = root.AddQuestion(MakeProbe(3, {1, 0}));
  q1->AddLabel(Ansi("метка"));
  q1->SetDisabled(true);
  static_cast<TProbeQuestion*>(q1)->Formulation().SetPlainText(Ansi("Сколько?\rДва"));
  TtvSection* s1 = root.AddSection(std::make_unique<TtvSection>());
  s1->SetName(Ansi("Раздел"));
  TQuestion* q2 = s1->AddQuestion(MakeProbe(1000));
  // A question without an evaluation model is a state of its own and has to come back from storage
  // as such.
  q2->SetEvaluationModel(nullptr);
  q2->Modifiers().Add(MakeProbeModifier("q"));
  TtvSection* s2 = s1->AddSection(std::make_unique<TtvSection>());
  s2->AddQuestion(MakeProbe(2, {2, 1, 0}))->SetEvaluationModel(std::make_unique<TevmDichotomic>());
  root.AddSection(std::make_unique<TtvSection>()); // empty
  return test;
}

TEST(TestStorage, RoundTripKeepsEverything) {
  std::unique_ptr<TtvTest> test = SampleTest();
  // Removes tag 1 so that the stored tags have a gap: 2, 3 and the new 4 remain. A loader that
  // numbered the questions afresh would be noticed.
  test->RootSection().DeleteQuestion(0);
  test->RootSection().AddQuestion(MakeProbe(4)); // tag 4: LastUsedQuestionTag is 4
  test->SetObjectId(7);
  test->SetName("name");
  test->SetExternalId(-9);

  TFastMemoryStream stream;
  SaveObject(*test, stream);
  stream.SetPosition(0);
  TtvTest loaded;
  TChangeCounter listener;
  loaded.AddListener(&listener);
  LoadObject(stream, stream.Size(), loaded);
  // However many questions and sections are read, the listener hears of one change.
  EXPECT_EQ(listener.count, 1);
  loaded.RemoveListener(&listener);
  EXPECT_TRUE(ObjectsEqual(loaded, *test));
  EXPECT_EQ(TagsOf(loaded), TagsOf(*test));
  EXPECT_EQ(loaded.LastUsedQuestionTag(), 4);
  EXPECT_FALSE(loaded.IsLoading());
  // Metadata is not stored data...
  EXPECT_EQ(loaded.ObjectId(), 0);
  // ...but travels with a clone of the stored object.
  std::unique_ptr<TStoredObject> clone = test->CloneStoredObject();
  auto* cloned = dynamic_cast<TtvTest*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->ObjectId(), 7);
  EXPECT_EQ(cloned->Name(), "name");
  EXPECT_EQ(cloned->ExternalId(), -9);
  EXPECT_TRUE(ObjectsEqual(*cloned, *test));
  // A new question in the loaded test continues after the stored identifiers.
  EXPECT_EQ(loaded.RootSection().AddQuestion(MakeProbe(1))->Tag(), 5);
}

// A test block of an older version around the sample test's root section.
std::string OldTestBlock(uint16_t version, const TtvTest& sample, bool secondVersionOk = true) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "tvTest");
  writer.WriteVersion(2); // the stored-object base
  writer.WriteVersion(version);
  // Version 1 has a further version number behind its own. With secondVersionOk false it becomes
  // 2, which the reader must refuse.
  if (version == 1)
    writer.WriteVersion(secondVersionOk ? 1 : 2);
  writer.WriteObject(sample.RootSection(), "Section");
  // Versions 3 to 5 hold a modifier list of the test itself. It is read past and dropped: the
  // loaded root section must still equal the sample's, which has the modifier "r" and not
  // "dropped".
  if (version >= 3 && version <= 5) {
    TtvModifierList modifiers;
    modifiers.Add(MakeProbeModifier("dropped"));
    writer.WriteObject(modifiers, "Modifiers");
  }
  if (version == 4 || version == 5) {
    // Any block stands for the mark scale: it is passed over unread.
    auto scale = writer.BeginObject("tvMarkScale", "MarkScale");
    scale->WriteVersion(1);
    scale->WriteInteger(5, "Count");
    scale->Commit();
  }
  // 40 lies well above the sample's largest tag, 3, so a stored counter can be told from one
  // worked out from the questions.
  if (version >= 5)
    writer.WriteInt64(40, "LastUsedQuestionTag");
  writer.Commit();
  return stream.ToString();
}

TEST(TestStorage, OlderVersions) {
  std::unique_ptr<TtvTest> sample = SampleTest();
  for (uint16_t version = 1; version <= 6; ++version) {
    SCOPED_TRACE(version);
    const std::string block = OldTestBlock(version, *sample);
    TFastMemoryStream stream;
    stream.Write(block.data(), static_cast<int32_t>(block.size()));
    stream.SetPosition(0);
    TtvTest loaded;
    LoadObject(stream, stream.Size(), loaded);
    // The stored identifiers stay; LastUsedQuestionTag is stored from version 5,
    // and without it continues after the largest stored identifier.
    EXPECT_EQ(TagsOf(loaded), TagsOf(*sample));
    const auto tags = TagsOf(*sample);
    const int64_t largest = *std::max_element(tags.begin(), tags.end());
    ASSERT_LT(largest, 40);
    EXPECT_EQ(loaded.LastUsedQuestionTag(), version >= 5 ? 40 : largest);
    EXPECT_TRUE(ObjectsEqual(loaded.RootSection(), sample->RootSection()));
    // The load must end exactly at the block's end, with the dropped modifiers and the mark scale
    // passed over in full.
    EXPECT_EQ(stream.Position(), stream.Size());
    // With no stored counter the next question gets 3 + 1 = 4.
    if (version < 5) {
      EXPECT_EQ(loaded.RootSection().AddQuestion(MakeProbe(1))->Tag(), largest + 1);
    }
  }
}

TEST(TestStorage, BadVersions) {
  std::unique_ptr<TtvTest> sample = SampleTest();
  // The two ways a version can be too new: the test's own number, 7, and the second number inside
  // a version 1 block.
  for (const std::string& block : {OldTestBlock(7, *sample), OldTestBlock(1, *sample, false)}) {
    TFastMemoryStream stream;
    stream.Write(block.data(), static_cast<int32_t>(block.size()));
    stream.SetPosition(0);
    TtvTest loaded;
    EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), loaded), kNewerFormat);
    // A load that fails by exception must still close the loading and modifying brackets. Left
    // open, they would keep later questions untagged.
    EXPECT_FALSE(loaded.IsLoading());
    EXPECT_FALSE(loaded.IsModifying());
  }
}

TEST(StoredQuestion, HoldsListensAndStores) {
  RegisterProbeClasses();
  TStoredQuestion stored;
  TFastMemoryStream stream;
  // An empty holder can exist but not be saved; trying to is a programming error.
  EXPECT_PROGRAMMING_ERROR(SaveObject(stored, stream));
  TChangeCounter listener;
  stored.AddListener(&listener);
  stored.SetQuestion(MakeProbe(6, {0}));
  EXPECT_EQ(listener.count, 1);
  stored.Question()->SetPoints(7);
  EXPECT_EQ(listener.count, 2);
  // Hands the holder the question it already owns, so for the length of the call there are two
  // owners. SetQuestion has to recognize the pointer, neither deleting the question nor notifying;
  // the clone below still reads its 7 points.
  stored.SetQuestion(std::unique_ptr<TQuestion>(stored.Question()));
  EXPECT_EQ(listener.count, 2);

  std::unique_ptr<TStoredQuestion> copy = CloneObject(stored);
  ASSERT_NE(copy->Question(), nullptr);
  EXPECT_EQ(copy->Question()->Points(), 7);
  EXPECT_TRUE(ObjectsEqual(*copy, stored));
  // Null is a permitted value that empties the holder, and it counts as a change.
  stored.SetQuestion(nullptr);
  EXPECT_EQ(listener.count, 3);
  stored.RemoveListener(&listener);
}

} // namespace
