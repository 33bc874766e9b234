#include "tech/MiscUtils/Errors.h"

#include "tech/MiscUtils/CodePage.h"

std::string ETavoError::MessageUtf8() const {
  return AnsiToUtf8(message_);
}

EProgrammingError::EProgrammingError(AnsiString message, const char* file, int line)
    : message_(std::move(message)), file_(file ? file : ""), line_(line) {
  full_ = AnsiToUtf8(message_) + " (" + file_ + ", line " + std::to_string(line_) + ")";
}
