// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Результаты тестирования": a student result after a session. The summary
// page, the walk through the questions in read-only viewers (the student's
// answer, or the correct one), and the section totals; each element only
// when the result's policy allows it. Not modal; frees itself when closed.
#include <QPointer>

#include <memory>
#include <vector>

#include "mod/tavoVisual/QuestionForm.h"
#include "mod/tavoVisual/tvTestSessionConnector.h"
#include "mod/uniShell/BasicForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class TQuestionDiagram;
class TQuestionForm;
class TResultPieChart;
class TtvStudentSessionResult;

class TtvSessionResultForm final : public TBasicForm {
  Q_OBJECT
public:
  // The result's policy must show results, and with questions shown there is
  // one student copy per question result (programming errors otherwise).
  // Both are copied. With `standAlone` closing the window ends the program;
  // with `credit` the window names the program the test was made with.
  TtvSessionResultForm(const TtvStudentSessionResult& result, const TQuestionList& studentCopies,
                       bool standAlone, bool credit, QWidget* parent = nullptr);
  ~TtvSessionResultForm() override;

  // A new window on the result, shown maximised.
  static TtvSessionResultForm* Open(const TtvStudentSessionResult& result,
                                    const TQuestionList& studentCopies, bool standAlone,
                                    bool credit);

  const TtvStudentSessionResult& Result() const { return *result_; }
  QTabWidget* Pages() const { return pcPages_; }
  // The value shown for a summary caption ("Итог:"), or null when hidden.
  QLineEdit* SummaryValue(const char* caption) const;
  QWidget* QuestionsPage() const { return tsQuestions_; }
  QWidget* SectionsPage() const { return tsSections_; }
  bool HasQuestionsPage() const;
  bool HasSectionsPage() const;
  TQuestionForm* Viewer() const { return viewer_; }
  TQuestion* ShownQuestion() const { return shown_.get(); }
  int CurrentQuestion() const { return current_; }
  int SectionFilter() const { return sectionFilter_; }
  TQuestionDiagram* Diagram() const { return diagram_; }
  QTreeWidget* SectionList() const { return lvSections_; }
  QComboBox* SectionChooser() const { return cbSection_; }

  void ShowQuestion(int index);
  void ShowRightAnswer(bool right);
  void GoBack();
  void GoForward();
  // -1 for all sections.
  void SetSectionFilter(int section);
  void SortSections(int column);
  // A click on a section's row: its questions on the questions page.
  void ShowSection(int section);
  void OpenCredit();

  // "%s из %d" with at most two decimals.
  static QString PointsText(double weightRight, int32_t weightTotal);
  // The registration date in the long date format, "???" when it cannot be shown.
  static QString DateText(double date);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildSummary();
  void BuildQuestions();
  void BuildSections();
  void FillSections();
  void UpdateQuestionControls();
  void UpdateDiagram();
  bool InFilter(int index) const;
  int NextInFilter(int from, int step) const;
  void FocusPage();

  std::unique_ptr<TtvStudentSessionResult> result_;
  TQuestionList copies_;
  bool standAlone_;
  bool credit_;
  int current_ = -1;
  int sectionFilter_ = -1;
  bool rightShown_ = false;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
  std::vector<int> sectionOrder_;
  // The viewer shows `shown_`: declared first, so the viewer goes first.
  std::unique_ptr<TQuestion> shown_;
  QPointer<TQuestionForm> viewer_;

  QTabWidget* pcPages_;
  QWidget* tsSummary_;
  QWidget* tsQuestions_ = nullptr;
  QWidget* tsSections_ = nullptr;
  QPushButton* btnClose_;
  std::vector<std::pair<QString, QLineEdit*>> summary_;
  TResultPieChart* chart_ = nullptr;
  QLabel* lblQuestionNo_ = nullptr;
  TQuestionDiagram* diagram_ = nullptr;
  QPushButton* btnUserAnswer_ = nullptr;
  QPushButton* btnRightAnswer_ = nullptr;
  QWidget* pnlQuestion_ = nullptr;
  QVBoxLayout* questionLayout_ = nullptr;
  QLabel* lblQuestionError_ = nullptr;
  QLabel* lblScore_ = nullptr;
  QLabel* lblWeight_ = nullptr;
  QLabel* lblPoints_ = nullptr;
  QLabel* lblSection_ = nullptr;
  QComboBox* cbSection_ = nullptr;
  std::vector<QWidget*> scoreRow_, weightRow_, pointsRow_, sectionRow_;
  QPushButton* btnBack_ = nullptr;
  QPushButton* btnForward_ = nullptr;
  QTreeWidget* lvSections_ = nullptr;
};
