// SPDX-License-Identifier: GPL-3.0-or-later
// The strip's menus, tool bars and commands.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

#include "mod/uniShell/BasicForm.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/PageSetup.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "mod/uniShell/WindowButtonBar.h"

namespace {

// Builds the strip's menus, tool bars and commands, keeps their enabled state in step with the
// document windows and carries the commands out. BuildUi makes one QAction per command and gives
// the same object to menu and tool bar, so UpdateActions changes both places at once; it must have
// run before the other methods here touch an action or menu. The commands work on activeWindow_
// and windowList_. File and Edit commands ask the window again before acting, because the enabled
// state dates from the last UpdateActions. Edit commands then hand the focus back to the document
// window.
constexpr int kWindowMenuItems = 20;
// Set on each button because Qt otherwise derives the time a hint stays up from the length of its
// text.
constexpr int kHintDuration = 120000; // ms

// Qt reads a single & in an action's text as the mark of its shortcut letter and does not draw it.
// Doubling keeps a window title readable: "A&B" becomes "A&&B" and is shown as "A&B".
QString MenuText(const QString& caption) {
  QString text = caption;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void TMainForm::BuildUi() {
  // The strip's commands act on the active document window, which is a
  // window of its own: their keys work in every window of the program (a
  // focused text field still takes its own editing keys first).
  auto MakeAction = [this](const char* name, const char* caption, const char* hint,
                           const QKeySequence& shortcut, void (TMainForm::*execute)()) {
    // The inner lambda copies the member pointer because it runs long after MakeAction has
    // returned; a reference to the parameter would dangle by then.
    return MakeGuardedAction(*this,
                             {.name = name,
                              .caption = Utf8ToQString(caption),
                              .hint = Utf8ToQString(hint),
                              .shortcut = shortcut,
                              .scope = TShortcutScope::Application},
                             [this, execute] { (this->*execute)(); });
  };
  fileSave_ = MakeAction("FileSave", "Сохранить", "Сохранить текущий файл",
                         QKeySequence(Qt::CTRL | Qt::Key_S), &TMainForm::FileSave);
  fileSave_->setIcon(CommandIcon("document-save", "save"));
  fileSaveAll_ = MakeAction("FileSaveAll", "Сохранить все", "Сохранить все открытые файлы", {},
                            &TMainForm::FileSaveAll);
  fileClose_ =
      MakeAction("FileClose", "Закрыть", "Закрыть текущий файл", {}, &TMainForm::FileClose);
  fileCloseAll_ =
      MakeAction("FileCloseAll", "Закрыть все", "Закрыть все файлы", {}, &TMainForm::FileCloseAll);
  QAction* filePageSetup = MakeAction("FilePageSetup", "Параметры страницы...",
                                      "Параметры страницы...", {}, &TMainForm::FilePageSetup);
  QAction* fileExit =
      MakeAction("FileExit", "Выход", "Выйти из программы", {}, &TMainForm::FileExit);
  editCut_ = MakeAction("EditCut", "Вырезать", "Вырезать выделенную область в буфер обмена",
                        QKeySequence(Qt::CTRL | Qt::Key_X), &TMainForm::EditCut);
  editCut_->setIcon(CommandIcon("edit-cut", "cut"));
  editCopy_ = MakeAction("EditCopy", "Скопировать", "Скопировать выделенную область в буфер обмена",
                         QKeySequence(Qt::CTRL | Qt::Key_C), &TMainForm::EditCopy);
  editCopy_->setIcon(CommandIcon("edit-copy", "copy"));
  editPaste_ = MakeAction("EditPaste", "Вставить", "Вставить содержимое буфера обмена",
                          QKeySequence(Qt::CTRL | Qt::Key_V), &TMainForm::EditPaste);
  editPaste_->setIcon(CommandIcon("edit-paste", "paste"));
  editDelete_ = MakeAction("EditDelete", "Удалить", "Удалить", QKeySequence(Qt::Key_Delete),
                           &TMainForm::EditDelete);
  editDelete_->setIcon(CommandIcon("edit-delete", "delete"));
  editSelectAll_ = MakeAction("EditSelectAll", "Выделить все", "Выделить все",
                              QKeySequence(Qt::CTRL | Qt::Key_A), &TMainForm::EditSelectAll);
  windowNext_ = MakeAction("WindowNext", "Следующее", "Следующее окно",
                           QKeySequence(Qt::CTRL | Qt::Key_F6), &TMainForm::WindowNext);
  helpModules_ = MakeAction("HelpModules", "О программе...", "Информация о программе", {},
                            &TMainForm::HelpModules);
  helpShow_ =
      MakeAction("HelpShow", "Посетить веб-сайт", "Посетить веб-сайт", {}, &TMainForm::HelpShow);

  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("tbrMenu"));
  fileMenu_ = bar->addMenu(Utf8ToQString("&Файл"));
  fileMenu_->setObjectName(QStringLiteral("miFile"));
  fileMenu_->addAction(fileSave_);
  fileMenu_->addAction(fileSaveAll_);
  fileMenu_->addSeparator();
  fileMenu_->addAction(fileClose_);
  fileMenu_->addAction(fileCloseAll_);
  fileMenu_->addSeparator();
  fileMenu_->addAction(filePageSetup);
  fileMenu_->addSeparator();
  fileMenu_->addAction(fileExit);
  editMenu_ = bar->addMenu(Utf8ToQString("&Правка"));
  editMenu_->setObjectName(QStringLiteral("miEdit"));
  editMenu_->addActions({editCut_, editCopy_, editPaste_, editDelete_, editSelectAll_});
  windowMenu_ = bar->addMenu(Utf8ToQString("&Окно"));
  windowMenu_->setObjectName(QStringLiteral("miWindow"));
  windowMenu_->addAction(windowNext_);
  // The window items are made anew at each opening, so opening and closing windows or changing a
  // title needs no update of this menu.
  connect(windowMenu_, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowMenu);
  helpMenu_ = bar->addMenu(Utf8ToQString("&Справка"));
  helpMenu_->setObjectName(QStringLiteral("miHelp"));
  helpMenu_->addAction(helpShow_);
  helpMenu_->addSeparator();
  helpMenu_->addAction(helpModules_);
  // Slots run in the order they were connected: the Window menu is first rebuilt, then the enabled
  // states are refreshed. The states are therefore current whenever one of these menus opens.
  for (QMenu* menu : {fileMenu_, editMenu_, windowMenu_, helpMenu_})
    connect(menu, &QMenu::aboutToShow, this, &TMainForm::UpdateActions);

  mainToolBar_ = addToolBar(Utf8ToQString("Главная панель"));
  mainToolBar_->setObjectName(QStringLiteral("tbrMain"));
  // The bar can be neither dragged nor torn off, so it stays part of the strip, whose fixed height
  // is taken from its size hint.
  mainToolBar_->setMovable(false);
  mainToolBar_->setFloatable(false);
  mainToolBar_->setIconSize(QSize(16, 16));
  mainToolBar_->addAction(fileSave_);
  mainToolBar_->addSeparator();
  mainToolBar_->addActions({editCut_, editCopy_, editPaste_, editDelete_});
  // The buttons exist only once their actions are added, so this loop has to follow the last
  // addAction; an action added later would keep Qt's default duration.
  for (QAction* action : mainToolBar_->actions())
    if (QWidget* button = mainToolBar_->widgetForAction(action))
      button->setToolTipDuration(kHintDuration);

  windowBar_ = new TWindowButtonBar(this);
  addToolBar(windowBar_);
  connect(windowBar_, &TWindowButtonBar::ButtonClicked, this, &TMainForm::WindowButtonClicked);
  connect(windowBar_, &TWindowButtonBar::ButtonMenuRequested, this,
          &TMainForm::WindowButtonMenuRequested);

  // One menu serves all window buttons. windowOfButtonMenu_ tells CloseWindowOfButton which window
  // it was opened for.
  windowButtonMenu_ = new QMenu(this);
  windowButtonMenu_->setObjectName(QStringLiteral("pmWindowButton"));
  windowButtonMenu_->addAction(MakeGuardedAction(*this,
                                                 {.name = "miCloseWindow",
                                                  .caption = Utf8ToQString("Закрыть"),
                                                  .scope = TShortcutScope::ShownOnly},
                                                 [this] { CloseWindowOfButton(); }));
}

// The strip's menus are a window of their own, which the desktop never makes
// the active one (it is the desktop's dock): the keys that open them are
// taken in every document window. A menu that opens takes the keyboard until
// it closes, and the document window keeps the focus.
bool TMainForm::OpenMenuByKey(QObject* receiver, const QKeyEvent& key) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  // An open dialog or menu keeps its own keys, and a hidden strip has no place to open a menu
  // from. A receiver that is not a widget fails the cast and ends here too.
  if (widget == nullptr || QApplication::activeModalWidget() != nullptr ||
      QApplication::activePopupWidget() != nullptr || !isVisible())
    return false;
  // The key arrives at the focused child widget, while windowList_ holds the top-level windows, so
  // the search needs the widget's window.
  QWidget* window = widget->window();
  const bool document =
      std::find(windowList_.begin(), windowList_.end(), window) != windowList_.end();
  // The strip itself passes for F10 only. The Alt branch below also demands a document window, as
  // Qt's menu bar answers Alt with a letter in its own window.
  if (!document && window != this)
    return false;
  // Qt marks keypad keys with a modifier of their own; left in, it would defeat the exact
  // comparisons below.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  QMenu* open = nullptr;
  if (key.key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
    open = fileMenu_;
  } else if (modifiers == Qt::AltModifier && document) {
    const QString typed = key.text().toUpper();
    // The letter after & in the title selects the menu, so a changed title changes its key without
    // an edit here. For "&Файл" amp is 0 and the letter is Ф; Alt+ф gives the typed text "Ф" after
    // upper-casing and opens fileMenu_. Key code and text are both tried, since either may carry
    // the letter, depending on the keyboard layout.
    for (QMenu* menu : {fileMenu_, editMenu_, windowMenu_, helpMenu_}) {
      const QString title = menu->title();
      const qsizetype amp = title.indexOf(QLatin1Char('&'));
      // A title with no &, or with one as its last character, has no letter to compare.
      if (amp < 0 || amp + 1 >= title.size())
        continue;
      const QChar letter = title.at(amp + 1).toUpper();
      if (key.key() == static_cast<int>(letter.unicode()) || typed == QString(letter)) {
        open = menu;
        break;
      }
    }
  }
  if (open == nullptr)
    return false;
  UpdateActions();
  // Making the menu's action the active one opens its drop-down, as a click on the bar would. The
  // result is true only on this path, so false means that the key opened nothing.
  menuBar()->setActiveAction(open->menuAction());
  return true;
}

