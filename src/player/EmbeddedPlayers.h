// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player programs built with this tree, for the programs that export tests
// (the editor and the command-line tool): TVTESTPLAYERBASIC_EXE and
// TVTESTPLAYERFULL_EXE, as the exporter looks them up.
#include "mod/tavoExeExporter/PlayerPrograms.h"

const TPlayerProgramSource& EmbeddedPlayerPrograms();
