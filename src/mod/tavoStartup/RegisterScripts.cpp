// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoScript/tavoScript_Main.h"
#include "mod/tavoStartup/tavoStartup.h"

// Registers the model first, then the script module.
void tavoStartup_RegisterScripts() {
  tavoStartup_RegisterModel();
  tavoScript_Register();
}
