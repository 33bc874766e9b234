// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up checks of the main window and its place on the screen.
#include <QApplication>
#include <QDir>
#include <QScreen>

#include "mod/uniShell/DesktopStrip.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/RegionalSettings.h"
#include "mod/uniShell/RunGuarded.h"

void TMainForm::PlaceAtTopOfWorkArea() {
  QScreen* place = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (place == nullptr)
    return;
  // The strip keeps the height of its menus and tool bars and spans the
  // whole width of the work area at its top edge. Once shown it reserves that
  // band, and the desktop keeps every other window out of it.
  setFixedHeight(sizeHint().height());
  const QSize frame = frameGeometry().size() - size();
  const QRect bounds =
      StripBounds(place->availableGeometry(), reservedBand_, height() + frame.height());
  move(bounds.topLeft());
  resize(bounds.width() - frame.width(), height());
  if (isVisible()) {
    reservedBand_ = bounds;
    ReserveStripBand(*this, bounds);
  }
}

bool TMainForm::RunStartupChecks() {
  initialized_ = false;
  return RunGuarded(this, [this] {
    // The floating-point unit keeps the platform's standard mode (round to
    // nearest, exceptions masked): the library code of the desktop expects it.
    // The random generator seeds itself from the clock and the machine's
    // state on its first use.

    // The current folder stays the one the program was started in: file
    // names of the command line are relative to it, and the file dialogs
    // start in the user's folders, never in the program's own.
    programDir_ = QDir::cleanPath(QCoreApplication::applicationDirPath());

    // Fonts: the desktop's fonts are Unicode, so there is no character set to
    // choose for Cyrillic menus and hints.
    // The version of the operating system is not asked: the program runs on
    // every Linux that has its libraries.

    ApplyRegionalSettings();

    // The system's default locale is not checked: the program works in
    // Unicode at the desktop and converts to its own code page itself.
    // Old operating systems are not refused: there are none that run it.
    // The screen's scale is not checked: the windows are laid out for the
    // screen they are on.

    // The strip is the desktop's dock: the window manager keeps it where it
    // is put, above the other windows, and leaves its band to it.
    DeclareDockWindow(*this);
    show();
    PlaceAtTopOfWorkArea();
    // Panels of the desktop that come, go or change size move the strip.
    connect(screen(), &QScreen::availableGeometryChanged, this, &TMainForm::PlaceAtTopOfWorkArea);
    initialized_ = true;
  });
}
