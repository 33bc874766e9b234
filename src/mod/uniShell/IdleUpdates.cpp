// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/IdleUpdates.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace {

class TIdleUpdater final : public QObject {
public:
  TIdleUpdater() {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TIdleUpdater::RunAll);
    QCoreApplication::instance()->installEventFilter(this);
  }

  void Add(QObject* owner, std::function<void()> update) {
    updates_.push_back({QPointer<QObject>(owner), std::move(update)});
    Request();
  }

  void Request() {
    if (!timer_.isActive())
      timer_.start();
  }

  void RunAll() {
    // Updates of owners that are gone are dropped; an update may add others
    // (a window it makes), which run from the next round on.
    std::erase_if(updates_, [](const TUpdate& u) { return u.owner.isNull(); });
    const size_t count = updates_.size();
    for (size_t i = 0; i < count && i < updates_.size(); ++i) {
      if (updates_[i].owner.isNull())
        continue;
      const std::function<void()> update = updates_[i].update;
      // An update only reads state. One that fails keeps its action as it was;
      // an error box here would come back at every idle moment.
      try {
        update();
      } catch (...) {
      }
    }
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Drop:
      Request();
      break;
    default:
      break;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  struct TUpdate {
    QPointer<QObject> owner;
    std::function<void()> update;
  };
  QTimer timer_;
  std::vector<TUpdate> updates_;
};

TIdleUpdater& Updater() {
  // Made with the first update, after the application object; it lives as
  // long as the application (parented to it).
  static QPointer<TIdleUpdater> updater;
  if (updater.isNull()) {
    updater = new TIdleUpdater;
    updater->setParent(QCoreApplication::instance());
  }
  return *updater;
}

} // namespace

void AddIdleUpdate(QObject* owner, std::function<void()> update) {
  Updater().Add(owner, std::move(update));
}

void RequestIdleUpdate() {
  Updater().Request();
}

void RunIdleUpdates() {
  Updater().RunAll();
}
