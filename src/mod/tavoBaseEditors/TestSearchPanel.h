// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results panel of the test editor (pnlSearchResults), below the question
// area: the problems of the test and the results of the last search, two pages
// of one TTestSearchController, with a button per page showing its count, the
// steps to the previous and next row, and the commands that show and close
// the lists. The problems page is page 0 and always there; a search adds
// page 1. The panel is hidden while it shows no page.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QToolButton;
class QMenu;
class TAndOrQuestionPredicate;
class TQuestionMarker;
class TQuestionPredicate;
class TTestSearchController;
class TtvTest;

class TTestSearchPanel final : public QWidget {
  Q_OBJECT
public:
  // Shows the place of a chosen row; a search that found nothing calls it
  // with a plain marker and the identifier -1 (no question is chosen then).
  using TActivate = std::function<void(const TQuestionMarker& marker, int64_t questionId)>;

  // The actions belong to `window` (their shortcuts work anywhere in it).
  TTestSearchPanel(QWidget& window, QWidget* parent);
  ~TTestSearchPanel() override;

  // Makes the controller and its problems page; the problems list is shown
  // when the test has problems. `activate` shows a chosen row's place.
  void Open(TtvTest& test, TActivate activate);
  TTestSearchController* Controller() const { return controller_.get(); }

  // A search page for the request (replacing an earlier one), shown, its
  // first row chosen and activated. With an error the panel is as before.
  void ShowSearch(const TQuestionPredicate& request);
  // The problems page shown, with a row chosen; or, when it is shown already,
  // closed.
  void ToggleProblems();
  void ShowProblems();
  void CloseProblems();
  void CloseSearch();
  // The neighbouring row chosen and activated.
  void SelectNeighbour(int step);

  bool ProblemsShown() const;
  bool SearchShown() const;
  // "Замечания (%d)" with the markers of the problems page.
  QString ProblemsCaption() const;
  // States and captions, on idle and after every change of the lists.
  void UpdateState();

  QAction* ShowProblemsAction() const { return actShowProblems_; }
  QAction* FindAction() const { return actFindQuestion_; }
  // The search command: the search request dialog on a copy of the last
  // request; "Найти" makes it the last request and shows its results.
  void FindQuestions();
  // The last request (at first one without conditions).
  const TAndOrQuestionPredicate& SearchRequest() const { return *searchRequest_; }

private:
  void ShowPage(int page);
  void ControllerChanged();

  std::unique_ptr<TTestSearchController> controller_;
  TActivate activate_;
  QWidget& window_;
  TtvTest* test_ = nullptr;
  std::unique_ptr<TAndOrQuestionPredicate> searchRequest_;
  QWidget* pnlList_ = nullptr;
  QToolButton* btnProblemSearch_ = nullptr;
  QToolButton* btnCustomSearch_ = nullptr;
  QMenu* pmResults_ = nullptr;
  QAction* actFindQuestion_ = nullptr;
  QAction* actShowProblems_ = nullptr;
  QAction* actCloseSearchResults_ = nullptr;
  QAction* actSelectPreviousSearchResult_ = nullptr;
  QAction* actSelectNextSearchResult_ = nullptr;
  QAction* actActivateSelectedSearchResult_ = nullptr;
  bool searchShown_ = false;
  bool problemsShown_ = false;
};
