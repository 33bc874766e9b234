// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestPreviewTab.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/QuestionState.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/tavoVisual/QuestionForm.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"

// Shows a question as a student would meet it and scores the answer while it is being edited.
// ShowQuestion makes a session copy, applies the modifiers of the selected profile and keeps the
// result as the question to score against; a stripped clone of it is the answer that the viewer
// edits. A change link on the answer leads to ObjectChanged, which scores again and refreshes the
// controls. Profiles come from Open or SetProfiles and take effect at the next ShowQuestion.
// Version numbers of the answer decide which commands are enabled.
TTestPreviewTab::TTestPreviewTab(QWidget& window, QWidget* parent)
    : QWidget(parent), profiles_(std::make_unique<TtvTestProfileCollection>()) {
  setObjectName(QStringLiteral("pnlView"));
  auto Make = [&window](const char* name, const char* hint, const char* themeIcon,
                        const char* ownIcon, std::function<void()> command) {
    return MakeGuardedAction(window,
                             {.name = name,
                              .caption = Utf8ToQString(hint),
                              .hint = Utf8ToQString(hint),
                              .icon = CommandIcon(themeIcon, ownIcon)},
                             std::move(command));
  };
  actAnswerRight_ = Make("actAnswerRight", "Показать верный ответ", "dialog-ok-apply", "options",
                         [this] { ShowRightAnswer(); });
  actResetAnswer_ = Make("actResetAnswer", "Вернуть вопрос в исходное состояние", "edit-undo", "up",
                         [this] { ResetAnswer(); });
  actProduceQuestion_ = Make("actProduceQuestion", "Предложить вопрос заново", "view-refresh",
                             "new", [this] { ProduceAgain(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(2, 2, 6, 2);
  tbrPreview_ = new QToolBar(this);
  tbrPreview_->setObjectName(QStringLiteral("tbrPreview"));
  tbrPreview_->setAccessibleName(Utf8ToQString("Просмотр"));
  tbrPreview_->setIconSize(QSize(16, 16));
  for (QAction* action : {actAnswerRight_, actResetAnswer_, actProduceQuestion_}) {
    tbrPreview_->addAction(action);
    // The button's accessible name is taken from its action's text.
    if (QWidget* button = tbrPreview_->widgetForAction(action))
      button->setAccessibleName(action->text());
  }
  top->addWidget(tbrPreview_);
  cbxProfiles_ = new QComboBox(this);
  cbxProfiles_->setObjectName(QStringLiteral("cbxProfiles"));
  cbxProfiles_->setAccessibleName(Utf8ToQString("Профиль"));
  cbxProfiles_->setToolTip(Utf8ToQString("Профиль тестирования"));
  cbxProfiles_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbxProfiles_->setMinimumContentsLength(16);
  // activated is sent only for the user's own choice, so filling the box from code does not come
  // back here.
  connect(cbxProfiles_, &QComboBox::activated, this,
          [this](int index) { SetSelectedProfile(index); });
  top->addWidget(cbxProfiles_);
  top->addStretch(1);
  lblResult_ = new QLabel(Utf8ToQString("Результат:"), this);
  lblResultValue_ = new QLabel(this);
  lblResultValue_->setObjectName(QStringLiteral("lblResultValue"));
  pbResult_ = new QProgressBar(this);
  pbResult_->setObjectName(QStringLiteral("pbResult"));
  pbResult_->setRange(0, 100);
  pbResult_->setTextVisible(false);
  pbResult_->setFixedWidth(120);
  lblEvaluationError_ = new QLabel(this);
  lblEvaluationError_->setObjectName(QStringLiteral("lblEvaluationError"));
  QPalette palette = lblEvaluationError_->palette();
  palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
  lblEvaluationError_->setPalette(palette);
  for (QWidget* widget :
       {static_cast<QWidget*>(lblResult_), static_cast<QWidget*>(lblResultValue_),
        static_cast<QWidget*>(pbResult_), static_cast<QWidget*>(lblEvaluationError_)})
    top->addWidget(widget);
  layout->addLayout(top);
  pnlViewer_ = new QWidget(this);
  pnlViewer_->setObjectName(QStringLiteral("pnlViewer"));
  viewerLayout_ = new QVBoxLayout(pnlViewer_);
  viewerLayout_->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlViewer_, 1);
  // No answer exists yet, so this hides the result controls and disables the three commands.
  UpdateState();
}

TTestPreviewTab::~TTestPreviewTab() {
  // Has to happen in the destructor's body: the members, the answer among them, are destroyed
  // before QWidget deletes its children, and the viewer would outlive the answer it was made on.
  CloseView();
}

void TTestPreviewTab::Open(const TtvTest& test) {
  // Starts from an empty collection, so that a test without an identifier, without storage or
  // without stored profiles does not keep those of the test before.
  profiles_ = std::make_unique<TtvTestProfileCollection>();
  if (HasStorageFacility() && test.ObjectId() != 0) {
    TStorageFacility& storage = StorageFacility();
    const int64_t id =
        storage.FindRelatedId(TtvTestProfileCollection::StandardName(), test.ObjectId());
    if (id != 0) {
      std::unique_ptr<TStoredObject> object =
          storage.LoadObject(ClassRefOf<TtvTestProfileCollection>(), id);
      // The loaded object lives only to the end of this block, hence the clone.
      if (auto* stored = dynamic_cast<TtvTestProfileCollection*>(object.get()))
        profiles_ = CloneObject(*stored);
    }
  }
  selectedProfile_ = profiles_->Count() > 0 ? 0 : -1;
  FillProfiles();
}

void TTestPreviewTab::SetProfiles(const TtvTestProfileCollection& profiles) {
  profiles_ = CloneObject(profiles);
  if (profiles_->Count() == 0)
    selectedProfile_ = -1;
  else if (selectedProfile_ < 0 || selectedProfile_ >= profiles_->Count())
    selectedProfile_ = 0;
  FillProfiles();
}

void TTestPreviewTab::SetSelectedProfile(int index) {
  // -1 is allowed and stands for no profile; ShowQuestion then uses a default one. The question in
  // view is not rebuilt here.
  TV_ASSERT(index >= -1 && index < profiles_->Count());
  selectedProfile_ = index;
}

void TTestPreviewTab::FillProfiles() {
  cbxProfiles_->clear();
  for (int i = 0; i < profiles_->Count(); ++i)
    cbxProfiles_->addItem(ToQString(profiles_->DisplayTitles(i)));
  // clear() and addItem() change the box's current index themselves, so the selection is put back
  // at the end.
  cbxProfiles_->setCurrentIndex(selectedProfile_);
  UpdateState();
}

void TTestPreviewTab::ShowQuestion(TQuestion* question) {
  CloseView();
  // Remembered without ownership for ProduceAgain, so the question must outlive its use here. It
  // stays set even when building the preview fails.
  question_ = question;
  if (question == nullptr)
    return;
  try {
    std::unique_ptr<TtvTestProfile> profile = selectedProfile_ >= 0
                                                  ? profiles_->Profiles(selectedProfile_)
                                                  : std::make_unique<TtvTestProfile>();
    TtvAlterantList alterants;
    // The modifiers work on a copy, so the question being edited stays as it is.
    std::unique_ptr<TQuestion> altered = question->MakeSessionCopy(alterants);
    // Takes the pointer itself and not just the question, so the result is checked before it is
    // kept.
    profile->ModifierList().ApplyAll(altered, alterants);
    TV_ASSERT(altered != nullptr);
    previewQuestion_ = std::move(altered);
    MakeAnswer();
    MakeViewer();
  } catch (...) {
    // A failure at any step closes the whole view, so no half-built preview stays behind; the
    // error goes on to the caller.
    CloseView();
    throw;
  }
  UpdateState();
}

void TTestPreviewTab::MakeAnswer() {
  // The link is attached to the old answer, which the next line destroys, so it has to go first.
  answerLink_.reset();
  previewAnswer_ = previewQuestion_->CloneQuestion();
  previewAnswer_->StripForStudent(); // the state a student starts from
  // Taken after stripping, so that the untouched answer counts as the initial state and the reset
  // command stays disabled until something changes.
  initialVersion_ = previewAnswer_->Version();
  rightVersion_ = 0;
  // Made last, so that the stripping above does not set off an evaluation.
  answerLink_ = std::make_unique<TChangeLink>(*previewAnswer_, this);
}

void TTestPreviewTab::MakeViewer() {
  // Asked before the old viewer is deleted, because the focus is lost with it. The new viewer gets
  // the focus only if the old one had it, so a toolbar command does not pull it in.
  const bool hadFocus = viewer_ != nullptr && viewer_->isAncestorOf(QApplication::focusWidget());
  delete viewer_;
  viewer_ = nullptr;
  std::unique_ptr<TQuestionForm> viewer = CreateQuestionViewer(*previewAnswer_, pnlViewer_);
  viewer_ = viewer.release();
  // The layout puts the viewer under pnlViewer_, which owns it from here on as its Qt parent;
  // viewer_ is a plain pointer.
  viewerLayout_->addWidget(viewer_);
  viewer_->show();
  viewer_->Activate();
  if (hadFocus)
    viewer_->FocusFirst();
  Evaluate();
}

void TTestPreviewTab::CloseView() {
  // Takes things down from user to used: the viewer, the link, the answer and then the question it
  // was cloned from.
  delete viewer_;
  viewer_ = nullptr;
  answerLink_.reset();
  previewAnswer_.reset();
  previewQuestion_.reset();
  // Cleared before UpdateState, which reads the error from this label.
  lblEvaluationError_->clear();
  UpdateState();
}

void TTestPreviewTab::ShowRightAnswer() {
  if (!previewAnswer_)
    return;
  try {
    previewAnswer_->State().Assign(previewQuestion_->State());
    // Read after the assignment, so the command is disabled while the right answer stands and
    // comes back with the next edit.
    rightVersion_ = previewAnswer_->Version();
    MakeViewer();
  } catch (...) {
    CloseView();
    throw;
  }
  UpdateState();
}

void TTestPreviewTab::ResetAnswer() {
  if (!previewQuestion_)
    return;
  try {
    // Clones the same altered question again, so the modifiers' outcome stays; ProduceAgain
    // instead starts over from the original question.
    MakeAnswer();
    MakeViewer();
  } catch (...) {
    CloseView();
    throw;
  }
  UpdateState();
}

void TTestPreviewTab::ProduceAgain() {
  ShowQuestion(question_);
}

void TTestPreviewTab::ObjectChanged(TSolidInterfacedObject*) {
  // Evaluation comes first because UpdateState decides by the error text it leaves.
  Evaluate();
  UpdateState();
}

void TTestPreviewTab::Evaluate() {
  lblEvaluationError_->clear();
  if (!previewQuestion_ || !previewAnswer_)
    return;
  try {
    const float score = previewQuestion_->Evaluate(previewAnswer_->State());
    // The score is a fraction: 0.756 is shown as "75.60%", the padding of the format trimmed away,
    // and the bar rounds it to 76.
    lblResultValue_->setText(QString::asprintf("%6.2f%%", double(score) * 100).trimmed());
    pbResult_->setValue(static_cast<int>(std::lround(double(score) * 100)));
  } catch (...) {
    // The error ends here as text in the label. The last score stays in its own label, which
    // UpdateState hides while there is an error.
    lblEvaluationError_->setText(ErrorText(std::current_exception()));
  }
}

QString TTestPreviewTab::ResultText() const {
  return lblResultValue_->text();
}

QString TTestPreviewTab::EvaluationError() const {
  return lblEvaluationError_->text();
}

void TTestPreviewTab::UpdateState() {
  const bool shown = previewAnswer_ != nullptr;
  const bool error = !lblEvaluationError_->text().isEmpty();
  lblResult_->setVisible(shown && !error);
  lblResultValue_->setVisible(shown && !error);
  pbResult_->setVisible(shown && !error);
  lblEvaluationError_->setVisible(shown && error);
  // With fewer than two profiles there is nothing to choose, so the box is hidden.
  cbxProfiles_->setVisible(profiles_->Count() >= 2 && !error);
  actProduceQuestion_->setEnabled(shown);
  // Testing shown first keeps the null answer from being dereferenced, here and in the next line.
  actAnswerRight_->setEnabled(shown && previewAnswer_->Version() != rightVersion_);
  actResetAnswer_->setEnabled(shown && previewAnswer_->Version() != initialVersion_);
}
