#pragma once
// One running editor per user. The first start holds a lock file and listens
// on a local socket, both in the user's runtime folder; a later start finds
// the lock held, hands its file name to the running copy through the socket
// and ends. A lock left by a copy that died is taken over.
#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The socket of the running editor (the user's runtime folder, so that users
// never meet each other's copies).
QString InstanceServerName();

class TSingleInstance final : public QObject {
  Q_OBJECT
public:
  enum class TClaim {
    First,       // this start is the running editor now
    AnotherRuns, // hand over and end
    Failed       // the socket cannot be made
  };
  explicit TSingleInstance(QObject* parent = nullptr);
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;
  ~TSingleInstance() override;

  TClaim Claim();
  // Sends the running copy the message to open `fileName` (empty: only come
  // forward). Waits up to 3000 ms for a copy that is still starting; false
  // when none answered.
  bool HandOver(const QString& fileName);

  // Messages of later starts reach `receiver` from the event loop.
  using TReceiver = std::function<void(uint32_t tag, const QByteArray& data)>;
  void SetReceiver(TReceiver receiver) { receiver_ = std::move(receiver); }

private:
  void AcceptConnections();

  QString serverName_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  TReceiver receiver_;
};
