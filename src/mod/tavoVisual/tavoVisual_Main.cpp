#include "mod/tavoVisual/tavoVisual_Main.h"

#include <mutex>

#include "tech/ClassReg/ClassRegistry.h"

void tavoVisual_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Each window class of the module adds its class reference here.
    ClassRegistry().RegisterClasses({});
  });
}
