// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoScript/tavoScript_Main.h"

#include <mutex>

#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoScript/tvPascalScriptVM.h"
#include "mod/tavoScript/tvVarList.h"
#include "mod/tavoScript/tvmodScript.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"

void tavoScript_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TtvmodScript>(), ClassRefOf<TtvaltVars>(), ClassRefOf<TtvPascalScriptVM>()});
    // Variables are stored only inside their list and alterant; their empty
    // class-info texts live here rather than among the program's resources.
    static const TResourceModule module = [] {
      TResourceModule m;
      for (const char* name : {"tvVar", "tvVarList"})
        m.Add("classinfo", name, "");
      return m;
    }();
    ClassRegistry().RegisterClasses({ClassRefOf<TtvVar>(), ClassRefOf<TtvVarList>()}, module);
  });
}
