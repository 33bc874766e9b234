// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvSessionResultForm.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "mod/tavoShell/ProgramInfo.h"
#include "mod/tavoVisual/QuestionDiagram.h"
#include "mod/tavoVisual/QuestionForm.h"
#include "mod/tavoVisual/ResultPieChart.h"
#include "mod/tavoVisual/SharePercent.h"
#include "mod/uniShell/LinkLabel.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The columns of the sections list, in order.
enum TSectionColumn { scName, scPartRight, scWeightRight, scWeightTotal, scCount };

// Strips spaces at both ends after conversion, so a stored text of nothing but blanks comes out
// empty and counts as missing in the summary table.
QString Trimmed(const AnsiString& text) {
  return ToQString(text).trimmed();
}

// Only %1 is a place marker. The percent sign after it stays in the text, so a SharePercent of 75
// gives "75%".
QString Percent(float partRight) {
  return QStringLiteral("%1%").arg(SharePercent(partRight));
}

QString TwoDecimals(double value) {
  return QString::number(value, 'f', 2);
}

// The number SortSections compares for a column kind. Counts are widened to double so that one
// comparison serves every numeric column. scName has no number and falls to the default 0, which
// is why SortSections orders names by another route.
double SectionValue(const TtvStudentSectionResult& section, int kind) {
  switch (kind) {
  case scPartRight:
    return section.PartRight();
  case scWeightRight:
    return section.WeightRight();
  case scWeightTotal:
    return section.WeightTotal();
  case scCount:
    return section.QuestionCount();
  default:
    return 0;
  }
}

} // namespace

// Takes its own copies first, then builds the pages the policy allows, and shows the first
// question last, when the widgets ShowQuestion writes to exist.
TtvSessionResultForm::TtvSessionResultForm(const TtvStudentSessionResult& result,
                                           const TQuestionList& studentCopies, bool standAlone,
                                           bool credit, QWidget* parent)
    : TBasicForm(parent), result_(std::make_unique<TtvStudentSessionResult>()),
      standAlone_(standAlone), credit_(credit) {
  TV_ASSERT(result.Policy().ResultsAvailable());
  result_->Assign(result);
  const TtvStudentResultPolicy& policy = result_->Policy();
  // Question copies are kept only when the policy shows questions. copies_[i] belongs to
  // QuestionResults(i), and ShowQuestion indexes both with the same number, so the two counts have
  // to match.
  if (policy.QuestionResultsAvailable()) {
    TV_ASSERT(static_cast<int>(studentCopies.size()) == result_->QuestionResultCount());
    for (const auto& copy : studentCopies)
      copies_.push_back(copy->CloneQuestion());
  }
  setObjectName(QStringLiteral("tvSessionResultForm"));
  setWindowTitle(Utf8ToQString("Результаты тестирования"));
  setAccessibleName(windowTitle());
  auto* layout = new QVBoxLayout(this);
  pcPages_ = new QTabWidget(this);
  pcPages_->setObjectName(QStringLiteral("pcPages"));
  pcPages_->setAccessibleName(Utf8ToQString("Страницы результатов"));
  layout->addWidget(pcPages_, 1);
  btnClose_ = new QPushButton(Utf8ToQString("Закрыть"), this);
  btnClose_->setObjectName(QStringLiteral("btnClose"));
  layout->addWidget(btnClose_, 0, Qt::AlignRight);
  connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);
  BuildSummary();
  if (HasQuestionsPage())
    BuildQuestions();
  if (HasSectionsPage())
    BuildSections();
  // Connected after the Build calls because QTabWidget reports currentChanged when its first page
  // is added. Earlier, FocusPage would run on a half-built window.
  connect(pcPages_, &QTabWidget::currentChanged, this, [this] { FocusPage(); });
  // The form filters its own events. Key events that a child widget does not accept travel up to
  // the form and so pass through the filter too.
  installEventFilter(this);
  // A result may allow the questions page and still hold no questions. ShowQuestion asserts on its
  // index, so the page then stays without a viewer and current_ stays -1.
  if (HasQuestionsPage() && result_->QuestionResultCount() > 0)
    ShowQuestion(0);
}

