// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test together with its profile collection, as they are saved to a test
// file and exported. A document either owns both (it destroys them with
// itself) or borrows them from someone who keeps owning them.
#include <memory>

class TtvTest;
class TtvTestProfileCollection;

class TtvTestDocument {
public:
  // A new, empty test and an empty collection, owned.
  TtvTestDocument();
  // Takes over both (neither may be null); the caller's pointers become empty.
  TtvTestDocument(std::unique_ptr<TtvTest> test,
                  std::unique_ptr<TtvTestProfileCollection> collection);
  // Borrows: the objects stay owned by the caller and must outlive the document.
  TtvTestDocument(TtvTest& test, TtvTestProfileCollection& collection);
  TtvTestDocument(const TtvTestDocument&) = delete;
  TtvTestDocument& operator=(const TtvTestDocument&) = delete;
  ~TtvTestDocument();

  // Null once handed back by ExtractTest / ExtractCollection.
  TtvTest* Test() const { return test_; }
  TtvTestProfileCollection* Collection() const { return collection_; }
  bool OwnsObjects() const { return owns_; }

  // Hand the object over to the caller and leave the document without it. A
  // borrowing document has nothing to hand over (a programming error).
  std::unique_ptr<TtvTest> ExtractTest();
  std::unique_ptr<TtvTestProfileCollection> ExtractCollection();

private:
  std::unique_ptr<TtvTest> ownedTest_;
  std::unique_ptr<TtvTestProfileCollection> ownedCollection_;
  TtvTest* test_;
  TtvTestProfileCollection* collection_;
  bool owns_;
};
