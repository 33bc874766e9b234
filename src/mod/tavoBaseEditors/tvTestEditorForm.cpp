// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/tvTestEditorForm.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBaseEditors/ModifierCommands.h"
#include "mod/tavoBaseEditors/QuestionDragObject.h"
#include "mod/tavoBaseEditors/QuestionEditorForm.h"
#include "mod/tavoBaseEditors/QuestionListModel.h"
#include "mod/tavoBaseEditors/SectionTreeModel.h"
#include "mod/tavoBaseEditors/TestEditorActions.h"
#include "mod/tavoBaseEditors/TestEditorCommandBar.h"
#include "mod/tavoBaseEditors/TestEditorIcons.h"
#include "mod/tavoBaseEditors/TestEditorOperations.h"
#include "mod/tavoBaseEditors/TestEditorViews.h"
#include "mod/tavoBaseEditors/TestPreviewTab.h"
#include "mod/tavoBaseEditors/TestSearchPanel.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/KeyboardMenus.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Builds and runs the test editor's window: the question list and section tree on the left, the
// question's editor, preview and results panel on the right. InitView attaches the edited test.
// From then on a section chosen in the tree fills the list through ShowSection, and a selection in
// the list starts a short timer that ends in UpdateQuestionView, which swaps the preview and the
// editor. shownSection_ and viewedQuestion_ remember what is on show, so repeated requests cost
// little. Menu states and the status bar are refreshed by an idle update instead of by each
// command.
constexpr int kLeftPanelWidth = 229;   // designed, and the least it may be
constexpr int kRightAreaMinimum = 367; // the question editor's least width
constexpr int kSectionSplitterMinimum = 50;
constexpr int kDesignedHeight = 480;
constexpr int kResultsHeight = 130; // the results panel's first height
constexpr int kNumberColumnWidth = 56;
constexpr int kWeightColumnWidth = 36;
constexpr int kTextColumnMinimum = 60;

QLabel* MakeHeading(const char* text, const char* name, QWidget* parent) {
  auto* heading = new QLabel(Utf8ToQString(text), parent);
  heading->setObjectName(QString::fromLatin1(name));
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  heading->setFrameShape(QFrame::StyledPanel);
  heading->setAutoFillBackground(true);
  heading->setBackgroundRole(QPalette::Button);
  heading->setContentsMargins(2, 2, 2, 2);
  return heading;
}

QToolBar* MakeToolBar(const char* name, const char* title, QWidget* parent) {
  auto* bar = new QToolBar(Utf8ToQString(title), parent);
  bar->setObjectName(QString::fromLatin1(name));
  // The bar shows icons without a visible title, so the title also serves as its accessible name.
  bar->setAccessibleName(bar->windowTitle());
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return bar;
}

} // namespace

TtvTestEditorForm::TtvTestEditorForm(QWidget* parent)
    : TtvEditorForm(parent), questionModel_(std::make_unique<TQuestionListModel>()) {
  setObjectName(QStringLiteral("TestEditorForm"));
  // Each start restarts the timer, so a burst of selection signals ends in one change of the
  // editor.
  selectionTimer_.setSingleShot(true);
  selectionTimer_.setInterval(1);
  connect(&selectionTimer_, &QTimer::timeout, this, &TtvTestEditorForm::SelectionTimerFired);
  // Both command objects come before BuildUi, which fills tool bars and menus from them.
  actions_ = std::make_unique<TTestEditorActions>(*this);
  modifierCommands_ = new TModifierCommands(*this);
  BuildUi();
  AddIdleUpdate(this, [this] {
    actions_->Update();
    modifierCommands_->Update();
    // The destructor sets the pointer to null before it deletes the panel, so an update that runs
    // in between must check it.
    if (pnlSearchResults_ != nullptr)
      pnlSearchResults_->UpdateState();
    UpdateStatusBar();
  });
}

TtvTestEditorForm::~TtvTestEditorForm() {
  // The views, the editor, the result lists and the models go while the test
  // still lives.
  selectionTimer_.stop();
  // Each is forgotten before it goes: its going raises signals of the window.
  delete std::exchange(pnlSearchResults_, nullptr);
  delete std::exchange(pnlView_, nullptr);
  CloseQuestionView();
  // The views are child widgets and die in the base class destructor, after the members. They let
  // go of the models here, while both sides still exist.
  lvQuestions_->setModel(nullptr);
  tvSections_->setModel(nullptr);
  questionModel_->SetSection(nullptr);
  sectionModel_.reset();
}

void TtvTestEditorForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Top: the window's commands, then the registered test-editor commands.
  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  tbrMain_ = MakeToolBar("tbrMain", "Вопросы", this);
  actions_->FillMainToolBar(*tbrMain_);
  top->addWidget(tbrMain_);
  // Test() asserts that there is an edited test, so the bar gets a null pointer instead while no
  // object is being edited.
  tbrCommands_ = MakeTestEditorCommandBar(
      this, [this]() -> TtvTest* { return EditedObject() != nullptr ? &Test() : nullptr; });
  if (tbrCommands_ != nullptr)
    top->addWidget(tbrCommands_);
  top->addStretch(1);
  layout->addLayout(top);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Splitter"));
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(BuildLeftPanel());
  // Creates pnlSearchResults_, whose actions are added to the main tool bar further down; the
  // order cannot be turned round.
  splitter_->addWidget(BuildRightArea());
  // The modifiers of the question and of the section, in the menus of both.
  actions_->QuestionMenu()->addSeparator();
  actions_->QuestionMenu()->addAction(modifierCommands_->QuestionModifiersAction());
  actions_->SectionMenu()->addSeparator();
  actions_->SectionMenu()->addAction(modifierCommands_->SectionModifiersAction());
  // The search and the problems list, whose actions the results panel holds.
  tbrMain_->addSeparator();
  tbrMain_->addAction(pnlSearchResults_->FindAction());
  tbrMain_->addAction(pnlSearchResults_->ShowProblemsAction());
  if (auto* button = qobject_cast<QToolButton*>(
          tbrMain_->widgetForAction(pnlSearchResults_->ShowProblemsAction()))) {
    button->setObjectName(QStringLiteral("btnShowProblems"));
    // This button shows its text beside the icon because the text carries the number of problems,
    // which the panel's UpdateState keeps current.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
  // Extra width goes to the right area; the left panel keeps its own until the user moves the
  // handle.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kLeftPanelWidth, 600});
  layout->addWidget(splitter_, 1);

  BuildStatusBar();
  layout->addWidget(statusBar_);

  // The least width is 229 + 367 = 596 plus the splitter's handle, so neither side is squeezed
  // below its own minimum.
  setMinimumSize(kLeftPanelWidth + splitter_->handleWidth() + kRightAreaMinimum, kDesignedHeight);
  setTabOrder(lvQuestions_, tvSections_);
  // Panel 0 of the status bar is as wide as the left panel.
  pnlLeft_->installEventFilter(this);
}

