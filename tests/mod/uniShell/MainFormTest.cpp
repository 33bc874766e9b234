// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's strip: window buttons, the Window menu, the File and Edit
// commands on the active window, closing with unsaved work, minimising.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

#include <memory>
#include <vector>

#include "AccessibleWalk.h"
#include "ShellTestForms.h"
#include "TestSupport.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/WindowButtonBar.h"

namespace {

// The window buttons in bar order, with "|" for a separator.
QStringList BarLayout(TMainForm& main) {
  QStringList layout;
  QToolBar* bar = WindowBar(main);
  for (QAction* action : bar->actions()) {
    // Separators and buttons both sit on the bar as actions, so one walk over the actions gives
    // them in bar order. An action whose widget is not a QToolButton adds nothing to the list.
    if (action->isSeparator())
      layout << QStringLiteral("|");
    else if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
      layout << button->text();
  }
  return layout;
}

// The window buttons in the order they were made.
QList<QToolButton*> WindowButtons(TMainForm& main) {
  // The lookup goes by the object name, so a tool button of the bar that is not called btnWindow
  // is not counted.
  return WindowBar(main)->findChildren<QToolButton*>(QStringLiteral("btnWindow"));
}

// Gives the captions of all checked buttons, not just the first, so a comparison with a
// one-element list also fails when the button of the window active before has stayed pressed.
QStringList PressedButtons(TMainForm& main) {
  QStringList pressed;
  for (QToolButton* button : WindowButtons(main))
    if (button->isChecked())
      pressed << button->text();
  return pressed;
}

// Opens the Window menu as the user does and gives its items.
std::vector<QAction*> OpenWindowMenu(TMainForm& main) {
  auto* menu = main.findChild<QMenu*>(QStringLiteral("miWindow"));
  // popup() returns at once, unlike exec(), so the test can go on. The menu is filled as it opens,
  // which is why the items are read after this call and not before it.
  menu->popup(QPoint(0, 0));
  QApplication::processEvents();
  const QList<QAction*> actions = menu->actions();
  // The vector holds copies of the pointers only. The next opening builds the items anew, so a
  // test should not use items from an earlier call after a later one.
  std::vector<QAction*> items(actions.begin(), actions.end());
  menu->hide();
  return items;
}

// The constructor is given no main form, yet the tests expect the new window on the strip, so the
// TMainForm has to exist before this call.
TFakeForm* OpenWindow(const QString& caption) {
  auto* window = new TFakeForm(caption);
  window->show();
  return window;
}

} // namespace

// Takes three windows through opening, activation from three places (the window itself, the menu,
// a strip button) and closing. The steps build on each other: the order of activation decides
// which window gets the focus at the end.
TEST(MainForm, StripAndWindowMenuFollowWindowsAsTheyOpenActivateAndClose) {
  TMainForm main;
  main.PlaceAtTopOfWorkArea();
  main.show();
  TFakeForm* first = OpenWindow(QStringLiteral("Первый"));
  TFakeForm* second = OpenWindow(QStringLiteral("Второй"));
  TFakeForm* third = OpenWindow(QStringLiteral("Третий"));
  EXPECT_EQ(BarLayout(main),
            QStringList({QStringLiteral("Первый"), QStringLiteral("|"), QStringLiteral("Второй"),
                         QStringLiteral("|"), QStringLiteral("Третий")}));

  // The third window was opened last, so going back to the second shows that the pressed button
  // follows activation and not the order of opening.
  second->ActivateWindow();
  ASSERT_TRUE(WaitForActive(main, second));
  EXPECT_EQ(PressedButtons(main), QStringList{QStringLiteral("Второй")});

  std::vector<QAction*> items = OpenWindowMenu(main);
  // Three windows, a separator and WindowNext make 5. The windows take indexes 0 to 2 in the order
  // they were opened, so items[1] is the active second one.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0]->text(), QStringLiteral("Первый"));
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_TRUE(items[3]->isSeparator());
  EXPECT_EQ(items[4]->objectName(), QStringLiteral("WindowNext"));

  // Choosing a window in the menu brings it forward.
  items[2]->trigger();
  ASSERT_TRUE(WaitForActive(main, third));
  EXPECT_EQ(PressedButtons(main), QStringList{QStringLiteral("Третий")});

  // Clicking a button activates its window.
  QTest::mouseClick(WindowButtons(main)[0], Qt::LeftButton);
  ASSERT_TRUE(WaitForActive(main, first));

  // FileClose acts on the active window, here the first. The activations ran second, third, first,
  // so the focus has to go to the third; the neighbour on the strip is the second, which tells the
  // two rules apart.
  Action(main, "FileClose")->trigger();
  FlushDeletes();
  EXPECT_EQ(main.WindowCount(), 2);
  EXPECT_EQ(BarLayout(main),
            QStringList({QStringLiteral("Второй"), QStringLiteral("|"), QStringLiteral("Третий")}));
  // The window active before the closed one gets the focus.
  ASSERT_TRUE(WaitForActive(main, third));
  // Two windows, the separator and WindowNext are left.
  EXPECT_EQ(OpenWindowMenu(main).size(), 4u);
}

