// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliSupport.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Turns raw arguments into a TCommandLine, opens test files, picks profiles and prints results for
// the commands. ParseCommandLine stores options under their main names, and OutputPlaceOf later
// reads them from there. OpenTestFile wraps ReadTestFile with a fuller error message, and
// ProfileForRun adds fallbacks to ChooseProfile. Program text is held as AnsiString and becomes
// UTF-8 when printed. Wrong command lines are reported as EUsageError, unknown profiles as
// ETavoError.
void Print(std::FILE* stream, const AnsiString& text) {
  std::string line = AnsiToUtf8(ReplaceAll(text, "\r\n", "\n", true).Text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  // Flushing after each line keeps standard output and standard error in the order they were
  // printed when both go to one place.
  std::fflush(stream);
}

// Looks up the registry descriptor of the question's class and reads one property of its
// "catQuestion" category; KindLabel and KindTitle differ only in the property they ask for.
const AnsiString& CatQuestionValue(const TQuestion& question, const char* property) {
  return ClassRegistry()
      .GetDescriptor(question.QuestionClass().RegistryName())
      .GetCategory("catQuestion")
      .GetProperty(property)
      .Value();
}

} // namespace

// One pass from left to right. With --output/-o as an option and --strict as a flag, "a.qz2 -o b
// --strict" gives Files {a.qz2} and Options {--output: b, --strict: 1}. Help does not stop the
// pass, so an unknown option beside it still throws.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::vector<std::vector<std::string>>& options,
                              const std::vector<std::string>& flags) {
  TCommandLine result;
  bool optionsEnd = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as file names, and after "--" so does anything that
    // starts with a dash.
    if (optionsEnd || argument.empty() || argument[0] != '-' || argument == "-") {
      result.Files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnd = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      result.Help = true;
      continue;
    }
    if (std::find(flags.begin(), flags.end(), argument) != flags.end()) {
      // emplace leaves an existing entry alone and returns false in second, which is how a
      // repeated option is noticed.
      if (!result.Options.emplace(argument, "1").second)
        throw EUsageError("параметр " + argument + " указан дважды");
      continue;
    }
    // "--name=value" as well as "--name value".
    std::string name = argument;
    std::optional<std::string> value;
    // Only long names are split, at the first "=": "--dir=a=b" gives the value "a=b", while "-o=x"
    // stays whole and matches no alias "-o".
    if (const size_t equals = argument.find('=');
        argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const std::vector<std::string>* known = nullptr;
    for (const auto& aliases : options)
      for (const std::string& alias : aliases)
        if (alias == name)
          known = &aliases;
    if (!known)
      throw EUsageError("неизвестный параметр " + argument);
    if (!value) {
      if (i + 1 >= arguments.size())
        throw EUsageError("у параметра " + argument + " нет значения");
      // The next argument is taken as the value whatever it looks like, even with a leading dash,
      // and the increment keeps the loop from reading it again.
      value = arguments[++i];
    }
    // Values are stored under the first alias, so "-o a --output b" counts as a repetition and
    // callers need to look up just one name.
    if (!result.Options.emplace(known->front(), *value).second)
      throw EUsageError("параметр " + name + " указан дважды");
  }
  return result;
}

void PrintLine(const AnsiString& text) {
  Print(stdout, text);
}

void PrintErrorLine(const AnsiString& text) {
  Print(stderr, text);
}

void PrintUtf8(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

TOpenedTest ReadTestFile(const std::string& fileName) {
  TOpenedTest opened;
  opened.FileName = fileName;
  opened.Title = PathToAnsi(opened.FileName.stem());
  opened.Document = LoadTestDocument(opened.FileName);
  // The loaded test gets the file's name as well, so it agrees with Title.
  opened.Document->Test()->SetName(opened.Title);
  return opened;
}

TOpenedTest OpenTestFile(const std::string& fileName) {
  try {
    return ReadTestFile(fileName);
  } catch (const ETavoError& e) {
    throw ETavoError(
        Format(Ansi("Ошибка при открытии файла \"%s\": %s"), {PathToAnsi(fileName), e.Message()}));
  } catch (const std::bad_alloc&) {
    // A file too large for the memory is a file that could not be opened.
    throw ETavoError(Format(Ansi("Ошибка при открытии файла \"%s\": %s"),
                            {PathToAnsi(fileName), CurrentExceptionMessage()}));
  }
}

std::unique_ptr<TtvTestProfile> ChooseProfile(const TtvTestProfileCollection& collection,
                                              const std::string& choice) {
  if (choice.empty())
    return nullptr;
  // Nine digits at most keep the number within int, so stoi cannot overflow. A number outside
  // 1..Count is not an error yet: it is tried as a title next.
  if (choice.find_first_not_of("0123456789") == std::string::npos && choice.size() <= 9) {
    const int number = std::stoi(choice);
    if (number >= 1 && number <= collection.Count())
      return collection.Profiles(number - 1);
  }
  if (IsValidUtf8(choice)) {
    try {
      const AnsiString title = Utf8ToAnsi(choice);
      for (int i = 0; i < collection.Count(); ++i)
        if (SameTextAnsi(collection.Titles(i), title) ||
            SameTextAnsi(collection.DisplayTitles(i), title))
          return collection.Profiles(i);
    } catch (const ETavoError&) {
      // A title no profile can have.
    }
  }
  throw ETavoError(Format(Ansi("Профиль \"%s\" не найден."), {PathToAnsi(choice)}));
}

// The fallbacks serve an empty choice only; a choice that matches nothing throws from
// ChooseProfile instead of quietly giving the first profile.
std::unique_ptr<TtvTestProfile> ProfileForRun(const TtvTestProfileCollection& collection,
                                              const std::string& choice) {
  if (auto chosen = ChooseProfile(collection, choice))
    return chosen;
  if (collection.Count() > 0)
    return collection.Profiles(0);
  auto standard = std::make_unique<TtvTestProfile>();
  standard->SetStandard();
  return standard;
}

AnsiString KindLabel(const TQuestion& question) {
  return CatQuestionValue(question, "TypeLabel");
}

AnsiString KindTitle(const TQuestion& question) {
  return CatQuestionValue(question, "Title");
}

TOutputPlace OutputPlaceOf(const TCommandLine& line) {
  const auto option = [&](const char* name) {
    const auto found = line.Options.find(name);
    return found == line.Options.end() ? std::string() : found->second;
  };
  const std::string output = option("--output"), folder = option("--dir");
  if (!output.empty() && !folder.empty())
    throw EUsageError("параметры -o и --dir нельзя указать вместе");
  if (!output.empty() && line.Files.size() > 1)
    throw EUsageError("для нескольких файлов вместо -o нужен --dir");
  // "-o out/a.gift" gives the folder "out", "-o a.gift" an empty path, which callers must not try
  // to create, and neither option gives ".".
  const std::filesystem::path into = !output.empty()  ? std::filesystem::path(output).parent_path()
                                     : folder.empty() ? std::filesystem::path(".")
                                                      : std::filesystem::path(folder);
  return {output, into};
}
