// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvTestProfileEditorForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/predicates/LabelExpression.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoVisual/MarkScaleEditorForm.h"
#include "mod/tavoVisual/ModifierListEditorForm.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Shows one test profile in a modal dialog with conduct, results and mark scale pages, and writes
// the widgets back to the profile when OK is pressed. EditProfile builds the form, calls Setup,
// which sets what may be edited and loads the widgets, and then runs it. Toggle signals keep
// dependent boxes consistent while the user works, and they end in UpdateStates and UpdateOk, so
// OK is enabled only for input that SaveProfile can store. The loading_ flag tells these handlers
// that a change comes from LoadProfile and not from the user. The modifier list goes its own way:
// EditModifiers puts it into the profile as soon as its dialog is accepted.
constexpr int kTitleMaxLength = 200;
// Limits both the typing in the number fields and the text PositiveNumber accepts, so the largest
// count or time is 999.
constexpr int kCountMaxLength = 3;

// A whole number above 0 typed into a field of kCountMaxLength characters.
std::optional<int> PositiveNumber(const QString& text) {
  // Blanks around the number are ignored, but they still use up the three characters of the field:
  // " 12" gives 12.
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.size() > kCountMaxLength)
    return std::nullopt;
  // Only the digits 0 to 9 pass, so signs, inner blanks and digits of other scripts are refused.
  // After this check toInt cannot fail or overflow, since at most three digits are left.
  for (const QChar c : trimmed)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return std::nullopt;
  const int value = trimmed.toInt();
  // Zero is refused because SaveProfile stores 0 for "all questions" and "no time limit". "007"
  // gives 7, while "0" and "000" give no number.
  if (value <= 0)
    return std::nullopt;
  return value;
}

// Makes the short field used for both the question count and the minutes. The object name is read
// as Latin-1, but the accessible name is Russian text and must go through the UTF-8 conversion.
QLineEdit* NumberEdit(const char* name, const char* accessibleName, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setAccessibleName(Utf8ToQString(accessibleName));
  edit->setMaxLength(kCountMaxLength);
  // Four zeros are measured for at most three digits, and 12 pixels are added for the frame and
  // the cursor, so the width follows the font.
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
  return edit;
}

} // namespace

// Builds the widgets but loads nothing: Setup must be called before the form is shown. UpdateOk is
// also registered as an idle update, so the OK button is refreshed even after a change that emits
// no connected signal.
TtvTestProfileEditorForm::TtvTestProfileEditorForm(TtvTestProfile& profile, QWidget* parent)
    : QDialog(parent), profile_(profile) {
  setObjectName(QStringLiteral("tvTestProfileEditorForm"));
  BuildUi();
  AddIdleUpdate(this, [this] { UpdateOk(); });
}

TtvTestProfileEditorForm::~TtvTestProfileEditorForm() = default;