TtvSessionResultForm::~TtvSessionResultForm() {
  // QPointer owns nothing and the viewer is a child widget of pnlQuestion_. Left alone it would be
  // destroyed by the base class, after the members, when the question in shown_ that it displays
  // is already freed.
  delete viewer_.data();
  TMainForm* main = MainForm();
  // Closing is queued so that the main window closes from the event loop, after this destructor
  // has finished. When the main window is already closing all its windows, no second close is
  // asked for.
  if (standAlone_ && main != nullptr && !main->ClosingAllWindows())
    QMetaObject::invokeMethod(main, &QWidget::close, Qt::QueuedConnection);
}

// Creates the form without a parent. The caller gets a plain pointer and must not delete it or
// count on it once the window has been closed.
TtvSessionResultForm* TtvSessionResultForm::Open(const TtvStudentSessionResult& result,
                                                 const TQuestionList& studentCopies,
                                                 bool standAlone, bool credit) {
  auto* form = new TtvSessionResultForm(result, studentCopies, standAlone, credit);
  form->setWindowState(form->windowState() | Qt::WindowMaximized);
  form->show();
  // Opening switches no tab, so the currentChanged connection does not fire and the first focus
  // has to be set here.
  form->FocusPage();
  return form;
}

// Depends on the policy alone: a result with zero questions still gets the page. The constructor,
// ShowQuestion and ShowSection all rely on this answer.
bool TtvSessionResultForm::HasQuestionsPage() const {
  return result_->Policy().QuestionResultsAvailable();
}

// A result with a single section gets no page, even when the policy allows sections.
// BuildQuestions uses the same test for the section name and the section chooser.
bool TtvSessionResultForm::HasSectionsPage() const {
  return result_->Policy().SectionResultsAvailable() && result_->SectionResultCount() > 1;
}

// The summary page.

QString TtvSessionResultForm::PointsText(double weightRight, int32_t weightTotal) {
  // Rounds to two decimals, then trims: "7.50" becomes "7.5", and "10.00" becomes "10." and then
  // "10". The trimming loop stops at the decimal point, so zeros of the whole part survive.
  // QString::number writes a point in every locale, which the test below depends on.
  QString points = QString::number(weightRight, 'f', 2);
  while (points.endsWith(QLatin1Char('0')))
    points.chop(1);
  if (points.endsWith(QLatin1Char('.')))
    points.chop(1);
  return Utf8ToQString("%1 из %2").arg(points).arg(weightTotal);
}

// The date is a number of days in which 25569 falls on 1 January 1970. The range test comes before
// the multiplication and keeps the milliseconds within 64 bits.
QString TtvSessionResultForm::DateText(double date) {
  if (!std::isfinite(date) || date < -657434 || date > 2958466)
    return QStringLiteral("???");
  // Days from 1970 turned into milliseconds: 25569 gives 0, and 25570.5 gives 1.5 * 86400000 =
  // 129600000, which is noon on 2 January 1970.
  const qint64 ms = std::llround((date - 25569) * 86400000.0);
  // Read back in UTC, since a local time zone could move the moment into the day before or after.
  const QDate day = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).date();
  if (!day.isValid())
    return QStringLiteral("???");
  return QLocale::system().toString(day, QLocale::LongFormat);
}

