// SPDX-License-Identifier: GPL-3.0-or-later
// The one factory of commands: a failing command shows its message and the
// program goes on, the states of the commands follow at once, and a shortcut
// works where its scope says.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

TEST(GuardedAction, AFailingCommandShowsItsMessageAndTheStatesStillFollow) {
  std::vector<QString> shown;
  SetErrorBoxHandler([&](QWidget*, const QString& text) { shown.push_back(text); });
  QWidget owner;
  int runs = 0;
  bool saved = false;
  QAction* save =
      MakeGuardedAction(owner,
                        {.name = "actSave",
                         .caption = Utf8ToQString("Сохранить"),
                         .hint = Utf8ToQString("Сохранить|Сохранить файл")},
                        [&] {
                          ++runs;
                          saved =
                              true; // the state the command leaves stays, as the error leaves it
                          throw ETavoError(Ansi("Диск переполнен."));
                        });
  QAction* close =
      MakeGuardedAction(owner, {.name = "actClose", .caption = Utf8ToQString("Закрыть")}, [] {});
  close->setEnabled(false);
  AddIdleUpdate(&owner, [&] { close->setEnabled(saved); });

  save->trigger();
  // The states are recomputed right after the command, not at the next idle
  // moment.
  EXPECT_TRUE(close->isEnabled());
  save->trigger();
  SetErrorBoxHandler({});
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(shown, std::vector<QString>(2, QString::fromUtf8("Диск переполнен.")));
  EXPECT_EQ(save->objectName(), QStringLiteral("actSave"));
  EXPECT_EQ(save->toolTip(), QString::fromUtf8("Сохранить"));
  EXPECT_EQ(save->statusTip(), QString::fromUtf8("Сохранить файл"));
}

TEST(GuardedAction, EachScopeTakesItsKeyWhereItSays) {
  // Two windows of the program; the focus is in a field of the second one.
  QWidget first;
  QWidget second;
  auto* field = new QLineEdit(&second);
  (new QVBoxLayout(&second))->addWidget(field);
  int window = 0, application = 0, shownOnly = 0;
  MakeGuardedAction(first, {.name = "actWindow", .shortcut = QKeySequence(Qt::Key_F7)},
                    [&] { ++window; });
  MakeGuardedAction(first,
                    {.name = "actApplication",
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_N),
                     .scope = TShortcutScope::Application},
                    [&] { ++application; });
  MakeGuardedAction(second,
                    {.name = "actShownOnly",
                     .shortcut = QKeySequence(Qt::Key_F8),
                     .scope = TShortcutScope::ShownOnly},
                    [&] { ++shownOnly; });
  first.show();
  second.show();
  second.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
  field->setFocus();

  QTest::keyClick(field, Qt::Key_F7);
  QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_F8);
  EXPECT_EQ(window, 0); // the first window's own key stays there
  EXPECT_EQ(application, 1);
  EXPECT_EQ(shownOnly, 0);

  first.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
  QTest::keyClick(&first, Qt::Key_F7);
  EXPECT_EQ(window, 1);
}