QWidget* TtvTestEditorForm::BuildLeftPanel() {
  pnlLeft_ = new QWidget(this);
  pnlLeft_->setObjectName(QStringLiteral("pnlLeft"));
  pnlLeft_->setMinimumWidth(kLeftPanelWidth);
  auto* leftLayout = new QVBoxLayout(pnlLeft_);
  leftLayout->setContentsMargins(0, 0, 0, 0);

  sectionSplitter_ = new QSplitter(Qt::Vertical, pnlLeft_);
  sectionSplitter_->setObjectName(QStringLiteral("SectionSplitter"));
  sectionSplitter_->setChildrenCollapsible(false);
  leftLayout->addWidget(sectionSplitter_);

  auto* pnlQuestions = new QWidget(sectionSplitter_);
  pnlQuestions->setObjectName(QStringLiteral("pnlQuestions"));
  pnlQuestions->setMinimumHeight(kSectionSplitterMinimum);
  auto* questionsLayout = new QVBoxLayout(pnlQuestions);
  questionsLayout->setContentsMargins(0, 0, 0, 0);
  questionsLayout->setSpacing(0);
  questionsLayout->addWidget(MakeHeading(" Вопросы", "lblQuestions", pnlQuestions));

  lvQuestions_ = new TQuestionListView(pnlQuestions);
  lvQuestions_->setObjectName(QStringLiteral("lvQuestions"));
  lvQuestions_->setAccessibleName(Utf8ToQString("Вопросы"));
  lvQuestions_->setRootIsDecorated(false);
  lvQuestions_->setItemsExpandable(false);
  lvQuestions_->setUniformRowHeights(true);
  lvQuestions_->setAllColumnsShowFocus(true);
  lvQuestions_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvQuestions_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvQuestions_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvQuestions_->setIconSize(QSize(16, 16));
  lvQuestions_->setContextMenuPolicy(Qt::CustomContextMenu);
  lvQuestions_->setItemDelegate(
      new TStateMarkDelegate(TQuestionListModel::HasModifiersRole, lvQuestions_));
  // The model is set before the header is arranged and the selection connected: the resize modes
  // need existing columns, and setModel gives the view a new selection model.
  lvQuestions_->setModel(questionModel_.get());
  QHeaderView* header = lvQuestions_->header();
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  // No column can be narrower than this, so it is lowered to the weight column's 36 to let that
  // column have its width.
  header->setMinimumSectionSize(kWeightColumnWidth);
  header->setSectionResizeMode(TQuestionListModel::NumberColumn, QHeaderView::Interactive);
  header->setSectionResizeMode(TQuestionListModel::TextColumn, QHeaderView::Stretch);
  header->setSectionResizeMode(TQuestionListModel::WeightColumn, QHeaderView::Interactive);
  header->resizeSection(TQuestionListModel::NumberColumn, kNumberColumnWidth);
  header->resizeSection(TQuestionListModel::WeightColumn, kWeightColumnWidth);
  // 56 + 36 + 60 = 152, which leaves the stretching text column at least 60 beside the two others,
  // apart from frame and scroll bar.
  lvQuestions_->setMinimumWidth(kNumberColumnWidth + kWeightColumnWidth + kTextColumnMinimum);
  questionsLayout->addWidget(lvQuestions_, 1);

  // Connected to the present selection model; a later setModel with another model would silently
  // leave this connection behind.
  connect(lvQuestions_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { selectionTimer_.start(); });
  // A press on a row that is already selected changes no selection and raises no selectionChanged.
  // The timer is started all the same, so after a failed opening such a press tries the editor
  // again.
  connect(lvQuestions_, &QAbstractItemView::pressed, this, [this] { selectionTimer_.start(); });
  connect(lvQuestions_, &QAbstractItemView::doubleClicked, this,
          [this] { RunGuarded(this, [this] { actions_->EditLabels(); }); });
  OpenContextMenuByKeyboard(*lvQuestions_);
  connect(lvQuestions_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    actions_->PopupQuestionMenu(lvQuestions_->viewport()->mapToGlobal(pos));
  });
  connect(lvQuestions_, &TQuestionListView::DragRequested, this,
          [this] { RunGuarded(this, [this] { actions_->StartDrag(*lvQuestions_); }); });
  connect(lvQuestions_, &TQuestionListView::QuestionsDropped, this,
          [this](const TQuestionDragObject* drag, const QPoint& globalPos) {
            RunGuarded(this, [&] { actions_->DropOnList(*drag, *lvQuestions_, globalPos); });
          });

  auto* pnlSections = new QWidget(sectionSplitter_);
  pnlSections->setObjectName(QStringLiteral("pnlSections"));
  pnlSections->setMinimumHeight(kSectionSplitterMinimum);
  auto* sectionsLayout = new QVBoxLayout(pnlSections);
  sectionsLayout->setContentsMargins(0, 0, 0, 0);
  sectionsLayout->setSpacing(0);
  sectionsLayout->addWidget(MakeHeading(" Разделы", "lblSections", pnlSections));
  tvSections_ = new TSectionTreeView(pnlSections);
  tvSections_->setObjectName(QStringLiteral("tvSections"));
  tvSections_->setAccessibleName(Utf8ToQString("Разделы"));
  tvSections_->setHeaderHidden(true);
  tvSections_->setSelectionMode(QAbstractItemView::SingleSelection);
  tvSections_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvSections_->setIconSize(QSize(16, 16));
  tvSections_->setContextMenuPolicy(Qt::CustomContextMenu);
  OpenContextMenuByKeyboard(*tvSections_);
  tvSections_->setItemDelegate(
      new TStateMarkDelegate(TSectionTreeModel::HasModifiersRole, tvSections_));
  sectionsLayout->addWidget(tvSections_, 1);
  connect(tvSections_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // A right click selects the node under the mouse first.
    const QModelIndex index = tvSections_->indexAt(pos);
    // Over empty space the index is invalid: the selection stays, and the menu opens for the
    // section already chosen.
    if (index.isValid() && sectionModel_ != nullptr)
      SelectSection(sectionModel_->SectionAt(index));
    actions_->PopupSectionMenu(tvSections_->viewport()->mapToGlobal(pos));
  });
  connect(
      tvSections_, &TSectionTreeView::QuestionsDropped, this,
      [this](const TQuestionDragObject* drag, const QModelIndex& target, const QPoint& globalPos) {
        RunGuarded(this, [&] {
          actions_->DropOnSection(*drag, sectionModel_->SectionAt(target), *tvSections_, globalPos);
        });
      });

  tbrSections_ = MakeToolBar("tbrSections", "Разделы", pnlSections);
  actions_->FillSectionToolBar(*tbrSections_);
  sectionsLayout->addWidget(tbrSections_);

  sectionSplitter_->addWidget(pnlQuestions);
  sectionSplitter_->addWidget(pnlSections);
  // Added height is shared 3 to 2 between the questions and the sections.
  sectionSplitter_->setStretchFactor(0, 3);
  sectionSplitter_->setStretchFactor(1, 2);
  return pnlLeft_;
}

