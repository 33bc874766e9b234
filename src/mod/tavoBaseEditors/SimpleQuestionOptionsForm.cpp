// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/SimpleQuestionOptionsForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/Decimal.h"

namespace {

// Shows the options of a literal pattern in a modal dialog and writes them back only after OK. The
// constructor copies the pattern into the controls, IsInputValid judges the tolerance as the user
// types, and Apply copies the controls into the pattern. Execute ties these together and is the
// only step that touches the question. The tolerance matters only while number recognition is
// checked: otherwise its field is disabled, its text isn't examined and "0" is stored.
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* box = new QCheckBox(Utf8ToQString(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  QString tip = Utf8ToQString(hint);
  // The hints are written with CR LF line ends; the tooltip gets plain line feeds.
  tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box->setToolTip(tip);
  return box;
}

} // namespace

// BuildUi must run first, as it creates the controls filled here. Its signals are already
// connected, so filling them in also refreshes the enabled states.
TSimpleQuestionOptionsForm::TSimpleQuestionOptionsForm(const TBasicTextPattern& pattern,
                                                       QWidget* parent)
    : TQuestionOptionsDialog(Utf8ToQString("Настройка текстового эталона"), parent) {
  BuildUi();
  chkWildcards_->setChecked(pattern.AreWildcardsSupported());
  chkNumbers_->setChecked(pattern.IsNumberAware());
  edtPrecision_->setText(ToQString(pattern.Precision()));
  chkSpaces_->setChecked(pattern.AreSpacesConsidered());
  // The box says "ignore case" while the pattern stores "case sensitive", so the value is inverted
  // here and again in Apply.
  chkIgnoreCase_->setChecked(!pattern.IsCaseSensitive());
  AddButtons();
}

void TSimpleQuestionOptionsForm::BuildUi() {
  setObjectName(QStringLiteral("SimpleQuestionOptionsForm"));
  chkWildcards_ =
      MakeCheckBox(this, "chkWildcards", "Считать * и ? подстановочными символами",
                   "Символ * в эталоне означает любую последовательность символов (в том числе "
                   "пустую),\r\nсимвол ? - ровно один любой символ");
  chkNumbers_ = MakeCheckBox(this, "chkNumbers", "Распознавать числовые ответы",
                             "  Сравнивать числовые ответы с эталоном по их значению, игнорируя "
                             "различия в форме записи\r\n(например: \"9,03\" = \"9.03\" = "
                             "\"009,030\")");
  lblPrecision_ = new QLabel(Utf8ToQString("Допустимая погрешность:"), this);
  edtPrecision_ = new QLineEdit(this);
  edtPrecision_->setObjectName(QStringLiteral("edtPrecision"));
  edtPrecision_->setMaxLength(10);
  // The validator is owned by the field it checks and goes away with it.
  edtPrecision_->setValidator(new TAnsiValidator(edtPrecision_));
  lblPrecision_->setBuddy(edtPrecision_);
  chkSpaces_ =
      MakeCheckBox(this, "chkSpaces", "Учитывать пробелы", "Считать пробелы разделителями слов");
  chkIgnoreCase_ =
      MakeCheckBox(this, "chkIgnoreCase", "Игнорировать регистр букв",
                   "Не различать прописные и строчные буквы при сравнении ответа с эталоном");

  QVBoxLayout* layout = MainLayout();
  layout->addWidget(chkWildcards_);
  layout->addWidget(chkNumbers_);
  auto* precision = new QHBoxLayout;
  // The left margin of 20 indents the tolerance under the number box it depends on.
  precision->setContentsMargins(20, 0, 0, 0);
  precision->addWidget(lblPrecision_);
  precision->addWidget(edtPrecision_);
  precision->addStretch(1);
  layout->addLayout(precision);
  layout->addWidget(chkSpaces_);
  layout->addWidget(chkIgnoreCase_);

  auto update = [this] {
    lblPrecision_->setEnabled(chkNumbers_->isChecked());
    edtPrecision_->setEnabled(chkNumbers_->isChecked());
    UpdateOk();
  };
  connect(chkNumbers_, &QCheckBox::toggled, this, update);
  connect(edtPrecision_, &QLineEdit::textChanged, this, update);
  // Called once by hand because setChecked emits no toggled when the state doesn't change: for a
  // pattern without number recognition the tolerance would otherwise stay enabled.
  update();
}

bool TSimpleQuestionOptionsForm::IsInputValid() const {
  // A negative tolerance is no tolerance: the pattern refuses it.
  const QString precision = edtPrecision_->text();
  // With numbers off, any text passes, even "abc". With numbers on, the ANSI test comes before the
  // conversion by FromQString, and "0" is accepted while "-1" is refused.
  return !chkNumbers_->isChecked() ||
         (IsAnsiText(precision) && IsNonNegativeDecimal(FromQString(precision)));
}

void TSimpleQuestionOptionsForm::Apply(TBasicTextPattern& pattern) const {
  TModifyGuard bracket(pattern);
  pattern.SetAreWildcardsSupported(chkWildcards_->isChecked());
  pattern.SetIsNumberAware(chkNumbers_->isChecked());
  // Clearing the number box discards a typed tolerance: "0.5" in the disabled field is still
  // stored as "0". With numbers on, the text is expected to have passed IsInputValid.
  pattern.SetPrecision(chkNumbers_->isChecked()
                           ? NormalizeDecimalText(FromQString(edtPrecision_->text()))
                           : AnsiString("0"));
  pattern.SetAreSpacesConsidered(chkSpaces_->isChecked());
  pattern.SetIsCaseSensitive(!chkIgnoreCase_->isChecked());
}

// Cancelling returns before a guard is opened, so neither question nor pattern is marked as
// modified. After OK the question's bracket encloses the one Apply opens on the pattern.
bool TSimpleQuestionOptionsForm::Execute(TQuestion& question, TBasicTextPattern& pattern,
                                         QWidget* parent) {
  TSimpleQuestionOptionsForm form(pattern, parent);
  if (!form.RunModal())
    return false;
  TModifyGuard bracket(question);
  form.Apply(pattern);
  return true;
}
