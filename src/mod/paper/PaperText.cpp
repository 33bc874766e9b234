// SPDX-License-Identifier: GPL-3.0-or-later
// The text operations of a paper: plain text for search, the one-line text of
// lists, text for the clipboard, plain-text input and replacement.
#include <vector>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/TextUtils.h"

// Turns a paper's objects into plain text and plain text back into objects. The readers walk the
// list once and differ in what a line feed or a picture becomes; FindText counts positions the way
// GetPlainText lays out its characters. The writers work inside an update bracket, so listeners
// hear at most once from a call however many objects it touches.
AnsiString TPaper::GetPlainText() const {
  AnsiString text;
  for (const auto& object : objects_)
    text += object->GetPlainText();
  return text;
}

void TPaper::FindText(std::string_view text, std::vector<int>& positions) const {
  if (text.empty())
    return;
  const AnsiString find = AnsiUpperCase(text);
  int start = 1; // the position of the current object's first character
  for (const auto& object : objects_) {
    if (auto run = dynamic_cast<const TTPO*>(object.get())) {
      // Both sides are upper-cased, so an offset found here fits the run itself only as long as
      // upper-casing keeps the length.
      const AnsiString upper = AnsiUpperCase(run->Text());
      for (size_t at = upper.find(find); at != AnsiString::npos;
           at = upper.find(find, at + find.size()))
        positions.push_back(start + static_cast<int>(at));
    }
    // Objects without text count too: searching "ab" in a run "ab", a line feed and a run "cab"
    // gives 1 and 5, the last run starting at position 4.
    start += object->Length();
  }
}

AnsiString TPaper::GetText() const {
  AnsiString text;
  const TPaperObject* previous = nullptr;
  for (const auto& object : objects_) {
    const TPaperObject* current = object.get();
    if (auto run = dynamic_cast<const TTPO*>(current)) {
      text += run->Text();
    } else if (!previous || typeid(*previous) != typeid(*current)) {
      text += dynamic_cast<const TLPO*>(current) ? " " : "...";
    }
    previous = current;
  }
  return text;
}

AnsiString TPaper::GetTextWithLineBreaks() const {
  // A picture only sets prefix; the next run spends it, and a line feed or the end of the paper
  // drops it.
  AnsiString text, prefix;
  for (const auto& object : objects_) {
    if (auto run = dynamic_cast<const TTPO*>(object.get())) {
      text += prefix + run->Text();
      prefix.clear();
    } else if (dynamic_cast<const TLPO*>(object.get())) {
      text += "\r\n";
      prefix.clear();
    } else {
      prefix = " ";
    }
  }
  return text;
}

void TPaper::SetPlainText(std::string_view text) {
  TPaperUpdateGuard bracket(*this);
  Clear();
  AnsiString piece;
  for (char c : text) {
    // CR is tested before the range check, which drops LF: "ab", CR, LF, "cd" gives a run, one
    // line feed and a run.
    if (c == '\r') {
      if (!piece.empty())
        Add(std::make_unique<TTPO>(piece));
      Add(std::make_unique<TLPO>());
      piece.clear();
    } else if (static_cast<unsigned char>(c) >= 32) {
      piece += c;
    }
  }
  if (!piece.empty())
    Add(std::make_unique<TTPO>(piece));
}

void TPaper::AppendText(std::string_view text) {
  TPaperUpdateGuard bracket(*this);
  if (!objects_.empty())
    if (auto last = dynamic_cast<TTPO*>(objects_.back().get())) {
      last->SetText(last->Text() + AnsiString(text));
      return;
    }
  Add(std::make_unique<TTPO>(text));
}

namespace {

// Splits at CR LF, CR or LF; a text without breaks is one line.
std::vector<AnsiString> SplitLines(const AnsiString& text) {
  std::vector<AnsiString> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

} // namespace

int TPaper::ReplaceText(std::string_view find, std::string_view replace) {
  TPaperUpdateGuard bracket(*this);
  int total = 0;
  for (int i = 0; i < Count(); ++i) {
    auto run = dynamic_cast<TTPO*>(objects_[i].get());
    if (!run)
      continue;
    TReplaceResult replaced = ReplaceAll(run->Text(), find, replace, false);
    if (replaced.Count == 0)
      continue;
    total += replaced.Count;
    std::vector<AnsiString> lines = SplitLines(replaced.Text);
    // A single line that is not empty stays in its run object; an empty result takes the path
    // below, which removes the run.
    if (lines.size() == 1 && !lines[0].empty()) {
      run->SetText(lines[0]);
      continue;
    }
    Delete(i);
    int at = i;
    for (size_t line = 0; line < lines.size(); ++line) {
      if (line > 0)
        Insert(std::make_unique<TLPO>(), at++);
      if (!lines[line].empty())
        Insert(std::make_unique<TTPO>(lines[line]), at++);
    }
    // A run "a-b" at 2 whose "-" becomes a line break leaves objects at 2, 3 and 4, so i ends at
    // 4. With nothing inserted, i steps back by one and the object that moved up is visited next.
    i = at - 1; // the objects just inserted are not visited again
  }
  return total;
}