TEST(MainForm, WindowMenuListsTheFirstTwentyWindows) {
  TMainForm main;
  // 21 is one more than the menu lists, the smallest number that shows the cut. The windows are
  // never shown: being made is enough to be listed.
  for (int i = 1; i <= 21; ++i)
    new TFakeForm(QStringLiteral("Окно %1").arg(i));
  const std::vector<QAction*> items = OpenWindowMenu(main);
  ASSERT_EQ(items.size(), 22u); // 20 windows, a separator, WindowNext
  EXPECT_EQ(items[19]->text(), QStringLiteral("Окно 20"));
  EXPECT_TRUE(items[20]->isSeparator());
  // Opening it again builds it anew, not on top of the old items.
  EXPECT_EQ(OpenWindowMenu(main).size(), 22u);
}

TEST(MainForm, WindowButtonCaptionRules) {
  // 25 characters is the longest caption shown whole. With one more the button shows the first 24
  // and an ellipsis, which is 25 again, and the whole caption moves to the hint.
  const QString caption25 = QStringLiteral("Контрольная по алгебре 7а");
  const QString caption26 = caption25 + QStringLiteral("б");
  // The hint is empty as long as the button shows all there is to show, and for a window without a
  // caption too.
  struct Case {
    QString caption, shown, hint;
  } cases[] = {
      {QString(), QStringLiteral("<без имени>"), QString()},
      {QStringLiteral("Тест"), QStringLiteral("Тест"), QString()},
      {caption25, caption25, QString()},
      {caption26, caption25.left(24) + QChar(0x2026), caption26},
  };
  for (const Case& c : cases) {
    const TWindowButtonText text = WindowButtonText(c.caption);
    EXPECT_EQ(text.Caption, c.shown) << c.caption.toStdString();
    EXPECT_LE(text.Caption.size(), 25);
    EXPECT_EQ(text.Hint, c.hint) << c.caption.toStdString();
  }

  // The button follows the window's caption as it changes; an ampersand is
  // shown as itself.
  TMainForm main;
  auto* window = new TFakeForm;
  // The same button pointer is used through all the changes below, so a changed caption or icon
  // has to update the button in place and not replace it.
  auto* button = WindowButtons(main)[0];
  EXPECT_EQ(button->text(), QStringLiteral("<без имени>"));
  window->setWindowTitle(caption26);
  EXPECT_EQ(button->text(), caption25.left(24) + QChar(0x2026));
  EXPECT_EQ(button->toolTip(), caption26);
  // Its icon is the window's own.
  QPixmap red(16, 16);
  // One plain colour over the whole picture lets the single pixel in the middle, read below, tell
  // this icon from another one.
  red.fill(Qt::red);
  window->setWindowIcon(QIcon(red));
  EXPECT_EQ(button->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  window->setWindowTitle(QStringLiteral("Физика & химия"));
  // Qt reads a single ampersand in a button's text as the mark of a shortcut letter and draws a
  // doubled one as one ampersand, so the text holds two.
  EXPECT_EQ(button->text(), QStringLiteral("Физика && химия"));
  // The new caption fits, so the hint of the long caption before it has to go.
  EXPECT_TRUE(button->toolTip().isEmpty());
}

TEST(MainForm, SeparatorsStayOnlyBetweenButtonsWhateverOrderWindowsClose) {
  // Each row: the windows (0..3) in the order they are freed.
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3}, {3, 2, 1, 0}, {1, 2, 0, 3}, {3, 0, 2, 1}, {2, 0, 3, 1}};
  // A new strip for each order, since every order ends with no windows left. The orders include
  // closing from the left end, from the right end and from the middle.
  for (const std::vector<int>& order : orders) {
    TMainForm main;
    std::vector<TFakeForm*> windows;
    for (int i = 0; i < 4; ++i)
      windows.push_back(new TFakeForm(QString::number(i)));
    for (int index : order) {
      // The window is deleted without being closed first, so the strip has to notice the
      // destruction itself. The check after each deletion catches a wrong state that a later one
      // would hide.
      delete windows[static_cast<size_t>(index)];
      // For n buttons the layout has 2n - 1 entries. After one of the four windows goes, 5 are
      // left: buttons at 0, 2 and 4, separators at 1 and 3.
      const QStringList layout = BarLayout(main);
      for (qsizetype i = 0; i < layout.size(); ++i)
        EXPECT_EQ(layout[i] == QStringLiteral("|"), i % 2 == 1)
            << layout.join(QLatin1Char(' ')).toStdString();
      // An even length would mean a separator left at the end. The layout is empty only after the
      // last window is gone.
      EXPECT_TRUE(layout.isEmpty() || layout.size() % 2 == 1);
    }
  }
}

