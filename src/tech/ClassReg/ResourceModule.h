// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resources embedded in the program: byte blocks found by a type ("classinfo",
// "binaryprop") and a name, both compared case-insensitively for ASCII
// letters. The program's own module holds what the build embedded from
// resources/classinfo; other modules (tests, for instance) can build their own.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"

// A resource that a module does not have.
class EResNotFound : public ETavoError {
public:
  using ETavoError::ETavoError;
};

class TResourceModule {
public:
  // Adds a copy of the bytes; two resources of one type and name are a
  // programming error.
  void Add(std::string_view type, std::string_view name, std::string_view bytes);
  // The bytes, or nullptr when the module has no such resource.
  const std::string* Find(std::string_view type, std::string_view name) const;
  // The bytes; a missing resource fails with EResNotFound
  // "Resource \"%s\" of type \"%s\" not found.".
  const std::string& Get(std::string_view type, std::string_view name) const;
  // The names of every resource of the type, as they were added, sorted
  // case-insensitively.
  std::vector<AnsiString> Names(std::string_view type) const;

private:
  struct Entry {
    AnsiString type;
    AnsiString name;
    std::string bytes;
  };
  // Keyed by the lower-case type and name.
  std::map<std::pair<AnsiString, AnsiString>, Entry> entries_;
};

// The resources built into the program. Made on first use and never changed.
const TResourceModule& ProgramResources();
