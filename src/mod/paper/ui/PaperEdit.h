// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The edits the viewer makes to a paper, by caret position: a position p lies
// before the character or object with 0-based index p, and Length() is the
// end. Each edit that changes more than one object runs inside one update
// bracket of the paper, so its listeners hear once.
#include <memory>
#include <string_view>

class TPaper;
class TPaperObject;

// Where a position falls: the object that holds it and the offset inside that
// object; at the end of the paper the index is Count() and the offset 0.
struct TPaperSpot {
  int index = 0;
  int offset = 0;
  int objectStart = 0; // the position of the object's first character
};
TPaperSpot LocatePosition(const TPaper& paper, int position);

// A new paper with copies of the objects that positions [start, start + count)
// touch, the first and the last text run cut to the range.
std::unique_ptr<TPaper> CopyPositions(const TPaper& paper, int start, int count);

// Deletes positions [start, start + count) (the count limited to the end): a
// text run keeps what lies outside the range, and text runs that come to touch
// are joined.
void DeletePositions(TPaper& paper, int start, int count);

// Inserts copies of the fragment's objects at the position, splitting a text
// run there and joining the text runs that touch at either seam. Returns the
// number of positions inserted.
int InsertPaperAt(TPaper& paper, int position, const TPaper& fragment);
int InsertObjectAt(TPaper& paper, int position, std::unique_ptr<TPaperObject> object);

// Typing: each character goes into the text run at the position, or is
// appended to the run before a picture or line feed, or starts a new run.
// Returns the number of characters inserted.
int TypeTextAt(TPaper& paper, int position, std::string_view text);
