// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/tvTestPlayer.h"

#include <mutex>

#include "tech/ClassReg/ClassRegistry.h"

// Registers both player classes through a once_flag, so that repeated or concurrent calls add them
// a single time.
void tavoExeExporter_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TtvTestPlayerBasic>(), ClassRefOf<TtvTestPlayerFull>()});
  });
}
