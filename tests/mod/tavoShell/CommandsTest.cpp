// SPDX-License-Identifier: GPL-3.0-or-later
// Registry commands: their class-level execution with a context, and the one
// factory that turns a category of commands into actions.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <mutex>

#include "TestSupport.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoShell/CommandActions.h"
#include "mod/tavoShell/tvCommands.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/RunGuarded.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"

// Commands that exist only in this test. What they were run with:
namespace {
// Registers a handful of commands with made-up class info, turns their categories into actions and
// also runs them by registry name. Both routes end in a command's static Execute, which leaves its
// traces in the variables here for the tests to compare. The registry is shared by the whole
// process, so every test calls RegisterTestCommands first and only the first call registers.
// Action states are refreshed at idle time, so tests that depend on them let the event loop run
// before looking.
TtvTest* lastTest = nullptr;
// Carries over from test to test, so a test that counts sets it to 0 first.
int runs = 0;
std::vector<AnsiString> lastHeaders;
} // namespace

// Execute is static and works from the context alone; no command object is ever made, and asking
// the class for one is a programming error.
class TTestRunCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext& context) {
    lastTest = &context.Test();
    ++runs;
  }
};
// The registry knows the class without its leading T, as TestRunCommand. The class info and the
// lookups below use that form.
TV_CLASS_REF(TTestRunCommand, TtvTestEditorCommand);

// Its message has to reach the error box unchanged when run through an action.
class TTestFailingCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext&) {
    throw ETavoError(Ansi("Тест не содержит вопросов."));
  }
};
TV_CLASS_REF(TTestFailingCommand, TtvTestEditorCommand);

// Priority=0 in its class info keeps this command out of the actions, although it is registered
// like the others.
class TTestInternalCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext&) {}
};
TV_CLASS_REF(TTestInternalCommand, TtvTestEditorCommand);

// Does nothing when run; it is here for its place in the order and for its icon.
class TTestExportCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext&) {}
};
TV_CLASS_REF(TTestExportCommand, TtvTestEditorCommand);

class TTestOpenCommand final : public TtvNavigatorCommand {
public:
  // The names are stored before the deliberate bad access, so a test can check both the headers
  // read and the error thrown.
  static void Execute(TtvNavigatorCommandContext& context) {
    lastHeaders.clear();
    for (int i = 0; i < context.HeaderCount(); ++i)
      lastHeaders.push_back(context.Headers(i).Name());
    context.Headers(context.HeaderCount()); // one too far
  }
};
TV_CLASS_REF(TTestOpenCommand, TtvNavigatorCommand);

namespace {

// Borrows a real bitmap from the program's resources, so the icon goes through the usual loading.
const std::string& RunIcon() {
  return ProgramResources().Get("binaryprop",
                                "tvRunTestFromEditorCommand_catTestEditorCommand_Icon16");
}

void RegisterTestCommands() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Static, because the registrations made from it last as long as the process.
    static TResourceModule module;
    // Registered out of order: the priorities decide.
    module.Add("classinfo", "TestExportCommand",
               "[catTestEditorCommand]\r\nTitle=Export\r\nPriority=4000\r\n"
               "SeparatorBefore=F\r\nIcon16=$BINARY$\r\n");
    // $BINARY$ in the class info sends the reader to this entry, whose name joins class, category
    // and property with underscores.
    module.Add("binaryprop", "TestExportCommand_catTestEditorCommand_Icon16", RunIcon());
    module.Add("classinfo", "TestInternalCommand",
               "[catTestEditorCommand]\r\nTitle=Internal\r\nPriority=0\r\nSeparatorBefore=F\r\n");
    module.Add("classinfo", "TestRunCommand",
               "[catTestEditorCommand]\r\nTitle=Run\r\nPriority=3000\r\n"
               "SeparatorBefore=T\r\nIcon16=$BINARY$\r\n");
    module.Add("binaryprop", "TestRunCommand_catTestEditorCommand_Icon16", RunIcon());
    module.Add("classinfo", "TestFailingCommand",
               "[catTestEditorCommand]\r\nTitle=Fail\r\nPriority=2000\r\nSeparatorBefore=F\r\n");
    // The icon is present but empty, and the hint differs from the title, so a test can tell which
    // of the two became the tooltip.
    module.Add("classinfo", "TestOpenCommand",
               "[catNavigatorCommand]\r\nTitle=Open...\r\nPriority=500\r\nIcon16=\r\n"
               "SeparatorBefore=F\r\nMultipleObjectsAllowed=T\r\nStoredObjectClasses=tvTest\r\n"
               "ToolButton=T\r\nToolButtonHint=Open the test\r\n");
    ClassRegistry().RegisterClasses(
        {CommandClassOf<TTestExportCommand>(), CommandClassOf<TTestInternalCommand>(),
         CommandClassOf<TTestRunCommand>(), CommandClassOf<TTestFailingCommand>(),
         CommandClassOf<TTestOpenCommand>()},
        module);
  });
}

// Lets the application go idle, so that the idle updates run.
void GoIdle() {
  // Several rounds, because handling one event may post others that a single call need not reach.
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
}

} // namespace

