// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listening end of the running editor's local socket. A later start
// connects, sends one message (HandOverMessage.h) and waits for the one byte
// that says it was taken. The server outlives whatever goes wrong with a
// connection: an accept that fails (the program out of file descriptors)
// pauses accepting for a moment instead of closing the socket, at most
// kMaxConnections connections are held (a new one ends the oldest), and a
// connection that has not brought its whole message within kConnectionTime
// is ended.
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>

class QSocketNotifier;

class THandOverServer final : public QObject {
  Q_OBJECT
public:
  static constexpr int kMaxConnections = 16;
  static constexpr int kConnectionTime = 2000; // ms
  static constexpr int kAcceptPause = 100;     // ms after a failed accept

  using TReceiver = std::function<void(uint32_t tag, const std::string& data)>;

  explicit THandOverServer(QObject* parent = nullptr);
  ~THandOverServer() override;
  THandOverServer(const THandOverServer&) = delete;
  THandOverServer& operator=(const THandOverServer&) = delete;

  // Listens on a socket made at `path` (an entry already there is replaced);
  // false with the system's error in `error` when it cannot.
  bool Listen(const std::filesystem::path& path, int& error);
  void SetReceiver(TReceiver receiver) { receiver_ = std::move(receiver); }
  int ConnectionCount() const { return static_cast<int>(connections_.size()); }
  // How often accepting a connection failed for want of resources.
  int FailedAccepts() const { return failedAccepts_; }

private:
  struct TConnection;
  void AcceptPending();
  void Read(TConnection& connection);
  void Drop(TConnection& connection);

  int listenFd_ = -1;
  std::filesystem::path path_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer acceptPause_;
  std::list<std::unique_ptr<TConnection>> connections_; // the oldest first
  TReceiver receiver_;
  int failedAccepts_ = 0;
};
