// SPDX-License-Identifier: GPL-3.0-or-later
// The start of tavo-editor: its command line, the message a later start
// sends, and one running copy per user with real processes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "editor/EditorCommandLine.h"
#include "editor/HandOverMessage.h"
#include "editor/HandOverServer.h"
#include "editor/SingleInstance.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/RunProcess.h"

namespace {

// Generous: the programs are sanitizer builds on a machine that may be busy.
constexpr int kProgramTime = 120000; // ms

// Each test has a runtime folder of its own, so that parallel runs and the
// user's own editor never meet.
class TRuntimeFolder {
public:
  TRuntimeFolder() : setting_("XDG_RUNTIME_DIR", folder_.Path().c_str()) {}
  const TempDir& Folder() const { return folder_; }

private:
  TempDir folder_;
  TEnvironmentSetting setting_;
};

// `environment` changes this program's environment for the editor (an empty
// value removes the variable). Standard error is the test's unless
// `readErrors` keeps it for the test to read.
void StartEditor(QProcess& process, const QStringList& arguments, const QString& workDir,
                 const std::vector<std::pair<QString, QString>>& environment = {},
                 bool readErrors = false) {
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const auto& [name, value] : environment) {
    if (value.isEmpty())
      variables.remove(name);
    else
      variables.insert(name, value);
  }
  process.setProcessEnvironment(variables);
  process.setWorkingDirectory(workDir);
  process.setProcessChannelMode(readErrors ? QProcess::SeparateChannels
                                           : QProcess::ForwardedErrorChannel);
  process.start(QStringLiteral(TAVO_EDITOR_PROGRAM), arguments);
  ASSERT_TRUE(process.waitForStarted(kProgramTime));
}

const QString kServerFile =
    QStringLiteral("tavoEditor_InstanceEvent_{C78F0866-2D73-4858-81A0-4AEC6730817F}");

// The copy that holds the lock and listens in `folder` is `process`.
bool IsRunningCopyIn(const QString& folder, const QProcess& process) {
  qint64 pid = 0;
  QString host, application;
  const QString server = folder + QLatin1Char('/') + kServerFile;
  QLockFile lock(server + QStringLiteral(".lock"));
  return lock.getLockInfo(&pid, &host, &application) && pid == process.processId() &&
         QFile::exists(server);
}

bool IsRunningCopy(const QProcess& process) {
  return IsRunningCopyIn(QFileInfo(InstanceServerName()).absolutePath(), process);
}

void Stop(QProcess& process) {
  process.kill();
  process.waitForFinished(kProgramTime);
}

// Waits for a start that hands over to this test's own running copy, whose
// answer needs this test's event loop.
bool FinishesWhileServed(QProcess& process) {
  return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kProgramTime);
}