QCheckBox* TtvTestProfileEditorForm::NewCheckBox(const char* name, const char* caption,
                                                 QWidget* parent) {
  auto* box = new QCheckBox(Utf8ToQString(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Creates the title row, the pages and the buttons, in an order that matters: the handlers
// connected by the page builders reach widgets of the other page and btnOk_, so no connected box
// may be toggled until this method has finished.
void TtvTestProfileEditorForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);

  auto* titleRow = new QHBoxLayout;
  auto* lblTitle = new QLabel(Utf8ToQString("&Название:"), this);
  edtTitle_ = new QLineEdit(this);
  edtTitle_->setObjectName(QStringLiteral("edtTitle"));
  edtTitle_->setAccessibleName(Utf8ToQString("Название"));
  edtTitle_->setMaxLength(kTitleMaxLength);
  // The edit is the validator's parent and deletes it.
  edtTitle_->setValidator(new TAnsiValidator(edtTitle_));
  lblTitle->setBuddy(edtTitle_);
  titleRow->addWidget(lblTitle);
  titleRow->addWidget(edtTitle_, 1);
  layout->addLayout(titleRow);

  pgcProfile_ = new QTabWidget(this);
  pgcProfile_->setObjectName(QStringLiteral("pgcProfile"));
  pgcProfile_->setAccessibleName(Utf8ToQString("Страницы профиля"));
  pgcProfile_->addTab(BuildConductTab(), Utf8ToQString("Тестирование"));
  pgcProfile_->addTab(BuildResultsTab(), Utf8ToQString("Результаты"));
  // The scale page works on profile_.MarkScale() itself. SaveProfile writes nothing for the scale.
  scaleEditor_ = new TMarkScaleEditorForm(profile_.MarkScale(), pgcProfile_);
  pgcProfile_->addTab(scaleEditor_, Utf8ToQString("Шкала оценок"));
  layout->addWidget(pgcProfile_, 1);

  auto* buttons = new QHBoxLayout;
  btnOk_ = new QPushButton(QStringLiteral("OK"), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  // Enter presses OK from the title and other fields. Cancel and the modifiers button give up
  // autoDefault so that they do not take over this role when they get the focus.
  btnOk_->setDefault(true);
  btnCancel_ = new QPushButton(Utf8ToQString("Отмена"), this);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  btnCancel_->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancel_);
  layout->addLayout(buttons);

  // The state is worked out again on the click, because SaveProfile dereferences the parsed
  // numbers and must not run on invalid input. accept() comes after saving inside the same guarded
  // call, so an exception from SaveProfile leaves the dialog open.
  connect(btnOk_, &QPushButton::clicked, this, [this] {
    UpdateOk();
    if (btnOk_->isEnabled())
      RunGuarded(this, [this] {
        SaveProfile();
        accept();
      });
  });
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Three of these edits are created by BuildConductTab, so this loop has to stay after the pages
  // are built. Each keystroke then updates the OK button.
  for (QLineEdit* edit : {edtTitle_, edtQuestionsPerSection_, edtLabelExpression_, edtTimeLimit_})
    connect(edit, &QLineEdit::textChanged, this, &TtvTestProfileEditorForm::UpdateOk);
  setWindowTitle(Utf8ToQString("Профиль тестирования"));
}

QWidget* TtvTestProfileEditorForm::BuildConductTab() {
  // The page has no parent here; addTab in BuildUi makes the tab widget its owner.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsConduct"));
  auto* layout = new QGridLayout(page);

  auto* gbQuestions = new QGroupBox(Utf8ToQString("Выбор вопросов"), page);
  gbQuestions->setObjectName(QStringLiteral("gbQuestions"));
  auto* questions = new QGridLayout(gbQuestions);
  // The two radio buttons exclude each other because they share the parent gbQuestions; the nested
  // row layout does not affect this. The time limit pair has its own group box and is therefore
  // independent of this one.
  rbAllQuestions_ = new QRadioButton(Utf8ToQString("Все"), gbQuestions);
  rbAllQuestions_->setObjectName(QStringLiteral("rbAllQuestions"));
  rbSomeQuestions_ = new QRadioButton(Utf8ToQString("По"), gbQuestions);
  rbSomeQuestions_->setObjectName(QStringLiteral("rbSomeQuestions"));
  edtQuestionsPerSection_ =
      NumberEdit("edtQuestionsPerSection", "Вопросов из каждого раздела", gbQuestions);
  lblFromEachSection_ = new QLabel(Utf8ToQString("из каждого раздела"), gbQuestions);
  // A QLabel has no click signal, so eventFilter watches its mouse events to let a click on the
  // words choose the radio button.
  lblFromEachSection_->installEventFilter(this);
  auto* someRow = new QHBoxLayout;
  someRow->addWidget(rbSomeQuestions_);
  someRow->addWidget(edtQuestionsPerSection_);
  someRow->addWidget(lblFromEachSection_);
  someRow->addStretch(1);
  cbUseLabels_ = NewCheckBox("cbUseLabels", "С метками:", gbQuestions);
  edtLabelExpression_ = new QLineEdit(gbQuestions);
  edtLabelExpression_->setObjectName(QStringLiteral("edtLabelExpression"));
  edtLabelExpression_->setAccessibleName(Utf8ToQString("Выражение меток"));
  edtLabelExpression_->setMaxLength(TLabelExpression::MaxLength());
  edtLabelExpression_->setValidator(new TAnsiValidator(edtLabelExpression_));
  cbShuffleQuestions_ = NewCheckBox("cbShuffleQuestions", "Перемешивать вопросы", gbQuestions);
  questions->addWidget(rbAllQuestions_, 0, 0, 1, 2);
  questions->addLayout(someRow, 1, 0, 1, 2);
  questions->addWidget(cbUseLabels_, 2, 0);
  questions->addWidget(edtLabelExpression_, 2, 1);
  questions->addWidget(cbShuffleQuestions_, 3, 0, 1, 2);
  questions->setColumnStretch(1, 1);

  auto* gbTime = new QGroupBox(Utf8ToQString("Ограничение времени"), page);
  gbTime->setObjectName(QStringLiteral("gbTimeLimit"));
  auto* time = new QVBoxLayout(gbTime);
  rbNoTimeLimit_ = new QRadioButton(Utf8ToQString("Нет"), gbTime);
  rbNoTimeLimit_->setObjectName(QStringLiteral("rbNoTimeLimit"));
  rbTimeLimit_ = new QRadioButton(gbTime);
  rbTimeLimit_->setObjectName(QStringLiteral("rbTimeLimit"));
  rbTimeLimit_->setAccessibleName(Utf8ToQString("Ограничение в минутах"));
  edtTimeLimit_ = NumberEdit("edtTimeLimit", "Минут", gbTime);
  lblMinutes_ = new QLabel(Utf8ToQString("мин."), gbTime);
  lblMinutes_->installEventFilter(this);
  auto* timeRow = new QHBoxLayout;
  timeRow->addWidget(rbTimeLimit_);
  timeRow->addWidget(edtTimeLimit_);
  timeRow->addWidget(lblMinutes_);
  timeRow->addStretch(1);
  time->addWidget(rbNoTimeLimit_);
  time->addLayout(timeRow);
  time->addStretch(1);

  auto* gbProcess = new QGroupBox(Utf8ToQString("Процесс тестирования"), page);
  gbProcess->setObjectName(QStringLiteral("gbProcess"));
  auto* process = new QVBoxLayout(gbProcess);
  cbEditableAnswers_ = NewCheckBox("cbEditableAnswers", "Разрешить исправление ответов", gbProcess);
  cbInstantQuestionResults_ =
      NewCheckBox("cbInstantQuestionResults", "Сообщать о правильности ответов", gbProcess);
  cbInstantOverallPercent_ =
      NewCheckBox("cbInstantOverallPercent", "Показывать текущий результат в процентах", gbProcess);
  process->addWidget(cbEditableAnswers_);
  process->addWidget(cbInstantQuestionResults_);
  process->addWidget(cbInstantOverallPercent_);

  auto* gbScreen = new QGroupBox(Utf8ToQString("Вид экрана тестируемого"), page);
  gbScreen->setObjectName(QStringLiteral("gbScreen"));
  auto* screen = new QVBoxLayout(gbScreen);
  cbBrowsableQuestions_ = NewCheckBox("cbBrowsableQuestions", "Разрешить обзор вопросов", gbScreen);
  cbWeightsAvailable_ =
      NewCheckBox("cbWeightsAvailable", "Строить диаграмму с учетом весов вопросов", gbScreen);
  screen->addWidget(cbBrowsableQuestions_);
  screen->addWidget(cbWeightsAvailable_);

  auto* gbModifiers = new QGroupBox(Utf8ToQString("Модификаторы"), page);
  gbModifiers->setObjectName(QStringLiteral("gbModifiers"));
  auto* modifiers = new QHBoxLayout(gbModifiers);
  lbxModifiers_ = new QListWidget(gbModifiers);
  lbxModifiers_->setObjectName(QStringLiteral("lbxModifiers"));
  lbxModifiers_->setAccessibleName(Utf8ToQString("Модификаторы"));
  // The list only displays the modifier titles, so it takes neither selection nor focus. Changes
  // go through the button beside it.
  lbxModifiers_->setSelectionMode(QAbstractItemView::NoSelection);
  lbxModifiers_->setFocusPolicy(Qt::NoFocus);
  // Room for about four lines of text, so that a long list scrolls and does not stretch the page.
  lbxModifiers_->setMaximumHeight(lbxModifiers_->fontMetrics().height() * 4 + 8);
  btnModifiers_ = new QPushButton(Utf8ToQString("Подробно..."), gbModifiers);
  btnModifiers_->setObjectName(QStringLiteral("btnModifiers"));
  btnModifiers_->setAutoDefault(false);
  modifiers->addWidget(lbxModifiers_, 1);
  modifiers->addWidget(btnModifiers_, 0, Qt::AlignTop);

  layout->addWidget(gbQuestions, 0, 0, 1, 2);
  layout->addWidget(gbTime, 1, 0);
  layout->addWidget(gbProcess, 1, 1);
  layout->addWidget(gbScreen, 2, 0, 1, 2);
  layout->addWidget(gbModifiers, 3, 0, 1, 2);
  layout->setRowStretch(4, 1);

  // The connections come after the whole page is built, so setting it up triggers no handler. The
  // focus moves into the number field only when the user makes the choice: during loading it would
  // jump around with the profile's values.
  connect(rbSomeQuestions_, &QRadioButton::toggled, this, [this](bool on) {
    UpdateStates();
    if (on && !loading_)
      SafeFocus(edtQuestionsPerSection_);
  });
  connect(rbTimeLimit_, &QRadioButton::toggled, this, [this](bool on) {
    UpdateStates();
    if (on && !loading_)
      SafeFocus(edtTimeLimit_);
  });
  connect(cbUseLabels_, &QCheckBox::toggled, this, [this] { UpdateStates(); });
  // EditableAnswersToggled alone controls the two feedback boxes, which is why Setup leaves them
  // out of its list.
  connect(cbEditableAnswers_, &QCheckBox::toggled, this,
          &TtvTestProfileEditorForm::EditableAnswersToggled);
  connect(btnModifiers_, &QPushButton::clicked, this,
          [this] { RunGuarded(this, [this] { EditModifiers(); }); });
  return page;
}

// Builds three levels of checkable group boxes and boxes. Qt disables the contents of an unchecked
// group but keeps their ticks, so the toggled handlers have to clear them.
QWidget* TtvTestProfileEditorForm::BuildResultsTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsResults"));
  auto* layout = new QVBoxLayout(page);

  gbResults_ = new QGroupBox(Utf8ToQString("Показать результаты по окончании тестирования"), page);
  gbResults_->setObjectName(QStringLiteral("gbResults"));
  // Making a group checkable also checks it. LoadProfile therefore cannot count on a toggled
  // signal when the profile has the group on as well.
  gbResults_->setCheckable(true);
  auto* results = new QVBoxLayout(gbResults_);

  auto* gbGeneral = new QGroupBox(Utf8ToQString("Общая информация"), gbResults_);
  gbGeneral->setObjectName(QStringLiteral("gbGeneral"));
  auto* general = new QVBoxLayout(gbGeneral);
  cbTotalPartRight_ = NewCheckBox("cbTotalPartRight", "Итог в процентах", gbGeneral);
  cbTotalMark_ = NewCheckBox("cbTotalMark", "Оценка", gbGeneral);
  cbTotalWeightRight_ = NewCheckBox("cbTotalWeightRight", "Сумма набранных баллов", gbGeneral);
  general->addWidget(cbTotalPartRight_);
  general->addWidget(cbTotalMark_);
  general->addWidget(cbTotalWeightRight_);

  gbQuestionResults_ = new QGroupBox(Utf8ToQString("Показать подробности по вопросам"), gbResults_);
  gbQuestionResults_->setObjectName(QStringLiteral("gbQuestionResults"));
  gbQuestionResults_->setCheckable(true);
  auto* questions = new QVBoxLayout(gbQuestionResults_);
  cbQuestionPartRight_ =
      NewCheckBox("cbQuestionPartRight", "Правильность ответа тестируемого", gbQuestionResults_);
  cbQuestionRightAnswer_ = NewCheckBox("cbQuestionRightAnswer", "Верный ответ", gbQuestionResults_);
  cbQuestionWeight_ = NewCheckBox("cbQuestionWeight", "Вес вопроса", gbQuestionResults_);
  questions->addWidget(cbQuestionPartRight_);
  questions->addWidget(cbQuestionRightAnswer_);
  questions->addWidget(cbQuestionWeight_);

  gbSectionResults_ = new QGroupBox(Utf8ToQString("Показать подробности по разделам"), gbResults_);
  gbSectionResults_->setObjectName(QStringLiteral("gbSectionResults"));
  gbSectionResults_->setCheckable(true);
  auto* sections = new QVBoxLayout(gbSectionResults_);
  cbSectionPartRight_ = NewCheckBox("cbSectionPartRight", "Итог в процентах", gbSectionResults_);
  cbSectionWeightRight_ =
      NewCheckBox("cbSectionWeightRight", "Сумма набранных баллов", gbSectionResults_);
  cbSectionQuestionCount_ =
      NewCheckBox("cbSectionQuestionCount", "Количество вопросов", gbSectionResults_);
  cbSectionQuestions_ = NewCheckBox("cbSectionQuestions", "Список вопросов", gbSectionResults_);
  sections->addWidget(cbSectionPartRight_);
  sections->addWidget(cbSectionWeightRight_);
  sections->addWidget(cbSectionQuestionCount_);
  sections->addWidget(cbSectionQuestions_);

  auto* details = new QHBoxLayout;
  details->addWidget(gbQuestionResults_);
  details->addWidget(gbSectionResults_);
  results->addWidget(gbGeneral);
  results->addLayout(details);
  layout->addWidget(gbResults_);
  layout->addStretch(1);

  // Connected last, for the same reason as on the conduct page. Switching a group off in code
  // emits toggled too, and ResultsToggled relies on this to clear the inner groups.
  connect(gbResults_, &QGroupBox::toggled, this, &TtvTestProfileEditorForm::ResultsToggled);
  connect(gbQuestionResults_, &QGroupBox::toggled, this,
          &TtvTestProfileEditorForm::QuestionDetailsToggled);
  connect(gbSectionResults_, &QGroupBox::toggled, this,
          &TtvTestProfileEditorForm::SectionDetailsToggled);
  return page;
}

