// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes read as a paper's object data block (as pasted from the
// clipboard or carried in an exported test), then displayed, searched, saved
// and read again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/Paper_Main.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Paper_Main_Register();
  TFastStringStream stream(std::string(reinterpret_cast<const char*>(data), size));
  TPaper paper;
  try {
    LoadObject(stream, stream.Size(), paper);
  } catch (const ETavoError&) {
    if (paper.UpdateCount() != 0)
      std::abort();
    return 0;
  }
  if (paper.UpdateCount() != 0)
    std::abort();

  bool savable = true;
  for (int i = 0; i < paper.Count(); ++i) {
    auto* picture = dynamic_cast<TGPO*>(paper.Objects(i));
    if (!picture)
      continue;
    if (!picture->HasData()) {
      savable = false; // asking such a picture for its format is a contract violation
      continue;
    }
    try {
      TFastMemoryStream image;
      picture->GetData(image);
    } catch (const ETavoError&) {
    }
    try {
      AnsiString source = picture->GetSourceData();
      if (static_cast<int64_t>(source.size()) > picture->SourceSize())
        std::abort();
    } catch (const ETavoError&) {
    }
  }
  if (static_cast<int>(paper.GetPlainText().size()) != paper.Length())
    std::abort();
  std::vector<int> found;
  paper.FindText("a", found);
  for (int position : found)
    if (position < 1 || position > paper.Length())
      std::abort();
  paper.GetText();
  paper.GetTextWithLineBreaks();

  if (savable) {
    TFastMemoryStream saved;
    SaveObject(paper, saved);
    saved.SetPosition(0);
    TPaper again;
    LoadObject(saved, saved.Size(), again);
    if (!again.Equals(paper))
      std::abort();
    // A direct copy is what the binary form gives.
    TPaper copy;
    copy.Assign(paper);
    if (!copy.Equals(paper) || copy.TextRunCount() != paper.TextRunCount())
      std::abort();
  }
  return 0;
}
