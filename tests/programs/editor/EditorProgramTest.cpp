// The start of tavo-editor: its command line, the message a later start
// sends, and one running copy per user with real processes.
#include <gtest/gtest.h>

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <vector>

#include "TestSupport.h"
#include "editor/EditorCommandLine.h"
#include "editor/HandOverMessage.h"
#include "editor/SingleInstance.h"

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

void StartEditor(QProcess& process, const QStringList& arguments, const QString& workDir) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(workDir);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QStringLiteral(TAVO_EDITOR_PROGRAM), arguments);
  ASSERT_TRUE(process.waitForStarted(kProgramTime));
}

// The copy that holds the lock and listens is `process`.
bool IsRunningCopy(const QProcess& process) {
  qint64 pid = 0;
  QString host, application;
  QLockFile lock(InstanceServerName() + QStringLiteral(".lock"));
  return lock.getLockInfo(&pid, &host, &application) && pid == process.processId() &&
         QFile::exists(InstanceServerName());
}

} // namespace

TEST(EditorCommandLine, SwitchesAreNeverFilesAndOnlyTheFirstFileCounts) {
  struct Case {
    QStringList arguments;
    bool reportLeaks;
    QString fileName;
  } cases[] = {
      {{}, false, QString()},
      {{QStringLiteral("-ReportLeaks")}, true, QString()},
      {{QStringLiteral("-x"), QStringLiteral("а.qz2"), QStringLiteral("б.qz2")},
       false,
       QStringLiteral("/home/учитель/а.qz2")},
      {{QStringLiteral("../тесты/./в.qz2"), QStringLiteral("-reportleaks")},
       true,
       QStringLiteral("/home/тесты/в.qz2")},
      {{QStringLiteral("/srv/г.qz2")}, false, QStringLiteral("/srv/г.qz2")},
  };
  for (const Case& c : cases) {
    const TEditorCommandLine line =
        ParseEditorCommandLine(c.arguments, QStringLiteral("/home/учитель"));
    EXPECT_EQ(line.ReportLeaks, c.reportLeaks) << c.arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(line.FileName, c.fileName) << c.arguments.join(QLatin1Char(' ')).toStdString();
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
  };
  for (const Case& c : cases) {
    received.clear();
    QProcess later;
    StartEditor(later, c.arguments, workDir);
    ASSERT_TRUE(later.waitForFinished(kProgramTime));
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
