// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up registration of the script editor: the form of the script
// modifier ("tvmodScriptForm"). The editor program calls it after the model's
// and the profile editors' registrations; calling it again does nothing.
void tavoScriptEditor_Register();
