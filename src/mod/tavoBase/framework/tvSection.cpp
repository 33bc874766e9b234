// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/tvSection.h"

#include <algorithm>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"

namespace {

// Keeps a tree of sections that own their questions and subsections, and signals its changes
// upwards. Edits of data travel through Changed and ObjectChanged; edits of the tree's shape also
// travel through structure_, dropping the cached flat question lists on the way. Adding and
// removing open a modification bracket, change the vector, link or unlink the item and then
// signal. A flat list is built on demand and shared by a section and its subsections, each of
// which remembers its own range.
template <class T> int IndexOfPointer(const std::vector<std::unique_ptr<T>>& list, const T* item) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == item)
      return static_cast<int>(i);
  return -1;
}

// Rotates only the stretch between the two places, so the item ends at index `to` and those
// between shift by one. In {a,b,c,d}, moving 0 to 2 gives {b,c,a,d}, and moving 2 to 0 gives
// {c,a,b,d}.
template <class T> void MoveWithin(std::vector<std::unique_ptr<T>>& list, int from, int to) {
  if (from < to)
    std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
  else
    std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
}

} // namespace

TtvSection::TtvSection()
    : modifiers_(std::make_unique<TtvModifierList>()), structure_(this), structureListener_(*this) {
  // Edits of the modifiers arrive in ObjectChanged and so count as changes of the section.
  modifiers_->AddListener(this);
}

TtvSection::~TtvSection() {
  DestroyContent();
}

// Signals nothing and leaves the flat lists alone, so a caller that keeps using the section must
// call StructureChanged afterwards, as LoadData does.
void TtvSection::DestroyContent() {
  questions_.clear();
  // Subsections are taken apart one level at a time from a work list, so that
  // a tree of any depth is destroyed without recursion.
  std::vector<std::unique_ptr<TtvSection>> pending = std::move(sections_);
  sections_.clear();
  while (!pending.empty()) {
    // Destroyed at the end of this pass, when its children have already moved to the work list, so
    // its own destructor finds no subsections to descend into.
    std::unique_ptr<TtvSection> section = std::move(pending.back());
    pending.pop_back();
    for (auto& child : section->sections_)
      pending.push_back(std::move(child));
    section->sections_.clear();
  }
}

// A section without a parent gets nullptr, not itself, so callers treat the topmost section
// separately, as AddSection does.
TtvSection* TtvSection::Root() const {
  if (parent_ == nullptr)
    return nullptr;
  TtvSection* root = parent_;
  while (root->parent_ != nullptr)
    root = root->parent_;
  return root;
}

void TtvSection::SetName(std::string_view name) {
  if (name == name_)
    return;
  name_ = AnsiString(name);
  Changed();
}

AnsiString TtvSection::DisplayName() const {
  return name_.empty() ? Ansi("<безымянный>") : name_;
}

void TtvSection::CheckQuestionIndex(int index) const {
  if (index < 0 || index >= QuestionCount())
    throw ETavoError(Format("Bad question index %d (count=%d).", {index, QuestionCount()}));
}

void TtvSection::CheckSectionIndex(int index) const {
  if (index < 0 || index >= SectionCount())
    throw ETavoError(Format("Bad section index %d (count=%d).", {index, SectionCount()}));
}

TQuestion* TtvSection::Questions(int index) const {
  CheckQuestionIndex(index);
  return questions_[index].get();
}

int TtvSection::IndexOfQuestion(const TQuestion* question) const {
  return IndexOfPointer(questions_, question);
}

TtvSection* TtvSection::Sections(int index) const {
  CheckSectionIndex(index);
  return sections_[index].get();
}

int TtvSection::IndexOfSection(const TtvSection* section) const {
  return IndexOfPointer(sections_, section);
}

// The walk may stop at the first section without a list: a section gets its list only after all
// its subsections have theirs, so nothing above can still hold one. Lists of sections beside or
// below stay, since their content is unchanged.
void TtvSection::DropFlatIndexes() {
  for (TtvSection* section = this; section != nullptr && section->flatList_;
       section = section->parent_) {
    section->flatList_.reset();
    section->positionsValid_ = false;
  }
}

// The nearest section with observers, from this one upwards. It reads the parent's stored
// observed_, so a parent must be updated before its children.
TtvSection* TtvSection::ObservedSectionByPlace() const {
  if (!observers_.empty())
    return const_cast<TtvSection*>(this);
  return parent_ != nullptr ? parent_->observed_ : nullptr;
}

