// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/tavoBase_Abstract.h"

#include <mutex>

#include "mod/paper/Paper_Main.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/StoredQuestion.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoSystem/tavoSystem_Main.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"

// Registers the core classes of the test model, starting with the paper and stored-object modules
// they build on. A second group is registered with a small resource module built in memory.
void tavoBase_Abstract_Register() {
  static std::once_flag once;
  // Threads that call at the same time wait here until the first has finished. If the registration
  // throws, the flag stays unset and the next call runs it all again.
  std::call_once(once, [] {
    Paper_Main_Register();
    tavoSystem_Main_Register();
    ClassRegistry().RegisterClasses({ClassRefOf<TtvTest>(), ClassRefOf<TStoredQuestion>(),
                                     ClassRefOf<TevmDichotomic>(), ClassRefOf<TevmLax>()});
    // Found by name only, in stored data; their empty class-info texts live
    // here rather than among the program's resources.
    static const TResourceModule module = [] {
      TResourceModule m;
      for (const char* name : {"tvSection", "tvModifierList", "tvAlterantList"})
        m.Add("classinfo", name, "");
      return m;
    }();
    // The module is static, so it outlives this call.
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TtvSection>(), ClassRefOf<TtvModifierList>(), ClassRefOf<TtvAlterantList>()},
        module);
  });
}
