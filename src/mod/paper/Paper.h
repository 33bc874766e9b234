// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A paper is the rich content of the program: the formulation of a question, an
// option of a choice question, an item of the matching, ordering and
// classification questions. It is a flat sequence of text runs, line feeds and
// pictures with no formatting beyond that.
//
// Text positions: the paper's positions are numbered from 1 across all objects
// in order; a text run covers one position per character, a line feed or a
// picture one position each. GetPlainText has exactly one character per position.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/paper/PaperObject.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/PointerList.h"
#include "tech/MiscUtils/VersionedObject.h"

class TPaper;
// Called at once for every single change, bracket or not (the viewer and editor
// windows repaint from it).
using TPaperChangeEvent = std::function<void(TPaper&)>;

// The paper keeps its own version and listeners, built like the versioned model
// objects: listeners hear once per outermost update bracket, OnChange every time.
class TPaper : public TSolidInterfacedObject, public IStorable {
public:
  TPaper() = default;
  ~TPaper() override;

  int Count() const { return static_cast<int>(objects_.size()); }
  // The object at an index (never null); an index out of range is a programming error.
  TPaperObject* Objects(int index) const;
  int IndexOf(const TPaperObject* object) const; // -1 when absent
  int TextRunCount() const { return textRunCount_; }

  bool IsEmpty() const { return objects_.empty(); }
  // Some object has content: a paper of blanks and line feeds has none.
  bool HasContent() const;
  int Length() const;

  // Takes ownership; the object must not belong to a paper yet.
  TPaperObject* Insert(std::unique_ptr<TPaperObject> object, int index);
  TPaperObject* Add(std::unique_ptr<TPaperObject> object);
  void Delete(int index);
  void Remove(TPaperObject* object); // nothing when absent
  // Joins the text runs at index and index + 1, when both are text runs.
  void MergeTextAt(int index);
  // Deletes the object and joins the text runs that were around it.
  void RemoveAndMerge(TPaperObject* object);
  void Clear();

  void BeginUpdate();
  // Closing a bracket that is not open is a programming error.
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  void Changed();
  uint64_t Version() const { return version_; }
  void AddListener(IChangeListener* listener);
  void RemoveListener(IChangeListener* listener); // the first occurrence
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }
  const TPaperChangeEvent& OnChange() const { return onChange_; }
  void SetOnChange(TPaperChangeEvent handler) { onChange_ = std::move(handler); }

  void Assign(const TPaper& source);
  bool Equals(const TPaper& other) const;
  // Removes what a student copy must not carry (the pictures' sources).
  void StripAuthorData();

  // Text operations (search, replace, plain-text display and input).
  AnsiString GetPlainText() const;
  // Appends the position of every occurrence, found case-insensitively inside
  // each text run; occurrences do not overlap and never span two objects.
  void FindText(std::string_view text, std::vector<int>& positions) const;
  // One line: a line feed is a blank, a picture "...", runs of either count once.
  AnsiString GetText() const;
  // Line feeds become CR LF; a picture between two text runs becomes a blank.
  AnsiString GetTextWithLineBreaks() const;
  // Replaces the content: characters below code 32 are dropped except CR, which
  // makes a line feed.
  void SetPlainText(std::string_view text);
  void AppendText(std::string_view text);
  // Replaces case-insensitively in every text run; line breaks in the result
  // become line feeds. Returns the number of replacements.
  int ReplaceText(std::string_view find, std::string_view replace);

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  void NotifyListeners();

  std::vector<std::unique_ptr<TPaperObject>> objects_;
  int textRunCount_ = 0;
  int updateCount_ = 0;
  uint64_t version_ = 1;
  uint64_t snapshot_ = 1;
  TPointerList<IChangeListener> listeners_;
  TPaperChangeEvent onChange_;
};

// Keeps an update bracket of a paper open for its lifetime, also while an error
// unwinds.
using TPaperUpdateGuard = TBracketGuard<TPaper, &TPaper::BeginUpdate, &TPaper::EndUpdate>;

TV_CLASS_REF(TPaper, TSolidInterfacedObject);