void TtvSection::UpdateObservedSection() {
  // Where it stays the same, it stays the same below too.
  TtvSection* observed = ObservedSectionByPlace();
  if (observed_ == observed)
    return;
  observed_ = observed;
  std::vector<TtvSection*> pending;
  for (const auto& child : sections_)
    pending.push_back(child.get());
  while (!pending.empty()) {
    TtvSection* section = pending.back();
    pending.pop_back();
    observed = section->ObservedSectionByPlace();
    // A subsection with observers of its own still points at itself, so the change ends there and
    // its whole branch is skipped.
    if (section->observed_ == observed)
      continue;
    section->observed_ = observed;
    for (const auto& child : section->sections_)
      pending.push_back(child.get());
  }
}

// Jumps by the observed_ links from the nearest observed section to the next one above, passing
// over the sections between that have no observers.
template <class Tell> void TtvSection::TellObservers(Tell tell) {
  for (TtvSection* observed = observed_; observed != nullptr;
       observed = observed->parent_ != nullptr ? observed->parent_->observed_ : nullptr) {
    // An observer may come or go while it is told.
    const std::vector<ISectionObserver*> observers = observed->observers_;
    for (ISectionObserver* observer : observers)
      tell(*observer);
  }
}

void TtvSection::StructureChanged() {
  // Dropped before the signal, so a listener that asks for the flat list gets a rebuilt one.
  DropFlatIndexes();
  structure_.Changed();
}

TQuestion* TtvSection::AddQuestion(std::unique_ptr<TQuestion> question) {
  TV_ASSERT(question != nullptr);
  if (question->section_ != nullptr) {
    // Throwing while the parameter still held the pointer would destroy a question that its
    // section also owns.
    question.release(); // it stays with the section that owns it
    throw ETavoError("Can't add question to section: this question is already contained in some "
                     "section.");
  }
  TModifyGuard bracket(*this);
  TQuestion* added = question.get();
  questions_.push_back(std::move(question));
  // Linked only once the vector holds it, so a failing push_back leaves no reference to this
  // section behind.
  added->section_ = this;
  added->AddListener(this);
  // Done here as well as in StructureChanged below, because an observer may ask for the flat list
  // and must find the new question in it.
  DropFlatIndexes();
  TellObservers([&](ISectionObserver& observer) { observer.QuestionAdded(*added, *this); });
  Changed();
  StructureChanged();
  return added;
}

TtvSection* TtvSection::AddSection(std::unique_ptr<TtvSection> section) {
  TV_ASSERT(section != nullptr);
  if (section->parent_ != nullptr) {
    section.release(); // it stays with its parent
    throw ETavoError("Section already has parent.");
  }
  // Without subsections the section can only hold this one by being it.
  const bool holdsThis =
      section.get() == this || (!section->sections_.empty() && Root() == section.get());
  // The section has no parent, so it can lie above this one only as the root of this tree;
  // comparing it with Root replaces a search through its subsections.
  if (holdsThis) {
    section.release(); // owned by whoever owns the tree
    TV_PROGRAMMING_ERROR("tvSection.AddSection: a section cannot contain itself.");
  }
  TModifyGuard bracket(*this);
  TtvSection* added = section.get();
  sections_.push_back(std::move(section));
  added->parent_ = this;
  added->AddListener(this);
  // Changes of shape below arrive through this separate listener, which also drops the flat lists;
  // the plain one above only reports that something changed.
  added->structure_.AddListener(&structureListener_);
  // Needs parent_ to be set already, since the observed section is worked out from the parent.
  added->UpdateObservedSection();
  DropFlatIndexes();
  TellObservers([&](ISectionObserver& observer) { observer.SectionAdded(*added, *this); });
  Changed();
  StructureChanged();
  return added;
}

void TtvSection::Unlink(TQuestion& question) {
  question.RemoveListener(this);
  question.section_ = nullptr;
}

void TtvSection::Unlink(TtvSection& section) {
  section.RemoveListener(this);
  section.structure_.RemoveListener(&structureListener_);
  section.parent_ = nullptr;
  // With parent_ now null, this makes the detached branch forget the observers above it.
  section.UpdateObservedSection();
}

std::unique_ptr<TQuestion> TtvSection::ExtractQuestion(TQuestion* question) {
  const int index = IndexOfQuestion(question);
  if (index < 0)
    throw ETavoError("Can't extract a question which is not contained in the given section.");
  TModifyGuard bracket(*this);
  std::unique_ptr<TQuestion> extracted = std::move(questions_[index]);
  questions_.erase(questions_.begin() + index);
  // After this the question has no section, so AddQuestion of another section will accept it.
  Unlink(*extracted);
  Changed();
  StructureChanged();
  return extracted;
}

