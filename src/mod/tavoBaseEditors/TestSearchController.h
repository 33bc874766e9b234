// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result lists below the test editor's question area: the problems of
// the test and the results of the author's last search are pages of one
// controller, shown one at a time in one list with a row per marker and the
// matched text in bold. The controller listens to the test and keeps every
// page current (TestSearcher.h re-verifies only what changed); each page
// remembers the row selected in it, so switching pages and edits elsewhere
// keep the author's place.
#include <QIcon>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

#include "mod/tavoBaseEditors/TestSearcher.h"
#include "mod/uniShell/ChangeLink.h"

class QListView;
class QMenu;
class QWidget;
class TQuestionMarker;
class TSearchResultModel;
class TtvTest;

class TSearchPage {
public:
  TSearchPage(TtvTest& test, const TQuestionPredicate& predicate, QIcon icon)
      : searcher_(test, predicate), icon_(std::move(icon)) {}

  TTestSearcher& Searcher() { return searcher_; }
  const TTestSearcher& Searcher() const { return searcher_; }
  // Shown beside the first row of each question.
  const QIcon& Icon() const { return icon_; }

  // The row selected while the page was shown: its question, the index of
  // its marker in that question and the row; -1 for none.
  int64_t SelectedQuestionId = -1;
  int SelectedMarkerIndex = -1;
  int SelectedRowIndex = -1;

private:
  TTestSearcher searcher_;
  QIcon icon_;
};

// One row: a marker of a searched question.
struct TSearchResult {
  const TSearchedQuestion* Question;
  int MarkerIndex;
  const TQuestionMarker& Marker() const {
    return *Question->Markers[static_cast<size_t>(MarkerIndex)];
  }
};

class TTestSearchController final : public QObject, public IChangeListener {
  Q_OBJECT
public:
  // The list is made inside `panel` and fills it; `popup` (may be null) is
  // its context menu.
  TTestSearchController(TtvTest& test, QMenu* popup, QWidget* panel);
  ~TTestSearchController() override;

  // A page searching for the predicate (a copy is kept), searched at once;
  // returns its index, the last.
  int AddPage(const TQuestionPredicate& predicate, const QIcon& icon);
  void DeletePage(int index);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TSearchPage& Page(int index) const;

  // The page shown, -1 for none.
  int CurrentPage() const { return currentPage_; }
  void SetCurrentPage(int index);

  int ResultCount() const { return static_cast<int>(results_.size()); }
  const TSearchResult& Result(int index) const;
  int SelectedResultIndex() const;
  // -1 clears the selection; a row is selected, made current and scrolled
  // into view.
  void SelectResult(int index);

  // Every page brought up to date; the list rebuilt when the shown page
  // changed. Runs on every change of the test.
  void Refresh();
  // Raises Activate for the selected row, if any.
  void ActivateSelected();
  // The single column as wide as the list; the list repainted.
  void AdjustColumn();

  QListView& List() const { return *list_; }

  void ObjectChanged(TSolidInterfacedObject* subject) override;

signals:
  // After pages came or went, the page shown changed, or a refresh.
  void Changed();
  // A row was activated (double click, Enter, or ActivateSelected).
  void Activate(const TQuestionMarker& marker, int64_t questionId);

private:
  void RebuildResults();
  void RestoreSelection();
  void RememberSelection();

  TtvTest& test_;
  std::vector<std::unique_ptr<TSearchPage>> pages_;
  int currentPage_ = -1;
  std::vector<TSearchResult> results_;
  std::unique_ptr<TSearchResultModel> model_;
  QListView* list_ = nullptr;
  bool rebuilding_ = false;
  TChangeLink testLink_;
};
