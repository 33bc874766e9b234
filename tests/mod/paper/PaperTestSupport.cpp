// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaperTestSupport.h"

#include "mod/paper/Paper_Main.h"
#include "tech/MiscUtils/CodePage.h"

// Translates between papers and the compact strings the tests write. FillPaper cuts the
// description at each "/" and adds one object per piece, MakePaper does this on a new paper, and
// Describe goes the other way.
void FillPaper(TPaper& paper, const std::string& description) {
  // Without this return the loop would add an empty run, and "" could not stand for an empty
  // paper.
  if (description.empty())
    return;
  size_t start = 0;
  while (true) {
    size_t end = description.find('/', start);
    std::string piece = description.substr(start, end == std::string::npos ? end : end - start);
    if (piece == "\n")
      paper.Add(std::make_unique<TLPO>());
    else if (piece == "#")
      paper.Add(std::make_unique<TGPO>());
    else
      paper.Add(std::make_unique<TTPO>(Ansi(piece)));
    // Tested after the piece is added, so the text behind the last "/" is kept.
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
}

std::unique_ptr<TPaper> MakePaper(const std::string& description) {
  auto paper = std::make_unique<TPaper>();
  FillPaper(*paper, description);
  return paper;
}

std::string Describe(const TPaper& paper) {
  std::string out;
  for (int i = 0; i < paper.Count(); ++i) {
    if (i)
      out += "/";
    TPaperObject* object = paper.Objects(i);
    if (auto run = dynamic_cast<TTPO*>(object))
      out += AnsiToUtf8(run->Text());
    else if (dynamic_cast<TLPO*>(object))
      out += "\n";
    else
      out += "#";
  }
  return out;
}

namespace {
// Every test of the module may save papers, which needs their classes registered.
const bool registered = (Paper_Main_Register(), true);
} // namespace
