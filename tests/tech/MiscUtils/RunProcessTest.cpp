// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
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

TEST(RunProcess, OptionsSetTheChildsErrorFileAndStack) {
  TempDir temp;
  const std::string errors = temp.File("errors.txt");
  WriteFileBytes(errors, "an older run's messages, longer than this run's\n");
  rlimit own{};
  ASSERT_EQ(::getrlimit(RLIMIT_STACK, &own), 0);
  TChildProcessOptions options;
  options.ErrorFile = errors;
  // Twice our limit, within the hard one.
  const rlim_t wanted =
      own.rlim_cur == RLIM_INFINITY ? RLIM_INFINITY : std::min(own.rlim_max, own.rlim_cur * 2);
  options.StackLimit = wanted == RLIM_INFINITY ? 0 : wanted;
  TFastStringStream in("");
  TFastMemoryStream out;
  EXPECT_EQ(RunProcess("/bin/sh", {"-c", "echo said >&2; ulimit -s"}, in, out, options), 0);
  EXPECT_EQ(ReadFileBytes(errors), "said\n");
  const std::string childLimit = out.ToString();
  EXPECT_EQ(childLimit,
            wanted == RLIM_INFINITY ? "unlimited\n" : std::to_string(wanted / 1024) + "\n");
  // Ours is as it was.
  rlimit after{};
  ASSERT_EQ(::getrlimit(RLIMIT_STACK, &after), 0);
  EXPECT_EQ(after.rlim_cur, own.rlim_cur);
  // A limit below ours leaves the child with ours.
  options.StackLimit = 4096;
  TFastMemoryStream same;
  EXPECT_EQ(RunProcess("/bin/sh", {"-c", "ulimit -s"}, in, same, options), 0);
  EXPECT_EQ(same.ToString(), own.rlim_cur == RLIM_INFINITY
                                 ? "unlimited\n"
                                 : std::to_string(own.rlim_cur / 1024) + "\n");
}
