// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvTestStudentForm.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoVisual/QuestionBrowserForm.h"
#include "mod/tavoVisual/QuestionDiagram.h"
#include "mod/tavoVisual/QuestionForm.h"
#include "mod/tavoVisual/SessionClock.h"
#include "mod/tavoVisual/SharePercent.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Runs a test session in one window: it takes the stage and the questions from the connector,
// shows one question at a time and sends the answers back. SetConnector must come before Start.
// The viewer edits a working copy; AnswerQuestion stores its state in the question list and passes
// it to the connector, whose verdict arrives in AnswerResult. Idle updates keep the actions in
// step with the working copy. The session ends through CloseQuery after a confirmation, or through
// FinishWork when the time is up, with finished_ marking that it is over.
constexpr double kMsPerDay = 86400000.0;

QFont BoldFont(QFont font) {
  font.setBold(true);
  return font;
}

// Labels draw their text with WindowText and buttons with ButtonText; setting both roles makes
// this work for either.
void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  widget->setPalette(palette);
}

// "hh:nn:ss" or "hh:nn" of a number of whole seconds.
QString ClockText(int64_t seconds, bool withSeconds) {
  // Hours do not wrap at 24: 90000 seconds give "25:00". 3725 seconds give "01:02", or "01:02:05"
  // with seconds.
  const int64_t hours = seconds / 3600;
  const int64_t minutes = seconds / 60 % 60;
  QString text = QStringLiteral("%1:%2")
                     .arg(hours, 2, 10, QLatin1Char('0'))
                     .arg(minutes, 2, 10, QLatin1Char('0'));
  if (withSeconds)
    text += QStringLiteral(":%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
  return text;
}

} // namespace

TtvTestStudentForm::TtvTestStudentForm(const TSessionClock& clock, QWidget* parent)
    : TBasicForm(parent), clock_(clock) {
  setObjectName(QStringLiteral("tvTestStudentForm"));
  SetMaximizeOverMainWindow(true);
  BuildUi();
  // One tick a second for the clock; Start runs this timer only when the session has a time limit.
  timeTimer_.setInterval(1000);
  connect(&timeTimer_, &QTimer::timeout, this, &TtvTestStudentForm::UpdateTime);
  blinkTimer_.setInterval(250);
  connect(&blinkTimer_, &QTimer::timeout, this, &TtvTestStudentForm::BlinkStep);
  // An edit in the viewer changes the version of the working copy without calling this window, so
  // the actions are worked out again at idle time.
  AddIdleUpdate(this, [this] { UpdateActions(); });
  // On the application, the filter sees a key before the focused child widget does; eventFilter
  // then narrows it to this window.
  qApp->installEventFilter(this);
}

TtvTestStudentForm::~TtvTestStudentForm() {
  qApp->removeEventFilter(this);
  // The viewer was built on *working_, so it must go first. Left to the QWidget destructor, it
  // would be deleted after the members, when the working copy no longer exists.
  delete viewer_.data();
  // The session asked to end the program with this window.
  TMainForm* main = MainForm();
  // Queued, so the main window closes from the event loop after this destructor has finished.
  // Nothing is posted when the main window is already closing all its windows.
  if (closeProgram_ && main != nullptr && !main->ClosingAllWindows())
    QMetaObject::invokeMethod(main, &QWidget::close, Qt::QueuedConnection);
}

void TtvTestStudentForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  lblOrdinal_ = new QLabel(this);
  lblOrdinal_->setObjectName(QStringLiteral("lblOrdinal"));
  lblOrdinal_->setFont(BoldFont(lblOrdinal_->font()));
  diagram_ = new TQuestionDiagram(this);
  diagram_->setAccessibleName(Utf8ToQString("Диаграмма вопросов"));
  btnBrowse_ = new QToolButton(this);
  btnBrowse_->setObjectName(QStringLiteral("btnBrowse"));
  lblUserName_ = new QLabel(this);
  lblUserName_->setObjectName(QStringLiteral("lblUserName"));
  lblUserName_->setFont(BoldFont(lblUserName_->font()));
  top->addWidget(lblOrdinal_);
  top->addWidget(diagram_, 1);
  top->addWidget(btnBrowse_);
  top->addWidget(lblUserName_);
  layout->addLayout(top);

  pnlQuestion_ = new QWidget(this);
  pnlQuestion_->setObjectName(QStringLiteral("pnlQuestion"));
  questionLayout_ = new QVBoxLayout(pnlQuestion_);
  questionLayout_->setContentsMargins(0, 0, 0, 0);
  lblViewerError_ = new QLabel(Utf8ToQString("Ошибка при отображении вопроса."), pnlQuestion_);
  lblViewerError_->setObjectName(QStringLiteral("lblViewerError"));
  lblViewerError_->setAlignment(Qt::AlignCenter);
  lblViewerError_->setFont(BoldFont(lblViewerError_->font()));
  SetTextColor(lblViewerError_, QColor(0x80, 0, 0));
  lblViewerError_->hide();
  questionLayout_->addWidget(lblViewerError_);
  layout->addWidget(pnlQuestion_, 1);

  auto* bottom = new QHBoxLayout;
  lblResult_ = new QLabel(this);
  lblResult_->setObjectName(QStringLiteral("lblResult"));
  lblResult_->setFont(BoldFont(lblResult_->font()));
  SetTextColor(lblResult_, QColor(0, 0x80, 0));
  auto makeAction = [this](const char* name, const char* caption, const QKeySequence& shortcut,
                           void (TtvTestStudentForm::*execute)()) {
    TActionSpec made;
    made.name = name;
    made.caption = Utf8ToQString(caption);
    made.shortcut = shortcut;
    QAction* action = MakeGuardedAction(*this, made, [this, execute] { (this->*execute)(); });
    // The buttons merely trigger the action, so it must be added to the window itself for its
    // shortcut to work.
    addAction(action);
    return action;
  };
  actAnswer_ =
      makeAction("actAnswer", "Ответить", QKeySequence(), &TtvTestStudentForm::AnswerQuestion);
  actBack_ = makeAction("actBack", "Назад", QKeySequence(Qt::Key_F2), &TtvTestStudentForm::GoBack);
  actForward_ =
      makeAction("actForward", "Вперед", QKeySequence(Qt::Key_F3), &TtvTestStudentForm::GoForward);
  actBrowse_ = makeAction("actBrowse", "Обзор", QKeySequence(), &TtvTestStudentForm::Browse);
  actBrowse_->setCheckable(true);
  actFinish_ = makeAction("actFinish", "Завершить работу", QKeySequence(Qt::Key_F4),
                          &TtvTestStudentForm::CloseWindow);
  btnBrowse_->setDefaultAction(actBrowse_);

  auto makeButton = [this](QAction* action, const char* name) {
    auto* button = new QPushButton(action->text(), this);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // A QPushButton does not follow a QAction by itself. Only the enabled state is copied here, so
    // the text HighlightFinish gives the finish button survives later action changes.
    connect(action, &QAction::changed, button,
            [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
  };
  btnAnswer_ = makeButton(actAnswer_, "btnAnswer");
  btnAnswer_->setDefault(true);
  btnBack_ = makeButton(actBack_, "btnBack");
  btnBack_->setToolTip(QStringLiteral("F2"));
  btnForward_ = makeButton(actForward_, "btnForward");
  btnForward_->setToolTip(QStringLiteral("F3"));
  lblTime_ = new QLabel(this);
  lblTime_->setObjectName(QStringLiteral("lblTime"));
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setBold(true);
  lblTime_->setFont(fixed);
  pbTime_ = new QProgressBar(this);
  pbTime_->setObjectName(QStringLiteral("pbTime"));
  pbTime_->setToolTip(Utf8ToQString("Оставшееся время"));
  pbTime_->setAccessibleName(pbTime_->toolTip());
  pbTime_->setRange(0, 100);
  pbTime_->setTextVisible(false);
  pbTime_->setMaximumWidth(160);
  lblError_ = new QLabel(this);
  lblError_->setObjectName(QStringLiteral("lblError"));
  lblError_->setFont(BoldFont(lblError_->font()));
  SetTextColor(lblError_, Qt::red);
  lblError_->hide();
  btnFinish_ = makeButton(actFinish_, "btnFinish");
  btnFinish_->setToolTip(QStringLiteral("F4"));
  bottom->addWidget(lblResult_);
  bottom->addWidget(btnAnswer_);
  bottom->addWidget(btnBack_);
  bottom->addWidget(btnForward_);
  bottom->addWidget(lblTime_);
  bottom->addWidget(pbTime_);
  bottom->addStretch(1);
  bottom->addWidget(lblError_);
  bottom->addWidget(btnFinish_);
  layout->addLayout(bottom);

  // The two functions read the stage at the time of the call, so the browser gets the current
  // question and answered flags as they are then.
  browser_ = new TQuestionBrowserForm(
      questions_, [this] { return stage_.CurrentQuestionIndex; },
      [this](int index) { return stage_.QuestionInfo(index).Answered(); }, this);
  connect(browser_, &TQuestionBrowserForm::Closed, this, [this](int index) {
    actBrowse_->setChecked(false);
    // A negative index or the current one moves nowhere: the viewer stays as it is and just gets
    // the focus back.
    if (index >= 0 && index != stage_.CurrentQuestionIndex)
      RunGuarded(this, [&] { ShowQuestion(index); });
    else
      FocusViewer();
    RequestIdleUpdate();
  });
  connect(diagram_, &TQuestionDiagram::SegmentClicked, this, [this](int index) {
    // The diagram's clickable state dates from the last UpdateActions, so the condition is tested
    // again: ShowQuestion would drop an answer that was changed but not given.
    if (CanNavigate() && index != stage_.CurrentQuestionIndex)
      RunGuarded(this, [&] { ShowQuestion(index); });
    RequestIdleUpdate();
  });
  setTabOrder(btnAnswer_, btnBack_);
  setTabOrder(btnBack_, btnForward_);
  setTabOrder(btnForward_, btnFinish_);
}

void TtvTestStudentForm::SetConnector(std::unique_ptr<TtvTestSessionConnector> connector) {
  // The connector is set once for the life of the window and may not be null.
  TV_ASSERT(connector_ == nullptr && connector != nullptr);
  connector_ = std::move(connector);
}

void TtvTestStudentForm::Start() {
  TV_ASSERT(connector_ != nullptr);
  // The handlers are in place before the first request, so a message the connector sends during it
  // is not lost.
  connector_->SetOnAnswerResult([this](int index, double remaining, float overall, float question) {
    AnswerResult(index, remaining, overall, question);
  });
  connector_->SetOnError([this](const AnsiString& text) { ShowError(text); });
  connector_->GetStage(stage_);
  // RemainingTime holds for the moment tickBase_; UpdateTime subtracts what has passed since. The
  // base must therefore be taken before UpdateTime runs. If no time is left already, that call
  // sets timeUp_ and the first question opens read-only.
  tickBase_ = clock_.TickCount();
  UpdateResult();
  UpdateTime();
  // Both count checks come before ShowQuestion: with no questions the upper bound of the clamp
  // below would be -1, less than its lower bound.
  if (stage_.QuestionInfoCount() == 0)
    throw ETavoError("Question information unavailable.");
  connector_->GetQuestions(questions_);
  if (QuestionCount() != stage_.QuestionInfoCount())
    throw ETavoError(Format("Question count mismatch (expected %d, received %d).",
                            {stage_.QuestionInfoCount(), QuestionCount()}));
  btnBrowse_->setVisible(stage_.ClientBrowsableQuestions);
  lblUserName_->setText(ToQString(connector_->GetUserName()));
  setWindowState(windowState() | Qt::WindowMaximized);
  if (stage_.TimeLimit >= 0)
    timeTimer_.start();
  // A current index outside the list is pulled to its nearest end: with 5 questions, 7 becomes 4
  // and -1 becomes 0.
  ShowQuestion(std::clamp(stage_.CurrentQuestionIndex, 0, QuestionCount() - 1));
}

bool TtvTestStudentForm::AnswerChanged() const {
  // Compares versions, not contents. savedVersion_ is taken when a question is shown and again
  // when its answer is given.
  return working_ != nullptr && working_->Version() != savedVersion_;
}

bool TtvTestStudentForm::ViewerReadOnly(int index) const {
  // Time up or a finished session locks every question; otherwise a question is locked once
  // answered, unless answers may be edited.
  return timeUp_ || finished_ || (!stage_.EditableAnswers && stage_.QuestionInfo(index).Answered());
}

void TtvTestStudentForm::ShowQuestion(int index) {
  TV_ASSERT(index >= 0 && index < QuestionCount());
  // Painting is held back while one viewer replaces another, so the half-built state is not seen.
  setUpdatesEnabled(false);
  // The old viewer goes before the next line destroys the question it was built on.
  delete viewer_.data();
  // The student edits a clone; the question in the list changes only when the answer is given.
  working_ = questions_[size_t(index)]->CloneQuestion();
  savedVersion_ = working_->Version();
  stage_.CurrentQuestionIndex = index;
  lblOrdinal_->setText(Utf8ToQString("Вопрос %1 из %2").arg(index + 1).arg(QuestionCount()));
  lblViewerError_->hide();
  try {
    std::unique_ptr<TQuestionForm> viewer = CreateQuestionViewer(*working_, pnlQuestion_);
    // From here the viewer belongs to its Qt parent, and viewer_ turns null when it is deleted,
    // whether here or by the parent.
    viewer_ = viewer.release();
    questionLayout_->addWidget(viewer_);
    viewer_->SetReadOnly(ViewerReadOnly(index));
    viewer_->show();
    viewer_->Activate();
  } catch (const std::exception&) {
    // A viewer that fails halfway is removed, leaving viewer_ null and the error label in its
    // place. The exception stops here, so updates are switched on again below.
    delete viewer_.data();
    lblViewerError_->show();
  }
  setUpdatesEnabled(true);
  UpdateDiagram();
  FocusViewer();
  UpdateActions();
}

void TtvTestStudentForm::FocusViewer() {
  // When FocusFirst finds nothing to focus, the viewer itself takes the focus.
  if (viewer_ != nullptr && !viewer_->FocusFirst())
    viewer_->setFocus();
}

bool TtvTestStudentForm::CanNavigate() const {
  // ShowQuestion discards the working copy, so a changed answer blocks moving until it is given.
  return viewer_ != nullptr && !AnswerChanged() && !browser_->isVisible();
}

void TtvTestStudentForm::UpdateActions() {
  const bool navigate = CanNavigate();
  const int index = stage_.CurrentQuestionIndex;
  actAnswer_->setEnabled(viewer_ != nullptr && AnswerChanged() && !viewer_->ReadOnly());
  actBack_->setEnabled(navigate && index > 0);
  actForward_->setEnabled(navigate && index < QuestionCount() - 1);
  actBrowse_->setVisible(stage_.ClientBrowsableQuestions);
  // An open browser makes CanNavigate false, yet the action must stay enabled so that it can close
  // the browser again.
  actBrowse_->setEnabled(stage_.ClientBrowsableQuestions && (navigate || browser_->isVisible()));
  actFinish_->setEnabled(true);
  diagram_->SetClickable(navigate);
}

void TtvTestStudentForm::AnswerQuestion() {
  // The enabled state may be older than the last edit, so it is refreshed before it is relied on.
  UpdateActions();
  if (!actAnswer_->isEnabled())
    return;
  const int index = stage_.CurrentQuestionIndex;
  // Without editable answers the viewer is locked before the answer goes out.
  if (!stage_.EditableAnswers)
    viewer_->SetReadOnly(true);
  // The list keeps the given answer: ShowQuestion clones from it when the student returns, and
  // Finish receives it.
  questions_[size_t(index)]->State().Assign(working_->State());
  TQuestionInfo& info = stage_.QuestionInfo(index);
  const bool answeredBefore = info.Answered();
  // The flag, the saved version and newAnswer_ are set before Answer, because a connector that
  // evaluates at once may call AnswerResult from inside it, and that method tests for all
  // questions answered and a new answer.
  info.Flags |= TQuestionInfo::kAnswered;
  savedVersion_ = working_->Version();
  newAnswer_ = true;
  UpdateDiagram();
  connector_->Answer(index, working_->State());
  // Only a first answer moves on; a corrected one stays on its question.
  if (!answeredBefore) {
    for (int step = 1; step < QuestionCount(); ++step) {
      // Searches forward and wraps around: with 5 questions and index 3 it tries 4, 0, 1, 2. If
      // all are answered, the current question stays.
      const int next = (index + step) % QuestionCount();
      if (!stage_.QuestionInfo(next).Answered()) {
        ShowQuestion(next);
        return;
      }
    }
  }
  FocusViewer();
  UpdateActions();
}

void TtvTestStudentForm::CloseWindow() {
  close();
}

void TtvTestStudentForm::GoBack() {
  UpdateActions();
  if (actBack_->isEnabled())
    ShowQuestion(stage_.CurrentQuestionIndex - 1);
}

void TtvTestStudentForm::GoForward() {
  UpdateActions();
  if (actForward_->isEnabled())
    ShowQuestion(stage_.CurrentQuestionIndex + 1);
}

void TtvTestStudentForm::Browse() {
  if (browser_->isVisible()) {
    browser_->Cancel();
    return;
  }
  UpdateActions();
  if (!actBrowse_->isEnabled() || !stage_.ClientBrowsableQuestions) {
    // Triggering a checkable action has already flipped its check mark, so a refused request takes
    // it off again.
    actBrowse_->setChecked(false);
    return;
  }
  actBrowse_->setChecked(true);
  browser_->Open(pnlQuestion_);
  UpdateActions();
}

void TtvTestStudentForm::AnswerResult(int index, double remaining, float overall, float question) {
  lblError_->hide();
  // A new remaining time needs a new base, or the elapsed time would be subtracted twice: with 6
  // minutes left after 4 minutes of work, the old base would show 2. Values below -1 leave both
  // alone.
  if (remaining >= -1) {
    stage_.RemainingTime = remaining;
    tickBase_ = clock_.TickCount();
  }
  if (index >= 0 && index < stage_.QuestionInfoCount())
    stage_.QuestionInfo(index).PartRight = question;
  stage_.OverallPartRight = overall;
  UpdateResult();
  bool allAnswered = true;
  for (int i = 0; i < stage_.QuestionInfoCount(); ++i)
    allAnswered = allAnswered && stage_.QuestionInfo(i).Answered();
  // HighlightFinish clears newAnswer_, so further results do not repeat it until another answer is
  // given.
  if (connector_->PendingAnswerCount() == 0 && allAnswered && newAnswer_)
    HighlightFinish();
  UpdateDiagram();
}

void TtvTestStudentForm::ShowError(const AnsiString& text) {
  lblError_->setText(ToQString(text));
  lblError_->show();
}

void TtvTestStudentForm::UpdateResult() {
  // -1 is exact in a float, so a plain comparison recognises the marker.
  if (stage_.OverallPartRight != -1)
    lblResult_->setText(
        Utf8ToQString("Текущий результат: %1%").arg(SharePercent(stage_.OverallPartRight)));
  else
    lblResult_->clear();
}

void TtvTestStudentForm::UpdateDiagram() {
  std::vector<TQuestionDiagram::TSegment> segments;
  for (int i = 0; i < stage_.QuestionInfoCount(); ++i) {
    const TQuestionInfo& info = stage_.QuestionInfo(i);
    TQuestionDiagram::TSegment segment;
    segment.weight = info.Weight;
    // Pending is tested before the part right, which may still be the value of an earlier answer.
    if (!info.Answered())
      segment.color = TtvDiagramColorScheme::NotAnswered();
    else if (connector_ != nullptr && connector_->IsAnswerPending(i))
      segment.color = TtvDiagramColorScheme::Pending();
    else
      segment.color = TtvDiagramColorScheme::ForPartRight(info.PartRight);
    segments.push_back(segment);
  }
  diagram_->SetSegments(std::move(segments));
  diagram_->SetCurrent(stage_.CurrentQuestionIndex);
}

void TtvTestStudentForm::UpdateTime() {
  if (stage_.TimeLimit < 0) {
    lblTime_->hide();
    pbTime_->hide();
    return;
  }
  lblTime_->show();
  pbTime_->show();
  // Ticks are milliseconds, while the stage counts in days.
  const double elapsed = double(clock_.TickCount() - tickBase_) / kMsPerDay;
  const double remaining = std::max(stage_.RemainingTime - elapsed, 0.0);
  const double seconds = remaining * 86400.0;
  // The last 30 seconds are shown with seconds, rounded down; the tiny addend keeps 29.9999999
  // from showing as 29. Above that, minutes are rounded up: 61 seconds give 120.94, shown as
  // "00:02", while exactly 60 give 119.94, shown as "00:01".
  if (seconds <= 30)
    lblTime_->setText(ClockText(static_cast<int64_t>(std::floor(seconds + 1e-6)), true));
  else
    lblTime_->setText(ClockText(static_cast<int64_t>(std::floor(seconds + 59.94)), false));
  SetTextColor(lblTime_, remaining > 0 ? QColor(Qt::black) : QColor(Qt::red));
  // The share of the limit in percent: 15 of 60 minutes give 25. The clamp covers a remaining time
  // above the limit.
  pbTime_->setValue(static_cast<int>(
      std::clamp(std::lround(remaining / stage_.TimeLimit * 100), long(0), long(100))));
  // timeUp_ lets this happen once although the timer keeps ticking. When CanTimeOut is false, the
  // clock stays at zero and ending the session is left to the connector. FinishWork closes the
  // window, so it is started from the event loop and not from within this method.
  if (remaining <= 0 && !timeUp_ && connector_ != nullptr && connector_->CanTimeOut()) {
    timeUp_ = true;
    if (viewer_ != nullptr)
      viewer_->SetReadOnly(true);
    HighlightFinish();
    UpdateActions();
    // The session ends by itself with what was answered; an answer changed
    // but not given is not counted.
    QTimer::singleShot(0, this, [this] { RunGuarded(this, [this] { FinishWork(); }); });
  }
}

void TtvTestStudentForm::FinishWork() {
  // The student may have confirmed the end between the time-out and this queued call.
  if (finished_)
    return;
  TMainForm* main = MainForm();
  // No results are asked for while the whole program is closing.
  const bool showResults = main == nullptr || !main->ClosingAllWindows();
  timeTimer_.stop();
  blinkTimer_.stop();
  // Blinking may have been stopped in a hidden phase.
  btnAnswer_->setVisible(true);
  // Set before close(), so CloseQuery lets the window go without asking.
  finished_ = true;
  if (viewer_ != nullptr)
    viewer_->SetReadOnly(true);
  if (connector_ != nullptr) {
    bool closeProgram = false;
    connector_->Finish(showResults, questions_, closeProgram);
    closeProgram_ = closeProgram;
  }
  close();
}

void TtvTestStudentForm::HighlightFinish() {
  finishHighlighted_ = true;
  newAnswer_ = false;
  btnFinish_->setFont(BoldFont(btnFinish_->font()));
  SetTextColor(btnFinish_, Qt::blue);
  btnFinish_->setCursor(Qt::PointingHandCursor);
  // The text goes to the button alone, as "Завершить работу (F4)"; the action keeps its own text.
  btnFinish_->setText(actFinish_->text() + QStringLiteral(" (") +
                      actFinish_->shortcut().toString(QKeySequence::NativeText) +
                      QStringLiteral(")"));
}

void TtvTestStudentForm::BlinkStep() {
  if (blinkSteps_ <= 0) {
    blinkTimer_.stop();
    btnAnswer_->setVisible(true);
    return;
  }
  --blinkSteps_;
  // From 6 the steps run 5, 4, 3, 2, 1, 0: hidden on odd, visible on even, so three blinks end
  // with the button visible.
  btnAnswer_->setVisible(blinkSteps_ % 2 == 0);
  if (blinkSteps_ == 0)
    blinkTimer_.stop();
}

bool TtvTestStudentForm::CloseQuery() {
  if (finished_)
    return true;
  ActivateWindow();
  // A changed answer that was not given stops the closing without a question; the answer button
  // blinks for 6 steps of 250 ms instead.
  if (AnswerChanged()) {
    blinkSteps_ = 6;
    blinkTimer_.start();
    return false;
  }
  const int pending = connector_ != nullptr ? connector_->PendingAnswerCount() : 0;
  TQuestionBox question;
  question.parent = this;
  question.caption = Utf8ToQString("Подтверждение");
  if (pending > 0) {
    question.text = Utf8ToQString("Завершить работу?\n\nПРЕДУПРЕЖДЕНИЕ.\nНесохраненные ответы "
                                  "(%1) будут потеряны.\n")
                        .arg(pending);
    // With answers still on their way the default is No, so a hasty Enter does not lose them.
    question.defaultButton = QMessageBox::No;
  } else {
    question.text = Utf8ToQString("Завершить работу?\n");
    question.defaultButton = QMessageBox::Yes;
  }
  if (AskQuestion(question) != QMessageBox::Yes)
    return false;
  TMainForm* main = MainForm();
  const bool showResults = main == nullptr || !main->ClosingAllWindows();
  timeTimer_.stop();
  finished_ = true;
  if (viewer_ != nullptr)
    viewer_->SetReadOnly(true);
  if (connector_ != nullptr) {
    // Stays false if Finish fails before setting it, and the program then goes on running.
    bool closeProgram = false;
    // The window closes even when showing the result fails.
    RunGuarded(this, [&] { connector_->Finish(showResults, questions_, closeProgram); });
    closeProgram_ = closeProgram;
  }
  return true;
}

bool TtvTestStudentForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
    return TBasicForm::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // The filter sees the keys of every window in the program; those for other windows, or while
  // this one is not active, are not handled here.
  if (widget == nullptr || widget->window() != this || !isActiveWindow())
    return TBasicForm::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // No menu activation from this window.
  if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_F10)
    return true;
  // Releases and shortcut overrides go on to the widget; the handling below is for presses.
  if (type != QEvent::KeyPress)
    return false;
  // The viewer gets the key first, except on the three named buttons and inside the browser, which
  // need their own keys.
  if (viewer_ != nullptr && widget != btnFinish_ && widget != btnBack_ && widget != btnForward_ &&
      !browser_->isAncestorOf(widget)) {
    // Remains false if the viewer raises an error, and the key then takes its usual way.
    bool handled = false;
    RunGuarded(this, [&] { handled = viewer_->HandleWindowKey(key); });
    if (handled) {
      RequestIdleUpdate();
      return true;
    }
  }
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, so that one is ignored; Ctrl+Enter and the like
  // pass through. On a push button Enter is left to the button. Elsewhere a plain Enter is
  // consumed even when there is nothing to answer, so it does not reach the widget.
  if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      qobject_cast<QPushButton*>(widget) == nullptr && !browser_->isAncestorOf(widget)) {
    UpdateActions();
    if (actAnswer_->isEnabled())
      actAnswer_->trigger();
    return true;
  }
  return false;
}
