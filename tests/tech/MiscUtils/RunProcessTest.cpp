#include <gtest/gtest.h>

#include <chrono>

#include "TestSupport.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/RunProcess.h"

namespace {
struct TRun {
  int code;
  std::string output;
};

TRun RunChild(const char* program, std::vector<std::string> args, std::string input = "") {
  TFastStringStream in(std::move(input));
  TFastMemoryStream out;
  const int code = RunProcess(program, args, in, out);
  return {code, out.ToString()};
}

// An output stream that fails after taking a few kilobytes.
class TFailingStream : public TFastMemoryStream {
public:
  int32_t Write(const void* buffer, int32_t count) override {
    if (Size() > 10000)
      throw ETavoError("disk full");
    return TFastMemoryStream::Write(buffer, count);
  }
};
} // namespace

TEST(RunProcess, LargeInputIsEchoedWithoutStalling) {
  // Far more than a pipe holds in either direction: feeding and collecting one
  // after the other would deadlock here.
  std::string input(3 << 20, '\0');
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = static_cast<char>(i * 31 + i / 7);
  const TRun r = RunChild("/bin/cat", {}, input);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.output, input);
}

TEST(RunProcess, ExitCodesAndArgumentsWithoutShell) {
  EXPECT_EQ(RunChild("/bin/sh", {"-c", "exit 3"}).code, 3);
  EXPECT_EQ(RunChild("/bin/sh", {"-c", "kill -9 $$"}).code, 128 + 9);
  // Arguments reach the program exactly, with no shell expanding or splitting them.
  const TRun echo = RunChild("/bin/echo", {"a  b", "$HOME", "*", "\"q\""});
  EXPECT_EQ(echo.output, "a  b $HOME * \"q\"\n");
  // Only part of the input is read before the program ends; that is not an
  // error and does not end this program with SIGPIPE.
  const TRun head = RunChild("/usr/bin/head", {"-c", "5"}, std::string(1 << 20, 'z'));
  EXPECT_EQ(head.code, 0);
  EXPECT_EQ(head.output, "zzzzz");
}

TEST(RunProcess, FailuresRaiseAndKillTheProgram) {
  EXPECT_TAVO_ERROR(RunChild("/no/such/program", {}), "CreateProcess failed.");
  // The output stream fails while /bin/yes would write for ever: the error
  // comes back at once and the program is killed rather than waited for.
  TFastStringStream in("");
  TFailingStream out;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TAVO_ERROR(RunProcess("/usr/bin/yes", {}, in, out), "disk full");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}
