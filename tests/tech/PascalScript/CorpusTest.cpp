// SPDX-License-Identifier: GPL-3.0-or-later
// The script corpus: each script of corpus/ states what it must do; the
// engine must do exactly that, and Free Pascal, compiling the same script
// as a Delphi-mode program, must agree (except where a script says why the
// two languages differ).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "CorpusScript.h"
#include "ScriptHost.h"
#include "TestSupport.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Holds the corpus scripts to their stated expectations in two suites, one running the engine and
// one running Free Pascal. The engine suite compiles and runs a script inside its own test. The
// Free Pascal suite does the slow work once, before its first test: worker threads compile and run
// the wrapped programs and store the outcomes by script name, and the tests then look theirs up.
// Without fpc on the machine that suite is skipped. Test names are file names without extension,
// so these must be unique and made of letters, digits and underscores.
std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  return std::filesystem::path(info.param).stem().string();
}

// A line break at the very end adds no empty line, so the output of WriteLn compares directly with
// the expected lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, BehavesAsWritten) {
  const TCorpusScript s = ReadCorpusScript(GetParam());
  // Without this a script with a mistyped directive would pass by merely running.
  ASSERT_TRUE(!s.expect.empty() || s.compileError || s.runtimeError || s.stop)
      << "the script states no expectation";
  TScriptHost host;
  std::shared_ptr<const TPsProgram> program;
  try {
    program = host.Compile(s.source);
  } catch (const EPsCompileError& e) {
    ASSERT_TRUE(s.compileError) << "unexpected compile error: " << e.MessageUtf8();
    EXPECT_EQ(e.Line(), s.errorLine) << e.MessageUtf8();
    EXPECT_EQ(e.Column(), s.errorColumn) << e.MessageUtf8();
    if (!s.errorText.empty()) {
      EXPECT_EQ(AnsiToUtf8(e.Description()), s.errorText);
    }
    // The expected compile error has been checked, and there is no program to run.
    return;
  }
  ASSERT_FALSE(s.compileError) << "compiled, but a compile error was expected";
  try {
    TPsRunResult r = host.Run(program);
    ASSERT_FALSE(s.runtimeError || s.stop) << "ran to the end, but an error was expected";
    EXPECT_EQ(DumpGlobals(r), s.expect);
    // Every string and array the run made is either a global's or freed.
    EXPECT_EQ(r.ReleaseAndCountLeftovers(), 0u);
  } catch (const EPsScriptStopped& e) {
    ASSERT_TRUE(s.stop) << "unexpected stop: " << e.MessageUtf8();
    // The stop message is compared even when empty, unlike the descriptions of compile and
    // run-time errors, which a script may leave out.
    EXPECT_EQ(e.MessageUtf8(), s.errorText);
  } catch (const EPsRuntimeError& e) {
    ASSERT_TRUE(s.runtimeError) << "unexpected run-time error: " << e.MessageUtf8();
    EXPECT_EQ(e.Line(), s.errorLine) << e.MessageUtf8();
    if (!s.errorText.empty()) {
      EXPECT_EQ(AnsiToUtf8(e.Description()), s.errorText);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Corpus, ::testing::ValuesIn(CorpusFiles()), TestName);

// ---- the Free Pascal half -------------------------------------------------

struct TFpcOutcome {
  bool compiled = false;
  // Stays -1 unless the program compiled and was run.
  int exitCode = -1;
  std::string output; // what the program printed
  std::string log;    // what the compiler printed
};

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  // system() returns a wait status, not the exit code itself. A shell that did not exit normally
  // gives -1, which no command can return as its code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FpcOracle : public ::testing::TestWithParam<std::string> {
protected:
  static void SetUpTestSuite() {
    available_ = Shell("command -v fpc > /dev/null 2>&1") == 0;
    if (!available_)
      return;
    dir_ = new TempDir();
    const std::string d = dir_->Path();
    // The prelude is built before the workers start, so the programs, which all use it, find it
    // compiled.
    WriteFileBytes(d + "/psprelude.pas", TScriptHost::FpcPrelude());
    if (Shell("cd " + d + " && fpc -gl psprelude.pas > prelude.log 2>&1") != 0) {
      // A log kept here also marks the failure: the tests check that it is empty before they look
      // for an outcome.
      preludeLog_ = ReadFileBytes(d + "/prelude.log");
      return;
    }
    std::vector<std::string> files = CorpusFiles();
    std::vector<std::pair<std::string, std::string>> jobs; // name, program text
    for (const auto& f : files) {
      TCorpusScript s = ReadCorpusScript(f);
      if (!s.fpcDiffers.empty())
        continue;
      std::shared_ptr<const TPsProgram> program;
      // The engine's compile only supplies the globals to print. A script it refuses is still
      // wrapped, with no prints, because Free Pascal has to be seen refusing it as well.
      try {
        program = TScriptHost().Compile(s.source);
      } catch (const EPsCompileError&) {
      }
      jobs.push_back(
          {s.name, WrapForFpc(s, program ? program->Globals() : std::vector<TPsGlobalInfo>())});
    }
    std::atomic<size_t> next{0};
    std::mutex lock;
    auto worker = [&] {
      // The atomic counter hands each job to one worker, and a worker ends when the index passes
      // the last job.
      for (size_t i; (i = next++) < jobs.size();) {
        const std::string& name = jobs[i].first;
        std::string base = d + "/" + name;
        WriteFileBytes(base + ".pas", jobs[i].second);
        TFpcOutcome o;
        o.compiled = Shell("cd " + d + " && fpc -gl " + name + ".pas > " + name + ".log 2>&1") == 0;
        o.log = ReadFileBytes(base + ".log");
        if (o.compiled) {
          // A program that hangs is ended after 20 seconds and then fails by its exit code. Error
          // output joins the same file, since the test looks there for the line of a run-time
          // error.
          o.exitCode = Shell("cd " + d + " && timeout 20 ./" + name + " > " + name + ".out 2>&1");
          o.output = ReadFileBytes(base + ".out");
        }
        // The lock covers just the store into the map, so compiling and running go on in parallel.
        std::lock_guard<std::mutex> g(lock);
        outcomes_[name] = std::move(o);
      }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the number is unknown; two workers is the least used.
    unsigned n = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      threads.emplace_back(worker);
    // The workers use local variables by reference, and the tests read the outcomes without a
    // lock, so all threads must have ended before this function returns.
    for (auto& t : threads)
      t.join();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Static because GoogleTest creates a new fixture object for each test, while the results of the
  // set-up serve the whole suite.
  static bool available_;
  static TempDir* dir_;
  static std::string preludeLog_;
  static std::map<std::string, TFpcOutcome> outcomes_;
};

bool FpcOracle::available_ = false;
TempDir* FpcOracle::dir_ = nullptr;
std::string FpcOracle::preludeLog_;
std::map<std::string, TFpcOutcome> FpcOracle::outcomes_;

TEST_P(FpcOracle, FreePascalAgrees) {
  if (!available_)
    GTEST_SKIP() << "fpc is not installed: the Free Pascal half of the corpus is skipped";
  ASSERT_TRUE(preludeLog_.empty()) << "the prelude does not compile:\n" << preludeLog_;
  const TCorpusScript s = ReadCorpusScript(GetParam());
  if (!s.fpcDiffers.empty())
    GTEST_SKIP() << "differs from Free Pascal: " << s.fpcDiffers;
  // Scripts marked as differing have no outcome stored, so the skip above has to come before this
  // lookup.
  const TFpcOutcome& o = outcomes_.at(s.name);
  if (s.compileError) {
    EXPECT_FALSE(o.compiled) << "Free Pascal compiles what the engine refuses";
    return;
  }
  ASSERT_TRUE(o.compiled) << o.log;
  if (s.runtimeError) {
    EXPECT_NE(o.exitCode, 0) << o.output;
    std::smatch m;
    std::regex at("line (\\d+) of " + s.name + "\\.pas");
    ASSERT_TRUE(std::regex_search(o.output, m, at)) << o.output;
    EXPECT_EQ(std::stoi(m[1]), s.errorLine) << o.output;
  } else if (s.stop) {
    EXPECT_EQ(o.exitCode, 3);
    // The whole output must be the stop message, so the globals must not have been printed.
    EXPECT_EQ(o.output, "STOP: " + s.errorText + "\n");
  } else {
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_EQ(SplitLines(o.output), s.expect);
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, FpcOracle, ::testing::ValuesIn(CorpusFiles()), TestName);

} // namespace
