// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoSystem/StorageFacility.h"

#include "tech/MiscUtils/CodePage.h"

namespace {
// Holds the one pointer behind the program-wide accessors: null until SetStorageFacility gives it
// a value, and never deleted here.
TStorageFacility* theFacility = nullptr;
}

EObjectNotFound::EObjectNotFound() : ETavoError(Ansi("Объект не найден.")) {}

void SetStorageFacility(TStorageFacility* facility) {
  theFacility = facility;
}

TStorageFacility& StorageFacility() {
  TV_ASSERT(theFacility != nullptr);
  return *theFacility;
}

// Lets a caller test first, since StorageFacility asserts on null.
bool HasStorageFacility() {
  return theFacility != nullptr;
}
