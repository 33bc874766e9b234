// SPDX-License-Identifier: GPL-3.0-or-later
// tavo export-html and tavo export-exe: the exports of the editor's list of
// tests, without its dialogs. One file goes where -o says; otherwise every
// file goes into the folder (--dir, the current folder by default) under a
// name made from its test's title, as the editor names the files of several
// tests exported into one folder. Existing files are replaced.
#include "CliSupport.h"
#include "Commands.h"
#include "ExportRun.h"
#include "HandoutOptions.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ExeTestExporter.h"
#include "mod/tavoHtmlExport/HtmlTestExporter.h"
#include "player/EmbeddedPlayers.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace fs = std::filesystem;

namespace {

// The titles of the tests as the editor names them: their files' names.
AnsiStringList TitlesOf(const std::vector<std::string>& files) {
  AnsiStringList titles;
  for (const std::string& file : files)
    titles.push_back(PathToAnsi(fs::path(file).stem()));
  return titles;
}

} // namespace

int RunExport(const std::vector<std::string>& arguments, const TCommand& command,
              TTestExporter& exporter, const TExportRun& run) {
  std::vector<std::vector<std::string>> options = {{"--output", "-o"}, {"--dir", "-d"}};
  options.insert(options.end(), run.Options.begin(), run.Options.end());
  const TCommandLine line = ParseCommandLine(arguments, options, run.Flags);
  if (line.Help) {
    PrintUtf8(command.Help);
    return kExitSuccess;
  }
  if (line.Files.empty())
    throw EUsageError("не указан файл теста");
  const TOutputPlace place = OutputPlaceOf(line);
  const std::string& output = place.File;
  const fs::path& into = place.Folder;
  if (run.CheckLine)
    run.CheckLine(line);

  // The folder of the files is made when it is missing.
  if (!into.empty()) {
    try {
      CreateFolders(into);
    } catch (const ETavoError& e) {
      PrintErrorLine(e.Message());
      return kExitFailure;
    }
  }
  const std::vector<fs::path> targets =
      output.empty()
          ? ExportFileNamesInFolder(TitlesOf(line.Files), into, exporter.DefaultExtension())
          : std::vector<fs::path>{output};
  const auto titleOf = [&](size_t i) { return PathToAnsi(fs::path(line.Files[i]).stem()); };
  // Nothing is written when a file would replace one of the tests, by its
  // name or through a link: it would be lost before (or after) it is read.
  for (size_t i = 0; i < targets.size(); ++i)
    for (const std::string& file : line.Files)
      if (SameFile(targets[i], file)) {
        PrintErrorLine(exporter.FormatExportError(
            titleOf(i), Format(Ansi("Нельзя записать \"%s\" поверх файла теста \"%s\"."),
                               {PathToAnsi(targets[i]), PathToAnsi(file)})));
        return kExitFailure;
      }

  for (size_t i = 0; i < line.Files.size(); ++i) {
    const AnsiString title = titleOf(i);
    try {
      const TOpenedTest opened = OpenTestFile(line.Files[i]);
      if (run.Prepare)
        run.Prepare(line, opened);
      exporter.ExportDocument(*opened.Document, targets[i]);
      if (run.Warnings)
        for (const AnsiString& warning : *run.Warnings)
          PrintErrorLine(PathToAnsi(line.Files[i]) + ": " + warning);
      PrintLine(PathToAnsi(line.Files[i]) + " -> " + PathToAnsi(targets[i]));
    } catch (...) {
      // As in the editor, the first failure ends the export.
      PrintErrorLine(exporter.FormatExportError(title, CurrentExceptionMessage()));
      return kExitFailure;
    }
  }
  return kExitSuccess;
}

std::string OptionValue(const TCommandLine& line, const char* name) {
  const auto found = line.Options.find(name);
  return found == line.Options.end() ? std::string() : found->second;
}

int RunExportHtml(const std::vector<std::string>& arguments) {
  THtmlTestExporter exporter;
  THandoutOptions handout(exporter, THandoutExporter::TForm::WebPage);
  TExportRun run;
  handout.AddTo(run);
  run.Warnings = &exporter.Warnings();
  return RunExport(arguments, Commands()[3], handout.Exporter(), run);
}

int RunExportExe(const std::vector<std::string>& arguments) {
  TExeTestExporter exporter(EmbeddedPlayerPrograms());
  std::unique_ptr<TtvTestProfile> profile;
  TExportRun run;
  run.Options = {{"--profile", "-p"}};
  run.Prepare = [&](const TCommandLine& line, const TOpenedTest& opened) {
    profile = ChooseProfile(*opened.Document->Collection(), OptionValue(line, "--profile"));
    exporter.SetProfile(profile.get());
  };
  return RunExport(arguments, Commands()[4], exporter, run);
}