// The flag is tested because setChecked also works on a disabled radio button; without it a click
// on the label would change a read-only form. A successful click also moves the focus to the
// number field through the toggled handler.
bool TtvTestProfileEditorForm::eventFilter(QObject* watched, QEvent* event) {
  // The words after a choice's edit choose it too.
  if (event->type() == QEvent::MouseButtonRelease && configurationEditable_) {
    if (watched == lblFromEachSection_)
      rbSomeQuestions_->setChecked(true);
    else if (watched == lblMinutes_)
      rbTimeLimit_->setChecked(true);
  }
  return QDialog::eventFilter(watched, event);
}

// Has to run once before the form is shown. The four flags choose which parts can be changed, and
// empty captions leave the texts set in BuildUi.
void TtvTestProfileEditorForm::Setup(bool titleEditable, bool configurationEditable,
                                     bool resultsEditable, bool scaleEditable,
                                     const QString& okCaption, const QString& caption) {
  // Stored before LoadProfile is called, because EditableAnswersToggled reads
  // configurationEditable_ while the profile is loaded.
  titleEditable_ = titleEditable;
  configurationEditable_ = configurationEditable;
  resultsEditable_ = resultsEditable;
  scaleEditable_ = scaleEditable;
  if (!caption.isEmpty())
    setWindowTitle(caption);
  if (!okCaption.isEmpty())
    btnOk_->setText(okCaption);
  // With nothing to edit there is nothing to confirm: OK goes away, and the other button becomes
  // "Закрыть" and answers Enter. It still rejects the dialog.
  if (!titleEditable && !configurationEditable && !resultsEditable && !scaleEditable) {
    btnOk_->hide();
    btnCancel_->setText(Utf8ToQString("Закрыть"));
    btnCancel_->setDefault(true);
  }
  edtTitle_->setReadOnly(!titleEditable);
  for (QWidget* control : std::initializer_list<QWidget*>{
           rbAllQuestions_, rbSomeQuestions_, cbUseLabels_, cbShuffleQuestions_, rbNoTimeLimit_,
           rbTimeLimit_, cbEditableAnswers_, cbBrowsableQuestions_, cbWeightsAvailable_})
    control->setEnabled(configurationEditable);
  // The edits are made read-only and not disabled, because UpdateStates sets their enabled state
  // from the choice beside them and would undo a disabling made here.
  edtQuestionsPerSection_->setReadOnly(!configurationEditable);
  edtLabelExpression_->setReadOnly(!configurationEditable);
  edtTimeLimit_->setReadOnly(!configurationEditable);
  // Disabling the outer group disables everything inside it, so the inner boxes need no handling
  // of their own.
  gbResults_->setEnabled(resultsEditable);
  scaleEditor_->SetEditable(scaleEditable);
  LoadProfile();
  if (!caption.isEmpty() && titleEditable)
    edtTitle_->setFocus();
  CenterOnScreen(*this);
}

