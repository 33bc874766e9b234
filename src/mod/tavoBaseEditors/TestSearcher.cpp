// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestSearcher.h"

#include <algorithm>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Keeps a list of matching results, one entry per question, in step with a test that is being
// edited. Update takes one of two ways: while the root's structure version is the remembered one,
// it walks the tree beside seenSections_ and verifies just the changed questions; otherwise, or
// when that walk meets something it cannot place, it merges the whole test into the entries by
// identifier. Both ways rely on entries_ being sorted by identifier and on total_ being the sum of
// the markers. A structureVersion_ of 0 forces the merge, which ends by recording the tree for the
// next walk.
struct TQuestionHolder {
  const TQuestion* Question;
  int Ordinal;
};

// Test order: the questions of a section before those of its subsections,
// sections depth first from the root.
std::vector<TQuestionHolder> CollectHolders(const TtvSection& root) {
  std::vector<TQuestionHolder> holders;
  std::vector<const TtvSection*> pending = {&root};
  while (!pending.empty()) {
    const TtvSection* section = pending.back();
    pending.pop_back();
    // The ordinal is the list's size before the push. A root with two questions gives them 0 and
    // 1, and its first subsection goes on with 2.
    for (int i = 0; i < section->QuestionCount(); ++i)
      holders.push_back({section->Questions(i), static_cast<int>(holders.size())});
    // Pushed in reverse, because the stack hands back the last one first.
    for (int i = section->SectionCount() - 1; i >= 0; --i)
      pending.push_back(section->Sections(i));
  }
  return holders;
}

} // namespace

TTestSearcher::TTestSearcher(TtvTest& test, const TQuestionPredicate& predicate)
    : test_(test), predicate_(CloneObject(predicate)) {
  Update();
}

TTestSearcher::~TTestSearcher() = default;

void TTestSearcher::SetSkippedQuestionId(int64_t identifier) {
  // Setting the same identifier again must not cost a full merge.
  if (identifier == skippedQuestionId_)
    return;
  skippedQuestionId_ = identifier;
  structureVersion_ = 0; // the next update merges
}

TSearchedQuestion* TTestSearcher::FindQuestion(int64_t identifier) const {
  // The binary search needs the ascending order that FullUpdate keeps. Entries are held by
  // pointer, so an entry's address survives insertions around it, but not its own removal by an
  // update.
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), identifier,
                                      [](const std::unique_ptr<TSearchedQuestion>& entry,
                                         int64_t id) { return entry->QuestionId < id; });
  return found != entries_.end() && (*found)->QuestionId == identifier ? found->get() : nullptr;
}

TSearchedQuestion& TTestSearcher::Item(int index) const {
  TV_ASSERT(index >= 0 && index < Count());
  return *entries_[static_cast<size_t>(index)];
}

bool TTestSearcher::Update() {
  try {
    const TtvSection& root = test_.RootSection();
    if (structureVersion_ != 0 && structureVersion_ == root.StructureVersion()) {
      bool done = true;
      const bool changed = UpdateChangedSections(done);
      if (done)
        return changed;
      // Entries verified by the broken-off walk already carry the current version, so the merge
      // will not report them again; their change is added here. FullUpdate stands first because ||
      // would skip it after a true value.
      return FullUpdate() || changed;
    }
    return FullUpdate();
  } catch (...) {
    // Verify stores the new version before it runs the predicate, so after an error an entry can
    // look current with incomplete markers. Everything is dropped, and the next Update builds the
    // list anew.
    entries_.clear();
    total_ = 0;
    structureVersion_ = 0;
    seenSections_.clear();
    throw;
  }
}

bool TTestSearcher::FullUpdate() {
  total_ = 0;
  structureVersion_ = 0;
  std::vector<TQuestionHolder> holders = CollectHolders(test_.RootSection());
  std::sort(holders.begin(), holders.end(), [](const TQuestionHolder& a, const TQuestionHolder& b) {
    return a.Question->Tag() < b.Question->Tag();
  });
  bool changed = false;
  // Entries before the cursor are finished. With entries 2, 5, 9 and questions 5, 7, 9, entry 2 is
  // erased, 5 is kept, 7 is inserted before 9, and 9 is kept.
  size_t cursor = 0;
  for (const TQuestionHolder& holder : holders) {
    const int64_t id = holder.Question->Tag();
    // The cursor stays put, so an entry the skipped question still has is removed by the next
    // larger identifier or by the final cut.
    if (id == skippedQuestionId_)
      continue;
    // Entries of questions that left the test (or are skipped) go.
    while (cursor < entries_.size() && entries_[cursor]->QuestionId < id) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(cursor));
      changed = true;
    }
    if (cursor == entries_.size() || entries_[cursor]->QuestionId > id) {
      auto entry = std::make_unique<TSearchedQuestion>();
      entry->QuestionId = id;
      entry->Ordinal = holder.Ordinal;
      Verify(*entry, *holder.Question);
      entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(cursor), std::move(entry));
      changed = true;
    } else {
      TSearchedQuestion& entry = *entries_[cursor];
      if (entry.Ordinal != holder.Ordinal) {
        entry.Ordinal = holder.Ordinal;
        changed = true;
      }
      TV_ASSERT(entry.Version <= holder.Question->Version());
      if (entry.Version < holder.Question->Version())
        changed = Verify(entry, *holder.Question) || changed;
    }
    ++cursor;
  }
  // What is left has identifiers beyond the last question's; for a test without questions that is
  // the whole list.
  if (cursor < entries_.size()) {
    entries_.resize(cursor);
    changed = true;
  }
  for (const auto& entry : entries_)
    total_ += static_cast<int>(entry->Markers.size());
  RememberSections();
  return changed;
}

