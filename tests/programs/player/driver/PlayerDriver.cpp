// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt input plugin that takes an exported program's test as a student would,
// from inside the program and with keys only: the player test starts the
// program with QT_QPA_GENERIC_PLUGINS=tavoplayerdriver:REPORT and reads in
// REPORT what the windows showed. The program itself knows nothing of it.
//
// With TAVO_DRIVER_MODE=answer every question gets an answer (the first
// option, "42", or the first item placed on the first target); with
// TAVO_DRIVER_MODE=finish the work is finished at once. Message boxes are
// reported and confirmed with Enter; the result window is read and closed.
// With TAVO_DRIVER_MODE=first the program ends as soon as the student window
// shows its first question (the player's start benchmark times that).
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <set>

namespace {

bool IsKindOf(const QObject* object, const char* className) {
  for (const QMetaObject* meta = object->metaObject(); meta != nullptr; meta = meta->superClass())
    if (qstrcmp(meta->className(), className) == 0)
      return true;
  return false;
}

QWidget* ShownWindow(const char* objectName) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == QLatin1String(objectName))
      return window;
  return nullptr;
}

class TPlayerDriver final : public QObject {
public:
  explicit TPlayerDriver(const QString& reportPath) : report_(reportPath) {
    report_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    answerAll_ = qgetenv("TAVO_DRIVER_MODE") == "answer";
    endAtFirst_ = qgetenv("TAVO_DRIVER_MODE") == "first";
    timer_.setInterval(endAtFirst_ ? 1 : 30);
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
    timer_.start();
  }

private:
  void Report(const QString& line) {
    report_.write(line.toUtf8() + '\n');
    report_.flush();
  }

  // Keys are pressed from a queued call: a key that opens a modal box runs
  // the box's event loop there, and the ticks go on meanwhile.
  void Press(QWidget* widget, Qt::Key key) {
    QPointer<QWidget> target(widget);
    QMetaObject::invokeMethod(
        this,
        [target, key] {
          if (target != nullptr)
            QTest::keyClick(target, key);
        },
        Qt::QueuedConnection);
  }

  // One action per tick, so that the windows settle between two actions.
  void Step() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (box != reportedBox_) {
        reportedBox_ = box;
        Report(QStringLiteral("box: ") + box->text().simplified());
        Press(box, Qt::Key_Return);
      }
      return;
    }
    if (QWidget* result = ShownWindow("tvSessionResultForm")) {
      ReadResult(*result);
      return;
    }
    if (QWidget* student = ShownWindow("tvTestStudentForm"))
      TakeTest(*student);
  }

  void TakeTest(QWidget& student) {
    if (!student.isActiveWindow()) {
      student.activateWindow();
      return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != &student)
      return;
    const auto* ordinal = student.findChild<QLabel*>(QStringLiteral("lblOrdinal"));
    const QString shown = ordinal != nullptr ? ordinal->text() : QString();
    if (endAtFirst_ && !shown.isEmpty()) {
      Report(QStringLiteral("first: ") + shown);
      std::_Exit(0);
    }
    if (!windowReported_) {
      windowReported_ = true;
      Report(QStringLiteral("window: ") + student.windowTitle());
      Report(QStringLiteral("first: ") + shown);
    }
    if (!answerAll_ || answered_.count(shown) > 0) {
      if (!finishing_)
        Report(QStringLiteral("answered: %1").arg(answered_.size()));
      finishing_ = true;
      Press(focus, Qt::Key_F4);
      return;
    }
    answered_.insert(shown);
    QWidget* viewer = focus;
    while (viewer != nullptr && !IsKindOf(viewer, "TQuestionForm"))
      viewer = viewer->parentWidget();
    const QString kind =
        viewer != nullptr ? QString::fromLatin1(viewer->metaObject()->className()) : QString();
    Report(shown + QStringLiteral(": ") + kind);
    if (kind == QLatin1String("TTestQuestionForm")) {
      QTest::keyClick(focus, Qt::Key_1);
    } else if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
      QTest::keyClicks(edit, QStringLiteral("42"));
    } else if (IsKindOf(viewer, "TDragQuestionForm")) {
      QTest::keyClick(focus, Qt::Key_Space); // take the first item
      QTest::keyClick(focus, Qt::Key_Space); // and place it on the first target
    }
    Press(QApplication::focusWidget(), Qt::Key_Return);
  }

  void ReadResult(QWidget& result) {
    if (!resultReported_) {
      resultReported_ = true;
      Report(QStringLiteral("result: ") + result.windowTitle());
      // The values of the summary are read-only fields named by their labels.
      for (const auto* field : result.findChildren<QLineEdit*>())
        if (field->isVisibleTo(&result) && !field->accessibleName().isEmpty())
          Report(field->accessibleName() + QLatin1Char(' ') + field->text());
    }
    QWidget* focus = QApplication::focusWidget();
    if (!result.isActiveWindow() || focus == nullptr || focus->window() != &result) {
      result.activateWindow();
      return;
    }
    if (focus->objectName() != QLatin1String("btnClose")) {
      // A student with the keyboard alone would be lost: say so once.
      if (!focusReported_)
        Report(QStringLiteral("focus: ") + focus->objectName());
      focusReported_ = true;
      return;
    }
    Press(focus, Qt::Key_Space);
  }

  QFile report_;
  QTimer timer_;
  bool answerAll_ = false;
  bool endAtFirst_ = false;
  bool windowReported_ = false;
  bool finishing_ = false;
  bool resultReported_ = false;
  bool focusReported_ = false;
  std::set<QString> answered_;
  QPointer<QMessageBox> reportedBox_;
};

} // namespace

class TPlayerDriverPlugin final : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PlayerDriver.json")
public:
  QObject* create(const QString&, const QString& report) override {
    return new TPlayerDriver(report);
  }
};

#include "PlayerDriver.moc"
