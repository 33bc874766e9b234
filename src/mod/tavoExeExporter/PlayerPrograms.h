// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the exporter finds the bytes of the player programs it copies into an
// exported test. A program is stored under a resource name made from the
// player's registry name ("tvTestPlayerBasic_exe"); names compare without
// regard to ASCII letter case. The programs that export link the library of
// embedded players (src/player); tests hand in programs of their own.
#include <map>
#include <optional>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

class TPlayerProgramSource {
public:
  virtual ~TPlayerProgramSource() = default;
  // The program's bytes, or nothing when there is no program of that name.
  // The bytes stay valid as long as the source.
  virtual std::optional<std::string_view> FindProgram(std::string_view resourceName) const = 0;
};

// A table of programs whose bytes live elsewhere (static data, a test's
// strings); it keeps views, not copies.
class TPlayerProgramTable : public TPlayerProgramSource {
public:
  // A name added twice is a programming error.
  void Add(std::string_view resourceName, std::string_view bytes);
  std::optional<std::string_view> FindProgram(std::string_view resourceName) const override;

private:
  std::map<AnsiString, std::string_view> programs_; // keyed by the lower-case name
};