// The program's own lines of its standard error (Qt may add warnings of its
// own, which depend on the environment).
std::string ProgramErrors(const QByteArray& errors) {
  std::string own;
  for (const QByteArray& line : errors.split('\n'))
    if (line.startsWith("tavo-editor: "))
      own += line.toStdString() + "\n";
  return own;
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

TEST(EditorCommandLine, SwitchesAreNeverFilesAndOnlyTheFirstFileCounts) {
  using TAction = TEditorCommandLine::TAction;
  struct Case {
    std::vector<std::string> arguments;
    TAction action;
    bool reportLeaks;
    std::string fileName; // the bytes of the path
  } cases[] = {
      {{}, TAction::Run, false, ""},
      {{"-ReportLeaks"}, TAction::Run, true, ""},
      {{"а.qz2", "б.qz2"}, TAction::Run, false, "/home/учитель/а.qz2"},
      {{"../тесты/./в.qz2", "-reportleaks"}, TAction::Run, true, "/home/тесты/в.qz2"},
      {{"/srv/г.qz2"}, TAction::Run, false, "/srv/г.qz2"},
      // A name that begins with "-" opens after "--" or with its folder.
      {{"--", "-x.qz2"}, TAction::Run, false, "/home/учитель/-x.qz2"},
      {{"./-x.qz2"}, TAction::Run, false, "/home/учитель/-x.qz2"},
      {{"--", "--help"}, TAction::Run, false, "/home/учитель/--help"},
      {{"-"}, TAction::Run, false, "/home/учитель/-"},
      // The bytes of a name that is no UTF-8 stay as they are.
      {{"bad\xFFname.qz2"}, TAction::Run, false, "/home/учитель/bad\xFFname.qz2"},
      {{"-dash.qz2"}, TAction::Wrong, false, ""},
      {{"-x", "а.qz2"}, TAction::Wrong, false, ""},
      {{"а.qz2", "--reportleaks=1"}, TAction::Wrong, false, ""},
      {{"--help", "-bogus"}, TAction::Help, false, ""},
      {{"-h"}, TAction::Help, false, ""},
      {{"а.qz2", "--version"}, TAction::Version, false, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments)
      shown += argument + " ";
    SCOPED_TRACE(shown);
    const TEditorCommandLine line = ParseEditorCommandLine(c.arguments, "/home/учитель");
    EXPECT_EQ(line.Action, c.action);
    if (c.action != TAction::Run)
      continue;
    EXPECT_EQ(line.ReportLeaks, c.reportLeaks);
    EXPECT_EQ(ToPath(line.FileName).native(), c.fileName);
  }
  const TEditorCommandLine wrong = ParseEditorCommandLine({"а.qz2", "-dash.qz2"}, "/home");
  EXPECT_EQ(wrong.Error, "неизвестный параметр -dash.qz2");
}

// --help and --version answer without a window, on a terminal without a
// display; a wrong command line is refused with the usage.
TEST(EditorProgram, HelpVersionAndAWrongCommandLineNeedNoDisplay) {
  TEnvironmentSetting noDisplay("DISPLAY", nullptr);
  TEnvironmentSetting noWayland("WAYLAND_DISPLAY", nullptr);
  TEnvironmentSetting noPlatform("QT_QPA_PLATFORM", nullptr);
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out; // the beginning of standard output
    std::string err; // the beginning of standard error
  } cases[] = {
      {{"--help"}, 0, "Использование: tavo-editor ", ""},
      {{"-h", "а.qz2"}, 0, "Использование: tavo-editor ", ""},
      {{"--version"}, 0, "tavo-editor (Таво) " TAVO_VERSION "\n", ""},
      {{"-dash.qz2"}, 2, "", "tavo-editor: неизвестный параметр -dash.qz2\n\nИспользование: "},
      {{"-platform", "offscreen"}, 2, "", "tavo-editor: неизвестный параметр -platform\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    TempDir temp;
    TFastStringStream input("");
    TFastMemoryStream output;
    TChildProcessOptions options;
    options.ErrorFile = temp.File("stderr");
    const int exitCode = RunProcess(TAVO_EDITOR_PROGRAM, c.arguments, input, output, options);
    const std::string out = output.ToString(), err = ReadFileBytes(temp.File("stderr"));
    EXPECT_EQ(exitCode, c.exitCode) << err;
    EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
    EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
    if (c.err.empty()) {
      EXPECT_EQ(err, "");
    }
    if (c.out.empty()) {
      EXPECT_EQ(out, "");
    } else if (c.exitCode == 0 && c.out.size() < out.size()) {
      EXPECT_NE(out.find("Коды завершения"), std::string::npos) << out;
    }
  }
}

TEST(HandOverMessage, ReadsWholeMessagesOnlyAndRefusesOthers) {
  const std::string message = EncodeHandOverMessage(kOpenFileTag, "/home/a.qz2");
  uint32_t tag = 0;
  std::string data;
  ASSERT_EQ(ParseHandOverMessage(message, tag, data), THandOverParse::Complete);
  EXPECT_EQ(tag, kOpenFileTag);
  EXPECT_EQ(data, "/home/a.qz2");
  for (size_t n = 0; n < message.size(); ++n)
    EXPECT_EQ(ParseHandOverMessage(message.substr(0, n), tag, data), THandOverParse::Incomplete)
        << n;

  std::string huge = EncodeHandOverMessage(kOpenFileTag, "");
  huge[11] = '\x7F'; // a count of almost 2 GiB, with no bytes behind it
  struct Case {
    std::string received;
    THandOverParse expected;
  } cases[] = {
      {"GET / HTTP/1.1\r\n", THandOverParse::Invalid},
      {"TAVX", THandOverParse::Invalid},
      {huge, THandOverParse::Invalid},
      {message + "x", THandOverParse::Invalid},
      {EncodeHandOverMessage(kOpenFileTag, ""), THandOverParse::Complete},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseHandOverMessage(c.received, tag, data), c.expected) << c.received;
}

// This test is the running copy; the real program is the later start.
TEST(SingleInstance, ALaterStartHandsItsFileToTheRunningCopyAndEnds) {
  TRuntimeFolder runtime;
  TSingleInstance running;
  ASSERT_EQ(running.Claim(), TSingleInstance::TClaim::First);
  std::vector<std::pair<uint32_t, QByteArray>> received;
  running.SetReceiver(
      [&](uint32_t tag, const QByteArray& data) { received.emplace_back(tag, data); });

  const QString workDir = QString::fromStdString(runtime.Folder().Path());
  QDir(workDir).mkdir(QStringLiteral("тесты"));
  struct Case {
    QStringList arguments;
    QString handedOver;
  } cases[] = {
      {{QStringLiteral("тесты/контрольная.qz2")},
       workDir + QStringLiteral("/тесты/контрольная.qz2")},
      {{QStringLiteral("-reportleaks"), QStringLiteral("первый.qz2"), QStringLiteral("второй.qz2")},
       workDir + QStringLiteral("/первый.qz2")},
      {{}, QString()}, // without a file the running copy only comes forward
      {{QStringLiteral("--"), QStringLiteral("-x.qz2")}, workDir + QStringLiteral("/-x.qz2")},
      {{QStringLiteral("./-x.qz2")}, workDir + QStringLiteral("/-x.qz2")},
  };
  for (const Case& c : cases) {
    received.clear();
    QProcess later;
    StartEditor(later, c.arguments, workDir);
    ASSERT_TRUE(FinishesWhileServed(later));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, kProgramTime));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, kOpenFileTag);
    EXPECT_EQ(QFile::decodeName(received[0].second), c.handedOver);
  }
}