// Works out every state afresh from the windows and keeps nothing between calls, so it may be
// called at any time after BuildUi. With no active window, the commands that need one are
// disabled.
void TMainForm::UpdateActions() {
  TBasicForm* active = activeWindow_;
  bool anyModified = false;
  for (TBasicForm* window : windowList_)
    anyModified = anyModified || window->IsModified();
  // Close All and Next need a window in the list, not an active one: WindowNext can choose a
  // window even when activeWindow_ is null.
  const bool any = !windowList_.empty();
  fileSave_->setEnabled(active != nullptr && active->IsModified());
  fileSaveAll_->setEnabled(anyModified);
  fileClose_->setEnabled(active != nullptr);
  fileCloseAll_->setEnabled(any);
  editCut_->setEnabled(active != nullptr && active->CanCut());
  editCopy_->setEnabled(active != nullptr && active->CanCopy());
  editPaste_->setEnabled(active != nullptr && active->CanPaste());
  editDelete_->setEnabled(active != nullptr && active->CanDelete());
  editSelectAll_->setEnabled(active != nullptr && active->CanSelectAll());
  windowNext_->setEnabled(any);
  // Nothing to show until the program gives the about window and the site.
  helpModules_->setEnabled(static_cast<bool>(onAbout_));
  helpShow_->setEnabled(static_cast<bool>(onVisitSite_));
}

