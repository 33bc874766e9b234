// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test: a stored object holding the section tree. The test hands out the
// question identifiers: every question added to its tree while it is not
// loading gets the next identifier (one more than LastUsedQuestionTag, which
// only grows), singly or, for an added section, in pre-order. Loading keeps
// the stored identifiers because it raises the loading counter.
//
// The test's version changes with every change anywhere in its tree, which is
// how an editor window knows of unsaved changes.
#include <cstdint>
#include <memory>

#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoSystem/StoredObject.h"
#include "tech/ClassReg/ClassRef.h"

class TQuestion;

class TtvTest : public TStoredObject, public IChangeListener, public ISectionObserver {
public:
  // With a root section named "Тест".
  TtvTest();
  ~TtvTest() override;

  TtvSection& RootSection() const { return *root_; }
  int64_t LastUsedQuestionTag() const { return lastUsedQuestionTag_; }
  void SetLastUsedQuestionTag(int64_t tag);
  // Gives the question the next identifier.
  void NextQuestionTag(TQuestion& question);

  // While loading (counter above 0) no identifiers are handed out. Lowering
  // the counter below 0 is a programming error.
  void BeginLoading();
  void EndLoading();
  bool IsLoading() const { return loadingCount_ > 0; }
  // Raises the loading counter for its lifetime, also while an error unwinds.
  class TLoadingGuard {
  public:
    explicit TLoadingGuard(TtvTest& test) : test_(test) { test_.BeginLoading(); }
    ~TLoadingGuard() { test_.EndLoading(); }
    TLoadingGuard(const TLoadingGuard&) = delete;
    TLoadingGuard& operator=(const TLoadingGuard&) = delete;

  private:
    TtvTest& test_;
  };
  // Signals a change of the test (its profile collection was replaced).
  void Touch();

  // The question's tag, followed by "-" and the test's ObjectId when that is
  // above 0 ("12", "12-5").
  AnsiString QuestionCode(const TQuestion& question) const;

  void SaveData(TBagWriter& writer) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;
  void SectionAdded(TtvSection& section, TtvSection& parent) override;
  void QuestionAdded(TQuestion& question, TtvSection& section) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  void TagSectionQuestions(TtvSection& section);

  std::unique_ptr<TtvSection> root_;
  int64_t lastUsedQuestionTag_ = 0;
  int loadingCount_ = 0;
};

TV_CLASS_REF(TtvTest, TStoredObject);
