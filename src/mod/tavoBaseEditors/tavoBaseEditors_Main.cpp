#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"

#include <mutex>

#include "mod/tavoBaseEditors/tvTestOpener.h"
#include "tech/ClassReg/ClassRegistry.h"

void tavoBaseEditors_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    ClassRegistry().RegisterClasses(
        {TestOpenerClassOf<TtvTestOpener>(), CommandClassOf<TtvOpenTestCommand>()});
  });
}
