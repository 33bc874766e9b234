// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvmodSetWeightForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// As many characters as the greatest weight has digits.
constexpr int kWeightMaxLength = 4;

// Gives loading and saving the modifier under its concrete type; the constructor calls it just for
// the check.
TtvmodSetWeight& WeightModifier(TtvModifier& modifier) {
  auto* weight = dynamic_cast<TtvmodSetWeight*>(&modifier);
  TV_ASSERT(weight != nullptr);
  return *weight;
}

} // namespace

TtvmodSetWeightForm::TtvmodSetWeightForm(TtvModifier& modifier, TQuestion* question, bool editable,
                                         QWidget* parent)
    : TModifierEditorForm(modifier, question, editable, parent) {
  setObjectName(QStringLiteral("tvmodSetWeightForm"));
  WeightModifier(modifier);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(Utf8ToQString("&Новый вес:"), this);
  edtWeight_ = new QLineEdit(this);
  edtWeight_->setObjectName(QStringLiteral("edtWeight"));
  edtWeight_->setAccessibleName(Utf8ToQString("Новый вес"));
  edtWeight_->setMaxLength(kWeightMaxLength);
  // Room for five digits plus 12 pixels, one digit more than can be typed.
  edtWeight_->setFixedWidth(edtWeight_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                            12);
  // Read-only rather than disabled, so the weight can still be focused and copied.
  edtWeight_->setReadOnly(!editable);
  label->setBuddy(edtWeight_);
  setFocusProxy(edtWeight_);
  row->addWidget(label);
  row->addWidget(edtWeight_);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
}

void TtvmodSetWeightForm::LoadFromModifier() {
  edtWeight_->setText(QString::number(WeightModifier(Modifier()).NewWeight()));
}

void TtvmodSetWeightForm::SaveToModifier() {
  const QString text = edtWeight_->text().trimmed();
  // Digits are checked by hand because toInt would also take a sign: " 25 " is trimmed and passes,
  // while "+5" and an empty field fail.
  bool ok = !text.isEmpty();
  for (const QChar c : text)
    ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  // toInt runs only on pure digits and reports overflow through the same flag. "007" gives 7; "0"
  // converts but is then refused by the lower bound.
  const int weight = ok ? text.toInt(&ok) : 0;
  if (!ok || weight < 1 || weight > TQuestion::MaxWeight())
    throw ETavoError(
        Format(Ansi("Вес вопроса должен быть в пределах от 1 до %d."), {TQuestion::MaxWeight()}));
  // Reached only with a valid weight, so a refused entry leaves the modifier as it was.
  WeightModifier(Modifier()).SetNewWeight(weight);
}
