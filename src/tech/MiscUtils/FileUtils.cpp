#include "tech/MiscUtils/FileUtils.h"

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

AnsiString PathToAnsi(const std::filesystem::path& path) {
  const std::string& native = path.native();
  try {
    return Utf8ToAnsi(native);
  } catch (const ETavoError&) {
  }
  // Convert what can be converted, character by character.
  AnsiString out;
  size_t i = 0;
  while (i < native.size()) {
    const auto b = static_cast<unsigned char>(native[i]);
    size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    if (i + length > native.size()) length = 1;
    try {
      out += Utf8ToAnsi(std::string_view(native).substr(i, length));
    } catch (const ETavoError&) {
      out += '?';
    }
    i += length;
  }
  return out;
}

std::filesystem::path AnsiToPath(std::string_view text) { return std::filesystem::path(AnsiToUtf8(text)); }
