// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/EmbeddedPlayers.h"

#include <string_view>

// Generated from the built players (EmbedPlayer.cmake).
std::string_view EmbeddedPlayerBasic();
std::string_view EmbeddedPlayerFull();

const TPlayerProgramSource& EmbeddedPlayerPrograms() {
  // Filled by the lambda on the first call only; C++ makes concurrent first callers wait for it,
  // and later calls return the same table.
  static const TPlayerProgramTable table = [] {
    TPlayerProgramTable programs;
    programs.Add("TVTESTPLAYERBASIC_EXE", EmbeddedPlayerBasic());
    programs.Add("TVTESTPLAYERFULL_EXE", EmbeddedPlayerFull());
    return programs;
  }();
  return table;
}
