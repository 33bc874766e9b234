// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/HandOverServer.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/HandOverMessage.h"

// The notifier and the timer belong to the server: a connection ends from
// their own signals, so they go later, or with the server.
struct THandOverServer::TConnection {
  int fd = -1;
  QSocketNotifier* notifier = nullptr;
  QTimer* deadline = nullptr;
  std::string received;
  // The notifier is switched off before the descriptor is closed, because its deletion is put off
  // and the system may give the same number to the next connection.
  ~TConnection() {
    notifier->setEnabled(false);
    notifier->deleteLater();
    deadline->stop();
    deadline->deleteLater();
    ::close(fd);
  }
};

THandOverServer::THandOverServer(QObject* parent) : QObject(parent) {
  acceptPause_.setSingleShot(true);
  acceptPause_.setInterval(kAcceptPause);
  // Ends the pause after a failed accept. The direct call takes the connections that queued up
  // while the notifier was off.
  connect(&acceptPause_, &QTimer::timeout, this, [this] {
    if (notifier_ != nullptr)
      notifier_->setEnabled(true);
    AcceptPending();
  });
}

THandOverServer::~THandOverServer() {
  connections_.clear();
  if (listenFd_ < 0)
    return;
  // Deleted before the close, so that the notifier never watches a closed descriptor.
  delete notifier_;
  // The socket goes with the server, unless another one took its name.
  struct stat listening {
  }, named{};
  if (::fstat(listenFd_, &listening) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
      S_ISSOCK(named.st_mode))
    ::unlink(path_.c_str());
  ::close(listenFd_);
}

bool THandOverServer::Listen(const std::filesystem::path& path, int& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminating zero, which the zeroed address supplies: where
  // sun_path has 108 bytes, the longest path is 107.
  if (path.native().size() >= sizeof address.sun_path) {
    error = ENAMETOOLONG;
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = errno;
    return false;
  }
  ::unlink(path.c_str());
  // bind refuses a name that already exists, even one left by a process that has ended, hence the
  // removal just before.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    error = errno;
    ::close(fd);
    return false;
  }
  // The members are set only once bind and listen have succeeded, so after a failed first call
  // listenFd_ is still -1 and the destructor removes nothing.
  listenFd_ = fd;
  path_ = path;
  notifier_ = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &THandOverServer::AcceptPending);
  return true;
}

void THandOverServer::AcceptPending() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // These errors concern a signal or a single connection, not the listening socket, so the
      // next connection is tried.
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
        continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        // Out of descriptors or memory: the socket stays, and accepting
        // starts again in a moment, when connections may have gone.
        ++failedAccepts_;
        // The waiting connection keeps the socket readable; an enabled notifier would fire again
        // at once and keep the event loop busy.
        notifier_->setEnabled(false);
        acceptPause_.start();
      }
      return;
    }
    // Room is made before the new connection is added: with 16 held, the oldest goes and the new
    // one makes 16 again.
    if (static_cast<int>(connections_.size()) >= kMaxConnections)
      connections_.pop_front();
    auto connection = std::make_unique<TConnection>();
    TConnection& added = *connection;
    added.fd = fd;
    added.notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    // The captured reference stays good after the move into the list, because the list holds a
    // pointer and the object keeps its address.
    connect(added.notifier, &QSocketNotifier::activated, this, [this, &added] { Read(added); });
    added.deadline = new QTimer(this);
    added.deadline->setSingleShot(true);
    connect(added.deadline, &QTimer::timeout, this, [this, &added] { Drop(added); });
    // Started once and not renewed by arriving bytes, so a sender that trickles its message is
    // ended as well.
    added.deadline->start(kConnectionTime);
    // Must be in the list before Read, which may end the connection through Drop, and Drop looks
    // for it there.
    connections_.push_back(std::move(connection));
    // Bytes that came with the connection are read at once.
    Read(added);
  }
}

void THandOverServer::Read(TConnection& connection) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(connection.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return;
    // Zero means that the sender closed its end before the message was whole.
    if (n <= 0) {
      Drop(connection);
      return;
    }
    connection.received.append(buffer, static_cast<size_t>(n));
    uint32_t tag = 0;
    std::string data;
    switch (ParseHandOverMessage(connection.received, tag, data)) {
    case THandOverParse::Incomplete:
      continue;
    case THandOverParse::Invalid:
      Drop(connection);
      return;
    case THandOverParse::Complete:
      // The socket's buffer is empty: the one byte always goes.
      ::send(connection.fd, &kHandOverTaken, 1, MSG_NOSIGNAL);
      Drop(connection);
      // Called last, with the connection already gone, so a receiver that takes long or runs its
      // own event loop does not hold it. The tag and data are locals and outlive it.
      if (receiver_)
        receiver_(tag, data);
      return;
    }
  }
}

void THandOverServer::Drop(TConnection& connection) {
  // Removing the entry destroys the connection, so the caller must not touch its reference
  // afterwards.
  connections_.remove_if([&](const auto& held) { return held.get() == &connection; });
}
