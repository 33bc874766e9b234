// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two kinds of failure of the program:
//  - ETavoError and its descendants: a user or data error, carrying the exact
//    message to show (code page 1251);
//  - EProgrammingError: a broken calling contract ("assertion"), naming the
//    source file and line. It is never the user's fault.
#include <cstdint>
#include <exception>
#include <string>

#include "tech/MiscUtils/AnsiString.h"

class ETavoError : public std::exception {
public:
  explicit ETavoError(AnsiString message) : message_(std::move(message)) {}
  const AnsiString& Message() const noexcept { return message_; }
  // The message in UTF-8, for the terminal and for Qt.
  std::string MessageUtf8() const;
  const char* what() const noexcept override { return message_.c_str(); }

private:
  AnsiString message_;
};

class EProgrammingError : public std::exception {
public:
  EProgrammingError(AnsiString message, const char* file, int line);
  const AnsiString& Message() const noexcept { return message_; }
  const std::string& File() const noexcept { return file_; }
  int Line() const noexcept { return line_; }
  const char* what() const noexcept override { return full_.c_str(); }

private:
  AnsiString message_;
  std::string file_;
  int line_;
  std::string full_;
};

// A silent stop: the user cancelled a step that a command needed (a file
// dialog), so the command ends without a message and without a change.
class EAbort : public std::exception {
public:
  const char* what() const noexcept override { return "Operation aborted."; }
};

// The message of the exception being handled, for a program that reports a
// failure and goes on or ends (call it only inside a catch block): an
// ETavoError's own message; "Недостаточно памяти." for std::bad_alloc;
// "Внутренняя ошибка программы: %s" with the description of any other
// std::exception (a programming error with its source file and line); and
// "Внутренняя ошибка программы." for anything else.
AnsiString CurrentExceptionMessage();

#define TV_PROGRAMMING_ERROR(message) throw EProgrammingError((message), __FILE__, __LINE__)
#define TV_ASSERT(condition)                                                                       \
  do {                                                                                             \
    if (!(condition))                                                                              \
      TV_PROGRAMMING_ERROR("Assertion failed: " #condition);                                       \
  } while (0)