// ---- File ----------------------------------------------------------------------

void TMainForm::FileSave() {
  // The result of Save is not needed for a single file; FileSaveAll uses it to decide whether to
  // go on.
  if (activeWindow_ != nullptr && activeWindow_->IsModified())
    activeWindow_->Save();
}

// Stops at the first Save that returns false. If the second of three modified windows fails, the
// first stays saved and the third is not tried.
void TMainForm::FileSaveAll() {
  // Saving may close or open windows: walk by index, reading the count anew.
  for (int i = 0; i < WindowCount(); ++i) {
    TBasicForm* window = GetWindow(i);
    if (window->IsModified() && !window->Save())
      return;
  }
}

void TMainForm::FileClose() {
  // close() sends the window a close event, which the window can refuse; it may therefore still be
  // open afterwards.
  if (activeWindow_ != nullptr)
    activeWindow_->close();
}

void TMainForm::FileCloseAll() {
  CloseAllWindows();
}

void TMainForm::FilePageSetup() {
  RunPageSetup(this);
}

// Closes the strip through its close event instead of quitting the application directly, so the
// handler of that event can still refuse.
void TMainForm::FileExit() {
  close();
}

// ---- Edit ------------------------------------------------------------------------

void TMainForm::FocusActiveWindow() {
  if (TBasicForm* window = activeWindow_) {
    // An exception from moving the focus ends here; otherwise an edit that has already been done
    // would look like a failed command.
    try {
      window->FocusWindow();
    } catch (...) {
    }
  }
}

// The focus goes back to the document even when there was nothing to cut, because a click on the
// strip may have taken it. If CutSelection throws, the focus call is skipped and the exception
// leaves the command. The other Edit commands follow the same pattern.
void TMainForm::EditCut() {
  if (activeWindow_ != nullptr && activeWindow_->CanCut())
    activeWindow_->CutSelection();
  FocusActiveWindow();
}

void TMainForm::EditCopy() {
  if (activeWindow_ != nullptr && activeWindow_->CanCopy())
    activeWindow_->CopySelection();
  FocusActiveWindow();
}

