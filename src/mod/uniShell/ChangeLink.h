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
  TChangeLink(TAspectController& aspect, IChangeListener* listener)
      : aspect_(&aspect), listener_(listener) {
    aspect_->AddListener(listener_);
  }
  TChangeLink(TBaseVersionedObject& object, IChangeListener* listener)
      : TChangeLink(object.MainAspect(), listener) {}
  ~TChangeLink() { aspect_->RemoveListener(listener_); }
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;

private:
  TAspectController* aspect_;
  IChangeListener* listener_;
};

class TChangeSignal final : public QObject, public IChangeListener {
  Q_OBJECT
public:
  using QObject::QObject;
  void ObjectChanged(TSolidInterfacedObject* subject) override { emit Changed(subject); }

signals:
  void Changed(TSolidInterfacedObject* subject);
};
