// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running editor per user. The first start holds a lock file and listens
// on a local socket, both in a folder that only the user can enter; a later
// start finds the lock held, hands its file name to the running copy through
// the socket and ends. A lock left by a copy that died is taken over.
#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class THandOverServer;

// The folder of the lock and the socket: $XDG_RUNTIME_DIR when it is an
// absolute path of a folder (not a link) that belongs to the user with mode
// 0700; otherwise "tavo-editor" in the user's cache folder ($XDG_CACHE_HOME,
// else ~/.cache), made with mode 0700 when missing and checked the same way.
// Never the current folder or a shared one. Fails with ETavoError naming the
// folder and what is wrong with it.
std::filesystem::path InstanceFolder();
// Removes XDG_RUNTIME_DIR from the environment when it is not an absolute
// path: such a value is to be ignored, and Qt would make the folder in the
// current one. Called before the application object is made.
void ForgetRelativeRuntimeFolder();
// The socket of the running editor, in that folder.
QString InstanceServerName();

class TSingleInstance final : public QObject {
  Q_OBJECT
public:
  enum class TClaim {
    First,       // this start is the running editor now
    AnotherRuns, // hand over and end
    Failed       // no private folder, or the socket cannot be made
  };
  explicit TSingleInstance(QObject* parent = nullptr);
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;
  ~TSingleInstance() override;

  TClaim Claim();
  // Why the claim failed (program text, for standard error).
  const std::string& Failure() const { return failure_; }
  // Sends the running copy the message to open `fileName` (empty: only come
  // forward) and waits for it to say it took it. Waits up to 3000 ms for a
  // copy that is still starting to listen, then up to 10000 ms for its
  // answer; false when none took the message.
  bool HandOver(const QString& fileName);

  // Messages of later starts reach `receiver` from the event loop.
  using TReceiver = std::function<void(uint32_t tag, const QByteArray& data)>;
  void SetReceiver(TReceiver receiver) { receiver_ = std::move(receiver); }

private:
  QString serverName_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<THandOverServer> server_;
  TReceiver receiver_;
  std::string failure_;
};
