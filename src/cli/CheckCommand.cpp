// SPDX-License-Identifier: GPL-3.0-or-later
// tavo check: reads each file as the editor opens it and says whether it can
// be used, one line per file, followed by one line per problem of its
// questions (the problems list of the test editor).
#include "CliSupport.h"
#include "Commands.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/predicates/LabelExpression.h"
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The label filter of a profile is parsed only when a session is planned; a
// filter that cannot be parsed makes the profile useless, so it counts as a
// fault of the file.
void CheckProfiles(const TtvTestProfileCollection& collection) {
  for (int i = 0; i < collection.Count(); ++i) {
    const std::unique_ptr<TtvTestProfile> profile = collection.Profiles(i);
    if (!profile->Configuration().UseLabelExpression())
      continue;
    try {
      LabelExpr::Parse(profile->Configuration().LabelExpression().Text());
    } catch (const ETavoError& e) {
      throw ETavoError(Format(Ansi("Профиль \"%s\": %s"), {profile->DisplayTitle(), e.Message()}));
    }
  }
}

// One warning line per problem marker of every question, in test order;
// returns how many were printed. The question's number is its place in the
// test (from 1), as the editor's question list counts, and its code the
// identifier the search by code finds.
int PrintProblems(const AnsiString& fileName, const TtvSection& root) {
  const TProblemQuestionPredicate problems;
  int count = 0;
  for (int i = 0; i < root.FlatQuestionCount(); ++i) {
    const TQuestion& question = *root.FlatQuestions(i);
    TQuestionMarkerList markers;
    VerifyPredicate(problems, question, markers);
    for (const auto& marker : markers) {
      PrintLine(Format(Ansi("%s: предупреждение: вопрос %d (код %d): %s"),
                       {fileName, i + 1, question.Tag(), marker->Text()}));
      ++count;
    }
  }
  return count;
}

} // namespace

int RunCheck(const std::vector<std::string>& arguments) {
  const TCommandLine line = ParseCommandLine(arguments, {}, {"--strict"});
  const bool strict = line.Options.count("--strict") != 0;
  if (line.Help) {
    PrintUtf8(Commands()[0].Help);
    return kExitSuccess;
  }
  if (line.Files.empty())
    throw EUsageError("не указан файл теста");
  int exitCode = kExitSuccess;
  for (const std::string& file : line.Files) {
    const AnsiString name = PathToAnsi(file);
    try {
      const TOpenedTest opened = ReadTestFile(file);
      CheckProfiles(*opened.Document->Collection());
      TtvSection& root = opened.Document->Test()->RootSection();
      std::vector<TtvSection*> sections;
      root.CollectSections(sections, false);
      PrintLine(Format(Ansi("%s: OK \"%s\", вопросов: %d, разделов: %d, профилей: %d"),
                       {name, opened.Title, root.FlatQuestionCount(), sections.size(),
                        opened.Document->Collection()->Count()}));
      if (PrintProblems(name, root) > 0 && strict)
        exitCode = kExitFailure;
    } catch (...) {
      // One line per file, whatever the message holds, and whatever failed:
      // a file too large for the memory still leaves the next one checked.
      PrintErrorLine(Format(
          "%s: %s",
          {name, NormalizeSpaces(ReplaceAll(CurrentExceptionMessage(), "\r\n", " ", true).Text)}));
      exitCode = kExitFailure;
    }
  }
  return exitCode;
}
