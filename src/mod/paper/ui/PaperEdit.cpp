// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/PaperEdit.h"

#include <algorithm>
#include <vector>

#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "tech/MiscUtils/Errors.h"

// Maps caret positions onto a paper's list of objects and edits the list there. Each edit asks
// LocatePosition, which walks the objects adding up their lengths, for an object index and an
// offset inside it. Text runs (TTPO) are then cut, extended or split in place, while other objects
// are copied or removed whole. Both insert functions hand owned objects to InsertObjects; deleting
// and inserting finish by joining the runs that now touch. An index found before an edit is stale
// once objects in front of it come or go, so the order of steps matters throughout.
TPaperSpot LocatePosition(const TPaper& paper, int position) {
  TPaperSpot spot;
  for (int i = 0; i < paper.Count(); ++i) {
    const int length = paper.Objects(i)->Length();
    // The strict comparison gives a boundary to the object after it: with lengths 3 and 4,
    // position 3 yields index 1, offset 0.
    if (position < spot.objectStart + length) {
      spot.index = i;
      spot.offset = std::max(0, position - spot.objectStart);
      return spot;
    }
    spot.objectStart += length;
  }
  spot.index = paper.Count();
  return spot;
}

std::unique_ptr<TPaper> CopyPositions(const TPaper& paper, int start, int count) {
  auto copy = std::make_unique<TPaper>();
  const int end = std::min(start + count, paper.Length());
  // A negative start, a start at or past the end and a count of zero or less all give an empty
  // paper.
  if (start < 0 || start >= end)
    return copy;
  TPaperSpot spot = LocatePosition(paper, start);
  int objectStart = spot.objectStart;
  for (int i = spot.index; i < paper.Count() && objectStart < end; ++i) {
    const TPaperObject* object = paper.Objects(i);
    const int length = object->Length();
    if (auto run = dynamic_cast<const TTPO*>(object)) {
      // Only the first run touched has a positive start - objectStart. A run of 5 at position 10
      // with range [12, 14) gives from 2 and to 4, two characters.
      const int from = std::max(start - objectStart, 0);
      const int to = std::min(end - objectStart, length);
      copy->Add(std::make_unique<TTPO>(std::string_view(run->Text()).substr(from, to - from)));
    } else {
      copy->Add(object->Clone());
    }
    objectStart += length;
  }
  return copy;
}

void DeletePositions(TPaper& paper, int start, int count) {
  // A start beyond the end makes the count negative, so the test below returns with the paper
  // unchanged.
  count = std::min(count, paper.Length() - start);
  if (start < 0 || count <= 0)
    return;
  const TPaperSpot first = LocatePosition(paper, start);
  // Locates the last deleted position, not the one after it, so that a range ending on a boundary
  // does not reach into the next object.
  const TPaperSpot last = LocatePosition(paper, start + count - 1);
  if (first.index == last.index) {
    TPaperObject* object = paper.Objects(first.index);
    auto run = dynamic_cast<TTPO*>(object);
    if (run && count < run->Length()) {
      AnsiString text = run->Text();
      text.erase(static_cast<size_t>(first.offset), static_cast<size_t>(count));
      run->SetText(text);
    } else {
      paper.RemoveAndMerge(object);
    }
    return;
  }
  TPaperUpdateGuard bracket(paper);
  // Runs from the back, so the indexes still to be deleted do not shift.
  for (int i = last.index - 1; i > first.index; --i)
    paper.Delete(i);
  // The last object now follows the first directly.
  const int lastIndex = first.index + 1;
  // The last object is trimmed before the first, because deleting the first would shift lastIndex.
  auto lastRun = dynamic_cast<TTPO*>(paper.Objects(lastIndex));
  if (lastRun && last.offset + 1 < lastRun->Length())
    lastRun->SetText(
        std::string_view(lastRun->Text()).substr(static_cast<size_t>(last.offset + 1)));
  else
    paper.Delete(lastIndex);
  auto firstRun = dynamic_cast<TTPO*>(paper.Objects(first.index));
  int before = first.index; // the object in front of the seam
  if (firstRun && first.offset > 0) {
    firstRun->SetText(
        std::string_view(firstRun->Text()).substr(0, static_cast<size_t>(first.offset)));
  } else {
    paper.Delete(first.index);
    // Becomes -1 when the range started at the very first object, so MergeTextAt has to accept
    // that index.
    --before;
  }
  paper.MergeTextAt(before);
}

