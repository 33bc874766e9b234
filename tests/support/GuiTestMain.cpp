// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test program of windows. Widgets need the application
// object before the first one is made, and the windows find the model's
// classes in the class registry. Every window shown is walked as a screen
// reader sees it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "AccessibleWalk.h"
#include "mod/tavoStartup/tavoStartup.h"

int main(int argc, char** argv) {
  // The offscreen platform unless the caller chose one (a real display for a
  // look at a test by eye).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // The user's own settings (the remembered folders of the file dialogs) stay
  // untouched: the tests keep theirs in a folder of their own, one for each
  // test program, as test programs run side by side.
  QStandardPaths::setTestModeEnabled(true);
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  tavoStartup_RegisterModel();
  tavoStartup_RegisterScripts();
  tavoStartup_RegisterExport();
  testing::InitGoogleTest(&argc, argv);
  // Every window a test opens is one a screen reader can read.
  CheckEveryShownWindow();
  return RUN_ALL_TESTS();
}