// Lays out caption and value pairs from a table, with the pie chart beside them. Rows the policy
// withholds get no widgets at all, so SummaryValue finds nothing for them.
void TtvSessionResultForm::BuildSummary() {
  const TtvStudentSessionResult& r = *result_;
  const TtvStudentResultPolicy& policy = r.Policy();
  // Created without a parent because addTab hands the page to the tab widget, which then owns it.
  tsSummary_ = new QWidget;
  tsSummary_->setObjectName(QStringLiteral("tsSummary"));
  pcPages_->addTab(tsSummary_, Utf8ToQString("Общий итог"));
  auto* page = new QHBoxLayout(tsSummary_);
  auto* grid = new QGridLayout;
  page->addLayout(grid);
  chart_ = new TResultPieChart(tsSummary_);
  chart_->setAccessibleName(Utf8ToQString("Итог"));
  page->addWidget(chart_, 0, Qt::AlignTop);
  page->addStretch(1);

  // Last, first and middle name are joined with single spaces. The middle name is added only after
  // a first name, so a lone middle name is dropped. With an empty last name the text starts with a
  // space, which trimmed() in the table removes.
  QString examinee = Trimmed(r.LastName());
  const QString first = Trimmed(r.FirstName());
  if (!first.isEmpty()) {
    examinee += QLatin1Char(' ') + first;
    const QString middle = Trimmed(r.MiddleName());
    if (!middle.isEmpty())
      examinee += QLatin1Char(' ') + middle;
  }
  const QString mark = Trimmed(r.Mark());
  // One line of the summary. The values are worked out for hidden rows as well; `shown` only
  // decides whether widgets are made.
  struct TRow {
    const char* caption;
    QString value;
    bool shown;
  };
  const TRow rows[] = {
      {"Тестируемый:", examinee.trimmed(), !examinee.trimmed().isEmpty()},
      {"Группа:", Trimmed(r.GroupName()), !Trimmed(r.GroupName()).isEmpty()},
      {"Тест:", ToQString(r.TestName()), true},
      {"Дата:", DateText(r.RegDate()), true},
      {"Итог:", Percent(r.PartRight()), policy.TotalPartRightAvailable()},
      {"Оценка:", mark, policy.TotalMarkAvailable() && !mark.isEmpty()},
      {"Предложено вопросов:", QString::number(r.QuestionCount()), true},
      {"Набрано баллов:", PointsText(r.WeightRight(), r.WeightTotal()),
       policy.TotalWeightRightAvailable()},
  };
  int line = 0;
  // `line` advances for shown rows only, so a withheld row leaves no gap in the grid.
  for (const TRow& row : rows) {
    if (!row.shown)
      continue;
    auto* label = new QLabel(Utf8ToQString(row.caption), tsSummary_);
    auto* value = new QLineEdit(row.value, tsSummary_);
    // A read-only field instead of a label lets the value be selected and copied, and scrolled
    // when it is too long.
    value->setReadOnly(true);
    value->setFrame(false);
    value->setAccessibleName(label->text());
    // Setting the text leaves the cursor at its end. Moving it back makes a long value show its
    // beginning.
    value->setCursorPosition(0);
    label->setBuddy(value);
    grid->addWidget(label, line, 0);
    grid->addWidget(value, line, 1);
    // The caption is stored converted, colon included, and SummaryValue converts its argument the
    // same way before comparing.
    summary_.emplace_back(Utf8ToQString(row.caption), value);
    ++line;
  }
  // Hiding the chart is what keeps the share from view, since the value is passed to it in either
  // case.
  chart_->setVisible(policy.TotalPartRightAvailable());
  chart_->SetPartRight(r.PartRight());
  if (credit_) {
    auto* creditLine = new QHBoxLayout;
    creditLine->addWidget(new QLabel(Utf8ToQString("Тест создан в среде"), tsSummary_));
    auto* link = new TLinkLabel(Utf8ToQString("Таво"), false, tsSummary_);
    link->setObjectName(QStringLiteral("lblCredit"));
    connect(link, &TLinkLabel::Clicked, this,
            [this] { RunGuarded(this, [this] { OpenCredit(); }); });
    creditLine->addWidget(link);
    creditLine->addStretch(1);
    // `line` is the first free grid row here. With six rows shown it is 6: row 6 stays empty, the
    // credit goes to row 7 across both columns, and row 8 takes the spare height, which keeps the
    // rows above together.
    grid->addLayout(creditLine, line + 1, 0, 1, 2);
  }
  grid->setRowStretch(line + 2, 1);
  grid->setColumnStretch(1, 1);
}

QLineEdit* TtvSessionResultForm::SummaryValue(const char* caption) const {
  const QString text = Utf8ToQString(caption);
  for (const auto& [name, value] : summary_)
    if (name == text)
      return value;
  return nullptr;
}

void TtvSessionResultForm::OpenCredit() {
  OpenInShell(SitePageAddress(TProgramInfo::SiteAddress(), QStringLiteral("redirect-from-player")));
}

// The questions page.