TEST(MainForm, ClosingWithUnsavedWorkAsksAndObeysEachAnswer) {
  struct Case {
    TCloseAnswer answer;
    bool closes;
    int saves;
  } cases[] = {
      {TCloseAnswer::Yes, true, 1}, {TCloseAnswer::No, true, 0}, {TCloseAnswer::Cancel, false, 0}};
  for (const Case& c : cases) {
    TMainForm main;
    main.show();
    // The edited window stands between two unmodified ones. If windows were closed one by one
    // while asking, the clean one before it would already be gone when the answer is Cancel.
    auto* clean = new TFakeForm(QStringLiteral("Без изменений"));
    auto* edited = new TFakeForm(QStringLiteral("Изменённый"));
    auto* after = new TFakeForm(QStringLiteral("После"));
    edited->modified = true;
    edited->answer = c.answer;
    // The count is kept outside the window because a window that has closed can no longer be asked
    // for its own.
    int saves = 0;
    edited->savesOut = &saves;
    EXPECT_EQ(main.close(), c.closes);
    EXPECT_EQ(saves, c.saves);
    EXPECT_EQ(main.isVisible(), !c.closes);
    // After a successful close no window is left, so the pointers to them must not be used and the
    // checks below are skipped.
    if (c.closes) {
      EXPECT_EQ(main.WindowCount(), 0);
      continue;
    }
    // Cancel keeps every window open, its work unsaved.
    EXPECT_EQ(main.WindowCount(), 3);
    // One question for the one modified window; the refusal must not lead to a second one.
    EXPECT_EQ(edited->asked, 1);
    EXPECT_TRUE(edited->modified);
    EXPECT_EQ(main.GetWindow(0), clean);
    EXPECT_EQ(main.GetWindow(2), after);
  }

  // A save that fails keeps everything open as well.
  TMainForm main;
  auto* edited = new TFakeForm;
  edited->modified = true;
  edited->answer = TCloseAnswer::Yes;
  // The answer is Yes but the save does not succeed, and that has to stop the closing just as
  // Cancel does.
  edited->saveSucceeds = false;
  EXPECT_FALSE(main.CloseAllWindows());
  EXPECT_EQ(main.WindowCount(), 1);
  // The counter counts attempts, so the save that failed is counted as well.
  EXPECT_EQ(edited->saves, 1);
}

