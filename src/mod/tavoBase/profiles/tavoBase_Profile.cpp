// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/tavoBase_Profile.h"

#include <mutex>

#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/predicates/LabelExpression.h"
#include "mod/tavoBase/profiles/tvMarkScale.h"
#include "mod/tavoBase/profiles/tvStudentResultPolicy.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoBase/profiles/tvWorkConfiguration.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"

void tavoBase_Profile_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    tavoBase_LabelExpression_Register();
    // The standard profile shuffles options with the tvmodShuffle modifier.
    tavoBase_Modifiers_Register();
    ClassRegistry().RegisterClass(ClassRefOf<TtvTestProfileCollection>());
    // The profile and its parts are found by name only (in stored data and on
    // the clipboard) and carry no class-info of their own.
    static const TResourceModule module = [] {
      TResourceModule m;
      for (const char* name :
           {"tvTestProfile", "tvWorkConfiguration", "tvStudentResultPolicy", "tvMarkScale"})
        m.Add("classinfo", name, "");
      return m;
    }();
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TtvTestProfile>(), ClassRefOf<TtvWorkConfiguration>(),
         ClassRefOf<TtvStudentResultPolicy>(), ClassRefOf<TtvMarkScale>()},
        module);
  });
}
