// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/tvTestDocument.h"

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "tech/MiscUtils/Errors.h"

// Holds a test and its profile collection either as owner or as borrower. The accessors read plain
// pointers that are set in both cases, while the owning pointers are filled only when the document
// owns the objects. Extraction clears the plain pointer and gives up the owning one.
TtvTestDocument::TtvTestDocument()
    : TtvTestDocument(std::make_unique<TtvTest>(), std::make_unique<TtvTestProfileCollection>()) {}

// The plain pointers are taken from the members, not from the parameters, which are already moved
// from. This needs the owning members to stay declared first in the class.
TtvTestDocument::TtvTestDocument(std::unique_ptr<TtvTest> test,
                                 std::unique_ptr<TtvTestProfileCollection> collection)
    : ownedTest_(std::move(test)), ownedCollection_(std::move(collection)), test_(ownedTest_.get()),
      collection_(ownedCollection_.get()), owns_(true) {
  TV_ASSERT(test_ != nullptr && collection_ != nullptr);
}

TtvTestDocument::TtvTestDocument(TtvTest& test, TtvTestProfileCollection& collection)
    : test_(&test), collection_(&collection), owns_(false) {}

TtvTestDocument::~TtvTestDocument() = default;

std::unique_ptr<TtvTest> TtvTestDocument::ExtractTest() {
  // Ownership is recorded for the document as a whole and stays set after an extraction, so the
  // collection can still be extracted afterwards. A second call for the test returns null.
  TV_ASSERT(owns_);
  test_ = nullptr;
  return std::move(ownedTest_);
}

std::unique_ptr<TtvTestProfileCollection> TtvTestDocument::ExtractCollection() {
  TV_ASSERT(owns_);
  collection_ = nullptr;
  return std::move(ownedCollection_);
}
