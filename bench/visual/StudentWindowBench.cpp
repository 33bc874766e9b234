// SPDX-License-Identifier: GPL-3.0-or-later
// Moving to the next question in the student window, against laying out the
// same question's papers alone in paper viewers, in the same run: for a
// classification question of 200 items and a choice question of 10 options.
//
// The window's move takes the next student copy, builds its viewer, lays it
// out and paints what shows (the events it posts are processed); the baseline
// makes one paper viewer per paper of the question (the formulation, every
// item or option) at the width the window gives it and lays it out. The last
// line is the larger of the two ratios.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/ContentPackage.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "mod/tavoVisual/SessionClock.h"
#include "mod/tavoVisual/tavoVisual_Main.h"
#include "mod/tavoVisual/tvLocalTestSessionConnector.h"
#include "mod/tavoVisual/tvTestStudentForm.h"
#include "mod/uniShell/MainForm.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

constexpr int kQuestions = 10; // copies of the question in the session
constexpr int kArrangeItems = 200;
constexpr int kArrangeCategories = 4;
constexpr int kChoiceOptions = 10;
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 700;

AnsiString Words(int n, const char* what) {
  return Ansi(what) + Ansi(" ") + Ansi(std::to_string(n)) + Ansi(": река, гора, столица и равнина");
}

void AddText(TPaper& paper, const AnsiString& text) {
  paper.Add(std::make_unique<TTPO>(text));
}

const char kFormulation[] =
    "Распределите объекты по группам. Каждый объект относится ровно к одной группе; "
    "перетащите его мышью или выберите клавишами и поставьте в группу.";

std::unique_ptr<TQuestion> Classification() {
  auto question = std::make_unique<TArrangeQuestion>();
  AddText(question->Formulation(), Ansi(kFormulation));
  for (int c = 0; c < kArrangeCategories; ++c) {
    auto category = std::make_unique<TArrangeCategory>();
    AddText(category->Title().Content(), Words(c + 1, "Группа"));
    for (int i = c; i < kArrangeItems; i += kArrangeCategories) {
      auto item = std::make_unique<TContentItem>();
      AddText(item->Content(), Words(i + 1, "Объект"));
      category->Data().Add(std::move(item));
    }
    question->AddCategory(std::move(category));
  }
  return question;
}

std::unique_ptr<TQuestion> Choice() {
  auto question = std::make_unique<TTestQuestion>();
  AddText(question->Formulation(), Ansi("Какая из рек самая длинная в Европе?"));
  for (int i = 0; i < kChoiceOptions; ++i)
    AddText(question->AddAnswer().Content(), Words(i + 1, "Вариант"));
  question->TestState().Add(0);
  return question;
}

using TMaker = std::unique_ptr<TQuestion> (*)();

// A session of copies of one question in a shown student window.
TtvTestStudentForm& Window(TMaker make) {
  // The main window frees them.
  static std::vector<std::pair<TMaker, TtvTestStudentForm*>> windows;
  for (auto& [maker, form] : windows)
    if (maker == make)
      return *form;
  auto test = std::make_unique<TtvTest>();
  for (int i = 0; i < kQuestions; ++i)
    test->RootSection().AddQuestion(make());
  auto profile = std::make_unique<TtvTestProfile>();
  profile->SetStandard();
  profile->Configuration().SetTimeLimitMinutes(0);
  auto connector = std::make_unique<TtvLocalTestSessionConnector>(
      std::move(test), std::move(profile), TtvSessionIdentity{}, TtvSessionOptions{},
      SystemSessionClock());
  auto form = std::make_unique<TtvTestStudentForm>(SystemSessionClock());
  form->SetConnector(std::move(connector));
  form->Start();
  form->showNormal();
  form->resize(kWindowWidth, kWindowHeight);
  QApplication::processEvents();
  windows.emplace_back(make, form.release());
  return *windows.back().second;
}

void NextQuestion(benchmark::State& state, TMaker make) {
  TtvTestStudentForm& form = Window(make);
  for (auto _ : state) {
    if (form.CurrentIndex() + 1 < form.QuestionCount())
      form.GoForward();
    else
      form.ShowQuestion(0);
    QApplication::processEvents();
  }
}

// The papers of a student copy and the widths the window gives them.
struct TPaperAt {
  TPaper* paper;
  int width;
};

std::vector<TPaperAt> PapersOf(TQuestion& copy) {
  // The answer area's columns as the viewers compute them (scroll bar of 16).
  std::vector<TPaperAt> papers{
      {&dynamic_cast<TPaperQuestion&>(copy).Formulation(), kWindowWidth - 20}};
  if (auto* arrange = dynamic_cast<TArrangeQuestion*>(&copy)) {
    const int column = (kWindowWidth - 16 - 62) / 2;
    for (int c = 0; c < arrange->CategoryCount(); ++c)
      papers.push_back({&arrange->Categories(c)->Title().Content(), column + 20});
    for (int i = 0; i < arrange->Right().Count(); ++i)
      papers.push_back({&arrange->Right().Items(i)->Content(), column});
  } else if (auto* choice = dynamic_cast<TTestQuestion*>(&copy)) {
    for (int i = 0; i < choice->AnswerCount(); ++i)
      papers.push_back({&choice->GetAnswer(i).Content(), kWindowWidth - 16 - 45});
  }
  return papers;
}

void PapersAlone(benchmark::State& state, TMaker make) {
  TtvTestStudentForm& form = Window(make);
  std::unique_ptr<TQuestion> copy = form.StudentCopy(0)->CloneQuestion();
  const std::vector<TPaperAt> papers = PapersOf(*copy);
  int height = 0;
  for (auto _ : state) {
    for (const TPaperAt& at : papers) {
      TPaperViewer viewer(*at.paper);
      viewer.SetNoScrollBar(true);
      viewer.resize(at.width, 20);
      height += viewer.ContentHeight();
    }
  }
  benchmark::DoNotOptimize(height);
  state.counters["papers"] = double(papers.size());
}

void BM_NextClassification(benchmark::State& state) {
  NextQuestion(state, Classification);
}
void BM_PapersClassification(benchmark::State& state) {
  PapersAlone(state, Classification);
}
void BM_NextChoice(benchmark::State& state) {
  NextQuestion(state, Choice);
}
void BM_PapersChoice(benchmark::State& state) {
  PapersAlone(state, Choice);
}

BENCHMARK(BM_NextClassification)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PapersClassification)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_NextChoice)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PapersChoice)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  tavoStartup_RegisterModel();
  tavoVisual_Register();
  TMainForm mainForm;
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true, .colours = false});
  const double nextClassification = reporter.MedianSeconds("BM_NextClassification");
  const double papersClassification = reporter.MedianSeconds("BM_PapersClassification");
  const double nextChoice = reporter.MedianSeconds("BM_NextChoice");
  const double papersChoice = reporter.MedianSeconds("BM_PapersChoice");
  if (nextClassification <= 0 || papersClassification <= 0 || nextChoice <= 0 ||
      papersChoice <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  const double classification = nextClassification / papersClassification;
  const double choice = nextChoice / papersChoice;
  std::printf("next question / its papers alone: classification of %d items %.2f, "
              "choice of %d options %.2f\n",
              kArrangeItems, classification, kChoiceOptions, choice);
  std::printf("next question against its papers alone, the larger ratio: %.2f (at most 2)\n",
              std::max(classification, choice));
  return 0;
}
