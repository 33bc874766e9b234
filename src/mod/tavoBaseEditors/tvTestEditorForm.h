// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test editor: the window in which an author edits one test. On the left
// the section tree and the questions of the selected section; on the right
// the embedded editor of the selected question; above them the tool bars of
// the window's commands and of the registered test-editor commands; below the
// status bar with the number of questions and the labels of the selected one.
//
// The window shows the test through two item models (no object per
// question) and changes it only through its commands (TestEditorActions.h),
// each inside one modification bracket. The question editor is made again
// whenever the selection settles on another single question: a selection
// change starts a 1 ms timer, so that a run of changes (a drag over the rows,
// a held arrow key) builds one editor, not one per row.
#include <QTimer>

#include <memory>
#include <vector>

#include "mod/tavoBaseEditors/TestEditorWindow.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "tech/ClassReg/ClassRegistry.h"

class QLabel;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TQuestion;
class TQuestionEditorForm;
class TQuestionListModel;
class TQuestionListView;
class TQuestionMarker;
class TSectionTreeModel;
class TSectionTreeView;
class TTestEditorActions;
class TTestSearchPanel;
class TTestPreviewTab;
class TModifierCommands;
class TtvSection;
class TtvTest;

class TtvTestEditorForm final : public TtvEditorForm, public ITestEditorWindow {
  Q_OBJECT
public:
  explicit TtvTestEditorForm(QWidget* parent = nullptr);
  ~TtvTestEditorForm() override;

  // The caption and icon, the question kinds, the section tree with the root
  // selected and expanded, and the root's questions.
  void InitView() override;

  QWidget& Widget() override { return *this; }
  TtvTest& Test() const override;
  // The registered question kinds by priority, and the one "Добавить вопрос"
  // makes (nullptr when there are no kinds).
  const TClassDescriptorList& Kinds() const { return kinds_; }
  const TClassDescriptor* CurrentKind() const override;
  int CurrentKindIndex() const { return currentKind_; }
  void SetCurrentKind(int index) override;

  // The section selected in the tree, whose questions the list shows.
  TtvSection* SelectedSection() const override { return shownSection_; }
  // Selects the section's node (its parents expanded) and shows its questions.
  void SelectSection(TtvSection* section) override;
  // The selected questions in list order.
  std::vector<TQuestion*> SelectedQuestions() const override;
  // Selects the section of the question, then the question alone, scrolls to
  // it and opens it.
  void SelectQuestion(TQuestion* question);
  // Selects the rows of the questions shown (others are skipped); the first
  // of them becomes current, is scrolled to and, with `focus`, focused.
  void SelectQuestions(const std::vector<TQuestion*>& questions, bool focus) override;
  // Selects the row (clamped to the last one; nothing in an empty list).
  void SelectRow(int row) override;
  void ClearQuestionSelection() override;

  // The question editor shown and its question; nullptr when none.
  TQuestionEditorForm* QuestionView() const { return questionView_.get(); }
  TQuestion* ViewedQuestion() const override { return viewedQuestion_; }
  // What the selection timer does: with exactly one question selected, its
  // editor (kept when it is that question's already), else no editor.
  void UpdateQuestionView() override;
  void CloseQuestionView() override;
  // Gives the question editor the focus when there is one.
  void FocusQuestionView() override;

  TQuestionListView* QuestionList() const { return lvQuestions_; }
  TQuestionListModel* QuestionModel() const { return questionModel_.get(); }
  TSectionTreeView* SectionTree() const { return tvSections_; }
  TSectionTreeModel* SectionModel() const { return sectionModel_.get(); }
  TTestEditorActions& Actions() const { return *actions_; }
  // The preview tab: the selected question as a student meets it.
  TTestPreviewTab& PreviewTab() const { return *pnlView_; }
  // Shows the preview tab (true) or the design tab.
  void ShowPreview(bool preview);
  // The problems list and the search results below the question area.
  TTestSearchPanel& SearchPanel() const { return *pnlSearchResults_; }
  // A result row chosen: its question selected and, for a marker of a place
  // in it, that place shown in the question editor. The identifier -1 (a
  // search that found nothing) clears the question selection.
  void ActivateSearchResult(const TQuestionMarker& marker, int64_t questionId);