void TMainForm::EditPaste() {
  // Another program can change the clipboard at any moment, so the answer that enabled the action
  // may be out of date.
  if (activeWindow_ != nullptr && activeWindow_->CanPaste())
    activeWindow_->PasteFromClipboard();
  FocusActiveWindow();
}

void TMainForm::EditDelete() {
  if (activeWindow_ != nullptr && activeWindow_->CanDelete())
    activeWindow_->DeleteSelection();
  FocusActiveWindow();
}

void TMainForm::EditSelectAll() {
  if (activeWindow_ != nullptr && activeWindow_->CanSelectAll())
    activeWindow_->SelectAll();
  FocusActiveWindow();
}

// ---- Window ----------------------------------------------------------------------

void TMainForm::WindowNext() {
  // Besides having nothing to activate, an empty list would make the remainder below divide by
  // zero.
  if (windowList_.empty())
    return;
  const int count = WindowCount();
  int next = 0; // an active window outside the list: the first one
  if (activeWindow_ == nullptr) {
    // With no active window the first one counts as current, so the second is chosen; a lone
    // window gets index 0.
    next = count > 1 ? 1 : 0; // counting starts at the first window
  } else {
    // The remainder wraps from the last window to the first: with three windows and index 2
    // active, (2 + 1) % 3 gives 0.
    const auto it = std::find(windowList_.begin(), windowList_.end(), activeWindow_);
    if (it != windowList_.end())
      next = (static_cast<int>(it - windowList_.begin()) + 1) % count;
  }
  TBasicForm* window = GetWindow(next);
  window->ActivateWindow();
  window->FocusWindow();
}

void TMainForm::RebuildWindowMenu() {
  // actions() returns a list of its own, so removing items does not disturb the loop. Everything
  // except windowNext_ goes, including the separator of the previous build.
  for (QAction* item : windowMenu_->actions())
    if (item != windowNext_) {
      windowMenu_->removeAction(item);
      delete item;
    }
  QAction* first = windowNext_;
  // Only the first kWindowMenuItems windows are listed: of 25 open windows, the last five get no
  // item but can still be reached with WindowNext.
  const int shown = std::min(WindowCount(), kWindowMenuItems);
  // Each item is inserted before the one made previously, so walking backwards gives list order:
  // inserting 2, 1, 0 shows 0, 1, 2, followed by windowNext_.
  for (int i = shown - 1; i >= 0; --i) {
    TBasicForm* window = GetWindow(i);
    auto* item = new QAction(MenuText(window->windowTitle()), windowMenu_);
    item->setObjectName(QStringLiteral("miWindowItem"));
    item->setCheckable(true);
    item->setChecked(window == activeWindow_);
    item->setData(QVariant::fromValue<QObject*>(window));
    connect(item, &QAction::triggered, this, [item] {
      auto* target = qobject_cast<TBasicForm*>(item->data().value<QObject*>());
      if (target == nullptr)
        return;
      try {
        // show() alone would leave a minimized window minimized, while showNormal() on any other
        // would undo a maximized state.
        if (target->isMinimized())
          target->showNormal();
        else
          target->show();
        target->raise();
        target->FocusWindow();
      } catch (...) {
      }
    });
    windowMenu_->insertAction(first, item);
    first = item;
  }
  // Without windows the separator would stand alone above windowNext_.
  if (shown > 0)
    windowMenu_->insertSeparator(windowNext_);
}

void TMainForm::WindowButtonClicked(TBasicForm* window) {
  window->ActivateWindow();
  window->FocusWindow();
  // The pressed button always names the active window, also before the
  // activation has arrived.
  ShowButtonsPressed();
}

void TMainForm::WindowButtonMenuRequested(TBasicForm* window, const QPoint& globalPos) {
  window->ActivateWindow();
  window->FocusWindow();
  ShowButtonsPressed();
  // Has to be set before the popup: the menu is shared, and popup() returns at once, with the
  // choice arriving later in CloseWindowOfButton.
  windowOfButtonMenu_ = window;
  windowButtonMenu_->popup(globalPos);
}

// "Закрыть" on a window button closes the window of that button, even when the
// window manager did not let it become the active one.
void TMainForm::CloseWindowOfButton() {
  if (TBasicForm* window = windowOfButtonMenu_)
    window->close();
  // Each request serves one choice. The window is forgotten even if it refused to close, and the
  // next request sets it again.
  windowOfButtonMenu_ = nullptr;
}

// ---- Help --------------------------------------------------------------------------

void TMainForm::HelpModules() {
  // An empty handler makes the command do nothing; UpdateActions also disables it then. HelpShow
  // works the same way.
  if (onAbout_)
    onAbout_(this);
}

void TMainForm::HelpShow() {
  if (onVisitSite_)
    onVisitSite_(this);
}
