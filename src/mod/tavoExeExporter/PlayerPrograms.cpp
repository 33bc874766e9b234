#include "mod/tavoExeExporter/PlayerPrograms.h"

#include "tech/MiscUtils/Errors.h"

namespace {
AnsiString AsciiLower(std::string_view text) {
  AnsiString result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return result;
}
} // namespace

void TPlayerProgramTable::Add(std::string_view resourceName, std::string_view bytes) {
  const bool added = programs_.emplace(AsciiLower(resourceName), bytes).second;
  TV_ASSERT(added);
}

std::optional<std::string_view>
TPlayerProgramTable::FindProgram(std::string_view resourceName) const {
  auto it = programs_.find(AsciiLower(resourceName));
  if (it == programs_.end())
    return std::nullopt;
  return it->second;
}