  // The section in view, as the list shows it, and the changes of commands
  // shown at once (ITestEditorWindow).
  int ShownQuestionCount() const override;
  TQuestion* ShownQuestion(int row) const override;
  int RowOfQuestion(const TQuestion* question) const override;
  void ShowQuestionChanges() override;
  void ShowSectionChanges() override;
  void ExpandSection(TtvSection* section) override;
  void ChangeTree(const std::function<void()>& change) override;

  // The main window's Edit commands: on the question list when it has the
  // focus (delete, select all, cut, copy and paste of questions), on the tree
  // when it has the focus (delete the section).
  bool HasSelection() override;
  bool CanDelete() override;
  void DeleteSelection() override;
  bool CanSelectAll() override;
  void SelectAll() override;
  void CopySelection() override;
  bool CanPaste() override;
  void PasteFromClipboard() override;

  // The texts of the status bar's two panels.
  QString StatusCountText() const;
  QString StatusLabelsText() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Keys that no control of the window took (the question list, the tree,
  // the tool bars leave F5 and F6 alone) reach the question's editor.
  void keyPressEvent(QKeyEvent* event) override;

private:
  // While the tree's rows are rebuilt by a command, its passing selections
  // do not change the section shown.
  class TTreeChange {
  public:
    explicit TTreeChange(TtvTestEditorForm& form) : form_(form) { ++form_.treeChanges_; }
    ~TTreeChange() { --form_.treeChanges_; }
    TTreeChange(const TTreeChange&) = delete;
    TTreeChange& operator=(const TTreeChange&) = delete;

  private:
    TtvTestEditorForm& form_;
  };

  void BuildUi();
  QWidget* BuildLeftPanel();
  QWidget* BuildRightArea();
  void BuildStatusBar();
  void BuildKinds();
  void TreeSelectionChanged();
  void ShowSection(TtvSection* section);
  void OpenQuestionView(TQuestion& question);
  // On the preview tab: the single selected question previewed (made anew
  // when it is another one); elsewhere the preview closed.
  void UpdatePreview();
  void SelectionTimerFired();
  void UpdateStatusBar();
  void FitStatusPanel();
  bool QuestionListHasFocus() const;
  bool SectionTreeHasFocus() const;

  TClassDescriptorList kinds_;
  std::vector<QIcon> kindIcons_;
  int currentKind_ = -1;

  std::unique_ptr<TQuestionListModel> questionModel_;
  std::unique_ptr<TSectionTreeModel> sectionModel_;
  TtvSection* shownSection_ = nullptr;
  int treeChanges_ = 0;

  std::unique_ptr<TQuestionEditorForm> questionView_;
  TQuestion* viewedQuestion_ = nullptr;
  QTimer selectionTimer_;

  std::unique_ptr<TTestEditorActions> actions_;
  TModifierCommands* modifierCommands_ = nullptr; // a child of the window

  QToolBar* tbrMain_ = nullptr;
  QToolBar* tbrCommands_ = nullptr; // none when no command is registered
  QSplitter* splitter_ = nullptr;
  QWidget* pnlLeft_ = nullptr;
  QSplitter* sectionSplitter_ = nullptr;
  TQuestionListView* lvQuestions_ = nullptr;
  TSectionTreeView* tvSections_ = nullptr;
  QToolBar* tbrSections_ = nullptr;
  QSplitter* questionSplitter_ = nullptr; // the question area over the results
  TTestSearchPanel* pnlSearchResults_ = nullptr;
  QTabWidget* tbcQuestion_ = nullptr;
  QWidget* pnlDesign_ = nullptr;
  TTestPreviewTab* pnlView_ = nullptr;
  QVBoxLayout* designLayout_ = nullptr;
  QLabel* lblError_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* lblStatusCount_ = nullptr;
  QLabel* lblStatusLabels_ = nullptr;
};