TEST(MainForm, SaveAllStopsAtTheFirstSaveThatFails) {
  TMainForm main;
  std::vector<TFakeForm*> windows;
  for (int i = 0; i < 4; ++i)
    windows.push_back(new TFakeForm(QString::number(i)));
  // Windows 0, 2 and 3 have work to save and window 2 fails. Window 0 shows that saving starts,
  // window 3 that it does not go on after the failure.
  windows[0]->modified = true;
  windows[2]->modified = true;
  windows[2]->saveSucceeds = false;
  windows[3]->modified = true;
  // The test changes the windows' fields directly, so it recomputes the states of the commands
  // itself before it looks at them.
  main.UpdateActions();
  ASSERT_TRUE(Action(main, "FileSaveAll")->isEnabled());
  Action(main, "FileSaveAll")->trigger();
  EXPECT_EQ(windows[0]->saves, 1);
  EXPECT_EQ(windows[1]->saves, 0); // not modified
  EXPECT_EQ(windows[2]->saves, 1);
  EXPECT_EQ(windows[3]->saves, 0);
  EXPECT_TRUE(windows[3]->modified);

  // With the obstacle gone a second run gets past window 2 and reaches window 3, whose count of 1
  // is therefore its first save.
  windows[2]->saveSucceeds = true;
  Action(main, "FileSaveAll")->trigger();
  EXPECT_EQ(windows[3]->saves, 1);
  main.UpdateActions();
  EXPECT_FALSE(Action(main, "FileSaveAll")->isEnabled());
}

TEST(MainForm, WindowNextRules) {
  // The expected index is (active + 1) % windows, where no active window counts as 0. Two windows
  // without an active one give 1, a single one gives 0, and from the last of three the step wraps
  // round to 0.
  struct Case {
    int windows;
    int active; // -1: no active window
    int expected;
  } cases[] = {{2, -1, 1}, {1, -1, 0}, {3, 0, 1}, {3, 1, 2}, {3, 2, 0}};
  for (const Case& c : cases) {
    TMainForm main;
    std::vector<TFakeForm*> windows;
    for (int i = 0; i < c.windows; ++i)
      windows.push_back(new TFakeForm(QString::number(i)));
    // In the rows with -1 the windows are made but neither shown nor activated, so the main form
    // has no active window.
    if (c.active >= 0) {
      windows[static_cast<size_t>(c.active)]->ActivateWindow();
      ASSERT_TRUE(WaitForActive(main, windows[static_cast<size_t>(c.active)]));
    }
    // Checks the starting point of the row. If some window were active in a row with -1, the
    // result could come out right for the wrong reason.
    ASSERT_EQ(main.ActiveWindow() == nullptr, c.active < 0);
    main.UpdateActions();
    Action(main, "WindowNext")->trigger();
    EXPECT_TRUE(WaitForActive(main, windows[static_cast<size_t>(c.expected)]))
        << c.windows << " windows, active " << c.active;
  }
  TMainForm main;
  main.UpdateActions();
  EXPECT_FALSE(Action(main, "WindowNext")->isEnabled());
}