bool TTestSearcher::UpdateChangedSections(bool& done) {
  size_t index = 0;
  return UpdateSection(test_.RootSection(), index, done);
}

bool TTestSearcher::UpdateSection(const TtvSection& section, size_t& index, bool& done) {
  // The record must be of this very section and have as many question versions as it has
  // questions, or the indexing below would leave the vector. The stored pointer is compared, not
  // followed.
  if (index >= seenSections_.size() || seenSections_[index].section != &section ||
      seenSections_[index].questionVersions.size() !=
          static_cast<size_t>(section.QuestionCount())) {
    done = false;
    return false;
  }
  TSeenSection& seen = seenSections_[index];
  if (seen.version == section.Version()) {
    // The end index leaps over the subtree: a section at index 2 with two sections below it has
    // end 5, where its next sibling is recorded.
    index = seen.end; // nothing below it changed
    return false;
  }
  ++index;
  bool changed = false;
  for (int i = 0; i < section.QuestionCount() && done; ++i) {
    const TQuestion& question = *section.Questions(i);
    uint64_t& seenVersion = seen.questionVersions[static_cast<size_t>(i)];
    if (seenVersion == question.Version())
      continue; // not changed since the last update: its entry is current
    seenVersion = question.Version();
    if (question.Tag() == skippedQuestionId_)
      continue;
    TSearchedQuestion* entry = FindQuestion(question.Tag());
    if (entry == nullptr || entry->Version > question.Version()) {
      done = false; // an identifier changed: only the merge sorts it out
      break;
    }
    if (entry->Version == question.Version())
      continue;
    // The total is corrected by the difference: at 10, an entry going from 3 markers to 1 gives 7
    // and then 8.
    total_ -= static_cast<int>(entry->Markers.size());
    changed = Verify(*entry, question) || changed;
    total_ += static_cast<int>(entry->Markers.size());
  }
  for (int i = 0; i < section.SectionCount() && done; ++i)
    changed = UpdateSection(*section.Sections(i), index, done) || changed;
  // Recorded after the whole subtree, since a matching version makes the next walk skip all of it.
  if (done)
    seen.version = section.Version();
  return changed;
}

bool TTestSearcher::Verify(TSearchedQuestion& entry, const TQuestion& question) {
  const bool hadMarkers = !entry.Markers.empty();
  entry.Markers.clear();
  entry.Version = question.Version();
  // A match without markers of its own gets a plain one with the question's text, so it still
  // counts in the total.
  if (VerifyPredicate(*predicate_, question, entry.Markers) && entry.Markers.empty()) {
    auto marker = std::make_unique<TQuestionMarker>();
    marker->SetText(question.GetText());
    entry.Markers.push_back(std::move(marker));
  }
  return hadMarkers || !entry.Markers.empty();
}

void TTestSearcher::RememberSections() {
  TtvSection& root = test_.RootSection();
  std::vector<TtvSection*> sections;
  // The walk in UpdateSection compares by position, so the order here has to be the same: a
  // section, then its subsections with their subtrees.
  root.CollectSections(sections, true);
  seenSections_.assign(sections.size(), {});
  // Pre-order: a section's subtree ends where the next section that is not
  // below it starts; sizes are summed from the last section back.
  std::vector<size_t> subtree(sections.size(), 1);
  for (size_t i = sections.size(); i-- > 0;) {
    const TtvSection* section = sections[i];
    size_t next = i + 1;
    // For root, A, A1 below A, and B, the sizes from the back are B 1, A1 1, A 2 and root 4. A at
    // index 1 thus ends at 3, which is B's index.
    for (int c = 0; c < section->SectionCount(); ++c)
      next += subtree[next];
    subtree[i] = next - i;
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    const TtvSection* section = sections[i];
    TSeenSection& seen = seenSections_[i];
    seen.section = section;
    seen.version = section->Version();
    seen.end = i + subtree[i];
    seen.questionVersions.resize(static_cast<size_t>(section->QuestionCount()));
    for (int q = 0; q < section->QuestionCount(); ++q)
      seen.questionVersions[static_cast<size_t>(q)] = section->Questions(q)->Version();
  }
  structureVersion_ = root.StructureVersion();
}
