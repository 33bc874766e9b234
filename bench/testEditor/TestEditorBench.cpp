// SPDX-License-Identifier: GPL-3.0-or-later
// The test editor with the large generated test (5,000 questions of every
// kind in 50 sections, 200 pictures), against what `tavo check` does with the
// same file:
//  - opening: the file loaded as the document manager loads it and the
//    editor window shown with its tree and the first section's list, against
//    loading the document as `tavo check` does (both in this process);
//  - selecting 200 questions one after another, the question editor made
//    again each time: the median per selection in the large test against the
//    median in a test of 10 questions;
//  - peak memory: a process holding the large test open in the editor against
//    `tavo check` of the file, each in a child process of its own and measured
//    by the kernel's high-water mark of its resident memory (ru_maxrss from
//    wait4), so that neither phase inherits the other's pages.
#include <benchmark/benchmark.h>

#include "GeneratedTest.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "editor/OfflineShell.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoBaseEditors/QuestionEditorForm.h"
#include "mod/tavoBaseEditors/QuestionListModel.h"
#include "mod/tavoBaseEditors/SectionTreeModel.h"
#include "mod/tavoBaseEditors/TestEditorViews.h"
#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"
#include "mod/tavoBaseEditors/tvTestEditorForm.h"
#include "mod/tavoBaseEditors/tvTestOpener.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/UiText.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FileStream.h"

extern char** environ;

namespace {

constexpr int kSelections = 200;
constexpr int kSmallTestQuestions = 10;

// Until the question editors are built, each kind gets a stand-in that shows
// the question's text, so that a selection still makes and shows a form.
class TStandInEditorForm final : public TQuestionEditorForm {
public:
  TStandInEditorForm(TQuestion& question, QWidget* parent) : TQuestionEditorForm(question, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQString(question.GetText().substr(0, 200)), this));
  }
};

class TStandInEditorClass final : public TQuestionEditorClassRef {
public:
  explicit TStandInEditorClass(const char* className)
      : TQuestionEditorClassRef(className, typeid(TStandInEditorForm),
                                &ClassRefOf<TQuestionEditorForm>()) {}
  std::unique_ptr<TQuestionEditorForm> CreateEditor(TQuestion& question,
                                                    QWidget* parent) const override {
    return std::make_unique<TStandInEditorForm>(question, parent);
  }
};

bool RegisterStandInEditors() {
  static std::vector<std::unique_ptr<TStandInEditorClass>> classes;
  bool any = false;
  for (const char* name :
       {"TTestQuestionEditorForm", "TSimpleQuestionEditorForm", "TBindQuestionEditorForm",
        "TSequenceQuestionEditorForm", "TArrangeQuestionEditorForm"}) {
    if (FindQuestionEditorClass(RegistryName(name)) != nullptr)
      continue;
    classes.push_back(std::make_unique<TStandInEditorClass>(name));
    ClassRegistry().RegisterClass(*classes.back());
    any = true;
  }
  return any;
}

// The program's document manager over the main window: it opens a file as
// the Open command does and hands the test to the test editor.
struct TEditorSession {
  TMainForm main;
  TOfflineShell shell{main,
                      [](int64_t testId) -> TtvEditorForm* { return OpenTestEditor(testId); }};
};

TEditorSession& Session() {
  static TEditorSession* session = new TEditorSession; // lives as long as the program
  return *session;
}

// Until the window is on the screen with its tree, and the list shows the
// first section.
TtvTestEditorForm* ShowEditor(const std::filesystem::path& file) {
  TEditorSession& session = Session();
  session.shell.OpenFile(QString::fromStdString(file.string()));
  auto* form = dynamic_cast<TtvTestEditorForm*>(session.main.WindowList().back());
  TtvSection& root = form->Test().RootSection();
  form->SelectSection(root.SectionCount() > 0 ? root.Sections(0) : &root);
  QApplication::processEvents();
  form->repaint();
  return form;
}

std::filesystem::path TestFilePath(const char* kind) {
  return std::filesystem::temp_directory_path() /
         ("tavo-bench-testeditor-" + std::to_string(getpid()) + "-" + kind + ".qz2");
}

struct TFiles {
  std::filesystem::path large = TestFilePath("large");
  std::filesystem::path small = TestFilePath("small"); // the first questions of the large
  bool standIns = false;
};

TFiles& Files() {
  static TFiles files;
  return files;
}

void Write(const TtvTestDocument& document, const std::filesystem::path& file) {
  TFastMemoryStream archive;
  SaveTestDocument(document, archive, 0);
  TFileStream(file, FileOpenMode::Create).WriteBytes(archive.ToString());
}

// The two tests, written by a child process (see main).
int WriteTestFiles(const char* large, const char* small) {
  tavoStartup_RegisterModel();
  tavoStartup_RegisterScripts();
  TBenchWords words;
  std::unique_ptr<TtvTestDocument> document = MakeGeneratedTest({}, words);
  Write(*document, large);
  TtvTestDocument few(std::make_unique<TtvTest>(), std::make_unique<TtvTestProfileCollection>());
  TtvSection& first = *document->Test()->RootSection().Sections(0);
  TtvSection* section = few.Test()->RootSection().AddSection(std::make_unique<TtvSection>());
  for (int i = 0; i < kSmallTestQuestions; ++i)
    section->AddQuestion(first.Questions(i)->CloneQuestion());
  Write(few, small);
  return 0;
}

// tavo check: the document read, its sections and questions counted.
void BM_CheckBaseline(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<TtvTestDocument> document = LoadTestDocument(Files().large);
    document->Test()->SetName("bench");
    std::vector<TtvSection*> sections;
    document->Test()->RootSection().CollectSections(sections, false);
    benchmark::DoNotOptimize(document->Test()->RootSection().FlatQuestionCount() +
                             int(sections.size()) + document->Collection()->Count());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
}

