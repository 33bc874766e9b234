// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "editor/HandOverMessage.h"
#include "editor/HandOverServer.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWaitForRunningCopy = 3000; // ms, for a copy still starting
// For the answer of a copy that took the connection: it may be busy for a
// while (loading or saving a large test) and takes the message afterwards.
constexpr int kWaitForAnswer = 10000; // ms
constexpr int kRetryInterval = 50;    // ms
constexpr char kServerName[] = "tavoEditor_InstanceEvent_{C78F0866-2D73-4858-81A0-4AEC6730817F}";

// What keeps the folder from being the user's own, or empty when it is: a
// folder, not a link, of this user, that nobody else may enter.
AnsiString PrivacyFault(const fs::path& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0)
    return SystemErrorText(errno);
  if (!S_ISDIR(st.st_mode))
    return Ansi("это не папка");
  if (st.st_uid != ::geteuid())
    return Ansi("её владелец - другой пользователь");
  if ((st.st_mode & 0777) != 0700)
    return Format(Ansi("права доступа %s вместо 700"),
                  {std::to_string((st.st_mode >> 6 & 7) * 100 + (st.st_mode >> 3 & 7) * 10 +
                                  (st.st_mode & 7))});
  return {};
}

[[noreturn]] void FailFolder(const fs::path& folder, const AnsiString& fault) {
  throw ETavoError(Format(Ansi("Папка \"%s\" не годится для связи копий редактора: %s."),
                          {PathToAnsi(folder), fault}));
}

} // namespace

fs::path InstanceFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && fs::path(runtime).is_absolute() && PrivacyFault(runtime).empty())
    return fs::path(runtime);
  const fs::path cache =
      ToPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
  if (cache.empty() || !cache.is_absolute())
    throw ETavoError(Ansi("Не найдена папка кэша пользователя для связи копий редактора."));
  const fs::path folder = cache / "tavo-editor";
  CreateFolders(cache);
  if (::mkdir(folder.c_str(), 0700) == 0)
    ::chmod(folder.c_str(), 0700); // whatever the umask
  else if (errno != EEXIST)
    FailFolder(folder, SystemErrorText(errno));
  if (const AnsiString fault = PrivacyFault(folder); !fault.empty())
    FailFolder(folder, fault);
  return folder;
}

void ForgetRelativeRuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && !fs::path(runtime).is_absolute())
    ::unsetenv("XDG_RUNTIME_DIR");
}

QString InstanceServerName() {
  return FromPath(InstanceFolder() / kServerName);
}

TSingleInstance::TSingleInstance(QObject* parent) : QObject(parent) {}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::TClaim TSingleInstance::Claim() {
  fs::path socketPath;
  try {
    socketPath = InstanceFolder() / kServerName;
  } catch (const ETavoError& e) {
    failure_ = e.Message();
    return TClaim::Failed;
  }
  serverName_ = FromPath(socketPath);
  lock_ = std::make_unique<QLockFile>(serverName_ + QStringLiteral(".lock"));
  // Only a live process keeps the lock: one of a copy that died is stale at
  // once, whatever its age.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    const bool held = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    if (held)
      return TClaim::AnotherRuns;
    failure_ = Format(Ansi("Не удалось создать файл \"%s\"."),
                      {PathToAnsi(socketPath.native() + ".lock")});
    return TClaim::Failed;
  }
  server_ = std::make_unique<THandOverServer>();
  server_->SetReceiver([this](uint32_t tag, const std::string& data) {
    if (receiver_)
      receiver_(tag, QByteArray::fromStdString(data));
  });
  // A socket left by a copy that died is replaced; the lock says none runs.
  if (int error = 0; !server_->Listen(socketPath, error)) {
    failure_ = TFileStream::CreateFailure(socketPath, error);
    server_.reset();
    return TClaim::Failed;
  }
  return TClaim::First;
}

bool TSingleInstance::HandOver(const QString& fileName) {
  if (serverName_.isEmpty()) {
    try {
      serverName_ = FromPath(InstanceFolder() / kServerName);
    } catch (const ETavoError&) {
      return false;
    }
  }
  QLocalSocket socket;
  const QDeadlineTimer deadline(kWaitForRunningCopy);
  const auto remaining = [&] {
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
  };
  for (;;) {
    socket.connectToServer(serverName_);
    if (socket.waitForConnected(remaining()))
      break;
    if (deadline.hasExpired())
      return false;
    QThread::msleep(kRetryInterval);
  }
  const std::string message = EncodeHandOverMessage(kOpenFileTag, ToPath(fileName).native());
  socket.write(message.data(), static_cast<qint64>(message.size()));
  // Taken only when the running copy says so: bytes written into a socket
  // that nobody reads would otherwise count as a file handed over.
  const QDeadlineTimer answerDeadline(kWaitForAnswer);
  char answer = 0;
  while (socket.bytesAvailable() < 1 && !answerDeadline.hasExpired() &&
         socket.state() == QLocalSocket::ConnectedState)
    socket.waitForReadyRead(static_cast<int>(std::max<qint64>(answerDeadline.remainingTime(), 1)));
  const bool taken = socket.read(&answer, 1) == 1 && answer == kHandOverTaken;
  socket.abort();
  return taken;
}
