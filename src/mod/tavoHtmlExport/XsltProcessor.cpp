// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoHtmlExport/XsltProcessor.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/RunProcess.h"
#include "tech/MiscUtils/TextUtils.h"

namespace fs = std::filesystem;

namespace {

bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifier(std::string_view name) {
  if (name.empty() || !IsIdentifierStart(name[0]))
    return false;
  for (char c : name.substr(1))
    if (!IsIdentifierStart(c) && !(c >= '0' && c <= '9'))
      return false;
  return true;
}

// The name of this program's executable without folder and extension.
std::string ProgramName() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const std::string stem = error ? std::string() : self.stem().native();
  return stem.empty() ? std::string("tavo") : stem;
}

[[noreturn]] void FailWorkFolder(const fs::path& folder) {
  throw ETavoError(Format(Ansi("Ошибка при создании каталога для временных файлов \"%s\"."),
                          {PathToAnsi(folder)}));
}

// Creates the work folder private to this user, or checks that the existing
// one is: a folder (not a link to one) of this user that nobody else may write
// into. Anyone who could write there could swap the stylesheet of a run.
fs::path MakeWorkFolder() {
  const fs::path folder = XsltWorkFolder();
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    FailWorkFolder(folder);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    FailWorkFolder(folder);
  return folder;
}

// What the engine writes on standard error, kept in the work folder.
constexpr const char* kMessagesFileName = "messages.txt";

// The engine reads the document into a tree and walks it recursively, so its
// own limits would refuse deep tests that this program reads: libxml2 stops
// at 256 nested elements (about 125 nested sections), libxslt at 3000 nested
// template calls, and the engine's recursion outgrows its stack at about 6000
// nested sections. This program's reader refuses a test only when its own
// stack runs short, tens of thousands of sections deep; the engine takes
// about ten times the stack per section that the reader takes, so it runs
// with 32 times this program's stack limit and with its counting limits out
// of the way (these are far above any depth the stack allows).
constexpr const char* kNoCountingLimit = "1000000000";
constexpr uint64_t kEngineStackShare = 32;

std::vector<std::string> EngineLimitOptions() {
  return {"--huge",         "--maxparserdepth", kNoCountingLimit, "--maxdepth",
          kNoCountingLimit, "--maxvars",        kNoCountingLimit};
}

uint64_t EngineStackLimit() {
  rlimit own{};
  if (::getrlimit(RLIMIT_STACK, &own) != 0 || own.rlim_cur == RLIM_INFINITY)
    return 0; // the engine inherits ours, which is enough
  return uint64_t(own.rlim_cur) * kEngineStackShare;
}

// The engine to run, or the message that it is missing.
fs::path InstalledEngine() {
  fs::path program = XsltEngineProgram();
  if (const char* setting = std::getenv("TAVO_XSLT"); setting && *setting) {
    if (::access(program.c_str(), X_OK) != 0)
      throw ETavoError(Format(Ansi("Программа XSLT \"%s\", заданная переменной окружения "
                                   "TAVO_XSLT, не найдена или не запускается."),
                              {PathToAnsi(program)}));
  } else if (program.empty()) {
    throw ETavoError(Ansi("Для экспорта в HTML нужна программа xsltproc, а она не установлена. "
                          "Установите пакет xsltproc (например, командой "
                          "\"sudo apt install xsltproc\")."));
  }
  return program;
}

void WriteWholeFile(const fs::path& name, std::string_view bytes) {
  TFileStream file(name, FileOpenMode::Create);
  file.WriteBytes(bytes);
  file.Close();
}

} // namespace

std::vector<std::string> BuildXsltParameters(const AnsiStringList& parameters) {
  std::vector<std::string> arguments;
  for (const AnsiString& parameter : parameters) {
    const size_t equals = parameter.find('=');
    const std::string_view name = std::string_view(parameter).substr(0, equals);
    // Text without "=" names no parameter at all.
    if (equals == AnsiString::npos || !IsIdentifier(name))
      throw ETavoError(Format("Invalid parameter name: \"%s\".", {name}));
    const std::string_view value = std::string_view(parameter).substr(equals + 1);
    if (HasControlChars(value) || value.find('"') != std::string_view::npos)
      throw ETavoError(Format("Parameter \"%s\" has invalid value: \"%s\".", {name, value}));
    // In double quotes the value is an XPath string literal; it holds no
    // double quote, so nothing inside it can end the literal early.
    arguments.insert(arguments.end(),
                     {"--param", std::string(name), "\"" + AnsiToUtf8(value) + "\""});
  }
  return arguments;
}

fs::path XsltEngineProgram() {
  if (const char* setting = std::getenv("TAVO_XSLT"); setting && *setting)
    return fs::path(setting);
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) {
      fs::path candidate = fs::path(folder) / "xsltproc";
      if (::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos)
      break;
    rest.remove_prefix(colon + 1);
  }
  // Never the bare name: a relative path would start a program of that name
  // in the current folder.
  return fs::path();
}

fs::path XsltWorkFolder() {
  return GetTempDirectory() /
         Format("$%s-xalan-20515916$-%d", {ProgramName(), static_cast<long>(::geteuid())});
}

fs::path XsltMessagesFile() {
  return XsltWorkFolder() / kMessagesFileName;
}

void RunXslt(TStream& input, std::string_view stylesheet, TStream& output,
             const AnsiStringList& parameters) {
  std::vector<std::string> arguments = EngineLimitOptions();
  const std::vector<std::string> parameterArguments = BuildXsltParameters(parameters);
  arguments.insert(arguments.end(), parameterArguments.begin(), parameterArguments.end());
  const fs::path engine = InstalledEngine();
  const fs::path folder = MakeWorkFolder();
  // Held until the run ends, whatever its outcome.
  std::unique_ptr<TFileStream> lock = WaitCreateFileExclusive(folder / ".lock");
  const fs::path stylesheetFile = folder / "stylesheet.xsl";
  WriteWholeFile(stylesheetFile, stylesheet);
  try {
    // The source document is read from standard input ("-").
    arguments.push_back(stylesheetFile.native());
    arguments.push_back("-");
    // What the engine says of the document is its own affair: it stays
    // in the work folder, for whoever wants to know why a run failed, and
    // the failure is told by the exit code.
    TChildProcessOptions options;
    options.ErrorFile = folder / kMessagesFileName;
    options.StackLimit = EngineStackLimit();
    const int exitCode = RunProcess(engine, arguments, input, output, options);
    if (exitCode != 0)
      throw ETavoError(Format("Xalan exit code = %d.", {exitCode}));
  } catch (const ETavoError& e) {
    throw ETavoError(Format("XSLT processing failed: %s", {e.Message()}));
  }
}