TEST(MainForm, EditCommandsFollowTheActiveWindow) {
  // Copy needs only a selection. Cut and delete change the document, so they also need a window
  // that is not read-only: the last row has a selection and still leaves both off.
  struct Case {
    bool selection, readOnly;
    bool cut, copy, del;
  } cases[] = {{false, false, false, false, false},
               {true, false, true, true, true},
               {true, true, false, true, false}};
  for (const Case& c : cases) {
    TMainForm main;
    auto* window = OpenWindow(QStringLiteral("Правка"));
    ASSERT_TRUE(WaitForActive(main, window));
    window->selection = c.selection;
    window->readOnly = c.readOnly;
    main.UpdateActions();
    EXPECT_EQ(Action(main, "EditCut")->isEnabled(), c.cut);
    EXPECT_EQ(Action(main, "EditCopy")->isEnabled(), c.copy);
    EXPECT_EQ(Action(main, "EditDelete")->isEnabled(), c.del);
    EXPECT_FALSE(Action(main, "EditPaste")->isEnabled());
    EXPECT_FALSE(Action(main, "FileSave")->isEnabled());
  }

  // Cut is a copy and a delete of the active window; the keys of the
  // commands work from the document window itself.
  TMainForm main;
  main.show();
  // A second window, opened first and therefore not active, shows below that the commands leave
  // other windows alone.
  auto* other = OpenWindow(QStringLiteral("Другое"));
  auto* window = OpenWindow(QStringLiteral("Правка"));
  ASSERT_TRUE(WaitForActive(main, window));
  window->selection = true;
  main.UpdateActions();
  Action(main, "EditCut")->trigger();
  EXPECT_EQ(window->copies, 1);
  EXPECT_EQ(window->deletes, 1);
  // The key goes to the document window and not to the strip that owns the command, so the
  // shortcut has to work across windows.
  QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(window->selectAlls, 1);
  EXPECT_EQ(other->copies + other->deletes + other->selectAlls, 0);
}

TEST(MainForm, AnErrorThatLeavesACommandShowsItsMessageAndTheProgramGoesOn) {
  std::vector<QString> shown;
  // The messages go into a list instead of a box that would wait for a user.
  SetErrorBoxHandler([&](QWidget*, const QString& text) { shown.push_back(text); });
  TMainForm main;
  auto* window = OpenWindow(QStringLiteral("Ошибка"));
  ASSERT_TRUE(WaitForActive(main, window));
  window->selection = true;
  window->onCopy = [] { throw ETavoError(Ansi("Буфер обмена занят другой программой.")); };
  main.UpdateActions();
  Action(main, "EditCopy")->trigger();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], QStringLiteral("Буфер обмена занят другой программой."));
  // The same command runs again without the error, followed by another one, to show that the
  // failure left neither of them blocked.
  window->onCopy = nullptr;
  Action(main, "EditCopy")->trigger();
  Action(main, "EditSelectAll")->trigger();
  // The counter includes the call that threw, so one failed and one successful copy make 2, while
  // the list of messages stays at one.
  EXPECT_EQ(window->copies, 2);
  EXPECT_EQ(window->selectAlls, 1);
  EXPECT_EQ(shown.size(), 1u);
  // The handler holds a reference to the local list, so it is taken out before that list goes out
  // of scope.
  SetErrorBoxHandler({});
}

TEST(MainForm, CloseOnAWindowButtonClosesThatWindow) {
  TMainForm main;
  main.show();
  auto* first = OpenWindow(QStringLiteral("Первый"));
  auto* second = OpenWindow(QStringLiteral("Второй"));
  ASSERT_TRUE(WaitForActive(main, second));
  QToolButton* firstButton = WindowButtons(main)[0];
  // The request comes from the button of the window that is not active. The menu's command is
  // triggered only after that window has become the active one, as the wait below makes sure.
  emit firstButton->customContextMenuRequested(QPoint(2, 2));
  auto* menu = main.findChild<QMenu*>(QStringLiteral("pmWindowButton"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 20000));
  ASSERT_TRUE(WaitForActive(main, first));
  Action(main, "miCloseWindow")->trigger();
  menu->hide();
  FlushDeletes();
  ASSERT_EQ(main.WindowCount(), 1);
  // The second window was active before the request, so its survival shows that the button decided
  // which window closed.
  EXPECT_EQ(main.GetWindow(0), second);
}