QWidget* TtvTestEditorForm::BuildRightArea() {
  tbcQuestion_ = new QTabWidget(this);
  tbcQuestion_->setObjectName(QStringLiteral("tbcQuestion"));
  tbcQuestion_->setAccessibleName(Utf8ToQString("Вопрос"));
  tbcQuestion_->setMinimumWidth(kRightAreaMinimum);
  pnlDesign_ = new QWidget(tbcQuestion_);
  pnlDesign_->setObjectName(QStringLiteral("pnlDesign"));
  designLayout_ = new QVBoxLayout(pnlDesign_);
  designLayout_->setContentsMargins(0, 0, 0, 0);
  lblError_ = new QLabel(pnlDesign_);
  lblError_->setObjectName(QStringLiteral("lblError"));
  lblError_->setAlignment(Qt::AlignCenter);
  lblError_->setWordWrap(true);
  QFont font = lblError_->font();
  font.setBold(true);
  lblError_->setFont(font);
  QPalette palette = lblError_->palette();
  palette.setColor(QPalette::WindowText, QColor(128, 0, 0)); // maroon
  lblError_->setPalette(palette);
  // Takes the editor's place in the layout when a question cannot be opened; OpenQuestionView
  // shows it and CloseQuestionView hides it.
  lblError_->hide();
  designLayout_->addWidget(lblError_, 1);
  tbcQuestion_->addTab(pnlDesign_, TestEditorIcon(TTestEditorIcon::Design),
                       Utf8ToQString("Разработка"));
  pnlView_ = new TTestPreviewTab(*this, tbcQuestion_);
  tbcQuestion_->addTab(pnlView_, TestEditorIcon(TTestEditorIcon::Preview),
                       Utf8ToQString("Просмотр"));
  // Connected after both tabs are in, because adding the first tab already raises currentChanged.
  connect(tbcQuestion_, &QTabWidget::currentChanged, this, [this] { UpdatePreview(); });

  questionSplitter_ = new QSplitter(Qt::Vertical, this);
  questionSplitter_->setObjectName(QStringLiteral("QuestionSplitter"));
  questionSplitter_->setChildrenCollapsible(false);
  questionSplitter_->addWidget(tbcQuestion_);
  // The panel hides itself in its constructor, so the tabs have the whole height until it shows a
  // page.
  pnlSearchResults_ = new TTestSearchPanel(*this, questionSplitter_);
  questionSplitter_->addWidget(pnlSearchResults_);
  questionSplitter_->setStretchFactor(0, 1);
  questionSplitter_->setStretchFactor(1, 0);
  // The second size takes effect when the results panel first appears; the stretch factors give
  // later growth to the tabs.
  questionSplitter_->setSizes({kDesignedHeight, kResultsHeight});
  return questionSplitter_;
}

void TtvTestEditorForm::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("StatusBar"));
  statusBar_->setSizeGripEnabled(false);
  lblStatusCount_ = new QLabel(statusBar_);
  lblStatusCount_->setObjectName(QStringLiteral("lblStatusCount"));
  lblStatusLabels_ = new QLabel(statusBar_);
  lblStatusLabels_->setObjectName(QStringLiteral("lblStatusLabels"));
  lblStatusLabels_->setAccessibleName(Utf8ToQString("Метки вопроса"));
  statusBar_->addWidget(lblStatusCount_);
  // The stretch lets the labels take the width that the fixed count label leaves.
  statusBar_->addWidget(lblStatusLabels_, 1);
  // A double click beyond the first panel edits the labels.
  lblStatusLabels_->installEventFilter(this);
  // The first fit is made by hand, since the event filter on the left panel is installed later, at
  // the end of BuildUi.
  FitStatusPanel();
}