TEST(SingleInstance, TwoRealStartsKeepOneRunningCopy) {
  TRuntimeFolder runtime;
  const QString workDir = QString::fromStdString(runtime.Folder().Path());
  QProcess first;
  StartEditor(first, {}, workDir);
  ASSERT_TRUE(QTest::qWaitFor([&] { return IsRunningCopy(first); }, kProgramTime));

  QProcess second;
  StartEditor(second, {QStringLiteral("контрольная.qz2")}, workDir);
  ASSERT_TRUE(second.waitForFinished(kProgramTime));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  // A copy that died leaves its lock and socket behind; the next start
  // becomes the running copy all the same, and a later one hands over to it.
  first.kill();
  ASSERT_TRUE(first.waitForFinished(kProgramTime));
  QProcess third;
  StartEditor(third, {}, workDir);
  ASSERT_TRUE(QTest::qWaitFor([&] { return IsRunningCopy(third); }, kProgramTime));
  QProcess fourth;
  StartEditor(fourth, {QStringLiteral("контрольная.qz2")}, workDir);
  ASSERT_TRUE(fourth.waitForFinished(kProgramTime));
  EXPECT_EQ(fourth.exitCode(), 0);
  EXPECT_EQ(third.state(), QProcess::Running);
  third.kill();
  third.waitForFinished(kProgramTime);
}

// A FIFO named like a test, given at the start or by a later start, would
// block the editor in its opening for good; the editor refuses it and still
// answers the next start (which a blocked one never would).
TEST(EditorProgram, AFifoNeverBlocksTheEditor) {
  TRuntimeFolder runtime;
  const QString workDir = QString::fromStdString(runtime.Folder().Path());
  ASSERT_EQ(::mkfifo(runtime.Folder().File("x.qz2").c_str(), 0600), 0);
  QProcess first;
  StartEditor(first, {QStringLiteral("x.qz2")}, workDir);
  ASSERT_TRUE(QTest::qWaitFor([&] { return IsRunningCopy(first); }, kProgramTime));
  for (const QString& file : {QStringLiteral("x.qz2"), QStringLiteral("а.qz2")}) {
    SCOPED_TRACE(file.toStdString());
    QProcess later;
    StartEditor(later, {file}, workDir);
    ASSERT_TRUE(later.waitForFinished(kProgramTime));
    EXPECT_EQ(later.exitCode(), 0);
  }
  EXPECT_EQ(first.state(), QProcess::Running);
  Stop(first);
}

// A name that is no UTF-8 reaches the running copy byte for byte (the shell
// makes the byte; the test's own arguments would be text).
TEST(SingleInstance, AFileNameOfAnyBytesIsHandedOverAsItIs) {
  TRuntimeFolder runtime;
  TSingleInstance running;
  ASSERT_EQ(running.Claim(), TSingleInstance::TClaim::First);
  QByteArray received;
  running.SetReceiver([&](uint32_t, const QByteArray& data) { received = data; });
  QProcess later;
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  later.setProcessEnvironment(variables);
  later.setWorkingDirectory(QString::fromStdString(runtime.Folder().Path()));
  later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  later.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'bad\\377name.qz2')\""),
               QStringLiteral(TAVO_EDITOR_PROGRAM)});
  ASSERT_TRUE(FinishesWhileServed(later));
  EXPECT_EQ(later.exitCode(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, kProgramTime));
  EXPECT_EQ(received.toStdString(), runtime.Folder().Path() + "/bad\xFFname.qz2");
}

