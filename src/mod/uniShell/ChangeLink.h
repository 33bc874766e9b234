// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Model to window: a window listens to the versioned objects it shows through
// these two pieces only.
//  - TChangeLink: adds a listener to an aspect for its lifetime and removes it
//    again in its destructor, so a window never leaves a dangling listener.
//    Declare the edited object before the links that listen to it.
//  - TChangeSignal: a listener that turns the model's notification into a Qt
//    signal, for widgets that react through signals and slots.
#include <QObject>

#include "tech/MiscUtils/VersionedObject.h"

class TChangeLink {
public:
  // Any source of notifications: an aspect, a versioned object (its main
  // aspect), a paper.
  template <class Source>
  requires requires(Source& source, IChangeListener* listener) {
    source.AddListener(listener);
    source.RemoveListener(listener);
  }
  TChangeLink(Source& source, IChangeListener* listener)
      : source_(&source), listener_(listener), remove_([](void* from, IChangeListener* what) {
          static_cast<Source*>(from)->RemoveListener(what);
        }) {
    source.AddListener(listener_);
  }
  ~TChangeLink() { remove_(source_, listener_); }
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;

private:
  void* source_;
  IChangeListener* listener_;
  void (*remove_)(void* source, IChangeListener* listener);
};

class TChangeSignal final : public QObject, public IChangeListener {
  Q_OBJECT
public:
  using QObject::QObject;
  void ObjectChanged(TSolidInterfacedObject* subject) override { emit Changed(subject); }

signals:
  void Changed(TSolidInterfacedObject* subject);
};
