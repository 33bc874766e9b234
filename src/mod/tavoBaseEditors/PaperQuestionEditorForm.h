// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the editors of the five question kinds: the formulation paper
// in its own frame above the kind's tool bar and items. The formulation panel
// is 100 pixels high and grows to 250 while its frame has the focus.
//
// The kinds share the way their commands run: the command guard around the
// edit, one modification bracket of the question, the item rows rebuilt
// after a change of the lists, and the action states updated at idle moments
// and after every command. F5 and F6 without modifier keys run the kind's
// add commands, also when the test editor passes the keys on.
#include <functional>
#include <map>

#include "mod/tavoBaseEditors/QuestionEditorForm.h"
#include "mod/tavoBaseEditors/QuestionEditorIcons.h"
#include "tech/MiscUtils/Errors.h"

class QAction;
class QVBoxLayout;
class TChangeLink;
class TPaperEditorFrame;
class TPaperQuestion;
class TPaperViewer;
class TSpotQuestionMarker;

class TPaperQuestionEditorForm : public TQuestionEditorForm {
  Q_OBJECT
public:
  TPaperQuestionEditorForm(TPaperQuestion& question, QWidget* parent);
  ~TPaperQuestionEditorForm() override;

  TPaperQuestion& PaperQuestion() const;
  // The frame that edits the formulation (named "QuestionFrame").
  TPaperEditorFrame* QuestionFrame() const { return questionFrame_; }

  // Whether the formulation panel grows while its frame has the focus.
  virtual bool AutoSizeFormulation() const { return true; }
  static constexpr int kFormulationHeight = 100;
  static constexpr int kFocusedFormulationHeight = 250;

  // The kinds build their item rows here.
  void AfterShow() override;
  // Handles the formulation's markers; the kinds add their own.
  bool ShowMarker(const TQuestionMarker& marker) override;

  // Recomputes the enabled and checked states of the kind's commands.
  virtual void UpdateActions() {}

protected:
  // The kind's area below the tool bar; it takes the rest of the height.
  void SetItemsArea(QWidget* area);
  // A command of the tool bar: the caption is also its hint.
  QAction* AddToolAction(const char* name, const char* caption, TEditorIcon icon,
                         std::function<void()> command);
  // The commands every list kind has after its add commands: delete, a
  // separator, move up and down, a separator, options. The options command
  // opens the kind's dialog; its icon shows whether the question's options
  // differ from the defaults, now and after every dialog.
  struct TListCommands {
    QAction* deleteItem;
    QAction* moveUp;
    QAction* moveDown;
  };
  TListCommands AddListCommands(const char* deleteCaption, std::function<void()> deleteItem,
                                std::function<void(int step)> moveItem,
                                std::function<void()> editOptions,
                                std::function<bool()> optionsChanged);
  // F5 or F6 without modifier keys runs the action while it is enabled.
  void SetKeyAction(int key, QAction* action);

  // The item rows go before a change of the lists (their papers may go with
  // it) and come back after it.
  virtual void ClearItems() {}
  virtual void BuildItems() {}
  // Runs a change of the question's lists: inside the command guard, the
  // rows go, the change runs in one modification bracket of the question,
  // the rows are built again (also when the change failed), then `after`
  // runs (it focuses the row the change leaves current).
  void ChangeItems(const std::function<void()>& change, const std::function<void()>& after = {});
  // Runs an edit of the question that leaves its lists as they are, inside
  // the command guard and one modification bracket.
  void EditQuestion(const std::function<void()>& edit);

  // Focuses the viewer and selects the marker's span of its paper.
  static void SelectSpot(TPaperViewer& viewer, const TSpotQuestionMarker& marker);

  bool HandleEditorKey(const QKeyEvent& event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetFormulationHeight(int height);
  void ShowOptionsState();

  QVBoxLayout* layout_;
  QWidget* pnlQuestion_;
  TPaperEditorFrame* questionFrame_;
  std::unique_ptr<TChangeLink> formulationLink_;
  std::map<int, QAction*> keyActions_;
  // The formulation is still the text a new question of the kind starts with
  // and has not had the focus yet.
  bool startingTextPending_ = false;
  QAction* actOptions_ = nullptr;
  std::function<bool()> optionsChanged_;
};

TV_CLASS_REF(TPaperQuestionEditorForm, TQuestionEditorForm);

// The question as the kind an editor edits; a question of another kind is a
// programming error.
template <class Kind> Kind& QuestionOfKind(TQuestion& question) {
  auto* kind = dynamic_cast<Kind*>(&question);
  TV_ASSERT(kind != nullptr);
  return *kind;
}
