// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/Errors.h"

#include <new>

#include "tech/MiscUtils/CodePage.h"

namespace {

// The description of a library's exception as program text: its letters
// where the code page has them, "?" for the rest.
AnsiString DescriptionText(const char* what) {
  const std::string_view text = what ? what : "";
  // Valid UTF-8 may still hold characters the code page lacks. That error is swallowed here, since
  // this runs while another exception is being reported and must fall back to the plain form
  // below.
  if (IsValidUtf8(text)) {
    try {
      return Utf8ToAnsi(text);
    } catch (const ETavoError&) {
    }
  }
  AnsiString ascii(text);
  for (char& c : ascii)
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
      c = '?';
  return ascii;
}

} // namespace

std::string ETavoError::MessageUtf8() const {
  return AnsiToUtf8(message_);
}

EProgrammingError::EProgrammingError(AnsiString message, const char* file, int line)
    : message_(std::move(message)), file_(file ? file : ""), line_(line) {
  // Built once here so that the noexcept what() can return a pointer that lives as long as the
  // object.
  full_ = AnsiToUtf8(message_) + " (" + file_ + ", line " + std::to_string(line_) + ")";
}

AnsiString CurrentExceptionMessage() {
  const auto internal = [] { return Ansi("Внутренняя ошибка программы"); };
  try {
    // Rethrows the exception being handled to sort it by type; with none active this would
    // terminate the program. The specific handlers must stay ahead of std::exception, their common
    // base.
    throw;
  } catch (const ETavoError& e) {
    return e.Message();
  } catch (const std::bad_alloc&) {
    return Ansi("Недостаточно памяти.");
  } catch (const EProgrammingError& e) {
    return internal() + ": " + e.Message() + " (" + e.File() + ", line " +
           std::to_string(e.Line()) + ")";
  } catch (const std::exception& e) {
    return internal() + ": " + DescriptionText(e.what());
  } catch (...) {
    return internal() + ".";
  }
}
