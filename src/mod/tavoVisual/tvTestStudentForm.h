// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window in which a student works through a session. It owns the session
// connector and talks to the session only through it: one question at a time
// in its viewer, the answer button, moving back and forth, the question list,
// the remaining time and the diagram of the questions, and finishing the work.
// The window is not modal and frees itself when closed.
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>

#include "mod/tavoVisual/QuestionForm.h"
#include "mod/tavoVisual/tvTestSessionConnector.h"
#include "mod/uniShell/BasicForm.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TQuestion;
class TQuestionBrowserForm;
class TQuestionDiagram;
class TQuestionForm;
class TSessionClock;

class TtvTestStudentForm final : public TBasicForm {
  Q_OBJECT
public:
  explicit TtvTestStudentForm(const TSessionClock& clock, QWidget* parent = nullptr);
  ~TtvTestStudentForm() override;

  // Once, before Start; the window owns the connector from then on.
  void SetConnector(std::unique_ptr<TtvTestSessionConnector> connector);
  TtvTestSessionConnector* Connector() const { return connector_.get(); }
  // Takes the stage and the questions and shows the first question. Fails
  // with "Question information unavailable." or "Question count mismatch
  // (expected %d, received %d).".
  void Start();

  const TtvTestStage& Stage() const { return stage_; }
  int QuestionCount() const { return static_cast<int>(questions_.size()); }
  int CurrentIndex() const { return stage_.CurrentQuestionIndex; }
  TQuestion* StudentCopy(int index) const { return questions_[size_t(index)].get(); }
  TQuestion* WorkingCopy() const { return working_.get(); }
  TQuestionForm* Viewer() const { return viewer_; }
  bool AnswerChanged() const;
  bool TimeIsUp() const { return timeUp_; }
  bool Finished() const { return finished_; }
  bool FinishHighlighted() const { return finishHighlighted_; }
  TQuestionBrowserForm* Browser() const { return browser_; }
  TQuestionDiagram* Diagram() const { return diagram_; }

  void ShowQuestion(int index);
  // The commands; each does nothing while it is disabled.
  void AnswerQuestion();
  void GoBack();
  void GoForward();
  void Browse();
  // Recomputes the actions' states (the program does it when idle).
  void UpdateActions();
  // The clock's tick: the remaining time and its consequences.
  void UpdateTime();
  // One step of the answer button's blinking (a 250 ms timer while it lasts).
  void BlinkStep();
  bool Blinking() const { return blinkSteps_ > 0; }

  bool CloseQuery() override;
  // Ends the session without asking (the time is up) and closes the window.
  void FinishWork();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildUi();
  void CloseWindow();
  void AnswerResult(int index, double remaining, float overall, float question);
  void ShowError(const AnsiString& text);
  void UpdateResult();
  void UpdateDiagram();
  void HighlightFinish();
  bool ViewerReadOnly(int index) const;
  bool CanNavigate() const;
  void FocusViewer();

  const TSessionClock& clock_;
  std::unique_ptr<TtvTestSessionConnector> connector_;
  TtvTestStage stage_;
  TQuestionList questions_;
  // The viewer edits the working copy: declared before the viewer, so that
  // the viewer goes first.
  std::unique_ptr<TQuestion> working_;
  uint64_t savedVersion_ = 0;
  QPointer<TQuestionForm> viewer_;
  int64_t tickBase_ = 0;
  bool timeUp_ = false;
  bool finished_ = false;
  bool newAnswer_ = false;
  bool finishHighlighted_ = false;
  bool closeProgram_ = false;
  int blinkSteps_ = 0;

  QLabel* lblOrdinal_;
  QLabel* lblUserName_;
  TQuestionDiagram* diagram_;
  QToolButton* btnBrowse_;
  QWidget* pnlQuestion_;
  QVBoxLayout* questionLayout_;
  QLabel* lblViewerError_;
  QLabel* lblResult_;
  QPushButton* btnAnswer_;
  QPushButton* btnBack_;
  QPushButton* btnForward_;
  QLabel* lblTime_;
  QProgressBar* pbTime_;
  QLabel* lblError_;
  QPushButton* btnFinish_;
  QAction* actAnswer_;
  QAction* actBack_;
  QAction* actForward_;
  QAction* actBrowse_;
  QAction* actFinish_;
  TQuestionBrowserForm* browser_;
  QTimer timeTimer_;
  QTimer blinkTimer_;
};