namespace {

// Inserts the objects at the position: a text run is split there first, then
// the objects go in, and the text runs at both seams are joined.
int InsertObjects(TPaper& paper, int position, std::vector<std::unique_ptr<TPaperObject>> objects) {
  if (objects.empty())
    return 0;
  int inserted = 0;
  for (const auto& object : objects)
    inserted += object->Length();
  TPaperUpdateGuard bracket(paper);
  const TPaperSpot spot = LocatePosition(paper, position);
  int index = spot.index;
  // An offset of 0 is already a boundary between objects and needs no split.
  if (index < paper.Count() && spot.offset > 0) {
    auto run = dynamic_cast<TTPO*>(paper.Objects(index));
    TV_ASSERT(run != nullptr);
    const std::string_view text = run->Text();
    auto tail = std::make_unique<TTPO>(text.substr(static_cast<size_t>(spot.offset)));
    run->SetText(text.substr(0, static_cast<size_t>(spot.offset)));
    paper.Insert(std::move(tail), index + 1);
    // The index now names the tail, so the new objects land between the two halves.
    ++index;
  }
  const int count = static_cast<int>(objects.size());
  for (int i = 0; i < count; ++i)
    paper.Insert(std::move(objects[static_cast<size_t>(i)]), index + i);
  // The seam after the objects first, so that joining it leaves the index of
  // the seam before them as it is.
  paper.MergeTextAt(index + count - 1);
  // Typing "X" into "ab|cd" leaves "ab", "X", "cd" with index 1: the first join gives "ab", "Xcd",
  // and this one "abXcd".
  paper.MergeTextAt(index - 1);
  return inserted;
}

} // namespace

int InsertPaperAt(TPaper& paper, int position, const TPaper& fragment) {
  // All the copies exist before the paper changes, so the fragment may even be the paper itself.
  std::vector<std::unique_ptr<TPaperObject>> copies;
  copies.reserve(static_cast<size_t>(fragment.Count()));
  for (int i = 0; i < fragment.Count(); ++i)
    copies.push_back(fragment.Objects(i)->Clone());
  return InsertObjects(paper, position, std::move(copies));
}

// Takes ownership of the object, which must not be null because its length is read.
int InsertObjectAt(TPaper& paper, int position, std::unique_ptr<TPaperObject> object) {
  std::vector<std::unique_ptr<TPaperObject>> objects;
  objects.push_back(std::move(object));
  return InsertObjects(paper, position, std::move(objects));
}

int TypeTextAt(TPaper& paper, int position, std::string_view text) {
  if (text.empty())
    return 0;
  TPaperUpdateGuard bracket(paper);
  for (char c : text) {
    // Located afresh for each character, since the one before may have made a run. Typing "ab" in
    // front of a leading picture creates the run "a"; position 1 is then the picture again, and
    // "b" joins the run before it.
    const TPaperSpot spot = LocatePosition(paper, position);
    const std::string_view character(&c, 1);
    if (spot.index >= paper.Count()) {
      // The empty test keeps index -1 from being asked for.
      auto last = paper.IsEmpty() ? nullptr : dynamic_cast<TTPO*>(paper.Objects(paper.Count() - 1));
      if (last)
        last->SetText(last->Text() + c);
      else
        paper.Add(std::make_unique<TTPO>(character));
    } else if (auto run = dynamic_cast<TTPO*>(paper.Objects(spot.index))) {
      AnsiString changed = run->Text();
      changed.insert(static_cast<size_t>(spot.offset), 1, c);
      run->SetText(changed);
    } else if (auto before =
                   spot.index > 0 ? dynamic_cast<TTPO*>(paper.Objects(spot.index - 1)) : nullptr) {
      before->SetText(before->Text() + c);
    } else {
      // Reached only with no text run on either side, so no join is needed afterwards.
      paper.Insert(std::make_unique<TTPO>(character), spot.index);
    }
    ++position;
  }
  return static_cast<int>(text.size());
}
