// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliTestSupport.h"

#include <filesystem>
#include <sstream>

#include "TestSupport.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/RunProcess.h"
#include "tech/zip/ZipWriter.h"

// Runs command-line programs for the tests and builds the files those programs read. Each run ends
// in RunProgramInShell, which gathers exit code, standard output and standard error into a TRun;
// RunTavo and RunProgram only fill in its parameters. For input, a document built in memory by
// MakeChoiceTest goes to disk through SaveTest, while DataArchive reads a folder and has
// MakeArchive zip it.
TRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  return RunProgramInShell("", program, arguments, "");
}

TRun RunProgramInShell(const std::string& setup, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string& redirection) {
  // Must outlive the run: the file with standard error lies in this folder and is read back at the
  // end.
  TempDir temp;
  const std::string errors = temp.File("stderr");
  // The shell sends standard error into a file and does what the caller asks;
  // the arguments reach the program as they are.
  std::vector<std::string> argv = {
      "-c", setup + "\nf=$1; shift; exec \"$@\" 2>\"$f\" " + redirection, "sh", errors, program};
  // In the script "sh" is $0 and the errors file $1. After the shift "$@" is the program and its
  // arguments, so {"a b"} stays one argument. Because of exec the program inherits limits set by
  // `setup`, and the exit code is its own.
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  TFastStringStream input("");
  TFastMemoryStream output;
  TRun run;
  run.ExitCode = RunProcess("/bin/sh", argv, input, output);
  run.Out = output.ToString();
  run.Err = ReadFileBytes(errors);
  return run;
}

TRun RunTavo(const std::vector<std::string>& arguments) {
  return RunProgram(TAVO_PROGRAM, arguments);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final line feed adds no empty line, but empty lines inside stay: "a\n\nb\n" gives "a", "",
  // "b". An empty text gives no lines.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::unique_ptr<TtvTestDocument> MakeChoiceTest(int questions,
                                                const std::vector<const char*>& profiles) {
  auto document = std::make_unique<TtvTestDocument>();
  for (int n = 1; n <= questions; ++n) {
    auto question = std::make_unique<TTestQuestion>();
    question->Formulation().Add(std::make_unique<TTPO>(Ansi("Вопрос ") + std::to_string(n)));
    question->AddAnswer().Content().Add(std::make_unique<TTPO>("a"));
    question->AddAnswer().Content().Add(std::make_unique<TTPO>("b"));
    // Questions 1, 2, 3 add 1, 0, 1, so neighbours differ.
    question->TestState().Add(n % 2);
    question->AddLabel(Ansi("метка") + std::to_string(n % 3));
    document->Test()->RootSection().AddQuestion(std::move(question));
  }
  for (const char* title : profiles) {
    TtvTestProfile profile;
    profile.SetStandard();
    profile.SetTitle(Ansi(title));
    document->Collection()->Add(profile);
  }
  return document;
}

void SaveTest(const TtvTestDocument& document, const std::string& fileName) {
  SaveTestDocumentToFile(document, fileName, 0);
}

std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& members) {
  TFastMemoryStream output;
  TZipWriter writer(&output);
  for (const auto& [name, data] : members) {
    writer.BeginEntry(name, true);
    writer.EntryStream()->WriteBytes(data);
    writer.EndEntry();
  }
  // Needed before the bytes are taken, since a zip archive ends with the directory of its members.
  writer.Finish();
  return output.ToString();
}

std::string SamplePath() {
  return std::string(TAVO_SOURCE_DIR) + "/examples/sample.qz2";
}

std::string DataArchive(const std::string& name,
                        const std::map<std::string, std::string>& replaced) {
  const std::filesystem::path folder =
      std::filesystem::path(TAVO_SOURCE_DIR) / "tests/data/qz2" / name;
  std::vector<std::pair<std::string, std::string>> members;
  // The iteration order is unspecified, so tests cannot rely on the order of members.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    const std::string member = std::filesystem::relative(entry.path(), folder).string();
    // Keys are paths relative to the folder, such as "dir/file". A key that matches no file is
    // ignored; it adds no member.
    const auto other = replaced.find(member);
    members.emplace_back(member, other != replaced.end() ? other->second
                                                         : ReadFileBytes(entry.path().string()));
  }
  return MakeArchive(members);
}
