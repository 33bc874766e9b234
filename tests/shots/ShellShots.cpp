// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of the shell: the main window strip with open document windows, and
// the page setup.
#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStyle>

#include <memory>

#include "Shots.h"
#include "mod/uniShell/BasicForm.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/UiText.h"

namespace {

class TShotDocument final : public TBasicForm {
public:
  explicit TShotDocument(const char* caption) {
    setWindowTitle(Utf8ToQString(caption));
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
  }
};

// The printer of the dialog lives as long as the dialog.
class TPrinterHolder final : public QObject {
public:
  explicit TPrinterHolder(QObject* parent) : QObject(parent) {}
  QPrinter printer;
};

} // namespace

TAVO_SHOT("main-window") {
  auto* main = new TMainForm;
  main->setWindowTitle(Utf8ToQString("Таво"));
  new TShotDocument("Безымянный 1");
  auto* active = new TShotDocument("Контрольная работа по алгебре, 7 класс");
  new TShotDocument("");
  main->PlaceAtTopOfWorkArea();
  main->resize(1024, main->height());
  // The shots program shows only the scene's window: the buttons show the
  // active document as the strip does once it is activated.
  active->show();
  active->activateWindow();
  return main;
}

TAVO_SHOT("page-setup") {
  auto* holder = new TPrinterHolder(nullptr);
  holder->printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                            QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter,
                                            QMarginsF(0, 0, 0, 0)));
  auto* dialog = new QPageSetupDialog(&holder->printer);
  holder->setParent(dialog);
  return dialog;
}
