// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestSearchPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBaseEditors/SearchRequestEditorForm.h"
#include "mod/tavoBaseEditors/TestEditorIcons.h"
#include "mod/tavoBaseEditors/TestSearchController.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"

namespace {

// Runs the results panel over two pages of one controller, the problems at index 0 and the last
// search at index 1. Commands and page buttons set the flags problemsShown_ and searchShown_ and
// go through ShowPage, which switches the controller, chooses a row and hides the panel for page
// -1. UpdateState then derives captions, visibility and enabled states from the flags and the
// controller. A chosen row travels back through the controller's Activate signal to the callback
// given to Open. Open has to run before ShowSearch, which uses the controller without a check.
constexpr int kProblemsPage = 0;
constexpr int kSearchPage = 1;

QToolButton* MakePageButton(const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  // The checked state follows the current page; UpdateState writes it, together with the caption.
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return button;
}

QToolButton* MakeActionButton(QAction* action, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  // The button shows an icon without text, so the action's hint gives screen readers a name for
  // it.
  button->setAccessibleName(action->toolTip());
  return button;
}

} // namespace

TTestSearchPanel::TTestSearchPanel(QWidget& window, QWidget* parent)
    : QWidget(parent), window_(window),
      searchRequest_(std::make_unique<TAndOrQuestionPredicate>()) {
  setObjectName(QStringLiteral("pnlSearchResults"));
  auto Make = [&window](const char* name, const char* caption, const char* hint,
                        const QKeySequence& shortcut, const QIcon& icon,
                        std::function<void()> command) {
    return MakeGuardedAction(window,
                             {.name = name,
                              .caption = Utf8ToQString(caption),
                              .hint = Utf8ToQString(hint),
                              .shortcut = shortcut,
                              .icon = icon},
                             std::move(command));
  };
  actFindQuestion_ =
      Make("actFindQuestion", "Поиск...", "Поиск", QKeySequence(Qt::CTRL | Qt::Key_F),
           TestEditorIcon(TTestEditorIcon::Search), [this] { FindQuestions(); });
  actShowProblems_ =
      Make("actShowProblems", "Замечания", "Замечания", QKeySequence(Qt::CTRL | Qt::Key_Q),
           TestEditorIcon(TTestEditorIcon::Problems), [this] { ToggleProblems(); });
  actShowProblems_->setCheckable(true);
  actCloseSearchResults_ = Make("actCloseSearchResults", "Закрыть", "Закрыть список", {},
                                TestEditorIcon(TTestEditorIcon::CloseList), [this] {
                                  // One close command serves both pages: the current page decides
                                  // which list goes.
                                  if (controller_ && controller_->CurrentPage() == kProblemsPage)
                                    CloseProblems();
                                  else
                                    CloseSearch();
                                });
  actSelectPreviousSearchResult_ =
      Make("actSelectPreviousSearchResult", "Предыдущий", "Перейти к предыдущему (Ctrl+<)",
           QKeySequence(Qt::CTRL | Qt::Key_Comma), TestEditorIcon(TTestEditorIcon::MoveUp),
           [this] { SelectNeighbour(-1); });
  actSelectNextSearchResult_ =
      Make("actSelectNextSearchResult", "Следующий", "Перейти к следующему (Ctrl+>)",
           QKeySequence(Qt::CTRL | Qt::Key_Period), TestEditorIcon(TTestEditorIcon::MoveDown),
           [this] { SelectNeighbour(1); });
  actActivateSelectedSearchResult_ = Make("actActivateSelectedSearchResult", "Перейти", "",
                                          QKeySequence(Qt::CTRL | Qt::Key_M), {}, [this] {
                                            if (controller_)
                                              controller_->ActivateSelected();
                                          });

  pmResults_ = new QMenu(this);
  pmResults_->setObjectName(QStringLiteral("pmSearchResults"));
  pmResults_->addAction(actActivateSelectedSearchResult_);
  pmResults_->addSeparator();
  pmResults_->addAction(actSelectPreviousSearchResult_);
  pmResults_->addAction(actSelectNextSearchResult_);
  pmResults_->addSeparator();
  pmResults_->addAction(actCloseSearchResults_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(2, 0, 2, 0);
  bar->setSpacing(2);
  btnProblemSearch_ = MakePageButton("btnProblemSearch", this);
  btnProblemSearch_->setIcon(TestEditorIcon(TTestEditorIcon::Problems));
  btnCustomSearch_ = MakePageButton("btnCustomSearch", this);
  btnCustomSearch_->setIcon(TestEditorIcon(TTestEditorIcon::Search));
  connect(btnProblemSearch_, &QToolButton::clicked, this, [this] { ShowPage(kProblemsPage); });
  connect(btnCustomSearch_, &QToolButton::clicked, this, [this] { ShowPage(kSearchPage); });
  bar->addWidget(btnProblemSearch_);
  bar->addWidget(btnCustomSearch_);
  bar->addStretch(1);
  bar->addWidget(MakeActionButton(actSelectPreviousSearchResult_, this));
  bar->addWidget(MakeActionButton(actSelectNextSearchResult_, this));
  bar->addWidget(MakeActionButton(actCloseSearchResults_, this));
  layout->addLayout(bar);
  pnlList_ = new QWidget(this);
  pnlList_->setObjectName(QStringLiteral("pnlResultList"));
  auto* listLayout = new QVBoxLayout(pnlList_);
  listLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlList_, 1);
  // Hidden explicitly, so that showing the window does not bring up an empty panel; ShowPage makes
  // it visible.
  hide();
}

