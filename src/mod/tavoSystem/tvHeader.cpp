// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoSystem/tvHeader.h"

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Gives bounds-checked access to the headers: with three of them, 0 to 2 are valid, while -1 and 3
// throw.
const TtvHeader& TtvHeaderList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw ETavoError(Format("Bad header index %d (max %d).", {index, Count()}));
  return *headers_[index];
}