TEST(CommandActions, OneActionPerOfferedCommandInTheOrderOfPriority) {
  RegisterTestCommands();
  QWidget host;
  TtvTest test;
  const QList<QAction*> actions = MakeTestEditorCommandActions(&host, [&] { return &test; });
  QStringList shown;
  for (QAction* action : actions)
    shown.append(action->isSeparator() ? QStringLiteral("|") : action->text());
  // The order follows the priorities 2000, 3000 and 4000. The separator comes from
  // SeparatorBefore=T on Run and is an action of its own, so Run is at index 2.
  EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("Fail | Run Export"));
  EXPECT_EQ(actions[0]->objectName(), QStringLiteral("TestFailingCommand"));
  // Without a ToolButtonHint the title serves as the tooltip.
  EXPECT_EQ(actions[0]->toolTip(), QStringLiteral("Fail"));
  EXPECT_TRUE(actions[0]->icon().isNull());
  // The icon is the class-info bitmap with its transparent corner.
  ASSERT_FALSE(actions[2]->icon().isNull());
  const QImage icon = actions[2]->icon().pixmap(QSize(16, 16)).toImage();
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(icon.size(), QSize(16, 16));
  // Actions are children of the host named after their command, so a failed search shows that none
  // was made.
  EXPECT_EQ(host.findChild<QAction*>(QStringLiteral("TestInternalCommand")), nullptr);

  runs = 0;
  actions[2]->trigger();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(lastTest, &test);
}

TEST(CommandActions, ACommandThatFailsShowsItsMessageAndTheProgramGoesOn) {
  RegisterTestCommands();
  QWidget host;
  TtvTest test;
  const QList<QAction*> actions = MakeTestEditorCommandActions(&host, [&] { return &test; });
  std::vector<QString> shown;
  SetErrorBoxHandler([&](QWidget*, const QString& text) { shown.push_back(text); });
  // The exception must be turned into a message inside the action; it must not travel on through
  // Qt's signal code.
  actions[0]->trigger();
  SetErrorBoxHandler({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], QString::fromUtf8("Тест не содержит вопросов."));
}

TEST(CommandActions, StatesAreRecomputedOnceWhenTheApplicationGoesIdle) {
  RegisterTestCommands();
  QWidget host;
  TtvTest test;
  // With no test to work on, the commands are expected to be disabled.
  TtvTest* current = nullptr;
  int asked = 0;
  const QList<QAction*> actions = MakeTestEditorCommandActions(&host, [&] {
    ++asked;
    return current;
  });
  GoIdle();
  // One question serves the whole set of actions; the callback is not asked once per action.
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(actions[0]->isEnabled());

  // Changing the variable does nothing by itself; the actions notice only at the idle update
  // requested below.
  current = &test;
  for (int i = 0; i < 10; ++i)
    RequestIdleUpdate();
  GoIdle();
  EXPECT_EQ(asked, 2) << "many requests, one update";
  for (QAction* action : actions)
    EXPECT_TRUE(action->isEnabled());
  GoIdle();
  EXPECT_EQ(asked, 2) << "nothing happened since";
}

TEST(CommandActions, NavigatorCommandsTakeTheirHintFromTheClassInfo) {
  RegisterTestCommands();
  QWidget host;
  TCommandActionHost commandHost;
  AnsiString executed;
  // The action hands over only the registry name, so here the host decides what to do with it and
  // TestOpenCommand itself does not run.
  commandHost.execute = [&](const AnsiString& name) { executed = name; };
  const QList<QAction*> actions = MakeCommandActions("catNavigatorCommand", &host, commandHost);
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Open..."));
  EXPECT_EQ(actions[0]->toolTip(), QStringLiteral("Open the test"));
  EXPECT_TRUE(actions[0]->icon().isNull()) << "an empty Icon16 is no icon";
  actions[0]->trigger();
  EXPECT_EQ(executed, "TestOpenCommand");
}

TEST(Commands, RunByRegistryNameWithAContextThatIsFreedAfterwards) {
  RegisterTestCommands();
  TtvTest test;
  runs = 0;
  // Written in small letters on purpose: the lookup ignores case.
  RunTestEditorCommand("testruncommand", test);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(lastTest, &test);

  // Three different refusals follow: a name the registry lacks, a class that is no command, and a
  // command of another kind.
  EXPECT_TAVO_ERROR(RunTestEditorCommand("NoSuchCommand", test),
                    "Can't find class \"NoSuchCommand\".");
  EXPECT_TAVO_ERROR(RunTestEditorCommand("tvTest", test),
                    "Can't convert class \"tvTest\" to \"tvTestEditorCommand\".");
  EXPECT_TAVO_ERROR(RunTestEditorCommand("TestOpenCommand", test),
                    "Can't convert class \"TestOpenCommand\" to \"tvTestEditorCommand\".");
  EXPECT_PROGRAMMING_ERROR(CommandClassOf<TTestRunCommand>().Create());
}

TEST(Commands, ANavigatorCommandReadsTheHeadersOfItsContext) {
  RegisterTestCommands();
  TtvHeaderList headers;
  headers.Add(std::make_unique<TtvHeader>(3, Ansi("Тест 3")));
  headers.Add(std::make_unique<TtvHeader>(8, Ansi("Тест 8")));
  // Two headers have the indexes 0 and 1, so index 2 is refused; the "max" in the message is the
  // count, not the last valid index.
  EXPECT_TAVO_ERROR(RunNavigatorCommand("TestOpenCommand", headers), "Bad header index 2 (max 2).");
  EXPECT_EQ(lastHeaders, (std::vector<AnsiString>{Ansi("Тест 3"), Ansi("Тест 8")}));
}