// Brings the OK button up to date each time the window appears, without waiting for an idle
// update.
void TtvTestProfileEditorForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  UpdateOk();
}

// Fills the widgets from the profile. While loading_ is set, the handlers still clear and enable
// boxes, but they add no default ticks and move no focus, so the profile's own values stand.
void TtvTestProfileEditorForm::LoadProfile() {
  loading_ = true;
  edtTitle_->setText(ToQString(profile_.Title()));
  const TtvWorkConfiguration& configuration = profile_.Configuration();
  // A count of 0 means all questions: 0 chooses "Все" and empties the field, while 5 chooses "По"
  // and shows "5". The minutes below work the same way.
  const int perSection = configuration.QuestionsPerSection();
  (perSection > 0 ? rbSomeQuestions_ : rbAllQuestions_)->setChecked(true);
  edtQuestionsPerSection_->setText(perSection > 0 ? QString::number(perSection) : QString());
  cbUseLabels_->setChecked(configuration.UseLabelExpression());
  edtLabelExpression_->setText(ToQString(configuration.LabelExpression().Text()));
  cbShuffleQuestions_->setChecked(configuration.ShuffleQuestions());
  const int minutes = configuration.TimeLimitMinutes();
  (minutes > 0 ? rbTimeLimit_ : rbNoTimeLimit_)->setChecked(true);
  edtTimeLimit_->setText(minutes > 0 ? QString::number(minutes) : QString());
  cbEditableAnswers_->setChecked(configuration.EditableAnswers());
  cbInstantQuestionResults_->setChecked(configuration.InstantQuestionResults());
  cbInstantOverallPercent_->setChecked(configuration.InstantOverallPercent());
  cbBrowsableQuestions_->setChecked(configuration.ClientBrowsableQuestions());
  cbWeightsAvailable_->setChecked(configuration.WeightsAvailable());
  // Called directly because setChecked emits toggled only when the state changes. If the box
  // already had the loaded value, the feedback boxes would otherwise keep their old enabled state.
  EditableAnswersToggled(cbEditableAnswers_->isChecked());

  // The policy in the order of its dependencies: a group's boxes only when
  // the group is on.
  const TtvStudentResultPolicy& policy = profile_.ResultPolicy();
  gbResults_->setChecked(policy.ResultsAvailable());
  // Called directly for the same reason. With results off it clears the boxes and both inner
  // groups, so the block below has nothing to do in that case.
  ResultsToggled(policy.ResultsAvailable());
  if (policy.ResultsAvailable()) {
    cbTotalPartRight_->setChecked(policy.TotalPartRightAvailable());
    cbTotalMark_->setChecked(policy.TotalMarkAvailable());
    cbTotalWeightRight_->setChecked(policy.TotalWeightRightAvailable());
    gbQuestionResults_->setChecked(policy.QuestionResultsAvailable());
    if (policy.QuestionResultsAvailable()) {
      cbQuestionPartRight_->setChecked(policy.QuestionPartRightAvailable());
      cbQuestionRightAnswer_->setChecked(policy.QuestionRightAnswerAvailable());
      cbQuestionWeight_->setChecked(policy.QuestionWeightAvailable());
    }
    gbSectionResults_->setChecked(policy.SectionResultsAvailable());
    if (policy.SectionResultsAvailable()) {
      cbSectionPartRight_->setChecked(policy.SectionPartRightAvailable());
      cbSectionWeightRight_->setChecked(policy.SectionWeightRightAvailable());
      cbSectionQuestionCount_->setChecked(policy.SectionQuestionCountAvailable());
      // The section question list depends on both detail groups, so its enabled state is worked
      // out once both have been loaded and before it is used.
      UpdateStates();
      cbSectionQuestions_->setChecked(cbSectionQuestions_->isEnabled() &&
                                      policy.SectionQuestionsAvailable());
    }
  }
  LoadModifiers();
  // Cleared before the last UpdateStates, which then sets the enabled state of the edits even if
  // no radio button or box changed during loading.
  loading_ = false;
  UpdateStates();
}

