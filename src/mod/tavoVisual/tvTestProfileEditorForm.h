// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profile dialog: every setting of one test profile on three tabs (the
// conduct of the session with the profile's modifiers, the results the
// student sees, the mark scale). Four permissions say what may change: the
// title, the configuration (with the modifiers), the result policy and the
// mark scale; with none, the dialog only shows the profile ("Закрыть").
// Input that is not acceptable keeps OK disabled and never raises.
#include <QDialog>

#include "tech/MiscUtils/AnsiString.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TMarkScaleEditorForm;
class TtvTestProfile;

class TtvTestProfileEditorForm final : public QDialog {
  Q_OBJECT
public:
  // The profile is not owned; OK writes into it, the mark scale and the
  // modifiers are changed in it directly.
  explicit TtvTestProfileEditorForm(TtvTestProfile& profile, QWidget* parent = nullptr);
  ~TtvTestProfileEditorForm() override;

  // The permissions and the captions (empty: "Профиль тестирования" and
  // "OK"); a given caption puts the focus into the title. Loads the profile.
  void Setup(bool titleEditable, bool configurationEditable, bool resultsEditable,
             bool scaleEditable, const QString& okCaption, const QString& caption);

  // Whether OK may be pressed: a number of questions and a time limit, when
  // chosen, are whole numbers above 0, and a label filter in use parses.
  bool IsInputValid() const;
  // "Подробно...": the profile's modifiers in the modifier list editor.
  void EditModifiers();
  TMarkScaleEditorForm* MarkScaleEditor() const { return scaleEditor_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildUi();
  QWidget* BuildConductTab();
  QWidget* BuildResultsTab();
  QCheckBox* NewCheckBox(const char* name, const char* caption, QWidget* parent);
  void LoadProfile();
  void LoadModifiers();
  void SaveProfile();
  void UpdateStates();
  void UpdateOk();
  void ResultsToggled(bool on);
  void QuestionDetailsToggled(bool on);
  void SectionDetailsToggled(bool on);
  void EditableAnswersToggled(bool on);

  TtvTestProfile& profile_;
  bool titleEditable_ = true;
  bool configurationEditable_ = true;
  bool resultsEditable_ = true;
  bool scaleEditable_ = true;
  bool loading_ = false;

  QLineEdit* edtTitle_ = nullptr;
  QTabWidget* pgcProfile_ = nullptr;
  QRadioButton* rbAllQuestions_ = nullptr;
  QRadioButton* rbSomeQuestions_ = nullptr;
  QLineEdit* edtQuestionsPerSection_ = nullptr;
  QLabel* lblFromEachSection_ = nullptr;
  QCheckBox* cbUseLabels_ = nullptr;
  QLineEdit* edtLabelExpression_ = nullptr;
  QCheckBox* cbShuffleQuestions_ = nullptr;
  QRadioButton* rbNoTimeLimit_ = nullptr;
  QRadioButton* rbTimeLimit_ = nullptr;
  QLineEdit* edtTimeLimit_ = nullptr;
  QLabel* lblMinutes_ = nullptr;
  QCheckBox* cbEditableAnswers_ = nullptr;
  QCheckBox* cbInstantQuestionResults_ = nullptr;
  QCheckBox* cbInstantOverallPercent_ = nullptr;
  QCheckBox* cbBrowsableQuestions_ = nullptr;
  QCheckBox* cbWeightsAvailable_ = nullptr;
  QListWidget* lbxModifiers_ = nullptr;
  QPushButton* btnModifiers_ = nullptr;

  QGroupBox* gbResults_ = nullptr;
  QCheckBox* cbTotalPartRight_ = nullptr;
  QCheckBox* cbTotalMark_ = nullptr;
  QCheckBox* cbTotalWeightRight_ = nullptr;
  QGroupBox* gbQuestionResults_ = nullptr;
  QCheckBox* cbQuestionPartRight_ = nullptr;
  QCheckBox* cbQuestionRightAnswer_ = nullptr;
  QCheckBox* cbQuestionWeight_ = nullptr;
  QGroupBox* gbSectionResults_ = nullptr;
  QCheckBox* cbSectionPartRight_ = nullptr;
  QCheckBox* cbSectionWeightRight_ = nullptr;
  QCheckBox* cbSectionQuestionCount_ = nullptr;
  QCheckBox* cbSectionQuestions_ = nullptr;

  TMarkScaleEditorForm* scaleEditor_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
};

// Shows the profile dialog modally at the place it was left; true when OK
// was pressed (the profile then holds what was set).
bool EditProfile(TtvTestProfile& profile, bool titleEditable, const QString& okCaption = {},
                 const QString& caption = {}, bool scaleEditable = true,
                 bool resultsEditable = true, bool configurationEditable = true);
