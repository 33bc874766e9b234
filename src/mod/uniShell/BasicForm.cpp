#include "mod/uniShell/BasicForm.h"

#include <QApplication>
#include <QCloseEvent>

#include "mod/uniShell/MainForm.h"
#include "tech/MiscUtils/Errors.h"

TBasicForm::TBasicForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  TMainForm* main = MainForm();
  TV_ASSERT(main != nullptr);
  main->RegisterWindow(this);
  registeredWithMainWindow_ = true;
}

TBasicForm::~TBasicForm() {
  if (registeredWithMainWindow_ && MainForm() != nullptr)
    MainForm()->UnregisterWindow(this);
}

void TBasicForm::ActivateWindow() {
  if (TMainForm* main = MainForm(); main != nullptr && main->isMinimized())
    main->showNormal();
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

void TBasicForm::FocusWindow() {
  if (isVisible() && isEnabled()) {
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
  }
}

void TBasicForm::closeEvent(QCloseEvent* event) {
  // The main window asks every window before it closes them all; a window
  // closed then is not asked a second time.
  TMainForm* main = MainForm();
  if ((main != nullptr && main->ClosingAllWindows()) || CloseQuery())
    event->accept();
  else
    event->ignore();
}

void TBasicForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  TMainForm* main = MainForm();
  if (main == nullptr || !registeredWithMainWindow_)
    return;
  switch (event->type()) {
  case QEvent::WindowTitleChange:
    main->UpdateWindowButtonCaption(this);
    break;
  case QEvent::WindowIconChange:
    main->UpdateWindowButtonIcon(this);
    break;
  default:
    break;
  }
}
