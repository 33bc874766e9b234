// SPDX-License-Identifier: GPL-3.0-or-later
// One word of a million letters against one of sixteen million, as question
// text in the paper viewer: opening it (the first layout and painting of a
// view), then typing ten letters at its end, each laid out and painted again,
// then a click into it. The last line is the time per letter of the longer
// word against the shorter: 1.0 when the cost grows in proportion to the
// word's length, 16 when it grows with its square.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstdio>
#include <memory>

#include "BenchRatio.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/paper/Paper_Main.h"
#include "mod/paper/ui/PaperViewer.h"

namespace {

constexpr int kShortWord = 1 << 20;
constexpr int kFactor = 16;

void PaintView(TPaperViewer& viewer) {
  static QImage view(400, 200, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&view);
  viewer.PaintContent(painter, view.rect());
}

void Type(TPaperViewer& viewer, QChar letter) {
  QKeyEvent press(QEvent::KeyPress, letter.toUpper().unicode(), Qt::NoModifier, QString(letter));
  QApplication::sendEvent(&viewer, &press);
}

void BM_OpenAndTypeIntoLongWord(benchmark::State& state) {
  const int length = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TPaper paper;
    paper.Add(std::make_unique<TTPO>(AnsiString(size_t(length), '\xF8'))); // "ш"
    state.ResumeTiming();
    auto viewer = std::make_unique<TPaperViewer>(paper);
    viewer->resize(400, 200);
    PaintView(*viewer);
    viewer->MoveCaret(length, false);
    for (const char letter : "abcdefghij") {
      if (letter == 0)
        break;
      Type(*viewer, QLatin1Char(letter));
      PaintView(*viewer);
    }
    viewer->MoveCaret(viewer->Layout().PositionAt(200, 0), false);
    PaintView(*viewer);
    benchmark::DoNotOptimize(viewer->CaretPos());
    state.PauseTiming();
    viewer.reset();
    state.ResumeTiming();
  }
  state.counters["letters"] = length;
}

BENCHMARK(BM_OpenAndTypeIntoLongWord)
    ->Arg(kShortWord)
    ->Arg(kShortWord* kFactor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  Paper_Main_Register();
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true, .colours = false});
  const double shortWord =
      reporter.Median("BM_OpenAndTypeIntoLongWord/" + std::to_string(kShortWord));
  const double longWord =
      reporter.Median("BM_OpenAndTypeIntoLongWord/" + std::to_string(kShortWord * kFactor));
  if (shortWord <= 0 || longWord <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  std::printf("opening a word of %d letters and typing ten letters into it, time per letter "
              "against a word of %d letters: ratio %.3f (1.0 grows in proportion, %d.0 with the "
              "square; target < 2: past the caches a letter costs somewhat more)\n",
              kShortWord * kFactor, kShortWord, longWord / kFactor / shortWord, kFactor);
  return 0;
}