TEST(MainForm, MinimisingTheStripTakesTheWindowsAlongAndRestoringFocusesTheActiveOne) {
  TMainForm main;
  main.show();
  auto* first = OpenWindow(QStringLiteral("Первый"));
  auto* second = OpenWindow(QStringLiteral("Второй"));
  // This window is made but never shown. Restoring may bring back only what was on screen, so it
  // must not appear with the others.
  auto* hidden = new TFakeForm(QStringLiteral("Скрытый"));
  // The first window is made active although the second was opened later, so the order of opening
  // alone would restore the focus to the wrong one.
  first->ActivateWindow();
  ASSERT_TRUE(WaitForActive(main, first));

  main.showMinimized();
  // The remembered window exists only while the strip is minimised; after the restore below it is
  // null again.
  EXPECT_EQ(main.WindowBeforeMinimize(), first);
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(second->isVisible());

  main.showNormal();
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_FALSE(hidden->isVisible()); // it was not on screen before
  EXPECT_EQ(main.WindowBeforeMinimize(), nullptr);
  EXPECT_TRUE(WaitForActive(main, first));

  // A document window that is minimised is no longer the active one.
  first->showMinimized();
  EXPECT_EQ(main.ActiveWindow(), nullptr);
  EXPECT_TRUE(PressedButtons(main).isEmpty());
  // Activating a window of the minimised program restores the program.
  main.showMinimized();
  second->ActivateWindow();
  EXPECT_FALSE(main.isMinimized());
  EXPECT_TRUE(WaitForActive(main, second));
}