void TtvTestEditorForm::InitView() {
  TtvEditorForm::InitView();
  // Kinds come before the first section is shown, so the list has its icons when its rows appear.
  BuildKinds();
  sectionModel_ = std::make_unique<TSectionTreeModel>(Test().RootSection());
  sectionModel_->SetSectionIcon(TestEditorIcon(TTestEditorIcon::Section));
  tvSections_->setModel(sectionModel_.get());
  // The selection model belongs to the model just set, so the connection has to follow setModel.
  connect(tvSections_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TtvTestEditorForm::TreeSelectionChanged);
  // Shows the root's questions at once, without waiting for the user to choose a node.
  SelectSection(&Test().RootSection());
  tvSections_->expand(sectionModel_->IndexOf(&Test().RootSection()));
  pnlView_->Open(Test());
  // The callback holds this window; the destructor deletes the panel first, so it is not called on
  // a window half gone.
  pnlSearchResults_->Open(Test(), [this](const TQuestionMarker& marker, int64_t id) {
    ActivateSearchResult(marker, id);
  });
  // The list comes first in the window's tab order and has the focus first.
  lvQuestions_->setFocus();
  RequestIdleUpdate();
}

void TtvTestEditorForm::BuildKinds() {
  kinds_ = QuestionKinds();
  kindIcons_.clear();
  for (const TClassDescriptor* kind : kinds_) {
    const QPixmap icon = ClassInfoBitmap(kind->Name(), "catQuestion", "Icon");
    TV_ASSERT(icon.isNull() || icon.size() == QSize(16, 16));
    // A kind without a bitmap still gets an empty icon, because kindIcons_ and kinds_ are read
    // with the same index.
    kindIcons_.push_back(icon.isNull() ? QIcon() : QIcon(icon));
  }
  questionModel_->SetKindIcons([this](const TQuestion& question) {
    // A question whose kind is not in the list gives a negative index and is shown without an
    // icon.
    const int index = KindIndex(kinds_, question);
    return index >= 0 ? kindIcons_[static_cast<size_t>(index)] : QIcon();
  });
  actions_->SetKinds(kinds_, kindIcons_);
  // The first kind is the starting choice; -1 means there is none, and CurrentKind then returns
  // nullptr.
  SetCurrentKind(kinds_.empty() ? -1 : 0);
}

TtvTest& TtvTestEditorForm::Test() const {
  // Requires an edited object that is a TtvTest. Code that can run before one is set has to ask
  // EditedObject() first, as the command bar's callback does.
  auto* test = dynamic_cast<TtvTest*>(EditedObject());
  TV_ASSERT(test != nullptr);
  return *test;
}

const TClassDescriptor* TtvTestEditorForm::CurrentKind() const {
  if (currentKind_ < 0 || currentKind_ >= static_cast<int>(kinds_.size()))
    return nullptr;
  return kinds_[static_cast<size_t>(currentKind_)];
}

void TtvTestEditorForm::SetCurrentKind(int index) {
  // An index out of range becomes -1 instead of being kept, so the actions are told the same state
  // that CurrentKind reports.
  currentKind_ = index >= 0 && index < static_cast<int>(kinds_.size()) ? index : -1;
  actions_->ShowCurrentKind(currentKind_);
}

void TtvTestEditorForm::TreeSelectionChanged() {
  // While treeChanges_ is above 0, moves of the selection are side effects of a changing tree and
  // must not switch the list.
  if (treeChanges_ > 0 || sectionModel_ == nullptr)
    return;
  const QModelIndexList rows = tvSections_->selectionModel()->selectedRows();
  // A moment without a selected node (its row going) keeps the list.
  if (rows.isEmpty())
    return;
  ShowSection(sectionModel_->SectionAt(rows.front()));
}

void TtvTestEditorForm::SelectSection(TtvSection* section) {
  if (section == nullptr || sectionModel_ == nullptr)
    return;
  const QModelIndex index = sectionModel_->IndexOf(section);
  // A section that is not in the tree model is a programming error here, not a case to pass over.
  TV_ASSERT(index.isValid());
  // Opens the ancestors up to the root, so that the chosen node can be seen.
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
    tvSections_->expand(parent);
  tvSections_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  tvSections_->scrollTo(index);
  // The selection signal normally shows the section already, and this call then returns at once.
  // It is needed when the node was selected before or while tree signals are being ignored.
  ShowSection(section);
}