void TtvSessionResultForm::BuildQuestions() {
  // Creates every control whatever the policy says and hides the withheld ones at the end.
  // UpdateQuestionControls can therefore write to all of them without null checks.
  const TtvStudentResultPolicy& policy = result_->Policy();
  tsQuestions_ = new QWidget;
  tsQuestions_->setObjectName(QStringLiteral("tsQuestions"));
  pcPages_->addTab(tsQuestions_, Utf8ToQString("Вопросы"));
  auto* page = new QVBoxLayout(tsQuestions_);
  auto* top = new QHBoxLayout;
  lblQuestionNo_ = new QLabel(tsQuestions_);
  lblQuestionNo_->setObjectName(QStringLiteral("lblQuestionNo"));
  QFont bold = lblQuestionNo_->font();
  bold.setBold(true);
  lblQuestionNo_->setFont(bold);
  diagram_ = new TQuestionDiagram(tsQuestions_);
  diagram_->setAccessibleName(Utf8ToQString("Диаграмма вопросов"));
  diagram_->SetClickable(true);
  // A click may hit a question outside the chosen section. The filter is then dropped first, so
  // that the question shown is part of the filter and Back and Forward continue from it.
  connect(diagram_, &TQuestionDiagram::SegmentClicked, this, [this](int index) {
    RunGuarded(this, [&] {
      if (!InFilter(index))
        SetSectionFilter(-1);
      ShowQuestion(index);
    });
  });
  top->addWidget(lblQuestionNo_);
  top->addWidget(diagram_, 1);
  page->addLayout(top);

  auto* toggles = new QHBoxLayout;
  btnUserAnswer_ = new QPushButton(Utf8ToQString("Ваш ответ"), tsQuestions_);
  btnUserAnswer_->setObjectName(QStringLiteral("btnUserAnswer"));
  btnRightAnswer_ = new QPushButton(Utf8ToQString("Верный ответ"), tsQuestions_);
  btnRightAnswer_->setObjectName(QStringLiteral("btnRightAnswer"));
  // Auto-exclusive buttons with the same parent act as a group: checking one unchecks the other,
  // and the checked one cannot be clicked off.
  for (QPushButton* button : {btnUserAnswer_, btnRightAnswer_}) {
    button->setCheckable(true);
    button->setAutoExclusive(true);
    toggles->addWidget(button);
  }
  // Checked before the signals are connected, so this first setting does not call ShowRightAnswer.
  btnUserAnswer_->setChecked(true);
  toggles->addStretch(1);
  // A switch raises toggled on both buttons, once with true and once with false. Reacting to true
  // alone shows the question once per switch.
  connect(btnUserAnswer_, &QPushButton::toggled, this, [this](bool on) {
    if (on)
      RunGuarded(this, [&] { ShowRightAnswer(false); });
  });
  connect(btnRightAnswer_, &QPushButton::toggled, this, [this](bool on) {
    if (on)
      RunGuarded(this, [&] { ShowRightAnswer(true); });
  });
  const bool rightAvailable = policy.QuestionRightAnswerAvailable();
  btnUserAnswer_->setVisible(rightAvailable);
  btnRightAnswer_->setVisible(rightAvailable);
  page->addLayout(toggles);

  // The place for the viewer. The error label lives in the same layout and is shown when the
  // question could not be displayed.
  pnlQuestion_ = new QWidget(tsQuestions_);
  pnlQuestion_->setObjectName(QStringLiteral("pnlQuestion"));
  questionLayout_ = new QVBoxLayout(pnlQuestion_);
  questionLayout_->setContentsMargins(0, 0, 0, 0);
  lblQuestionError_ = new QLabel(pnlQuestion_);
  lblQuestionError_->setObjectName(QStringLiteral("lblQuestionError"));
  lblQuestionError_->setAlignment(Qt::AlignCenter);
  QPalette red = lblQuestionError_->palette();
  red.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  lblQuestionError_->setPalette(red);
  lblQuestionError_->hide();
  questionLayout_->addWidget(lblQuestionError_);
  page->addWidget(pnlQuestion_, 1);

  auto* bottom = new QHBoxLayout;
  // Adds a caption and its bold value to the bottom line. It stores the value label in the member
  // passed by reference and both widgets in `row`, so that the pair can be hidden together.
  auto addPair = [&](const char* caption, QLabel*& value, std::vector<QWidget*>& row) {
    auto* label = new QLabel(Utf8ToQString(caption), tsQuestions_);
    value = new QLabel(tsQuestions_);
    value->setFont(bold);
    value->setAccessibleName(label->text());
    bottom->addWidget(label);
    bottom->addWidget(value);
    row = {label, value};
  };
  addPair("Оценка ответа:", lblScore_, scoreRow_);
  addPair("Вес вопроса:", lblWeight_, weightRow_);
  addPair("Набранные баллы:", lblPoints_, pointsRow_);
  addPair("Раздел:", lblSection_, sectionRow_);
  auto* showSection = new QLabel(Utf8ToQString("Показать раздел:"), tsQuestions_);
  cbSection_ = new QComboBox(tsQuestions_);
  cbSection_->setObjectName(QStringLiteral("cbSection"));
  cbSection_->setAccessibleName(showSection->text());
  showSection->setBuddy(cbSection_);
  // Row 0 stands for all sections, so a chooser row is the section index plus one: row 0 gives
  // filter -1 and row 3 gives section 2. SetSectionFilter uses the same shift the other way.
  cbSection_->addItem(Utf8ToQString("(Все)"));
  for (int i = 0; i < result_->SectionResultCount(); ++i)
    cbSection_->addItem(ToQString(result_->SectionResults(i).Name()));
  bottom->addWidget(showSection);
  bottom->addWidget(cbSection_);
  sectionRow_.push_back(showSection);
  sectionRow_.push_back(cbSection_);
  // `activated` reports choices made by the user and not setCurrentIndex, so SetSectionFilter can
  // move the chooser without being called again.
  connect(cbSection_, &QComboBox::activated, this,
          [this](int row) { RunGuarded(this, [&] { SetSectionFilter(row - 1); }); });
  bottom->addStretch(1);
  btnBack_ = new QPushButton(Utf8ToQString("Назад"), tsQuestions_);
  btnBack_->setObjectName(QStringLiteral("btnBack"));
  btnBack_->setToolTip(QStringLiteral("F2"));
  btnForward_ = new QPushButton(Utf8ToQString("Вперед"), tsQuestions_);
  btnForward_->setObjectName(QStringLiteral("btnForward"));
  btnForward_->setToolTip(QStringLiteral("F3"));
  bottom->addWidget(btnBack_);
  bottom->addWidget(btnForward_);
  page->addLayout(bottom);
  connect(btnBack_, &QPushButton::clicked, this,
          [this] { RunGuarded(this, [this] { GoBack(); }); });
  connect(btnForward_, &QPushButton::clicked, this,
          [this] { RunGuarded(this, [this] { GoForward(); }); });
  // The keys go through click(), which does nothing on a disabled button. F2 on the first question
  // of the filter therefore has no effect.
  auto* back = new QShortcut(QKeySequence(Qt::Key_F2), this);
  connect(back, &QShortcut::activated, btnBack_, &QPushButton::click);
  auto* forward = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(forward, &QShortcut::activated, btnForward_, &QPushButton::click);

  // Points are the weight times the share, so they appear only when both of those may be shown.
  // The section controls need a sections page and leave to link questions with sections.
  const bool partRight = policy.QuestionPartRightAvailable();
  const bool weight = policy.QuestionWeightAvailable();
  const bool sections = HasSectionsPage() && policy.SectionQuestionsAvailable();
  for (QWidget* widget : scoreRow_)
    widget->setVisible(partRight);
  for (QWidget* widget : weightRow_)
    widget->setVisible(weight);
  for (QWidget* widget : pointsRow_)
    widget->setVisible(partRight && weight);
  for (QWidget* widget : sectionRow_)
    widget->setVisible(sections);
}

