// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoSystem/tavoSystem_Main.h"

#include <mutex>

#include "mod/tavoSystem/StoredObject.h"
#include "tech/ClassReg/ClassRegistry.h"

// Registers TDir once per process; std::call_once makes concurrent callers wait until the first
// registration has finished.
void tavoSystem_Main_Register() {
  static std::once_flag once;
  std::call_once(once, [] { ClassRegistry().RegisterClasses({ClassRefOf<TDir>()}); });
}
