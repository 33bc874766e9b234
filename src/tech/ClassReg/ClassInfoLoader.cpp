// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/ClassReg/ClassInfoLoader.h"

#include <vector>

#include "tech/MiscUtils/Format.h"

namespace {

// Blanks here are every control character and the space, as the class-info
// texts were always trimmed.
bool IsBlank(char c) {
  // The cast is needed where char is signed: bytes from 0x80 up, such as code page 1251 letters,
  // would be negative and count as blanks.
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Lines end with CR LF, a lone LF or a lone CR.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // A line break at the very end of the text adds no empty last line.
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // Takes CR LF as one break, so "a\r\n\r\nb" gives "a", "" and "b". The size test guards
    // against a CR that is the last character.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  return lines;
}

const char kBinaryMarker[] = "$BINARY$";

} // namespace

std::unique_ptr<TClassDescriptor> ParseClassInfo(std::string_view registryName,
                                                 std::string_view text,
                                                 const TResourceModule& module) {
  auto descriptor = std::make_unique<TClassDescriptor>(AnsiString(registryName));
  std::unique_ptr<TCategoryDescriptor> category;
  // Hands the finished section to the descriptor. Moving leaves category null, so the caller must
  // set a new one before adding further properties.
  auto closeSection = [&] {
    if (category)
      descriptor->AddCategory(std::move(category));
  };
  for (std::string_view raw : SplitLines(text)) {
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';')
      continue;
    // "[ Tests ]" opens the category "Tests", because the text between the brackets is trimmed
    // too.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      closeSection();
      category =
          std::make_unique<TCategoryDescriptor>(AnsiString(Trim(line.substr(1, line.size() - 2))));
      continue;
    }
    // Lines before the first section header belong to no category and are dropped.
    if (!category)
      continue;
    AnsiString key, value;
    // Only the first "=" splits the line: "a = b=c" gives the key "a" and the value "b=c".
    size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      key = Trim(line.substr(0, eq));
      value = Trim(line.substr(eq + 1));
    }
    // The marker must match exactly, case included. The resource name is built from key, so this
    // has to come before key is moved into the property below.
    if (value == kBinaryMarker)
      value = module.Get("binaryprop", Format("%s_%s_%s", {registryName, category->Name(), key}));
    category->AddProperty(std::make_unique<TPropertyDescriptor>(std::move(key), std::move(value)));
  }
  // No header follows the last section, so it is added here.
  closeSection();
  return descriptor;
}

std::unique_ptr<TClassDescriptor> LoadClassDescriptor(std::string_view registryName,
                                                      const TResourceModule& module) {
  return ParseClassInfo(registryName, module.Get("classinfo", registryName), module);
}
