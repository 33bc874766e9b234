// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The section tree of a test: each section owns its questions and subsections
// in order, and the modifiers that apply to every question below it.
//
// Two aspects of change climb the tree. Content: a section listens to its
// questions and subsections, so any change below it is a change of the
// section (and, at the root, of the test). Structure: a second aspect that
// changes whenever questions or sections are added, removed or moved anywhere
// in the subtree; it keeps the flat index (every question of the subtree in
// order) honest. Observers (the test) hear of every question and section
// added anywhere in the subtree.
//
// A change deep in the tree costs one notification per level above it, and
// inside a modification bracket (as while a test is read) one per level
// whose bracket closes. Nothing else climbs the chain of parents when a
// section or question is added: observers are reached through the nearest
// observed section above, and dropping the flat indexes above a change stops
// at the first that is already gone. So building a tree costs the same per
// section at any depth. The flat index is rebuilt only after structure
// changes, on first use.
//
// Every recursive walk checks the nesting depth first, so a tree nested too
// deeply fails with "Превышена допустимая глубина вложенности." instead of
// exhausting the stack; destroying a tree never recurses.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TQuestion;
class TtvSection;
class TtvModifierList;

// Told of questions and sections added anywhere in an observed section's tree.
class ISectionObserver {
public:
  virtual ~ISectionObserver() = default;
  virtual void SectionAdded(TtvSection& section, TtvSection& parent) = 0;
  virtual void QuestionAdded(TQuestion& question, TtvSection& section) = 0;
};

class TtvSection final : public TVersionedObjectEx, public IChangeListener, public IStorable {
public:
  TtvSection();
  ~TtvSection() override;

  // The containing section; nullptr for a root.
  TtvSection* Parent() const { return parent_; }
  // The topmost ancestor; nullptr for a section without parent.
  TtvSection* Root() const;

  const AnsiString& Name() const { return name_; }
  void SetName(std::string_view name);
  // The name, or "<безымянный>" when it is empty.
  AnsiString DisplayName() const;

  TtvModifierList& Modifiers() const { return *modifiers_; }

  int QuestionCount() const { return static_cast<int>(questions_.size()); }
  // Fails with "Bad question index %d (count=%d).".
  TQuestion* Questions(int index) const;
  int IndexOfQuestion(const TQuestion* question) const; // -1 when absent
  int SectionCount() const { return static_cast<int>(sections_.size()); }
  // Fails with "Bad section index %d (count=%d).".
  TtvSection* Sections(int index) const;
  int IndexOfSection(const TtvSection* section) const; // -1 when absent
  bool IsEmpty() const { return questions_.empty() && sections_.empty(); }

  // Takes the question over. A question that already belongs to a section
  // fails with "Can't add question to section: this question is already
  // contained in some section." and stays where it is.
  TQuestion* AddQuestion(std::unique_ptr<TQuestion> question);
  // Takes the section over. One that already has a parent fails with "Section
  // already has parent." and stays where it is; adding a section into itself
  // or below itself is a programming error (only a section with subsections
  // can hold this one, so only adding one of those looks up the parents).
  TtvSection* AddSection(std::unique_ptr<TtvSection> section);
  // Takes out without destroying; fails with "Can't extract a question which
  // is not contained in the given section." (or the same for a section).
  std::unique_ptr<TQuestion> ExtractQuestion(TQuestion* question);
  std::unique_ptr<TtvSection> ExtractSection(TtvSection* section);
  // Destroys the question or section when it is in the list; nothing otherwise.
  void RemoveQuestion(TQuestion* question);
  void RemoveSection(TtvSection* section);
  void DeleteQuestion(int index);
  void DeleteSection(int index);
  // Moves the element at `from` so that it ends at `to` (both checked).
  void MoveQuestion(int from, int to);
  void MoveSection(int from, int to);

  // Every question of the subtree: this section's, then each subsection's
  // flat index in order.
  int FlatQuestionCount() const;
  // Fails with "Bad flat question index %d (count=%d).".
  TQuestion* FlatQuestions(int index) const;
  int FlatIndexOf(const TQuestion* question) const; // -1 when absent

  // The first question with the tag here, then (when asked) depth first in
  // the subsections; nullptr when none.
  TQuestion* FindQuestionByTag(int64_t tag, bool searchSubsections) const;
  // Appends the sections in pre-order (this one first when included).
  void CollectSections(std::vector<TtvSection*>& list, bool includeThis);
  // Appends the questions in flat-index order.
  void CollectQuestions(std::vector<TQuestion*>& list) const;
  // Inside one bracket: the modifiers, every question, every subsection.
  void StripAuthorData();

  // The structure aspect: its version and listeners.
  TAspectController& StructureAspect() { return structure_; }
  uint64_t StructureVersion() const { return structure_.Version(); }
  // Observers of a section hear of additions anywhere in its subtree, those of
  // the section itself first, then those of each section above.
  void AddObserver(ISectionObserver* observer);
  void RemoveObserver(ISectionObserver* observer); // the first occurrence
  int ObserverCount() const { return static_cast<int>(observers_.size()); }

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  // Hears the subsections' structure aspects.
  class TStructureListener : public IChangeListener {
  public:
    explicit TStructureListener(TtvSection& owner) : owner_(owner) {}
    void ObjectChanged(TSolidInterfacedObject* subject) override;

  private:
    TtvSection& owner_;
  };

  void CheckQuestionIndex(int index) const;
  void CheckSectionIndex(int index) const;
  // Records a structure change: the flat indexes of this section and every
  // section above it are dropped at once (so none is ever stale, even inside
  // a bracket), then the structure aspect changes.
  void StructureChanged();
  // A valid flat index never lies below one that is not (building one builds
  // every one below it), so the climb ends at the first index already gone.
  void DropFlatIndexes();
  void Unlink(TQuestion& question);
  void Unlink(TtvSection& section);
  std::span<TQuestion* const> FlatIndex() const;
  // Builds the flat index of this section and of every one below it as ranges
  // of one list.
  void FillFlatIndex(const std::shared_ptr<std::vector<TQuestion*>>& list) const;
  // Sets the nearest observed section of this section and, where it changes,
  // of the sections below it (after this section has moved, or its observers
  // have come or gone), without recursion.
  void UpdateObservedSection();
  // What observed_ is to be, given the observers and the parent's.
  TtvSection* ObservedSectionByPlace() const;
  template <class Tell> void TellObservers(Tell tell);
  // Destroys every question and subsection without recursion.
  void DestroyContent();

  TtvSection* parent_ = nullptr;
  AnsiString name_;
  std::vector<std::unique_ptr<TQuestion>> questions_;
  std::vector<std::unique_ptr<TtvSection>> sections_;
  std::unique_ptr<TtvModifierList> modifiers_;
  TAspectController structure_;
  TStructureListener structureListener_;
  std::vector<ISectionObserver*> observers_; // not owned
  // This section when it has observers, else the nearest section above it
  // that has some; nullptr when none has.
  TtvSection* observed_ = nullptr;
  // The flat index: a range of a list shared with the sections around it that
  // were indexed at the same time; no list when the index is invalid.
  mutable std::shared_ptr<const std::vector<TQuestion*>> flatList_;
  mutable size_t flatStart_ = 0;
  mutable size_t flatCount_ = 0;
  mutable bool positionsValid_ = false;
  mutable std::unordered_map<const TQuestion*, int> flatPositions_; // built on first FlatIndexOf
};

TV_CLASS_REF(TtvSection, TVersionedObjectEx);