std::unique_ptr<TtvSection> TtvSection::ExtractSection(TtvSection* section) {
  const int index = IndexOfSection(section);
  if (index < 0)
    throw ETavoError("Can't extract a section which is not contained in the given section.");
  TModifyGuard bracket(*this);
  std::unique_ptr<TtvSection> extracted = std::move(sections_[index]);
  sections_.erase(sections_.begin() + index);
  Unlink(*extracted);
  Changed();
  StructureChanged();
  return extracted;
}

// An absent question is ignored here, while ExtractQuestion fails on it; one that is found is
// destroyed.
void TtvSection::RemoveQuestion(TQuestion* question) {
  const int index = IndexOfQuestion(question);
  if (index >= 0)
    DeleteQuestion(index);
}

void TtvSection::RemoveSection(TtvSection* section) {
  const int index = IndexOfSection(section);
  if (index >= 0)
    DeleteSection(index);
}

void TtvSection::DeleteQuestion(int index) {
  CheckQuestionIndex(index);
  TModifyGuard bracket(*this);
  std::unique_ptr<TQuestion> removed = std::move(questions_[index]);
  questions_.erase(questions_.begin() + index);
  // Unlinked before it is destroyed, so nothing its destruction may signal comes back to this
  // section.
  Unlink(*removed);
  removed.reset();
  Changed();
  StructureChanged();
}

void TtvSection::DeleteSection(int index) {
  CheckSectionIndex(index);
  TModifyGuard bracket(*this);
  std::unique_ptr<TtvSection> removed = std::move(sections_[index]);
  sections_.erase(sections_.begin() + index);
  Unlink(*removed);
  removed.reset();
  Changed();
  StructureChanged();
}

void TtvSection::MoveQuestion(int from, int to) {
  CheckQuestionIndex(from);
  // `to` is the place after the move and must be an existing index: with three questions, 2 means
  // last and 3 fails.
  CheckQuestionIndex(to);
  if (from == to)
    return;
  TModifyGuard bracket(*this);
  MoveWithin(questions_, from, to);
  Changed();
  StructureChanged();
}

void TtvSection::MoveSection(int from, int to) {
  CheckSectionIndex(from);
  CheckSectionIndex(to);
  if (from == to)
    return;
  TModifyGuard bracket(*this);
  MoveWithin(sections_, from, to);
  Changed();
  StructureChanged();
}

std::span<TQuestion* const> TtvSection::FlatIndex() const {
  if (!flatList_)
    FillFlatIndex(std::make_shared<std::vector<TQuestion*>>());
  // The span does not keep the list alive: a change of structure, or a later fill started from a
  // section above, can free it.
  return std::span<TQuestion* const>(flatList_->data() + flatStart_, flatCount_);
}

// Appends the section's own questions, then those of each subsection in order. With questions A, B
// and subsections {C} and {D,E}, the list is A B C D E, and the last subsection gets start 3 and
// count 2.
void TtvSection::FillFlatIndex(const std::shared_ptr<std::vector<TQuestion*>>& list) const {
  CheckNestingDepth();
  // Kept as an offset, not a pointer, because the shared list may still grow and move its storage.
  const size_t start = list->size();
  for (const auto& question : questions_)
    list->push_back(question.get());
  for (const auto& section : sections_)
    section->FillFlatIndex(list);
  // Valid only once the whole range is there; a subsection's index may stay
  // valid when this one is not, never the other way round.
  flatStart_ = start;
  flatCount_ = list->size() - start;
  flatList_ = list;
}

int TtvSection::FlatQuestionCount() const {
  return static_cast<int>(FlatIndex().size());
}

TQuestion* TtvSection::FlatQuestions(int index) const {
  const std::span<TQuestion* const> flat = FlatIndex();
  if (index < 0 || index >= static_cast<int>(flat.size()))
    throw ETavoError(
        Format("Bad flat question index %d (count=%d).", {index, static_cast<int>(flat.size())}));
  return flat[index];
}

int TtvSection::FlatIndexOf(const TQuestion* question) const {
  const std::span<TQuestion* const> flat = FlatIndex();
  // The map is built at the first lookup, so callers that only walk the list do not pay for it.
  // Positions count from the start of this section's range and thus stay right when a section
  // above refills the list.
  if (!positionsValid_) {
    flatPositions_.clear();
    flatPositions_.reserve(flat.size());
    for (size_t i = 0; i < flat.size(); ++i)
      flatPositions_.emplace(flat[i], static_cast<int>(i));
    positionsValid_ = true;
  }
  auto found = flatPositions_.find(question);
  return found == flatPositions_.end() ? -1 : found->second;
}