// The lock and the socket live only in a folder of the user's own: the
// runtime folder when it is such, else one the editor makes in the user's
// cache folder; never the current folder, which here cannot be written to.
TEST(SingleInstance, TheRunningCopyUsesOnlyAPrivateFolder) {
  TempDir temp;
  const std::string cache = temp.File("cache"), ownFolder = cache + "/tavo-editor";
  const std::string shared = temp.File("shared"), locked = temp.File("locked");
  std::filesystem::create_directory(shared);
  ::chmod(shared.c_str(), 0755);
  std::filesystem::create_directory(locked);
  const QString workDir = QString::fromStdString(locked);
  const auto q = [](const std::string& text) { return QString::fromStdString(text); };
  struct Case {
    const char* what;
    QString runtime;               // XDG_RUNTIME_DIR; empty: unset
    std::function<void()> prepare; // the cache folder before the start
    std::string failure;           // empty: the editor runs
  } cases[] = {
      {"no runtime folder", QString(), [] {}, ""},
      {"a runtime folder others may enter", q(shared), [] {}, ""},
      {"a relative runtime folder", QStringLiteral("run"), [] {}, ""},
      {"its own folder open to others", QString(),
       [&] {
         std::filesystem::create_directories(ownFolder);
         ::chmod(ownFolder.c_str(), 0755);
       },
       "tavo-editor: Папка \"" + ownFolder +
           "\" не годится для связи копий редактора: права доступа 755 вместо 700.\n"},
      {"its own folder a link", QString(),
       [&] {
         std::filesystem::create_directories(cache);
         std::filesystem::create_directory_symlink(temp.Path(), ownFolder);
       },
       "tavo-editor: Папка \"" + ownFolder +
           "\" не годится для связи копий редактора: это не папка.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(cache);
    c.prepare();
    ::chmod(locked.c_str(), 0555);
    QProcess first;
    StartEditor(first, {}, workDir,
                {{QStringLiteral("XDG_RUNTIME_DIR"), c.runtime},
                 {QStringLiteral("XDG_CACHE_HOME"), q(cache)}},
                true);
    if (c.failure.empty()) {
      EXPECT_TRUE(
          QTest::qWaitFor([&] { return IsRunningCopyIn(q(ownFolder), first); }, kProgramTime));
      EXPECT_EQ(ModeOf(ownFolder), 0700u);
      // A later start of the same user finds it there.
      QProcess second;
      StartEditor(second, {QStringLiteral("а.qz2")}, workDir,
                  {{QStringLiteral("XDG_RUNTIME_DIR"), c.runtime},
                   {QStringLiteral("XDG_CACHE_HOME"), q(cache)}});
      ASSERT_TRUE(second.waitForFinished(kProgramTime));
      EXPECT_EQ(second.exitCode(), 0);
      EXPECT_EQ(first.state(), QProcess::Running);
    } else {
      // The reason comes before the error box, which waits for the user.
      QByteArray errors;
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            errors += first.readAllStandardError();
            return !ProgramErrors(errors).empty() || first.state() == QProcess::NotRunning;
          },
          kProgramTime));
      EXPECT_EQ(ProgramErrors(errors), c.failure);
    }
    Stop(first);
    ::chmod(locked.c_str(), 0755);
    EXPECT_TRUE(std::filesystem::is_empty(locked));
    EXPECT_TRUE(std::filesystem::is_empty(shared));
  }
}

// A start whose file does not reach the running copy says so and fails:
// nobody listens where the lock's holder should, or the socket takes the
// message and nobody answers.
TEST(SingleInstance, AStartThatCannotHandItsFileOverSaysSo) {
  TRuntimeFolder runtime;
  QLockFile lock(InstanceServerName() + QStringLiteral(".lock"));
  ASSERT_TRUE(lock.tryLock(0));
  const QString workDir = QString::fromStdString(runtime.Folder().Path());
  const struct {
    bool listening;
    QStringList arguments;
  } cases[] = {
      {false, {QStringLiteral("а.qz2")}},
      {false, {}},
      {true, {QStringLiteral("а.qz2")}}, // waits for the answer in vain
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listening);
    QLocalServer silent;
    if (c.listening) {
      ASSERT_TRUE(silent.listen(InstanceServerName()));
    }
    QProcess later;
    StartEditor(later, c.arguments, workDir, {}, true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, kProgramTime));
    EXPECT_EQ(later.exitCode(), 1);
    const std::string errors = ProgramErrors(later.readAllStandardError());
    EXPECT_EQ(errors, c.arguments.isEmpty()
                          ? std::string("tavo-editor: запущенный редактор не отвечает.\n")
                          : "tavo-editor: файл \"" + runtime.Folder().Path() +
                                "/а.qz2\" не передан запущенному редактору: он не отвечает.\n");
  }
}