void BM_OpenEditor(benchmark::State& state) {
  for (auto _ : state) {
    TtvTestEditorForm* form = ShowEditor(Files().large);
    benchmark::DoNotOptimize(form);
    state.PauseTiming();
    delete form;
    state.ResumeTiming();
  }
}

BENCHMARK(BM_CheckBaseline)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond)->Repetitions(7);

// One selection as the user makes it: the row selected, the editor made as
// the selection timer makes it, the states of the idle moment after it, and
// the repaint.
double SelectOnce(TtvTestEditorForm* form, int row) {
  const auto start = std::chrono::steady_clock::now();
  TQuestionListModel& list = *form->QuestionModel();
  form->QuestionList()->selectionModel()->setCurrentIndex(
      list.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  form->UpdateQuestionView();
  RunIdleUpdates();
  QApplication::processEvents();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median of every selection of 200, in rounds that alternate between the
// two tests, so that a change of the machine's load falls on both alike. The
// rows are taken in turn from the first `rowLimit` of the section shown (the
// large test's sections have 100, so its list scrolls; the small test's 10 do
// not).
std::pair<double, double> SelectionMedians(int rowLimit) {
  TtvTestEditorForm* large = ShowEditor(Files().large);
  TtvTestEditorForm* small = ShowEditor(Files().small);
  std::vector<double> largeTimes;
  std::vector<double> smallTimes;
  for (int round = 0; round < 6; ++round) {
    for (TtvTestEditorForm* form : {large, small}) {
      const int rows = std::min(rowLimit, form->QuestionModel()->rowCount());
      for (int i = 0; i < kSelections; ++i) {
        const double seconds = SelectOnce(form, i % rows);
        if (round > 0) // the first round warms up
          (form == large ? largeTimes : smallTimes).push_back(seconds);
      }
    }
  }
  delete large;
  delete small;
  return {Median(largeTimes), Median(smallTimes)};
}

// The peak resident memory of a child process in KiB.
long ChildPeak(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

std::string SelfPath() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

// The editor phase of the memory figure: the test open in its window.
int RunEditorChild(int argc, char** argv, const char* file) {
  QApplication application(argc, argv);
  tavoStartup_RegisterModel();
  tavoStartup_RegisterScripts();
  tavoStartup_RegisterExport();
  tavoBaseEditors_Register();
  RegisterStandInEditors();
  TtvTestEditorForm* form = ShowEditor(file);
  form->QuestionList()->selectionModel()->setCurrentIndex(form->QuestionModel()->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
  form->UpdateQuestionView();
  QApplication::processEvents();
  return 0;
}

// The high-water mark of this process's resident memory in KiB.
long OwnPeak() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr)
    return -1;
  char line[256];
  long peak = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
      break;
  std::fclose(status);
  return peak;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 4 && std::strcmp(argv[1], "--write-tests") == 0)
    return WriteTestFiles(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "--editor-memory") == 0)
    return RunEditorChild(argc, argv, argv[2]);

  // The children are started while this process is still small: a child
  // started by vfork and exec begins its high-water mark at its parent's.
  TFiles& files = Files();
  const std::string file = files.large.string();
  if (ChildPeak({SelfPath(), "--write-tests", file, files.small.string()}) < 0) {
    std::printf("the test files could not be written\n");
    return 1;
  }
  const long parentPeak = OwnPeak();
  const long checkPeak = ChildPeak({TAVO_CLI_PATH, "check", file});
  const long editorPeak = ChildPeak({SelfPath(), "--editor-memory", file});
  std::printf("peak resident memory: tavo check %.1f MB, editor with the test open %.1f MB "
              "(each a child process, ru_maxrss; this process %.1f MB when starting them)\n",
              checkPeak / 1024.0, editorPeak / 1024.0, parentPeak / 1024.0);

  QApplication application(argc, argv);
  tavoStartup_RegisterModel();
  tavoStartup_RegisterScripts();
  tavoStartup_RegisterExport();
  tavoBaseEditors_Register();
  files.standIns = RegisterStandInEditors();

  std::printf("question editors: %s\n", files.standIns
                                            ? "stand-ins (the question editors are not built yet)"
                                            : "the registered ones");
  // Rows 1 to 10 in both: the same work apart from the size of the test.
  const auto [largeSameRows, smallSameRows] = SelectionMedians(kSmallTestQuestions);
  std::printf("selection median, rows 1-10 in both: %.3f ms with %d questions, %.3f ms with %d\n",
              largeSameRows * 1e3, kGeneratedQuestions, smallSameRows * 1e3, kSmallTestQuestions);
  // Every row of the section shown: the large test's list scrolls too.
  const auto [largeSelection, smallSelection] = SelectionMedians(kGeneratedQuestions);
  std::printf("selection median, every row: %.3f ms with %d questions, %.3f ms with %d\n",
              largeSelection * 1e3, kGeneratedQuestions, smallSelection * 1e3, kSmallTestQuestions);

  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true, .colours = false});
  std::filesystem::remove(files.large);
  std::filesystem::remove(files.small);
  const double open = reporter.Median("BM_OpenEditor");
  const double check = reporter.Median("BM_CheckBaseline");
  if (open <= 0 || check <= 0 || checkPeak <= 0 || editorPeak <= 0 || smallSelection <= 0)
    return 1;
  std::printf("Test editor against tavo check of the same test: open %.3f (at most 1.5), "
              "selection %.3f (at most 1.5), peak memory %.3f (at most 2)\n",
              open / check, largeSelection / smallSelection, double(editorPeak) / checkPeak);
  return 0;
}