void TtvTestProfileEditorForm::LoadModifiers() {
  // Emptied first, since EditModifiers calls this again after a change and the titles would
  // otherwise appear twice.
  lbxModifiers_->clear();
  const TtvModifierList& modifiers = profile_.ModifierList();
  for (int i = 0; i < modifiers.Count(); ++i)
    lbxModifiers_->addItem(ToQString(modifiers.Items(i)->Title()));
}

// When the user switches the results on, the percentage and the mark are ticked, so the group does
// not start empty. Switching them off clears everything below, and the next switch on begins from
// these defaults, not from the earlier ticks.
void TtvTestProfileEditorForm::ResultsToggled(bool on) {
  if (on && !loading_) {
    cbTotalPartRight_->setChecked(true);
    cbTotalMark_->setChecked(true);
  }
  if (!on) {
    for (QCheckBox* box : {cbTotalPartRight_, cbTotalMark_, cbTotalWeightRight_})
      box->setChecked(false);
    // Each group that was on emits toggled(false) here, and its own handler clears its boxes. That
    // is how one click on the outer group reaches the third level.
    gbQuestionResults_->setChecked(false);
    gbSectionResults_->setChecked(false);
  }
  UpdateStates();
}

// Ticks one default when the user opens the group and clears all three boxes when it closes. The
// final UpdateStates is needed because the section question list also depends on this group.
void TtvTestProfileEditorForm::QuestionDetailsToggled(bool on) {
  if (on && !loading_)
    cbQuestionPartRight_->setChecked(true);
  if (!on)
    for (QCheckBox* box : {cbQuestionPartRight_, cbQuestionRightAnswer_, cbQuestionWeight_})
      box->setChecked(false);
  UpdateStates();
}