// A negative filter lets every question pass. Otherwise the question's section index has to equal
// the filter.
bool TtvSessionResultForm::InFilter(int index) const {
  return sectionFilter_ < 0 || result_->QuestionResults(index).SectionIndex() == sectionFilter_;
}

// Walks from the neighbour of `from` in the direction of `step` and gives -1 when it runs off
// either end. `step` must not be 0, or the loop would not advance. With questions in sections 0,
// 1, 0, 1 and filter 1, a step of 1 from question 1 skips 2 and returns 3.
int TtvSessionResultForm::NextInFilter(int from, int step) const {
  for (int i = from + step; i >= 0 && i < result_->QuestionResultCount(); i += step)
    if (InFilter(i))
      return i;
  return -1;
}

// Replaces the viewer by one for another question, or for the same question in the other answer
// mode. An ETavoError on the way ends as a message in the panel.
void TtvSessionResultForm::ShowQuestion(int index) {
  TV_ASSERT(HasQuestionsPage() && index >= 0 && index < result_->QuestionResultCount());
  current_ = index;
  const TtvStudentQuestionResult& question = result_->QuestionResults(index);
  // Painting of the panel is held while the old viewer goes and the new one comes, so the empty
  // state between them is not drawn.
  pnlQuestion_->setUpdatesEnabled(false);
  // The old viewer has to go before shown_ is replaced, because it displays that object. The
  // QPointer becomes null by itself, and deleting null on the first call does nothing.
  delete viewer_.data();
  lblQuestionError_->hide();
  try {
    // A fresh clone each time keeps the answer state out of copies_, so the student's answer and
    // the correct one do not mix when the user switches between them.
    shown_ = copies_[size_t(index)]->CloneQuestion();
    const TQuestionState* state = nullptr;
    // The correct answer must exist when it is asked for. For the student's view an unanswered
    // question falls back to its empty answer, and if that is missing too the clone keeps the
    // state it came with.
    if (rightShown_) {
      state = question.RightAnswer();
      TV_ASSERT(state != nullptr);
    } else {
      state = question.UserAnswer() != nullptr ? question.UserAnswer() : question.EmptyAnswer();
    }
    if (state != nullptr)
      shown_->State().Assign(*state);
    // A standard exception from building the viewer is turned into an ETavoError with one general
    // text, which the outer handler displays.
    try {
      std::unique_ptr<TQuestionForm> viewer = CreateQuestionViewer(*shown_, pnlQuestion_);
      viewer_ = viewer.release();
    } catch (const std::exception&) {
      throw ETavoError(Ansi("Ошибка при отображении вопроса."));
    }
    viewer_->SetReadOnly(true);
    questionLayout_->addWidget(viewer_);
    viewer_->show();
    viewer_->Activate();
    // The constructor calls this while the summary page is in front. Without the test, focus would
    // be sent to a hidden page.
    if (pcPages_->currentWidget() == tsQuestions_)
      viewer_->FocusFirst();
  } catch (const ETavoError& error) {
    // A failure can come after the viewer was made. Removing it leaves viewer_ null, which sends
    // FocusPage to the Close button.
    delete viewer_.data();
    lblQuestionError_->setText(ToQString(error.Message()));
    lblQuestionError_->show();
  }
  pnlQuestion_->setUpdatesEnabled(true);
  // Runs after a failure too, so the number and the Back and Forward buttons match current_ and
  // the user can move on.
  UpdateQuestionControls();
}

