// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/RunTestForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoVisual/tvTestProfileSelectorForm.h"
#include "mod/uniShell/UiText.h"

namespace {

// A dialog shows the test's name above a profile selector, and Ask wraps it into one call that
// returns the chosen profile or null. A handler held in a function-local static can stand in for
// the modal loop: it receives the fully built dialog, and its answer counts as accepting or
// cancelling.
TRunTestDialogHandler& DialogHandler() {
  static TRunTestDialogHandler handler;
  return handler;
}

} // namespace

void SetRunTestDialogHandler(TRunTestDialogHandler handler) {
  // The handler is shared by the whole process and stays in force for every later Ask until it is
  // replaced.
  DialogHandler() = std::move(handler);
}

TRunTestForm::TRunTestForm(const TtvTest& test, const TtvTestProfileCollection& profiles,
                           QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("RunTestForm"));
  setWindowTitle(Utf8ToQString("Выполнить тест"));
  setAccessibleName(windowTitle());
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edTest_ = new QLineEdit(ToQString(test.Name()), this);
  edTest_->setObjectName(QStringLiteral("edTest"));
  edTest_->setReadOnly(true);
  // Setting the text leaves the cursor at its end, which would scroll a long name to its last
  // part; position 0 shows the beginning.
  edTest_->setCursorPosition(0);
  form->addRow(Utf8ToQString("Тест:"), edTest_);
  layout->addLayout(form);
  selector_ = new TtvTestProfileSelectorForm(profiles, this);
  layout->addWidget(selector_, 1);
  auto* buttons = new QDialogButtonBox(this);
  btnRun_ = buttons->addButton(Utf8ToQString("Выполнить"), QDialogButtonBox::AcceptRole);
  btnRun_->setObjectName(QStringLiteral("btnOk"));
  btnRun_->setDefault(true);
  QPushButton* cancel = buttons->addButton(Utf8ToQString("Отмена"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(460, 360);
  // Without this the focus could start in the read-only name field, which comes first in the
  // dialog.
  selector_->ProfileChooser()->setFocus();
}

TRunTestForm::~TRunTestForm() = default;

std::unique_ptr<TtvTestProfile> TRunTestForm::ChosenProfile() const {
  return selector_->ChosenProfile();
}

std::unique_ptr<TtvTestProfile>
TRunTestForm::Ask(const TtvTest& test, const TtvTestProfileCollection& profiles, QWidget* parent) {
  TRunTestForm form(test, profiles, parent);
  const bool run = DialogHandler() ? DialogHandler()(form) : form.exec() == QDialog::Accepted;
  // The profile is fetched while the dialog on the stack still exists, because ChosenProfile asks
  // its selector. The caller owns the result.
  return run ? form.ChosenProfile() : nullptr;
}
