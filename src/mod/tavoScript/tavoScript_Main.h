// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up of the script modifier: registers "tvmodScript", "tvaltVars", the
// engine "tvPascalScriptVM" and the variable classes (with the test model they
// build on). Calling it again does nothing.
void tavoScript_Register();