void TtvTestEditorForm::ShowSection(TtvSection* section) {
  if (section == shownSection_)
    return;
  // The row selected before (or the last one) is selected again.
  int previous = -1;
  // Read before SetSection, since the old rows and their selection are lost with the old section.
  const QModelIndexList selected = GetSelectedItems(*lvQuestions_);
  const QModelIndex current = lvQuestions_->currentIndex();
  if (current.isValid() && lvQuestions_->selectionModel()->isRowSelected(current.row()))
    previous = current.row();
  else if (!selected.isEmpty())
    previous = selected.front().row();
  // The editor is closed before the list changes, so no editor stays open for a question of the
  // section being left.
  CloseQuestionView();
  shownSection_ = section;
  questionModel_->SetSection(section);
  const int count = questionModel_->rowCount();
  // The row number is carried over: with row 7 selected before and 4 questions now, SelectRow
  // takes row 3. Without an earlier row the last question is chosen, and an empty section selects
  // nothing.
  if (count > 0)
    SelectRow(previous < 0 ? count - 1 : previous);
  RequestIdleUpdate();
}

std::vector<TQuestion*> TtvTestEditorForm::SelectedQuestions() const {
  std::vector<TQuestion*> questions;
  for (const QModelIndex& index : GetSelectedItems(*lvQuestions_))
    if (TQuestion* question = questionModel_->QuestionAt(index.row()))
      questions.push_back(question);
  return questions;
}

void TtvTestEditorForm::SelectQuestion(TQuestion* question) {
  // A question that is in no section has no place in the tree or the list.
  if (question == nullptr || question->Section() == nullptr)
    return;
  SelectSection(question->Section());
  SelectQuestions({question}, false);
  // Done now instead of by the timer, because ActivateSearchResult uses the question's editor
  // right after this call.
  UpdateQuestionView();
}

void TtvTestEditorForm::SelectQuestions(const std::vector<TQuestion*>& questions, bool focus) {
  QItemSelection selection;
  QModelIndex first;
  for (const TQuestion* question : questions) {
    // Questions outside the shown section have no row and are left out. If none has one, the
    // selection below is empty and the list ends up with nothing selected.
    const int row = questionModel_->RowOf(question);
    if (row < 0)
      continue;
    const QModelIndex index = questionModel_->index(row, 0);
    // The range spans every column, since Qt counts a row as selected, in selectedRows and
    // isRowSelected, only when all its columns are.
    selection.select(index, questionModel_->index(row, TQuestionListModel::ColumnCount - 1));
    if (!first.isValid())
      first = index;
  }
  QItemSelectionModel* model = lvQuestions_->selectionModel();
  // One call for the whole selection replaces the old one in a single step, instead of a signal
  // for each row.
  model->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!first.isValid())
    return;
  // The first row becomes current, and so the anchor of a selection by keys.
  model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  lvQuestions_->scrollTo(first);
  if (focus)
    lvQuestions_->setFocus();
}

void TtvTestEditorForm::SelectRow(int row) {
  const int count = questionModel_->rowCount();
  if (count == 0 || row < 0)
    return;
  // A row past the end becomes the last one; with 4 questions, row 9 selects row 3.
  SelectQuestions({questionModel_->QuestionAt(std::min(row, count - 1))}, false);
}

void TtvTestEditorForm::SelectionTimerFired() {
  // While a button is held the selection is still being made.
  if (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) {
    // Looks again after another interval, so the editor is not exchanged in the middle of a drag
    // or a selection with the mouse.
    selectionTimer_.start();
    return;
  }
  UpdateQuestionView();
}

void TtvTestEditorForm::ClearQuestionSelection() {
  lvQuestions_->selectionModel()->clearSelection();
}

int TtvTestEditorForm::ShownQuestionCount() const {
  return questionModel_->rowCount();
}

TQuestion* TtvTestEditorForm::ShownQuestion(int row) const {
  return questionModel_->QuestionAt(row);
}

int TtvTestEditorForm::RowOfQuestion(const TQuestion* question) const {
  return questionModel_->RowOf(question);
}

void TtvTestEditorForm::ShowQuestionChanges() {
  questionModel_->Synchronize();
}

void TtvTestEditorForm::ShowSectionChanges() {
  sectionModel_->Synchronize();
}

void TtvTestEditorForm::ExpandSection(TtvSection* section) {
  tvSections_->expand(sectionModel_->IndexOf(section));
}

void TtvTestEditorForm::ChangeTree(const std::function<void()>& change) {
  // A named object lives to the end of the function, so it covers the change and the synchronizing
  // of the model, also when one of them throws.
  const TTreeChange passing(*this);
  change();
  sectionModel_->Synchronize();
}