// A running copy busy for longer than a start waits for it to listen (here
// its event loop is held for 5 s) still takes the file, and the start says
// it was handed over.
TEST(SingleInstance, ABusyRunningCopyStillTakesTheFile) {
  TRuntimeFolder runtime;
  TSingleInstance running;
  ASSERT_EQ(running.Claim(), TSingleInstance::TClaim::First);
  QByteArray received;
  running.SetReceiver([&](uint32_t, const QByteArray& data) { received = data; });
  QProcess later;
  StartEditor(later, {QStringLiteral("а.qz2")}, QString::fromStdString(runtime.Folder().Path()));
  QThread::sleep(5);
  ASSERT_TRUE(FinishesWhileServed(later));
  EXPECT_EQ(later.exitCode(), 0);
  EXPECT_EQ(received.toStdString(), runtime.Folder().Path() + "/а.qz2");
}

namespace {

// A client of the hand-over socket that may send a message.
std::unique_ptr<QLocalSocket> Connect(const QString& server) {
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(server);
  EXPECT_TRUE(socket->waitForConnected(kProgramTime));
  return socket;
}

// Sends a message and gives the answer (0 when none came).
char HandOver(QLocalSocket& socket, const std::string& data) {
  const std::string message = EncodeHandOverMessage(kOpenFileTag, data);
  socket.write(message.data(), static_cast<qint64>(message.size()));
  socket.flush();
  char answer = 0;
  if (QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, kProgramTime))
    socket.read(&answer, 1);
  return answer;
}

} // namespace

// Idle connections are few and short-lived: a new one ends the oldest past
// the limit, and each ends after its time; a real message still gets through.
TEST(HandOverServer, IdleConnectionsAreLimitedAndTimedOut) {
  TempDir folder;
  const QString path = QString::fromStdString(folder.File("socket"));
  THandOverServer server;
  int error = 0;
  ASSERT_TRUE(server.Listen(ToPath(path), error)) << error;
  std::vector<std::string> received;
  server.SetReceiver([&](uint32_t, const std::string& data) { received.push_back(data); });

  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < THandOverServer::kMaxConnections + 8; ++i)
    idle.push_back(Connect(path));
  // All are accepted, the oldest ended.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return idle.front()->state() == QLocalSocket::UnconnectedState; }, kProgramTime));
  EXPECT_EQ(server.ConnectionCount(), THandOverServer::kMaxConnections);

  auto real = Connect(path);
  EXPECT_EQ(HandOver(*real, "/home/a.qz2"), kHandOverTaken);
  EXPECT_EQ(received, std::vector<std::string>{"/home/a.qz2"});
  // Time passes: every idle connection is ended.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.ConnectionCount() == 0; }, kProgramTime));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return idle.back()->state() == QLocalSocket::UnconnectedState; }, kProgramTime));
}

// Out of file descriptors, the server cannot accept; it keeps its socket and
// takes the message once descriptors are free again.
TEST(HandOverServer, KeepsListeningWhenOutOfFileDescriptors) {
  TempDir folder;
  const QString path = QString::fromStdString(folder.File("socket"));
  THandOverServer server;
  int error = 0;
  ASSERT_TRUE(server.Listen(ToPath(path), error)) << error;
  std::vector<std::string> received;
  server.SetReceiver([&](uint32_t, const std::string& data) { received.push_back(data); });
  auto client = Connect(path);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit exhausted = saved;
  exhausted.rlim_cur = static_cast<rlim_t>(lowestFree); // no new descriptor can be made
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);
  // The accept fails, and fails again after the pause: the server goes on.
  const bool failedTwice =
      QTest::qWaitFor([&] { return server.FailedAccepts() >= 2; }, kProgramTime);
  const int failedDup = ::dup(0);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_LT(failedDup, 0); // the limit did bite
  EXPECT_TRUE(failedTwice);
  EXPECT_EQ(server.ConnectionCount(), 0);
  EXPECT_TRUE(QFile::exists(path));

  EXPECT_EQ(HandOver(*client, "/home/b.qz2"), kHandOverTaken);
  EXPECT_EQ(received, std::vector<std::string>{"/home/b.qz2"});
  // Later starts connect as before.
  auto later = Connect(path);
  EXPECT_EQ(HandOver(*later, "/home/c.qz2"), kHandOverTaken);
  EXPECT_EQ(received.size(), 2u);
}
