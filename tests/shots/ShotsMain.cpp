// SPDX-License-Identifier: GPL-3.0-or-later
// tavo-shots [OUTPUT_DIR] [NAME...]: writes a PNG of every registered window
// (or of the named ones) into OUTPUT_DIR (build/shots by default).
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "Shots.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "mod/uniShell/RegionalSettings.h"

// Scenes add themselves to this list from static constructors in other source files before main
// runs, so it is built on first use, whatever the initialisation order. main then makes, shows,
// grabs and destroys the chosen scenes one after another. A scene that throws or cannot be saved
// is counted and the rest still run, but the exit code becomes 1.
std::vector<TShotScene>& ShotScenes() {
  static std::vector<TShotScene> scenes;
  return scenes;
}

QString SampleTestPath() {
  return QStringLiteral(TAVO_SOURCE_DIR) + QStringLiteral("/examples/sample.qz2");
}

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ApplyRegionalSettings();
  tavoStartup_RegisterModel();
  tavoStartup_RegisterScripts();
  tavoStartup_RegisterExport();

  const QStringList args = application.arguments();
  const QString outputDir =
      args.size() > 1 ? args[1] : QStringLiteral(TAVO_BINARY_DIR) + QStringLiteral("/../shots");
  // The first argument is taken as the folder, so names need one before them: `tavo-shots out
  // about` draws only "about" into out.
  const QStringList only = args.mid(2);
  QDir().mkpath(outputDir);

  int written = 0;
  int failed = 0;
  for (const TShotScene& scene : ShotScenes()) {
    if (!only.isEmpty() && !only.contains(scene.name))
      continue;
    // Owns the window for one pass, so it is deleted before the next scene is made.
    std::unique_ptr<QWidget> window;
    try {
      window.reset(scene.make());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "shots: %s: %s\n", qPrintable(scene.name), e.what());
      ++failed;
      continue;
    }
    window->show();
    // Two turns of the event loop: layouts settle, then everything paints.
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
    const QString file = QDir(outputDir).filePath(scene.name + QStringLiteral(".png"));
    if (window->grab().save(file)) {
      std::printf("%s\n", qPrintable(file));
      ++written;
    } else {
      std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(file));
      ++failed;
    }
  }
  std::printf("shots: %d written, %d failed\n", written, failed);
  return failed == 0 ? 0 : 1;
}
