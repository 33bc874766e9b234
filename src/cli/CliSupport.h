// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every command of the command-line tool shares: the exit codes, the
// parsing of its arguments, printing program text to the terminal, and
// opening test files.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TtvTestDocument;
class TtvTestProfile;
class TtvTestProfileCollection;
class TQuestion;

// Exit codes, as the help lists them.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1; // a file could not be read, planned or exported
constexpr int kExitUsage = 2;   // wrong command line

// A wrong command line; the message is UTF-8 and goes with a hint at --help.
class EUsageError : public std::exception {
public:
  explicit EUsageError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

// The arguments of one command: the files and the options. Every option takes
// a value ("-o OUT", "--dir DIR", "--profile N"), except --help; "--" ends the
// options.
struct TCommandLine {
  std::vector<std::string> Files;             // UTF-8, as given
  std::map<std::string, std::string> Options; // by the name given in `options`
  bool Help = false;
};
// `options` are the option names the command knows, each with its aliases
// ("-o" for "--output"): the first name is the one the result uses. `flags`
// are options that take no value; one given is in Options with the value "1".
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::vector<std::vector<std::string>>& options,
                              const std::vector<std::string>& flags = {});

// Where a command writes its files: `File` from -o (one input file only), else
// none and the names are made in `Folder`, --dir or the current folder. -o and
// --dir together, or -o with several files, are usage errors.
struct TOutputPlace {
  std::string File;
  std::filesystem::path Folder;
};
TOutputPlace OutputPlaceOf(const TCommandLine& line);

// Program text to standard output and standard error in UTF-8, each as one
// line; line breaks of messages ("\r\n") become the terminal's.
void PrintLine(const AnsiString& text);
void PrintErrorLine(const AnsiString& text);
// UTF-8 text as it is.
void PrintUtf8(const std::string& text);

// A test file opened as the editor opens it: the test's title is the file's
// name without folder and extension. A failure gives "Ошибка при открытии
// файла \"%s\": %s" with the file name and the reader's message (or the
// message of running out of memory).
struct TOpenedTest {
  std::filesystem::path FileName;
  AnsiString Title;
  std::unique_ptr<TtvTestDocument> Document;
};
TOpenedTest OpenTestFile(const std::string& fileName);
// The same with the reader's message as it is.
TOpenedTest ReadTestFile(const std::string& fileName);

// The profile named on the command line, by its number from 1 or its title
// (letter case ignored); nothing when `choice` is empty. Fails with "Профиль
// \"%s\" не найден." naming the choice.
std::unique_ptr<TtvTestProfile> ChooseProfile(const TtvTestProfileCollection& collection,
                                              const std::string& choice);
// The chosen profile, else the collection's first, else the standard profile,
// as the local run offers them.
std::unique_ptr<TtvTestProfile> ProfileForRun(const TtvTestProfileCollection& collection,
                                              const std::string& choice);

// The short kind name of a question ("выбор") and the kind's title, from its
// class-info.
AnsiString KindLabel(const TQuestion& question);
AnsiString KindTitle(const TQuestion& question);