void TtvSessionResultForm::UpdateQuestionControls() {
  if (!HasQuestionsPage() || current_ < 0)
    return;
  const TtvStudentQuestionResult& question = result_->QuestionResults(current_);
  lblQuestionNo_->setText(
      Utf8ToQString("Вопрос %1 из %2").arg(current_ + 1).arg(result_->QuestionResultCount()));
  const bool answered = question.UserAnswer() != nullptr;
  // An unanswered question counts as 0 and a negative share is raised to 0. For weight 4, a share
  // of 0.5 gives "2.00" points and a share of -0.25 gives "0.00".
  const double partRight = answered ? std::max(0.0, double(question.PartRight())) : 0.0;
  lblScore_->setText(Percent(float(partRight)));
  lblWeight_->setText(QString::number(question.Weight()));
  lblPoints_->setText(TwoDecimals(question.Weight() * partRight));
  const int section = question.SectionIndex();
  // A question whose section index lies outside the list gets an empty section name instead of a
  // lookup that would be out of range.
  lblSection_->setText(section >= 0 && section < result_->SectionResultCount()
                           ? ToQString(result_->SectionResults(section).Name())
                           : QString());
  // The same search that GoBack and GoForward make, so a button is enabled exactly when pressing
  // it would lead somewhere.
  btnBack_->setEnabled(NextInFilter(current_, -1) >= 0);
  btnForward_->setEnabled(NextInFilter(current_, 1) >= 0);
  UpdateDiagram();
}

// Builds one segment per question, filtered out or not, so a segment's index equals the question's
// index, as the click handler expects.
void TtvSessionResultForm::UpdateDiagram() {
  const TtvStudentResultPolicy& policy = result_->Policy();
  std::vector<TQuestionDiagram::TSegment> segments;
  for (int i = 0; i < result_->QuestionResultCount(); ++i) {
    const TtvStudentQuestionResult& question = result_->QuestionResults(i);
    TQuestionDiagram::TSegment segment;
    segment.weight = question.Weight();
    // The order of the cases matters. Being outside the filter wins over the rest, and an
    // unanswered question is marked even when shares are withheld. An answered one gets a neutral
    // colour if the policy hides its share.
    if (!InFilter(i)) {
      segment.outlineOnly = true;
      segment.color = palette().color(QPalette::Disabled, QPalette::WindowText);
    } else if (question.UserAnswer() == nullptr) {
      segment.color = TtvDiagramColorScheme::NotAnswered();
    } else if (policy.QuestionPartRightAvailable()) {
      segment.color = TtvDiagramColorScheme::ForPartRight(question.PartRight());
    } else {
      segment.color = TtvDiagramColorScheme::NotShown();
    }
    segments.push_back(segment);
  }
  diagram_->SetSegments(std::move(segments));
  diagram_->SetCurrent(current_);
}

