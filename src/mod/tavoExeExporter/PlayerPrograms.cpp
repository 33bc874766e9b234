// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/PlayerPrograms.h"

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/TextUtils.h"

// Maps lower-cased resource names to views of program bytes; adding and finding fold the name in
// the same way, so "Player_EXE" finds what was added as "player_exe".
void TPlayerProgramTable::Add(std::string_view resourceName, std::string_view bytes) {
  const bool added = programs_.emplace(AsciiLowerCase(resourceName), bytes).second;
  TV_ASSERT(added);
}

std::optional<std::string_view>
TPlayerProgramTable::FindProgram(std::string_view resourceName) const {
  auto it = programs_.find(AsciiLowerCase(resourceName));
  if (it == programs_.end())
    return std::nullopt;
  return it->second;
}
