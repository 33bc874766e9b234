// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up of the stored-object module: registers the directory class ("Dir")
// with its class-info. Calling it again does nothing.
void tavoSystem_Main_Register();
