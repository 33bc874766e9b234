// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One kept search over a test: the questions that satisfy a predicate, with
// the markers its verifiers gave, kept current by Update. Update verifies
// again only the questions whose version grew (or that are new); between two
// updates in which no question or section came, went or moved, it looks only
// into the sections whose version grew, so one edited question costs that
// question's verification, not a pass over the whole test.
#include <cstdint>
#include <memory>
#include <vector>

#include "mod/tavoBase/predicates/QuestionPredicate.h"

class TQuestion;
class TtvSection;
class TtvTest;

// A question of the test as the searcher last saw it.
class TSearchedQuestion {
public:
  int64_t QuestionId = 0;
  uint64_t Version = 0; // the question's version when it was last verified
  int Ordinal = 0;      // its place in test order, from 0
  TQuestionMarkerList Markers;
};

class TTestSearcher {
public:
  // Keeps a copy of the predicate and runs Update once.
  TTestSearcher(TtvTest& test, const TQuestionPredicate& predicate);
  ~TTestSearcher();
  TTestSearcher(const TTestSearcher&) = delete;
  TTestSearcher& operator=(const TTestSearcher&) = delete;

  // True when anything a result list shows changed: a question came or went,
  // moved in test order, or its markers were made again while it had or has
  // some. An error clears the list and propagates.
  bool Update();

  // The entry of the question with that identifier, or nullptr.
  TSearchedQuestion* FindQuestion(int64_t identifier) const;
  // A question left out of the search (-1 for none); the next Update drops
  // its entry. Setting it does not update.
  int64_t SkippedQuestionId() const { return skippedQuestionId_; }
  void SetSkippedQuestionId(int64_t identifier);
  // The markers of all entries.
  int Total() const { return total_; }
  // The entries in ascending identifier order.
  int Count() const { return static_cast<int>(entries_.size()); }
  TSearchedQuestion& Item(int index) const;
  const TQuestionPredicate& Predicate() const { return *predicate_; }
  TtvTest& Test() const { return test_; }

private:
  bool FullUpdate();
  // Nothing came, went or moved: only sections whose version grew are looked
  // into. False in `done` when a question was met that has no entry (its
  // identifier changed), which needs the full merge.
  bool UpdateChangedSections(bool& done);
  bool UpdateSection(const TtvSection& section, size_t& index, bool& done);
  // Verifies the question into the entry; true when the entry had or has
  // markers.
  bool Verify(TSearchedQuestion& entry, const TQuestion& question);
  void RememberSections();

  TtvTest& test_;
  std::unique_ptr<TQuestionPredicate> predicate_;
  int64_t skippedQuestionId_ = -1;
  std::vector<std::unique_ptr<TSearchedQuestion>> entries_; // by identifier
  int total_ = 0;
  // What the last complete update saw: the root's structure version (every
  // coming, going and moving in the tree changes it) and every section's
  // version, or no structure version when the next update must merge.
  uint64_t structureVersion_ = 0;
  struct TSeenSection {
    const TtvSection* section = nullptr;
    uint64_t version = 0;
    size_t end = 0;                         // the index after its subtree's last section
    std::vector<uint64_t> questionVersions; // of its questions, in its order
  };
  // Every section in pre-order, as the last complete update saw it.
  std::vector<TSeenSection> seenSections_;
};