void TtvTestEditorForm::ActivateSearchResult(const TQuestionMarker& marker, int64_t questionId) {
  TQuestion* question =
      questionId < 0 ? nullptr : Test().RootSection().FindQuestionByTag(questionId, true);
  if (question == nullptr) {
    ClearQuestionSelection();
    return;
  }
  SelectQuestion(question);
  // The exact type is compared: a plain marker says no more than which question it is, while a
  // derived one names a place that the editor can show. If the editor failed to open there is
  // nothing to show it in.
  if (typeid(marker) == typeid(TQuestionMarker) || questionView_ == nullptr)
    return;
  // The design tab comes forward first, because the marked place lies in the editor on that tab.
  tbcQuestion_->setCurrentWidget(pnlDesign_);
  questionView_->ShowMarker(marker);
}

void TtvTestEditorForm::ShowPreview(bool preview) {
  tbcQuestion_->setCurrentWidget(preview ? static_cast<QWidget*>(pnlView_) : pnlDesign_);
}

void TtvTestEditorForm::UpdatePreview() {
  // Deleting the preview in the destructor makes the tab widget raise currentChanged, which leads
  // here with the pointer already null.
  if (pnlView_ == nullptr)
    return;
  if (tbcQuestion_->currentWidget() != pnlView_) {
    // A preview out of sight lets go of its question, and turning to the tab builds it afresh from
    // the question as it is then.
    if (pnlView_->Question() != nullptr)
      pnlView_->ShowQuestion(nullptr);
    return;
  }
  const std::vector<TQuestion*> selected = SelectedQuestions();
  TQuestion* question = selected.size() == 1 ? selected.front() : nullptr;
  // The same question is left alone unless its viewer is missing; in that case showing it is tried
  // again.
  if (question == pnlView_->Question() && (question == nullptr || pnlView_->Viewer() != nullptr))
    return;
  RunGuarded(this, [&] { pnlView_->ShowQuestion(question); });
}

void TtvTestEditorForm::UpdateQuestionView() {
  const std::vector<TQuestion*> selected = SelectedQuestions();
  // Runs before the early return, because the preview can be out of date while the editor already
  // has the right question.
  UpdatePreview();
  if (selected.size() == 1 && selected.front() == viewedQuestion_)
    return;
  // The old editor goes and the new one comes in one repaint.
  pnlDesign_->setUpdatesEnabled(false);
  CloseQuestionView();
  // With no question or with several selected, the design tab stays empty.
  if (selected.size() == 1)
    OpenQuestionView(*selected.front());
  // OpenQuestionView catches the errors of making an editor, so painting is switched on again
  // after a failure too; otherwise the area would stay frozen.
  pnlDesign_->setUpdatesEnabled(true);
}

void TtvTestEditorForm::OpenQuestionView(TQuestion& question) {
  try {
    std::unique_ptr<TQuestionEditorForm> view = CreateQuestionEditor(question, pnlDesign_);
    // Position 0 puts the editor before the hidden error label, which stays in the layout.
    designLayout_->insertWidget(0, view.get(), 1);
    // Kept in the member before it is shown, so that the handler below can remove an editor that
    // fails in show or AfterShow.
    questionView_ = std::move(view);
    viewedQuestion_ = &question;
    // The list repeats the question's text, so each change of text in the editor brings the model
    // up to date.
    connect(questionView_.get(), &TQuestionEditorForm::TextChanged, questionModel_.get(),
            &TQuestionListModel::Synchronize);
    questionView_->show();
    questionView_->AfterShow();
  } catch (...) {
    // The rest of the window goes on; the right area tells why it is empty.
    const QString text = ErrorText(std::current_exception());
    // Removes a half-opened editor. It also clears and hides the label, so the text has to be set
    // after it. viewedQuestion_ is null from here on, and choosing the question again makes a new
    // attempt.
    CloseQuestionView();
    lblError_->setText(text);
    lblError_->show();
  }
}

void TtvTestEditorForm::CloseQuestionView() {
  // Harmless when no editor is open, so callers need not check.
  questionView_.reset();
  viewedQuestion_ = nullptr;
  lblError_->hide();
  lblError_->clear();
}

void TtvTestEditorForm::FocusQuestionView() {
  if (questionView_ == nullptr)
    return;
  QWidget* target = questionView_.get();
  // An editor that takes no focus itself passes it to its first child that Tab can reach.
  // isVisibleTo asks about visibility within the editor, so this works even while the design tab
  // is covered. Without such a child the editor itself is asked.
  if (target->focusPolicy() == Qt::NoFocus) {
    for (QWidget* child : questionView_->findChildren<QWidget*>())
      if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(questionView_.get())) {
        target = child;
        break;
      }
  }
  target->setFocus(Qt::OtherFocusReason);
}

