// SPDX-License-Identifier: GPL-3.0-or-later
// The test document: who owns the test and the collection, and handing them back.
#include "mod/tavoBase/profiles/tvTestDocument.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "tech/Bag/BagObjects.h"

namespace {

// Counts destructions, so that a test can tell who destroyed what.
int destroyedTests = 0;
int destroyedCollections = 0;

// The base pointer held by a document still reaches this destructor because it is virtual, so the
// counter sees deletions made through TtvTest too.
class TCountedTest : public TtvTest {
public:
  ~TCountedTest() override { ++destroyedTests; }
};

class TCountedCollection : public TtvTestProfileCollection {
public:
  ~TCountedCollection() override { ++destroyedCollections; }
};

class Document : public ::testing::Test {
protected:
  void SetUp() override {
    tavoBase_Profile_Register();
    // The counters are shared by all tests of the file and have to start from zero in each.
    destroyedTests = destroyedCollections = 0;
  }
};

} // namespace

TEST_F(Document, EmptyDocumentOwnsANewTestAndCollection) {
  TtvTestDocument document;
  ASSERT_NE(document.Test(), nullptr);
  ASSERT_NE(document.Collection(), nullptr);
  EXPECT_TRUE(document.OwnsObjects());
  EXPECT_EQ(AnsiToUtf8(document.Test()->RootSection().Name()), "Тест");
  EXPECT_EQ(document.Collection()->Count(), 0);
  TtvTest fresh;
  // Apart from its address, the document's own test can't be told from a newly constructed one.
  EXPECT_TRUE(ObjectsEqual(*document.Test(), fresh));
}

TEST_F(Document, TakenOverObjectsDieWithTheDocument) {
  auto test = std::make_unique<TCountedTest>();
  auto collection = std::make_unique<TCountedCollection>();
  // The raw addresses are kept because the unique_ptrs are null once they have been moved into the
  // document.
  TtvTest* testSeen = test.get();
  TtvTestProfileCollection* collectionSeen = collection.get();
  {
    TtvTestDocument document(std::move(test), std::move(collection));
    EXPECT_EQ(test, nullptr);
    EXPECT_EQ(collection, nullptr);
    EXPECT_EQ(document.Test(), testSeen);
    EXPECT_EQ(document.Collection(), collectionSeen);
  }
  // Exactly one destruction each: neither leaked nor deleted twice.
  EXPECT_EQ(destroyedTests, 1);
  EXPECT_EQ(destroyedCollections, 1);
  // The owning constructor refuses a missing test even when the collection is present.
  EXPECT_PROGRAMMING_ERROR(TtvTestDocument(nullptr, std::make_unique<TtvTestProfileCollection>()));
}

TEST_F(Document, BorrowedObjectsOutliveTheDocument) {
  // Both objects live on the stack, so a document that deleted them would corrupt memory.
  TCountedTest test;
  TCountedCollection collection;
  {
    TtvTestDocument document(test, collection);
    EXPECT_FALSE(document.OwnsObjects());
    EXPECT_EQ(document.Test(), &test);
    EXPECT_EQ(document.Collection(), &collection);
    // A document can't give away ownership it never had. Borrowed objects are refused here instead
    // of being returned as pointers that the caller would delete.
    EXPECT_PROGRAMMING_ERROR(document.ExtractTest());
    EXPECT_PROGRAMMING_ERROR(document.ExtractCollection());
  }
  // The document is gone but the borrowed objects are still in scope, so no destructor may have
  // run yet.
  EXPECT_EQ(destroyedTests, 0);
  EXPECT_EQ(destroyedCollections, 0);
}

TEST_F(Document, ExtractedObjectsBelongToTheCaller) {
  std::unique_ptr<TtvTest> test;
  std::unique_ptr<TtvTestProfileCollection> collection;
  {
    TtvTestDocument document(std::make_unique<TCountedTest>(),
                             std::make_unique<TCountedCollection>());
    TtvTest* inside = document.Test();
    // After the extraction the document no longer knows the test. Code that calls Test()
    // afterwards has to expect null.
    test = document.ExtractTest();
    EXPECT_EQ(test.get(), inside);
    EXPECT_EQ(document.Test(), nullptr);
    // The two parts are extracted independently; taking the test leaves the collection in place.
    EXPECT_NE(document.Collection(), nullptr);
    collection = document.ExtractCollection();
    EXPECT_EQ(document.Collection(), nullptr);
    // Extracting a second time from an owning document returns null, where a borrowing document
    // reports a programming error.
    EXPECT_EQ(document.ExtractTest(), nullptr);
  }
  // The document was destroyed with nothing left to own, so the objects live until the resets
  // below.
  EXPECT_EQ(destroyedTests, 0);
  EXPECT_EQ(destroyedCollections, 0);
  test.reset();
  collection.reset();
  EXPECT_EQ(destroyedTests, 1);
  EXPECT_EQ(destroyedCollections, 1);
}

TEST_F(Document, PartsRoundTripThroughStoredForm) {
  TtvTestDocument document;
  // The values set here differ from those of a new document, so a copy that lost them would not
  // compare equal.
  document.Test()->RootSection().SetName(Ansi("Алгебра"));
  document.Test()->SetLastUsedQuestionTag(12);
  TtvTestProfile profile;
  profile.SetTitle("p");
  profile.MarkScale().SetItems({{"a", 0}, {"b", 0.5f}});
  document.Collection()->Add(profile);

  // The clones are temporary unique_ptrs that go straight to the owning constructor, so the copy
  // shares no object with the source.
  TtvTestDocument copy(CloneObject(*document.Test()), CloneObject(*document.Collection()));
  EXPECT_TRUE(ObjectsEqual(*document.Test(), *copy.Test()));
  EXPECT_TRUE(ObjectsEqual(*document.Collection(), *copy.Collection()));
  EXPECT_EQ(copy.Test()->LastUsedQuestionTag(), 12);
  // The scale starts "a" at 0 and "b" at 0.5, and 0.6 has passed the second bound. The copied
  // scale therefore works as well as comparing equal.
  EXPECT_EQ(copy.Collection()->Profiles(0)->MarkScale().MarkFor(0.6), "b");
}
