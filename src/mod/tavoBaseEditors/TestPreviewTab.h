// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test editor's preview tab ("Просмотр", pnlView): the selected question
// as a student meets it under a chosen profile, altered as a session alters
// it (its own modifiers, its sections' and the profile's), answered on trial
// in its viewer and scored as the session scores it. The tool bar shows the
// right answer, returns the question to its first state, or offers it anew
// (a new alteration, e.g. a new shuffle).
#include <QWidget>

#include <cstdint>
#include <memory>

#include "mod/uniShell/ChangeLink.h"

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QToolBar;
class QVBoxLayout;
class TQuestion;
class TQuestionForm;
class TtvTest;
class TtvTestProfile;
class TtvTestProfileCollection;

class TTestPreviewTab final : public QWidget, public IChangeListener {
  Q_OBJECT
public:
  // The actions belong to `window`.
  TTestPreviewTab(QWidget& window, QWidget* parent);
  ~TTestPreviewTab() override;

  // The profiles stored with the test (a copy), the first one chosen.
  void Open(const TtvTest& test);
  // The editor's own profiles: a copy of `profiles` (after the profile editor
  // saved them); the choice kept when still in range.
  void SetProfiles(const TtvTestProfileCollection& profiles);
  const TtvTestProfileCollection& Profiles() const { return *profiles_; }
  // -1: none, the standard settings are used.
  int SelectedProfile() const { return selectedProfile_; }
  // Takes effect when the question is offered again.
  void SetSelectedProfile(int index);

  // Shows the question (nullptr: nothing) made anew under the chosen profile.
  // An error closes the view and propagates.
  void ShowQuestion(TQuestion* question);
  void CloseView();
  // The question of the test in view (nullptr: none).
  TQuestion* Question() const { return question_; }
  TQuestion* PreviewQuestion() const { return previewQuestion_.get(); }
  TQuestion* PreviewAnswer() const { return previewAnswer_.get(); }
  TQuestionForm* Viewer() const { return viewer_; }

  void ShowRightAnswer();
  void ResetAnswer();
  void ProduceAgain();

  // "%6.2f%" of the trial answer's score, or the evaluation's error.
  QString ResultText() const;
  QString EvaluationError() const;
  void UpdateState();

  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  void MakeAnswer();
  void MakeViewer();
  void Evaluate();
  void FillProfiles();

  TQuestion* question_ = nullptr; // the question of the test shown
  std::unique_ptr<TtvTestProfileCollection> profiles_;
  int selectedProfile_ = -1;
  std::unique_ptr<TQuestion> previewQuestion_;
  std::unique_ptr<TQuestion> previewAnswer_;
  std::unique_ptr<TChangeLink> answerLink_;
  uint64_t initialVersion_ = 0;
  uint64_t rightVersion_ = 0;
  TQuestionForm* viewer_ = nullptr;

  QToolBar* tbrPreview_ = nullptr;
  QAction* actAnswerRight_ = nullptr;
  QAction* actResetAnswer_ = nullptr;
  QAction* actProduceQuestion_ = nullptr;
  QComboBox* cbxProfiles_ = nullptr;
  QLabel* lblResult_ = nullptr;
  QLabel* lblResultValue_ = nullptr;
  QProgressBar* pbResult_ = nullptr;
  QLabel* lblEvaluationError_ = nullptr;
  QWidget* pnlViewer_ = nullptr;
  QVBoxLayout* viewerLayout_ = nullptr;
};