bool TtvTestEditorForm::QuestionListHasFocus() const {
  // focusWidget names the child of this window that had the focus last, so the answer holds while
  // a menu or another window is active.
  return focusWidget() == lvQuestions_;
}

bool TtvTestEditorForm::SectionTreeHasFocus() const {
  return focusWidget() == tvSections_;
}

bool TtvTestEditorForm::HasSelection() {
  // Speaks of questions only: a section chosen in the tree does not count, in line with
  // CopySelection, which copies from the list.
  return QuestionListHasFocus() && actions_->CanDeleteQuestions();
}

bool TtvTestEditorForm::CanDelete() {
  if (QuestionListHasFocus())
    return actions_->CanDeleteQuestions();
  if (SectionTreeHasFocus())
    return actions_->CanDeleteSection();
  return false;
}

void TtvTestEditorForm::DeleteSelection() {
  // Divides the work by focus as CanDelete does, but does not ask it again here; the caller is
  // expected to have done so.
  if (QuestionListHasFocus())
    actions_->DeleteQuestions();
  else if (SectionTreeHasFocus())
    actions_->DeleteSection();
}

bool TtvTestEditorForm::CanSelectAll() {
  return QuestionListHasFocus() && questionModel_->rowCount() > 0;
}

void TtvTestEditorForm::SelectAll() {
  if (CanSelectAll())
    lvQuestions_->selectAll();
}

void TtvTestEditorForm::CopySelection() {
  if (QuestionListHasFocus())
    actions_->CopyQuestions();
}

bool TtvTestEditorForm::CanPaste() {
  return QuestionListHasFocus() && actions_->CanPasteQuestions();
}

void TtvTestEditorForm::PasteFromClipboard() {
  // Asked again at the moment of pasting, since focus and clipboard may have changed since the
  // command was enabled.
  if (CanPaste())
    actions_->PasteQuestions();
}

QString TtvTestEditorForm::StatusCountText() const {
  const int rows = questionModel_->rowCount();
  const int selected = static_cast<int>(lvQuestions_->selectionModel()->selectedRows().size());
  // The selected number appears from two rows on: 3 of 12 gives both numbers, while with one row
  // or none just the 12 is shown.
  if (selected >= 2)
    return Utf8ToQString("Выбрано вопросов: %1 из %2").arg(selected).arg(rows);
  return Utf8ToQString("Вопросов: %1").arg(rows);
}

QString TtvTestEditorForm::StatusLabelsText() const {
  const std::vector<TQuestion*> selected = SelectedQuestions();
  // Labels belong to one question, so with none or several selected the text is empty.
  if (selected.size() != 1)
    return {};
  QStringList labels;
  for (const AnsiString& label : selected.front()->Labels())
    labels.append(ToQString(label));
  return labels.join(QStringLiteral("   "));
}

void TtvTestEditorForm::UpdateStatusBar() {
  lblStatusCount_->setText(StatusCountText());
  const QString labels = StatusLabelsText();
  lblStatusLabels_->setText(labels);
  // The tool tip repeats the labels, which may be cut off in a narrow window.
  lblStatusLabels_->setToolTip(labels);
}

void TtvTestEditorForm::FitStatusPanel() {
  if (pnlLeft_ != nullptr && lblStatusCount_ != nullptr)
    lblStatusCount_->setFixedWidth(pnlLeft_->width());
}

void TtvTestEditorForm::keyPressEvent(QKeyEvent* event) {
  // The open editor gets the key first; what it does not handle goes on to the base class.
  if (questionView_ != nullptr && questionView_->HandleEditorKey(*event)) {
    event->accept();
    return;
  }
  TtvEditorForm::keyPressEvent(event);
}

bool TtvTestEditorForm::eventFilter(QObject* watched, QEvent* event) {
  // The resize is passed on after the fit, because the left panel still has to handle it itself.
  if (watched == pnlLeft_ && event->type() == QEvent::Resize)
    FitStatusPanel();
  if (watched == lblStatusLabels_ && event->type() == QEvent::MouseButtonDblClick &&
      SelectedQuestions().size() == 1) {
    RunGuarded(this, [this] { actions_->EditLabels(); });
    // The double click is used up here. With none or several questions selected it takes the usual
    // way through the base class.
    return true;
  }
  return TtvEditorForm::eventFilter(watched, event);
}
