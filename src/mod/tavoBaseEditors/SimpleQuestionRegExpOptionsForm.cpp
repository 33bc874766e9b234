// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/SimpleQuestionRegExpOptionsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/uniShell/UiText.h"

// Shows the options of a regular-expression pattern in a modal dialog and writes them back only
// after OK. The pattern's two space flags are presented as one check box with two dependent
// choices, and the constructor and Apply translate between the two forms. Execute runs the dialog
// and brackets the change on the question.
TSimpleQuestionRegExpOptionsForm::TSimpleQuestionRegExpOptionsForm(
    const TRegExpTextPattern& pattern, QWidget* parent)
    : TQuestionOptionsDialog(Utf8ToQString("Настройка регулярного выражения"), parent) {
  BuildUi();
  chkPreprocessSpaces_->setChecked(pattern.PreprocessSpaces());
  // Without space preparation the normalising choice is shown whatever the pattern stores,
  // matching what Apply writes. Only preparation on with normalising off selects "remove all".
  const bool normalize = !pattern.PreprocessSpaces() || pattern.NormalizeSentence();
  rbNormalizeSpaces_->setChecked(normalize);
  rbRemoveSpaces_->setChecked(!normalize);
  chkIgnoreCase_->setChecked(!pattern.IsCaseSensitive());
  AddButtons();
}

void TSimpleQuestionRegExpOptionsForm::BuildUi() {
  setObjectName(QStringLiteral("SimpleQuestionRegExpOptionsForm"));
  chkPreprocessSpaces_ = new QCheckBox(
      Utf8ToQString("Удалить пробелы из ответа тестируемого перед сравнением с эталоном"), this);
  chkPreprocessSpaces_->setObjectName(QStringLiteral("chkPreprocessSpaces"));
  rbRemoveSpaces_ = new QRadioButton(Utf8ToQString("Удалить все пробелы"), this);
  rbRemoveSpaces_->setObjectName(QStringLiteral("rbRemoveSpaces"));
  rbNormalizeSpaces_ = new QRadioButton(
      Utf8ToQString(
          "Удалить начальные и конечные пробелы, оставить по одному пробелу между словами"),
      this);
  rbNormalizeSpaces_->setObjectName(QStringLiteral("rbNormalizeSpaces"));
  // The group makes the two choices exclusive, so checking one clears the other.
  auto* choices = new QButtonGroup(this);
  choices->addButton(rbRemoveSpaces_);
  choices->addButton(rbNormalizeSpaces_);
  chkIgnoreCase_ = new QCheckBox(Utf8ToQString("Игнорировать регистр букв"), this);
  chkIgnoreCase_->setObjectName(QStringLiteral("chkIgnoreCase"));
  chkIgnoreCase_->setToolTip(
      Utf8ToQString("Не различать прописные и строчные буквы при сравнении ответа с эталоном"));

  QVBoxLayout* layout = MainLayout();
  layout->addWidget(chkPreprocessSpaces_);
  auto* spaceChoices = new QVBoxLayout;
  spaceChoices->setContentsMargins(20, 0, 0, 0);
  spaceChoices->addWidget(rbRemoveSpaces_);
  spaceChoices->addWidget(rbNormalizeSpaces_);
  layout->addLayout(spaceChoices);
  layout->addWidget(chkIgnoreCase_);

  // Clearing the box only disables the choices; the selected one is kept and returns when the box
  // is checked again.
  auto update = [this] {
    rbRemoveSpaces_->setEnabled(chkPreprocessSpaces_->isChecked());
    rbNormalizeSpaces_->setEnabled(chkPreprocessSpaces_->isChecked());
  };
  connect(chkPreprocessSpaces_, &QCheckBox::toggled, this, update);
  // Sets the first state by hand, since loading an unchecked option into an unchecked box emits no
  // toggled.
  update();
}

void TSimpleQuestionRegExpOptionsForm::Apply(TRegExpTextPattern& pattern) const {
  TModifyGuard bracket(pattern);
  const bool preprocess = chkPreprocessSpaces_->isChecked();
  pattern.SetPreprocessSpaces(preprocess);
  // The radio buttons count only while preparation is on. Box checked with "remove all" stores
  // true and false; box cleared stores false and true, whichever choice is selected.
  pattern.SetNormalizeSentence(!preprocess || rbNormalizeSpaces_->isChecked());
  pattern.SetIsCaseSensitive(!chkIgnoreCase_->isChecked());
}

// The pattern stays untouched while the dialog is open, so Cancel has nothing to undo. The
// question's guard is opened before Apply and outlives it, which nests the pattern's bracket
// inside the question's.
bool TSimpleQuestionRegExpOptionsForm::Execute(TQuestion& question, TRegExpTextPattern& pattern,
                                               QWidget* parent) {
  TSimpleQuestionRegExpOptionsForm form(pattern, parent);
  if (!form.RunModal())
    return false;
  TModifyGuard bracket(question);
  form.Apply(pattern);
  return true;
}