TEST(MainForm, DroppedFilesReachTheDocumentManagerInDropOrder) {
  TMainForm main;
  QStringList received;
  main.SetOnDropFiles([&](TMainForm* form, const QStringList& names) {
    EXPECT_EQ(form, &main);
    received = names;
  });
  main.EnableFileDrop();
  EXPECT_TRUE(main.acceptDrops());
  QMimeData data;
  // The names are not in alphabetical order, so a sorted list would fail the check. The entry
  // between them is not a local file and has to be left out.
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/б.qz2")),
                QUrl(QStringLiteral("https://example.org/x.qz2")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/а.qz2"))});
  // The drop follows an accepted enter event, as in a real drag, where a widget that refuses the
  // enter gets no drop.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&main, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&main, &drop);
  EXPECT_EQ(received, QStringList({QStringLiteral("/tmp/б.qz2"), QStringLiteral("/tmp/а.qz2")}));
}

TEST(MainForm, HelpCommandsRaiseTheirHooks) {
  TMainForm main;
  main.UpdateActions();
  // No hook is set yet, so the command has nothing to raise and is disabled.
  EXPECT_FALSE(Action(main, "HelpModules")->isEnabled());
  int about = 0, site = 0;
  main.SetOnAbout([&](TMainForm*) { ++about; });
  main.SetOnVisitSite([&](TMainForm*) { ++site; });
  // One call of the first command and two of the second, so hooks connected the wrong way round
  // would show in the counts.
  Action(main, "HelpModules")->trigger();
  Action(main, "HelpShow")->trigger();
  Action(main, "HelpShow")->trigger();
  EXPECT_EQ(about, 1);
  EXPECT_EQ(site, 2);
}

TEST(MainForm, TheStripsKeysWorkFromADocumentWindow) {
  TMainForm main;
  main.PlaceAtTopOfWorkArea();
  main.show();
  TFakeForm* window = OpenWindow(QStringLiteral("Документ"));
  // The keys go to a field inside the document window, which has its own use for typed characters,
  // so the strip has to get the keys before the field does.
  auto* field = new QLineEdit(window);
  field->show();
  window->ActivateWindow();
  ASSERT_TRUE(WaitForActive(main, window));
  field->setFocus();
  // The window needs unsaved work, or the save command would be disabled and its shortcut would do
  // nothing.
  window->modified = true;
  main.UpdateActions();

  // A command's shortcut.
  QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(window->saves, 1);

  // The keys that open a menu: F10 the first, Alt with a menu's letter that
  // menu (in the Russian layout the key is the Cyrillic letter).
  struct Case {
    int key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    const char* menu; // nullptr: no menu opens
  } cases[] = {
      {Qt::Key_F10, "", Qt::NoModifier, "miFile"}, {0x0424, "ф", Qt::AltModifier, "miFile"},
      {0x041F, "п", Qt::AltModifier, "miEdit"},    {0x041E, "о", Qt::AltModifier, "miWindow"},
      {0x0421, "с", Qt::AltModifier, "miHelp"},    {Qt::Key_F10, "", Qt::ShiftModifier, nullptr},
      {0x0424, "ф", Qt::ControlModifier, nullptr},
  };
  for (const Case& c : cases) {
    // The whole stroke is sent before the menu is looked for, so a menu that opened on the press
    // has to be still open after the release.
    for (const QTest::KeyAction action : {QTest::Press, QTest::Release})
      QTest::sendKeyEvent(action, field, static_cast<Qt::Key>(c.key), QString::fromUtf8(c.text),
                          c.modifiers);
    // With no popup open the cast of the null pointer gives null, so the same variable serves the
    // rows that expect no menu.
    QMenu* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (c.menu == nullptr) {
      EXPECT_EQ(shown, nullptr) << c.key;
    } else {
      ASSERT_NE(shown, nullptr) << c.key;
      EXPECT_EQ(shown->objectName(), QString::fromLatin1(c.menu));
      // The menu has to be closed before the next row, which would otherwise find it still open
      // and take it for its own.
      QTest::keyClick(shown, Qt::Key_Escape);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // The document window keeps the focus.
    EXPECT_EQ(QApplication::focusWidget(), field) << c.key;
  }
  // None of the letters sent above may have been typed into the field, even where no menu opened.
  EXPECT_TRUE(field->text().isEmpty());
}

// A screen reader announces the strip and every document window as a window
// under its caption, also minimised, and finds a name for each control it can
// reach; the strip shows the program's icon.
TEST(MainForm, ScreenReadersFindWindowsUnderTheirCaptionsAndNamedControls) {
  TMainForm main;
  main.show();
  EXPECT_FALSE(main.windowIcon().isNull());
  EXPECT_TRUE(AccessibilityFaults(main).isEmpty())
      << AccessibilityFaults(main).join(QLatin1Char('\n')).toStdString();
  TFakeForm* window = OpenWindow(QString::fromUtf8("Контрольная работа"));
  // The interface is asked for once and kept, so the checks after minimising show that the same
  // object still answers with the caption.
  QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(window);
  ASSERT_NE(announced, nullptr);
  EXPECT_EQ(announced->role(), QAccessible::Window);
  EXPECT_EQ(announced->text(QAccessible::Name), QString::fromUtf8("Контрольная работа"));
  window->showMinimized();
  EXPECT_EQ(announced->text(QAccessible::Name), QString::fromUtf8("Контрольная работа"));
  window->showNormal();

  // The walk that every test of windows runs finds a button with a picture only.
  auto* button = new QToolButton(window);
  button->setIcon(window->style()->standardIcon(QStyle::SP_DialogOkButton));
  button->setFocusPolicy(Qt::TabFocus);
  button->show();
  const QStringList faults = AccessibilityFaults(*window);
  // Exactly one fault means the rest of the window has none. After the button gets a name the same
  // walk finds nothing, so the name was all that was missing.
  ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(faults[0].startsWith(QStringLiteral("unnamed Button 'QToolButton'")))
      << faults[0].toStdString();
  button->setAccessibleName(QString::fromUtf8("Готово"));
  EXPECT_TRUE(AccessibilityFaults(*window).isEmpty());
  delete window;
}
