#include "editor/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include "editor/HandOverMessage.h"
#include "mod/uniShell/UiText.h"

namespace {

constexpr int kWaitForRunningCopy = 3000; // ms
constexpr int kRetryInterval = 50;        // ms

} // namespace

QString InstanceServerName() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
      .filePath(QStringLiteral("tavoEditor_InstanceEvent_{C78F0866-2D73-4858-81A0-4AEC6730817F}"));
}

TSingleInstance::TSingleInstance(QObject* parent)
    : QObject(parent), serverName_(InstanceServerName()) {}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::TClaim TSingleInstance::Claim() {
  lock_ = std::make_unique<QLockFile>(serverName_ + QStringLiteral(".lock"));
  // Only a live process keeps the lock: one of a copy that died is stale at
  // once, whatever its age.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    lock_.reset();
    return TClaim::AnotherRuns;
  }
  // A socket left by a copy that died goes; the lock says none runs.
  QLocalServer::removeServer(serverName_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(serverName_))
    return TClaim::Failed;
  connect(server_.get(), &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnections);
  return TClaim::First;
}

void TSingleInstance::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto received = std::make_shared<QByteArray>();
    auto readMessage = [this, socket, received] {
      received->append(socket->readAll());
      uint32_t tag = 0;
      std::string data;
      switch (ParseHandOverMessage(
          std::string_view(received->constData(), static_cast<size_t>(received->size())), tag,
          data)) {
      case THandOverParse::Incomplete:
        return;
      case THandOverParse::Complete:
        received->clear();
        socket->disconnectFromServer();
        if (receiver_)
          receiver_(tag, QByteArray::fromStdString(data));
        return;
      case THandOverParse::Invalid:
        received->clear();
        socket->abort();
        return;
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, readMessage);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that came with the connection are read at once.
    readMessage();
  }
}

bool TSingleInstance::HandOver(const QString& fileName) {
  QLocalSocket socket;
  const QDeadlineTimer deadline(kWaitForRunningCopy);
  for (;;) {
    socket.connectToServer(serverName_);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
      break;
    if (deadline.hasExpired())
      return false;
    QThread::msleep(kRetryInterval);
  }
  const std::string message = EncodeHandOverMessage(kOpenFileTag, ToPath(fileName).native());
  socket.write(message.data(), static_cast<qint64>(message.size()));
  const bool written = socket.waitForBytesWritten(kWaitForRunningCopy);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState)
    socket.waitForDisconnected(kWaitForRunningCopy);
  return written;
}
