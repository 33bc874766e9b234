// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/tvTestPlayer.h"
#include "mod/tavoStartup/tavoStartup.h"

// Runs the model registrations ahead of the EXE exporter's own.
void tavoStartup_RegisterExport() {
  tavoStartup_RegisterModel();
  tavoExeExporter_Register();
}