// Reached from the two buttons and from callers directly. A request for the correct answer is
// ignored when the policy withholds it, so rightShown_ stays false for such a result.
void TtvSessionResultForm::ShowRightAnswer(bool right) {
  if (right && !result_->Policy().QuestionRightAnswerAvailable())
    return;
  rightShown_ = right;
  {
    // Checking one button also unchecks the other, so both are silenced. Otherwise toggled would
    // call this method again from inside itself.
    const QSignalBlocker blockUser(btnUserAnswer_);
    const QSignalBlocker blockRight(btnRightAnswer_);
    btnUserAnswer_->setChecked(!right);
    btnRightAnswer_->setChecked(right);
  }
  if (current_ >= 0)
    ShowQuestion(current_);
}

void TtvSessionResultForm::GoBack() {
  const int previous = NextInFilter(current_, -1);
  if (previous >= 0)
    ShowQuestion(previous);
}

void TtvSessionResultForm::GoForward() {
  const int next = NextInFilter(current_, 1);
  if (next >= 0)
    ShowQuestion(next);
}

// Keeps the current question if it belongs to the section. Otherwise it takes the nearest later
// one, then the nearest earlier one: with sections 0, 0, 1, 1, current question 3 and filter 0, it
// moves back to question 1.
void TtvSessionResultForm::SetSectionFilter(int section) {
  sectionFilter_ = section;
  // The chooser exists only with a questions page.
  if (cbSection_ != nullptr)
    cbSection_->setCurrentIndex(section + 1);
  if (current_ >= 0 && !InFilter(current_)) {
    int next = NextInFilter(current_, 1);
    if (next < 0)
      next = NextInFilter(current_, -1);
    if (next >= 0) {
      ShowQuestion(next);
      // ShowQuestion has already refreshed the controls and the diagram. The call below serves the
      // cases where the question stays, including a section without questions.
      return;
    }
  }
  UpdateQuestionControls();
}

// The sections page.

void TtvSessionResultForm::BuildSections() {
  const TtvStudentResultPolicy& policy = result_->Policy();
  tsSections_ = new QWidget;
  tsSections_->setObjectName(QStringLiteral("tsSections"));
  pcPages_->addTab(tsSections_, Utf8ToQString("Разделы"));
  auto* page = new QVBoxLayout(tsSections_);
  lvSections_ = new QTreeWidget(tsSections_);
  lvSections_->setObjectName(QStringLiteral("lvSections"));
  lvSections_->setAccessibleName(Utf8ToQString("Разделы"));
  lvSections_->setRootIsDecorated(false);
  lvSections_->setAllColumnsShowFocus(true);
  page->addWidget(lvSections_);
  // The policy decides which columns exist, so a column's position does not tell its meaning.
  // `kinds` and `headers` have to grow in step, since entry i of both describes column i.
  std::vector<int> kinds = {scName};
  QStringList headers = {Utf8ToQString("Название раздела")};
  if (policy.SectionPartRightAvailable()) {
    kinds.push_back(scPartRight);
    headers << Utf8ToQString("Итог, %");
  }
  if (policy.SectionWeightRightAvailable()) {
    kinds.push_back(scWeightRight);
    kinds.push_back(scWeightTotal);
    headers << Utf8ToQString("Набрано баллов") << Utf8ToQString("Всего баллов");
  }
  if (policy.SectionQuestionCountAvailable()) {
    kinds.push_back(scCount);
    headers << Utf8ToQString("Всего вопросов");
  }
  lvSections_->setHeaderLabels(headers);
  lvSections_->header()->setSectionsClickable(true);
  // The rows start in section order, which is no sort by a column; SortSections turns the arrow
  // on.
  lvSections_->header()->setSortIndicatorShown(false);
  // The kind is kept with the header item, where FillSections and SortSections look it up. Without
  // the share column, for instance, column 1 holds scWeightRight.
  for (int i = 0; i < static_cast<int>(kinds.size()); ++i)
    lvSections_->headerItem()->setData(i, Qt::UserRole, kinds[size_t(i)]);
  connect(lvSections_->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortSections(column); });
  if (policy.SectionQuestionsAvailable()) {
    lvSections_->setMouseTracking(true);
    lvSections_->viewport()->setCursor(Qt::PointingHandCursor);
    lvSections_->setStyleSheet(
        QStringLiteral("QTreeView::item:hover { text-decoration: underline; }"));
    // The row carries its section index in column 0, so the right section opens after the rows
    // were sorted. An action that raises both signals applies the same filter twice.
    auto open = [this](QTreeWidgetItem* item) {
      if (item != nullptr)
        RunGuarded(this, [&] { ShowSection(item->data(0, Qt::UserRole).toInt()); });
    };
    connect(lvSections_, &QTreeWidget::itemClicked, this, open);
    connect(lvSections_, &QTreeWidget::itemActivated, this, open);
  }
  for (int i = 0; i < result_->SectionResultCount(); ++i)
    sectionOrder_.push_back(i);
  FillSections();
}