// Works like the question details, with the percentage as its default. The question list is
// cleared here too, and UpdateStates decides whether it may be ticked again.
void TtvTestProfileEditorForm::SectionDetailsToggled(bool on) {
  if (on && !loading_)
    cbSectionPartRight_->setChecked(true);
  if (!on)
    for (QCheckBox* box :
         {cbSectionPartRight_, cbSectionWeightRight_, cbSectionQuestionCount_, cbSectionQuestions_})
      box->setChecked(false);
  UpdateStates();
}

// Ticking the box clears and disables both feedback boxes. Unticking enables them again if the
// configuration is editable, but their earlier ticks do not come back.
void TtvTestProfileEditorForm::EditableAnswersToggled(bool on) {
  // Feedback after each answer makes no sense when answers may change later.
  if (on) {
    cbInstantQuestionResults_->setChecked(false);
    cbInstantOverallPercent_->setChecked(false);
  }
  cbInstantQuestionResults_->setEnabled(configurationEditable_ && !on);
  cbInstantOverallPercent_->setEnabled(configurationEditable_ && !on);
}

// Derives the enabled states from the current choices and changes no choice except the section
// question list. It can be called at any time after BuildUi, and repeating it has no further
// effect.
void TtvTestProfileEditorForm::UpdateStates() {
  edtQuestionsPerSection_->setEnabled(rbSomeQuestions_->isChecked());
  edtTimeLimit_->setEnabled(rbTimeLimit_->isChecked());
  edtLabelExpression_->setEnabled(cbUseLabels_->isChecked());
  // Listing questions by section needs both the question and the section details. If only the
  // section details are on, the box is unticked as well as disabled, so SaveProfile stores false
  // for it.
  const bool listAllowed = gbQuestionResults_->isChecked() && gbSectionResults_->isChecked();
  if (!listAllowed)
    cbSectionQuestions_->setChecked(false);
  cbSectionQuestions_->setEnabled(listAllowed);
  // A changed choice also changes which fields are checked: choosing "Все" makes an empty question
  // count acceptable.
  UpdateOk();
}

