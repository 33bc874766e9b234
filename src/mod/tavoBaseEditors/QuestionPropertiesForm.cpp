// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/QuestionPropertiesForm.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBaseEditors/TestEditorOperations.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/Bag/BagObjects.h"

// Shows a question's code, kind and size in a dialog that changes nothing. The constructor only
// lays out empty labels; Setup fills them and has to run before the dialog is shown.
// ShowQuestionProperties goes through the whole sequence with a form on the stack and ignores the
// result, since OK has nothing to save.
TQuestionPropertiesForm::TQuestionPropertiesForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("QuestionPropertiesForm"));
  setWindowTitle(Utf8ToQString("Свойства вопроса"));
  BuildUi();
}

void TQuestionPropertiesForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  // The dialog keeps to its size hint, so it grows with a long kind title and the user cannot
  // resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(8);

  // Adds a caption and its value as one grid row. Without a picture the value takes the second
  // cell itself; with one, both share a nested line in which the value gets the spare width.
  const auto addRow = [&](int row, const char* caption, QLabel* value, QWidget* picture) {
    auto* label = new QLabel(Utf8ToQString(caption), this);
    grid->addWidget(label, row, 0);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setAccessibleName(label->text());
    if (picture == nullptr) {
      grid->addWidget(value, row, 1);
      return;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(picture);
    line->addWidget(value, 1);
    grid->addLayout(line, row, 1);
  };
  lblCode_ = new QLabel(this);
  lblCode_->setObjectName(QStringLiteral("lblCode"));
  addRow(0, "Код:", lblCode_, nullptr);
  imgKind_ = new QLabel(this);
  imgKind_->setObjectName(QStringLiteral("imgKind"));
  // A fixed size keeps the picture's place whatever pixmap Setup puts there.
  imgKind_->setFixedSize(16, 16);
  lblKind_ = new QLabel(this);
  lblKind_->setObjectName(QStringLiteral("lblKind"));
  addRow(1, "Тип:", lblKind_, imgKind_);
  lblSize_ = new QLabel(this);
  lblSize_->setObjectName(QStringLiteral("lblSize"));
  addRow(2, "Размер в байтах:", lblSize_, nullptr);
  grid->setColumnMinimumWidth(1, 220);
  layout->addLayout(grid);
  layout->addSpacing(6);

  auto* buttons = new QDialogButtonBox(this);
  btnOk_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  buttons->setCenterButtons(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void TQuestionPropertiesForm::Setup(const TtvTest& test, const TQuestion& question) {
  lblCode_->setText(ToQString(test.QuestionCode(question)));
  // The registry name is the key to both the kind's title and its picture.
  const AnsiString kind = RegistryName(question.QuestionClass().ClassRef());
  lblKind_->setText(ToQString(KindTitle(ClassRegistry().GetDescriptor(kind))));
  imgKind_->setPixmap(ClassInfoBitmap(kind, "catQuestion", "Icon"));
  // Measured once, at this call; a later change of the question is not followed.
  lblSize_->setText(QString::number(ObjectDataSize(question)));
  CenterOnScreen(*this);
}

void ShowQuestionProperties(QWidget* parent, const TtvTest& test, const TQuestion& question) {
  TQuestionPropertiesForm form(parent);
  form.Setup(test, question);
  // Must follow Setup, whose CenterOnScreen would otherwise move the form away from the restored
  // place.
  RestoreFormPosition(form);
  ShowModalWithSavedPosition(form);
}