// Rebuilds the rows in the order of sectionOrder_. clear() leaves the header in place, so the
// column kinds stored there survive.
void TtvSessionResultForm::FillSections() {
  lvSections_->clear();
  for (int section : sectionOrder_) {
    const TtvStudentSectionResult& s = result_->SectionResults(section);
    auto* item = new QTreeWidgetItem(lvSections_);
    item->setData(0, Qt::UserRole, section);
    for (int column = 0; column < lvSections_->columnCount(); ++column) {
      switch (lvSections_->headerItem()->data(column, Qt::UserRole).toInt()) {
      case scName:
        item->setText(column, ToQString(s.Name()));
        break;
      case scPartRight:
        item->setText(column, QString::number(SharePercent(s.PartRight())));
        break;
      case scWeightRight:
        item->setText(column, TwoDecimals(s.WeightRight()));
        break;
      case scWeightTotal:
        item->setText(column, QString::number(s.WeightTotal()));
        break;
      case scCount:
        item->setText(column, QString::number(s.QuestionCount()));
        break;
      }
      if (column > 0)
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  for (int column = 0; column < lvSections_->columnCount(); ++column)
    lvSections_->resizeColumnToContents(column);
}

// A second click on the same column turns the order round, while another column starts in its own
// default direction.
void TtvSessionResultForm::SortSections(int column) {
  if (lvSections_ == nullptr || column < 0 || column >= lvSections_->columnCount())
    return;
  const int kind = lvSections_->headerItem()->data(column, Qt::UserRole).toInt();
  if (column == sortColumn_)
    sortDescending_ = !sortDescending_;
  else
    sortDescending_ = kind != scName; // values: the largest first; names: in section order
  sortColumn_ = column;
  // Sorting starts from section order again, not from the order on screen, so earlier clicks leave
  // no trace.
  std::vector<int> order;
  for (int i = 0; i < result_->SectionResultCount(); ++i)
    order.push_back(i);
  // Names are not compared: this column means section order or its reverse.
  if (kind == scName) {
    if (sortDescending_)
      std::reverse(order.begin(), order.end());
  } else {
    // The comparison is flipped instead of the result being reversed, so equal sections keep
    // section order both ways. Totals 5, 8, 5 give 1, 0, 2 descending and 0, 2, 1 ascending.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const double va = SectionValue(result_->SectionResults(a), kind);
      const double vb = SectionValue(result_->SectionResults(b), kind);
      return sortDescending_ ? va > vb : va < vb;
    });
  }
  sectionOrder_ = order;
  lvSections_->header()->setSortIndicatorShown(true);
  lvSections_->header()->setSortIndicator(column, sortDescending_ ? Qt::DescendingOrder
                                                                  : Qt::AscendingOrder);
  FillSections();
}

// The filter is set before the page is switched, so the viewer is already the right one when the
// tab change calls FocusPage.
void TtvSessionResultForm::ShowSection(int section) {
  if (!HasQuestionsPage() || !result_->Policy().SectionQuestionsAvailable())
    return;
  SetSectionFilter(section);
  pcPages_->setCurrentWidget(tsQuestions_);
}

void TtvSessionResultForm::FocusPage() {
  // The viewer is null when the question failed to display or there are none. Focus then goes to
  // Close, as on the other pages.
  if (pcPages_->currentWidget() == tsQuestions_ && viewer_ != nullptr) {
    if (!viewer_->FocusFirst())
      viewer_->setFocus();
  } else {
    btnClose_->setFocus();
  }
}

bool TtvSessionResultForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Alt and F10 stop here, on press and on release. Other keys go on to the base class.
    if (key == Qt::Key_Alt || key == Qt::Key_F10)
      return true;
  }
  return TBasicForm::eventFilter(watched, event);
}