// Defined here because the header only forward-declares the controller and the request class, and
// the unique_ptr members need the complete types to delete them.
TTestSearchPanel::~TTestSearchPanel() = default;

void TTestSearchPanel::Open(TtvTest& test, TActivate activate) {
  test_ = &test;
  activate_ = std::move(activate);
  controller_ = std::make_unique<TTestSearchController>(test, pmResults_, pnlList_);
  connect(controller_.get(), &TTestSearchController::Changed, this,
          &TTestSearchPanel::ControllerChanged);
  connect(controller_.get(), &TTestSearchController::Activate, this,
          [this](const TQuestionMarker& marker, int64_t id) {
            if (activate_)
              activate_(marker, id);
          });
  setFocusProxy(&controller_->List());
  // The first page added takes index kProblemsPage. ProblemsCaption and UpdateState read that page
  // whenever there is a controller, so it has to be added before they run.
  controller_->AddPage(TProblemQuestionPredicate(), TestEditorIcon(TTestEditorIcon::Problems));
  if (controller_->Page(kProblemsPage).Searcher().Total() > 0)
    ShowProblems();
  UpdateState();
}

bool TTestSearchPanel::ProblemsShown() const {
  return problemsShown_;
}

bool TTestSearchPanel::SearchShown() const {
  return searchShown_;
}

void TTestSearchPanel::ShowPage(int page) {
  if (!controller_)
    return;
  controller_->SetCurrentPage(page);
  // A chosen row is kept; without one the first row is taken. Index and count are read after the
  // switch, so that they belong to the new page.
  if (page >= 0 && controller_->SelectedResultIndex() < 0 && controller_->ResultCount() > 0)
    controller_->SelectResult(0);
  setVisible(page >= 0);
  UpdateState();
}

void TTestSearchPanel::ShowSearch(const TQuestionPredicate& request) {
  const bool wasVisible = isVisible();
  try {
    // The earlier search page goes first, so that the new one takes index 1 again and kSearchPage
    // names the new results.
    if (searchShown_)
      CloseSearch();
    controller_->AddPage(request, TestEditorIcon(TTestEditorIcon::Search));
  } catch (...) {
    setVisible(wasVisible);
    UpdateState();
    throw;
  }
  // Set once AddPage has succeeded: with this flag UpdateState reads page kSearchPage, which must
  // exist by then.
  searchShown_ = true;
  ShowPage(kSearchPage);
  if (controller_->ResultCount() > 0)
    controller_->ActivateSelected();
  else if (activate_)
    activate_(TQuestionMarker(), -1); // nothing found: no question chosen
}

void TTestSearchPanel::FindQuestions() {
  if (test_ == nullptr)
    return;
  std::unique_ptr<TAndOrQuestionPredicate> request = CloneObject(*searchRequest_);
  if (!EditSearchRequest(*request, test_, TestEditorIcon(TTestEditorIcon::Search), &window_))
    return;
  // The accepted request is stored before the search runs, so the next dialog starts from it even
  // when the search throws.
  searchRequest_ = std::move(request);
  ShowSearch(*searchRequest_);
}

void TTestSearchPanel::ToggleProblems() {
  // While the search page is in front, the command brings the problems page forward instead of
  // closing it.
  if (problemsShown_ && controller_ && controller_->CurrentPage() == kProblemsPage)
    CloseProblems();
  else
    ShowProblems();
}

