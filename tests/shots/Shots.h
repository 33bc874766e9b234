// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures of the program's windows for review by eye. Each user-interface
// module adds a file here that registers its scenes with TAVO_SHOT; the
// program `tavo-shots` (run by tools/shots) makes each window, lets it lay out
// and paint, and writes it as build/shots/NAME.png.
#include <QString>

#include <functional>
#include <vector>

class QWidget;

struct TShotScene {
  QString name;                   // file name without ".png"
  std::function<QWidget*()> make; // the window to draw; the program deletes it
};

std::vector<TShotScene>& ShotScenes();
// The bundled sample test (examples/sample.qz2) for scenes that show a test.
QString SampleTestPath();

struct TShotRegistration {
  TShotRegistration(const char* name, std::function<QWidget*()> make) {
    ShotScenes().push_back({QString::fromUtf8(name), std::move(make)});
  }
};

#define TAVO_SHOT_CONCAT2(a, b) a##b
#define TAVO_SHOT_CONCAT(a, b) TAVO_SHOT_CONCAT2(a, b)
// TAVO_SHOT("main-window") { return new TMainForm; }
#define TAVO_SHOT(name)                                                                            \
  static QWidget* TAVO_SHOT_CONCAT(MakeShot_, __LINE__)();                                         \
  static TShotRegistration TAVO_SHOT_CONCAT(shotRegistration_, __LINE__)(                          \
      name, &TAVO_SHOT_CONCAT(MakeShot_, __LINE__));                                               \
  static QWidget* TAVO_SHOT_CONCAT(MakeShot_, __LINE__)()
