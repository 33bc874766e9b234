// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Questions dragged out of a test editor's question list and dropped on the
// question list or the section tree of a test editor window: this one or
// another window of the same program. The drag carries the questions
// themselves (pointers into the source window's test), so it is understood
// only inside the program that started it; another program sees a MIME type it
// does not know and drops nothing.
//
// On a drop the user chooses from a small menu: copy, move or cancel. A move
// into another window leaves the source to delete its questions when the drag
// ends (DeleteSourceOnEnd).
#include <QMimeData>
#include <QPointer>

#include <functional>
#include <vector>

class QDrag;
class QPoint;
class QWidget;
class TQuestion;
class ITestEditorWindow;

class TQuestionDragObject final : public QMimeData {
  Q_OBJECT
public:
  // The questions in list order, dragged from `source`.
  TQuestionDragObject(ITestEditorWindow* source, std::vector<TQuestion*> questions);
  ~TQuestionDragObject() override;

  // The MIME type of a question drag.
  static QString MimeType();
  // The question drag that `data` is, when it came from this program and
  // carries at least one question; nullptr otherwise.
  static const TQuestionDragObject* Of(const QMimeData* data);

  // The window the questions come from; nullptr once it is gone.
  ITestEditorWindow* Source() const;
  int QuestionCount() const { return static_cast<int>(questions_.size()); }
  // Fails with "QuestionDragObject: Bad question index %d (count=%d).".
  TQuestion* Questions(int index) const;
  const std::vector<TQuestion*>& QuestionList() const { return questions_; }

  // Set by the window the questions were moved to; the source deletes them
  // when the drag ends. The receiver sees the drag as the read-only data of
  // its drop event, hence const.
  bool DeleteSourceOnEnd() const { return deleteSourceOnEnd_; }
  void SetDeleteSourceOnEnd(bool value) const { deleteSourceOnEnd_ = value; }

private:
  QPointer<QWidget> sourceWidget_; // the source's window, to know when it is gone
  ITestEditorWindow* source_;
  std::vector<TQuestion*> questions_;
  mutable bool deleteSourceOnEnd_ = false;
};

// What the user chose from the drop menu.
enum class TDropChoice { Copy, Move, Cancel };

// The drop menu at the mouse: "Скопировать", "Переместить" (only when
// `moveOffered`), "Отмена". Dismissing it is Cancel. Tests answer it through
// SetDropMenuHandler; an empty handler restores the menu.
TDropChoice AskDropChoice(QWidget* parent, const QPoint& globalPos, bool moveOffered);
using TDropMenuHandler =
    std::function<TDropChoice(QWidget* parent, const QPoint& globalPos, bool moveOffered)>;
void SetDropMenuHandler(TDropMenuHandler handler);

// Runs the drag until the user drops or gives up (QDrag::exec). Tests deliver
// the drop themselves through SetDragRunner; an empty runner restores exec.
void RunQuestionDrag(QDrag& drag);
using TDragRunner = std::function<void(QDrag& drag)>;
void SetDragRunner(TDragRunner runner);