// Checks only the fields in use, so a wrong number beside an unselected radio button does not
// block OK. SaveProfile depends on this result for the numbers it dereferences.
bool TtvTestProfileEditorForm::IsInputValid() const {
  if (rbSomeQuestions_->isChecked() && !PositiveNumber(edtQuestionsPerSection_->text()))
    return false;
  if (rbTimeLimit_->isChecked() && !PositiveNumber(edtTimeLimit_->text()))
    return false;
  if (cbUseLabels_->isChecked()) {
    const QString text = edtLabelExpression_->text();
    // The text is tested for ANSI before it is converted, and it is parsed with the same space
    // normalisation that SaveProfile applies, so the expression checked is the one that gets
    // stored.
    if (!IsAnsiText(text) || !TLabelExpression(NormalizeSpaces(FromQString(text))).IsValid())
      return false;
  }
  return IsAnsiText(edtTitle_->text());
}

void TtvTestProfileEditorForm::UpdateOk() {
  btnOk_->setEnabled(IsInputValid());
}

// Expects IsInputValid to hold, as the OK handler ensures. The title is written in any case, but
// the configuration and the result policy only if they are editable, so read-only parts of the
// profile stay untouched.
void TtvTestProfileEditorForm::SaveProfile() {
  profile_.SetTitle(NormalizeSpaces(FromQString(edtTitle_->text())));
  if (configurationEditable_) {
    TtvWorkConfiguration& configuration = profile_.Configuration();
    // The dereference relies on the check made just before saving. With "Все" selected, 0 is
    // stored and a number left in the disabled field is dropped. The time limit follows the same
    // pattern.
    configuration.SetQuestionsPerSection(
        rbSomeQuestions_->isChecked() ? *PositiveNumber(edtQuestionsPerSection_->text()) : 0);
    configuration.SetTimeLimitMinutes(
        rbTimeLimit_->isChecked() ? *PositiveNumber(edtTimeLimit_->text()) : 0);
    configuration.SetShuffleQuestions(cbShuffleQuestions_->isChecked());
    configuration.SetEditableAnswers(cbEditableAnswers_->isChecked());
    configuration.SetInstantQuestionResults(cbInstantQuestionResults_->isChecked());
    configuration.SetInstantOverallPercent(cbInstantOverallPercent_->isChecked());
    configuration.SetClientBrowsableQuestions(cbBrowsableQuestions_->isChecked());
    configuration.SetWeightsAvailable(cbWeightsAvailable_->isChecked());
    // An expression not in use is kept as typed only when it parses, so a
    // file never carries a filter that cannot be read.
    const QString text = edtLabelExpression_->text();
    // The empty fallback is reached only with the filter switched off, because IsInputValid
    // refuses text outside ANSI while it is in use.
    const AnsiString expression = IsAnsiText(text) ? NormalizeSpaces(FromQString(text)) : "";
    // If the filter is off and the typed text does not parse, the profile keeps the expression it
    // had before.
    if (cbUseLabels_->isChecked() || TLabelExpression(expression).IsValid())
      configuration.LabelExpression().SetText(expression);
    configuration.SetUseLabelExpression(cbUseLabels_->isChecked());
  }
  if (resultsEditable_) {
    // The boxes are copied one by one without checking how they depend on each other. The toggled
    // handlers have already cleared what lies under a group that is off, so the stored policy
    // agrees with itself.
    TtvStudentResultPolicy& policy = profile_.ResultPolicy();
    policy.SetResultsAvailable(gbResults_->isChecked());
    policy.SetTotalPartRightAvailable(cbTotalPartRight_->isChecked());
    policy.SetTotalMarkAvailable(cbTotalMark_->isChecked());
    policy.SetTotalWeightRightAvailable(cbTotalWeightRight_->isChecked());
    policy.SetQuestionResultsAvailable(gbQuestionResults_->isChecked());
    policy.SetQuestionPartRightAvailable(cbQuestionPartRight_->isChecked());
    policy.SetQuestionRightAnswerAvailable(cbQuestionRightAnswer_->isChecked());
    policy.SetQuestionWeightAvailable(cbQuestionWeight_->isChecked());
    policy.SetSectionResultsAvailable(gbSectionResults_->isChecked());
    policy.SetSectionPartRightAvailable(cbSectionPartRight_->isChecked());
    policy.SetSectionWeightRightAvailable(cbSectionWeightRight_->isChecked());
    policy.SetSectionQuestionCountAvailable(cbSectionQuestionCount_->isChecked());
    policy.SetSectionQuestionsAvailable(cbSectionQuestions_->isChecked());
  }
}

// The user edits a clone, so cancelling leaves the profile's list as it was. With a read-only
// configuration the dialog only shows the modifiers, and its result is ignored.
void TtvTestProfileEditorForm::EditModifiers() {
  std::unique_ptr<TtvModifierList> copy = profile_.ModifierList().Clone();
  if (EditModifierList(*copy, configurationEditable_, nullptr, QIcon(), QString()) &&
      configurationEditable_) {
    // The list goes into the profile at this point and not in SaveProfile; the titles are then
    // reloaded to match.
    profile_.ModifierList().Assign(*copy);
    LoadModifiers();
  }
}

// Returns true only if the dialog was accepted. The editing flags come in a different order here
// than in Setup, and since all are bool, the compiler would not notice a swap.
bool EditProfile(TtvTestProfile& profile, bool titleEditable, const QString& okCaption,
                 const QString& caption, bool scaleEditable, bool resultsEditable,
                 bool configurationEditable) {
  TtvTestProfileEditorForm form(profile, QApplication::activeWindow());
  form.Setup(titleEditable, configurationEditable, resultsEditable, scaleEditable, okCaption,
             caption);
  return ShowDialog(form) == QDialog::Accepted;
}
