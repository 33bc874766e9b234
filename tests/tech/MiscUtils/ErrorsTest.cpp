// SPDX-License-Identifier: GPL-3.0-or-later
// The message a program reports for whatever exception ended its work.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// CurrentExceptionMessage asks for the exception being handled, so it must be called inside the
// handler. If nothing is thrown, the test is marked as failed and an empty text returned.
std::string MessageOf(const std::function<void()>& failing) {
  try {
    failing();
  } catch (...) {
    return AnsiToUtf8(CurrentExceptionMessage());
  }
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

// The expected message contains the line of the failing macro, which must stay exactly two lines
// below this one; a line inserted in between breaks the test.
constexpr int kBrokenContractLine = __LINE__ + 2;
[[noreturn]] void BrokenContract() {
  TV_PROGRAMMING_ERROR("Assertion failed: x");
}

TEST(CurrentExceptionMessage, NamesEachKindOfFailure) {
  const struct {
    const char* What;
    std::function<void()> Failing;
    std::string Expected;
  } cases[] = {
      {"program's error", [] { throw ETavoError(Ansi("Файл не найден.")); }, "Файл не найден."},
      {"out of memory", [] { throw std::bad_alloc(); }, "Недостаточно памяти."},
      {"library's error", [] { throw std::length_error("vector::reserve"); },
       "Внутренняя ошибка программы: vector::reserve"},
      {"library's text in UTF-8", [] { throw std::runtime_error("сбой"); },
       "Внутренняя ошибка программы: сбой"},
      {"library's text in no known encoding", [] { throw std::runtime_error("a\xff\x01z"); },
       "Внутренняя ошибка программы: a??z"},
      {"programming error", BrokenContract,
       "Внутренняя ошибка программы: Assertion failed: x (" __FILE__ ", line " +
           std::to_string(kBrokenContractLine) + ")"},
      {"anything else", [] { throw 42; }, "Внутренняя ошибка программы."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(MessageOf(c.Failing), c.Expected);
  }
}

} // namespace