void TTestSearchPanel::ShowProblems() {
  problemsShown_ = true;
  ShowPage(kProblemsPage);
}

void TTestSearchPanel::CloseProblems() {
  problemsShown_ = false;
  // The problems page itself stays in the controller; closing takes away its button. If it was
  // current, the search results come forward, or page -1 hides the panel when there are none.
  if (controller_ && controller_->CurrentPage() == kProblemsPage)
    ShowPage(searchShown_ ? kSearchPage : -1);
  UpdateState();
}

void TTestSearchPanel::CloseSearch() {
  if (!searchShown_ || !controller_)
    return;
  // Asked before DeletePage, after which the current page may be a different one.
  const bool wasCurrent = controller_->CurrentPage() == kSearchPage;
  // Cleared before the page goes, so that an UpdateState run during the deletion does not ask for
  // a page that is no longer there.
  searchShown_ = false;
  controller_->DeletePage(kSearchPage);
  if (wasCurrent)
    ShowPage(problemsShown_ ? kProblemsPage : -1);
  UpdateState();
}

void TTestSearchPanel::SelectNeighbour(int step) {
  if (!controller_ || controller_->CurrentPage() < 0)
    return;
  const int row = controller_->SelectedResultIndex() + step;
  // Without a selection the index is -1, and a step of +1 would give row 0 and pass the range
  // check, so that case is refused separately. At the first and last row the step does nothing;
  // the selection does not wrap round.
  if (controller_->SelectedResultIndex() < 0 || row < 0 || row >= controller_->ResultCount())
    return;
  controller_->SelectResult(row);
  controller_->ActivateSelected();
}

QString TTestSearchPanel::ProblemsCaption() const {
  // Counts markers, not questions: a question with three markers adds 3. The number is right even
  // while the problems list is closed.
  const int total = controller_ ? controller_->Page(kProblemsPage).Searcher().Total() : 0;
  return Utf8ToQString("Замечания (%1)").arg(total);
}

// The controller itself raises the signal, so it exists here and needs no check.
void TTestSearchPanel::ControllerChanged() {
  // The last problem fixed closes the list.
  if (problemsShown_ && controller_->Page(kProblemsPage).Searcher().Total() == 0)
    CloseProblems();
  UpdateState();
}

void TTestSearchPanel::UpdateState() {
  const int current = controller_ ? controller_->CurrentPage() : -1;
  const bool hasProblems =
      controller_ != nullptr && controller_->Page(kProblemsPage).Searcher().Total() > 0;
  btnProblemSearch_->setText(ProblemsCaption());
  btnProblemSearch_->setAccessibleName(btnProblemSearch_->text());
  btnProblemSearch_->setVisible(problemsShown_);
  // A click toggles a checkable button or action by itself. Writing the state from the current
  // page corrects that, for example when the button of the page in front is clicked again.
  btnProblemSearch_->setChecked(current == kProblemsPage);
  // searchShown_ is set only after a page was added, so it also guards the use of controller_
  // here.
  btnCustomSearch_->setText(searchShown_
                                ? Utf8ToQString("Результаты поиска (%1)")
                                      .arg(controller_->Page(kSearchPage).Searcher().Total())
                                : QString());
  btnCustomSearch_->setAccessibleName(btnCustomSearch_->text());
  btnCustomSearch_->setVisible(searchShown_);
  btnCustomSearch_->setChecked(current == kSearchPage);
  actShowProblems_->setText(ProblemsCaption());
  actShowProblems_->setVisible(hasProblems);
  actShowProblems_->setEnabled(hasProblems);
  actShowProblems_->setChecked(current == kProblemsPage);
  const int selected = controller_ ? controller_->SelectedResultIndex() : -1;
  actCloseSearchResults_->setEnabled(current >= 0);
  actSelectPreviousSearchResult_->setEnabled(current >= 0 && selected > 0);
  // With 5 results and row 4 chosen, 4 < 4 is false and the command is off. Without a controller
  // current is -1, so ResultCount is not reached.
  actSelectNextSearchResult_->setEnabled(current >= 0 && selected >= 0 &&
                                         selected < controller_->ResultCount() - 1);
  actActivateSelectedSearchResult_->setEnabled(current >= 0 && selected >= 0);
  actFindQuestion_->setEnabled(test_ != nullptr);
}