// Own questions come before those of subsections, and the first match wins when a tag occurs
// twice. Searching for 0 finds the first question with no tag assigned.
TQuestion* TtvSection::FindQuestionByTag(int64_t tag, bool searchSubsections) const {
  CheckNestingDepth();
  for (const auto& question : questions_)
    if (question->Tag() == tag)
      return question.get();
  if (searchSubsections)
    for (const auto& section : sections_)
      if (TQuestion* found = section->FindQuestionByTag(tag, true))
        return found;
  return nullptr;
}

// Appends to the list without clearing it, each section ahead of its subsections; includeThis
// matters only for the section the call starts at.
void TtvSection::CollectSections(std::vector<TtvSection*>& list, bool includeThis) {
  CheckNestingDepth();
  if (includeThis)
    list.push_back(this);
  for (const auto& section : sections_)
    section->CollectSections(list, true);
}

// Gives the same order as the flat list but walks the tree afresh and leaves the cached lists
// untouched.
void TtvSection::CollectQuestions(std::vector<TQuestion*>& list) const {
  CheckNestingDepth();
  for (const auto& question : questions_)
    list.push_back(question.get());
  for (const auto& section : sections_)
    section->CollectQuestions(list);
}

void TtvSection::StripAuthorData() {
  CheckNestingDepth();
  TModifyGuard bracket(*this);
  modifiers_->StripAuthorData();
  for (const auto& question : questions_)
    question->StripAuthorData();
  for (const auto& section : sections_)
    section->StripAuthorData();
}

void TtvSection::AddObserver(ISectionObserver* observer) {
  // Duplicates are not filtered: an observer added twice is told twice and must be removed twice.
  observers_.push_back(observer);
  UpdateObservedSection();
}

void TtvSection::RemoveObserver(ISectionObserver* observer) {
  auto found = std::find(observers_.begin(), observers_.end(), observer);
  if (found != observers_.end())
    observers_.erase(found);
  UpdateObservedSection();
}

void TtvSection::SaveData(TBagWriter& writer) {
  CheckNestingDepth();
  // LoadData reads the parts back in this same order, subsections before questions, so any change
  // of the layout needs a new version number and a branch there.
  writer.WriteVersion(2);
  writer.WriteString(name_, "Name");
  writer.WriteInteger(SectionCount(), "SectionCount");
  for (int i = 0; i < SectionCount(); ++i)
    writer.WriteObject(*sections_[i], Format("Sections[%d]", {i}));
  writer.WriteInteger(QuestionCount(), "QuestionCount");
  for (int i = 0; i < QuestionCount(); ++i)
    writer.WriteObject(*questions_[i], Format("Questions[%d]", {i}));
  writer.WriteObject(*modifiers_, "Modifiers");
}

void TtvSection::LoadData(TBagReader& reader) {
  CheckNestingDepth();
  TModifyGuard bracket(*this);
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  // The old content goes before the new is read, so a read that fails later does not bring it
  // back.
  DestroyContent();
  // Signalled before reading goes on, because the flat lists still point at the destroyed
  // questions.
  StructureChanged();
  name_ = reader.ReadString();
  // The counts are not trusted for any allocation: elements are read one by
  // one until the count is reached or the data runs out.
  const int32_t sectionCount = reader.ReadInteger();
  // A negative count simply reads no elements.
  for (int32_t i = 0; i < sectionCount; ++i) {
    std::unique_ptr<TBagReader> nested = reader.OpenObject();
    auto section = std::make_unique<TtvSection>();
    // Filled before it is attached, so its inner additions reach no observer above; they hear of
    // the finished subsection once, from AddSection. A failed read discards only this subsection.
    section->LoadData(*nested);
    nested->Commit();
    AddSection(std::move(section));
  }
  const int32_t questionCount = reader.ReadInteger();
  for (int32_t i = 0; i < questionCount; ++i) {
    AddQuestion(ReadRegisteredObject<TQuestion>(reader));
  }
  // Data of version 1 carries no modifiers, so the ones held before the load must be cleared here.
  if (version < 2)
    modifiers_->Clear();
  else
    reader.ReadObject(*modifiers_);
  Changed();
  StructureChanged();
}

// Questions, subsections and modifiers all report here, and Changed hands the news on to the
// section above, level by level.
void TtvSection::ObjectChanged(TSolidInterfacedObject*) {
  CheckNestingDepth();
  Changed();
}

void TtvSection::TStructureListener::ObjectChanged(TSolidInterfacedObject*) {
  CheckNestingDepth();
  // Dropped before the signal is passed on, so that listeners at this level do not see a stale
  // list.
  owner_.DropFlatIndexes();
  owner_.structure_.Changed();
}
