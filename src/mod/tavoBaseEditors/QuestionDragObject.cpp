// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/QuestionDragObject.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMenu>

#include "mod/tavoBaseEditors/TestEditorWindow.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Holds the replacement for the drop menu for the whole process. It starts empty, which
// AskDropChoice takes as a request for the real menu.
TDropMenuHandler& DropMenuHandler() {
  static TDropMenuHandler handler;
  return handler;
}

// Empty until SetDragRunner fills it; RunQuestionDrag then calls it in place of QDrag::exec.
TDragRunner& DragRunner() {
  static TDragRunner runner;
  return runner;
}

} // namespace

// Only the pointers are taken over: the questions stay with their test and must exist for as long
// as a receiver uses them.
TQuestionDragObject::TQuestionDragObject(ITestEditorWindow* source,
                                         std::vector<TQuestion*> questions)
    : sourceWidget_(source != nullptr ? &source->Widget() : nullptr), source_(source),
      questions_(std::move(questions)) {
  // The bytes only name the process; what a drop uses is this object.
  setData(MimeType(), QByteArray::number(QCoreApplication::applicationPid()));
}

TQuestionDragObject::~TQuestionDragObject() = default;

QString TQuestionDragObject::MimeType() {
  return QStringLiteral("application/x-tavo-questions");
}

const TQuestionDragObject* TQuestionDragObject::Of(const QMimeData* data) {
  // The cast gives null for null data and for data of another class, such as a drag from another
  // program. An empty question list is refused as well, so receivers need not handle it.
  const auto* drag = qobject_cast<const TQuestionDragObject*>(data);
  return drag != nullptr && drag->QuestionCount() > 0 ? drag : nullptr;
}

ITestEditorWindow* TQuestionDragObject::Source() const {
  // source_ is never reset and may dangle; the QPointer turns null when the widget is destroyed,
  // so it decides.
  return sourceWidget_.isNull() ? nullptr : source_;
}

TQuestion* TQuestionDragObject::Questions(int index) const {
  // Valid indexes run from 0 to count - 1: with 3 questions, index 3 throws.
  if (index < 0 || index >= QuestionCount())
    throw ETavoError(
        Format("QuestionDragObject: Bad question index %d (count=%d).", {index, QuestionCount()}));
  return questions_[static_cast<size_t>(index)];
}

TDropChoice AskDropChoice(QWidget* parent, const QPoint& globalPos, bool moveOffered) {
  if (DropMenuHandler())
    return DropMenuHandler()(parent, globalPos, moveOffered);
  QMenu menu(parent);
  menu.setObjectName(QStringLiteral("pmDragDrop"));
  QAction* copy = menu.addAction(Utf8ToQString("Скопировать"));
  QAction* move = moveOffered ? menu.addAction(Utf8ToQString("Переместить")) : nullptr;
  menu.addSeparator();
  menu.addAction(Utf8ToQString("Отмена"));
  QAction* chosen = menu.exec(globalPos);
  if (chosen != nullptr && chosen == copy)
    return TDropChoice::Copy;
  // A dismissed menu gives a null action, and move is null when it was not offered. Without the
  // null check the two would match and a dismissal would count as a move.
  if (chosen != nullptr && chosen == move)
    return TDropChoice::Move;
  return TDropChoice::Cancel;
}

void SetDropMenuHandler(TDropMenuHandler handler) {
  DropMenuHandler() = std::move(handler);
}

void RunQuestionDrag(QDrag& drag) {
  if (DragRunner()) {
    DragRunner()(drag);
    return;
  }
  // The drop side decides between copying and moving through its menu; the
  // platform is told of a copy so that it never removes anything itself.
  drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void SetDragRunner(TDragRunner runner) {
  DragRunner() = std::move(runner);
}
