// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/Paper_Main.h"

#include <mutex>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"

void Paper_Main_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    // These classes are found by name only and carry no class-info; their empty
    // class-info texts live here rather than among the program's resources.
    static const TResourceModule module = [] {
      TResourceModule m;
      for (const char* name : {"Paper", "TPO", "LPO", "GPO"})
        m.Add("classinfo", name, "");
      return m;
    }();
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TPaper>(), ClassRefOf<TTPO>(), ClassRefOf<TLPO>(), ClassRefOf<TGPO>()}, module);
  });
}
