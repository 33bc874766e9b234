// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoShell/tvAbstractTestOpener.h"

#include "tech/ClassReg/ClassRegistry.h"

// Scans the registry by index and returns the first descendant of TtvAbstractTestOpener whose
// class reference is a TTestOpenerClass; descendants with a plain reference are passed over.
const TTestOpenerClass* FindTestOpener() {
  const TClassRegistry& registry = ClassRegistry();
  for (int i = 0; i < registry.Count(); ++i) {
    const TClassRef& classRef = registry.Item(i).ClassRef();
    if (classRef.InheritsFrom(ClassRefOf<TtvAbstractTestOpener>()))
      if (const auto* opener = dynamic_cast<const TTestOpenerClass*>(&classRef))
        return opener;
  }
  return nullptr;
}
