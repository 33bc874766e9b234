// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/ui/ExeExporterForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"

// Asks which profile a test is to be exported with. Execute builds the dialog on the stack, runs
// it modally and, once it is accepted, hands the caller the profile behind the selected row. The
// list's row numbers double as indexes into the collection, and this link between BuildUi and
// SelectedProfile has to be kept.
TExeExporterForm::TExeExporterForm(const QString& testTitle,
                                   const TtvTestProfileCollection& collection, QWidget* parent)
    : QDialog(parent), collection_(collection) {
  BuildUi(testTitle);
}

void TExeExporterForm::BuildUi(const QString& testTitle) {
  setObjectName(QStringLiteral("ExeExporterForm"));
  setWindowTitle(Utf8ToQString("Экспортировать тест в EXE-файл"));
  setAccessibleName(windowTitle());
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  resize(510, 328);
  setMinimumSize(510, 328);

  auto* layout = new QVBoxLayout(this);
  auto* lblTest = new QLabel(Utf8ToQString("Тест:"), this);
  layout->addWidget(lblTest);
  edtTest_ = new QLineEdit(testTitle, this);
  edtTest_->setObjectName(QStringLiteral("edtTest"));
  edtTest_->setReadOnly(true);
  // Keeps the title out of the Tab order while a click can still reach it to select text.
  edtTest_->setFocusPolicy(Qt::ClickFocus);
  edtTest_->setAccessibleName(Utf8ToQString("Тест"));
  lblTest->setBuddy(edtTest_);
  layout->addWidget(edtTest_);

  auto* lblProfiles = new QLabel(Utf8ToQString("&Профиль тестирования:"), this);
  layout->addWidget(lblProfiles);
  lbProfiles_ = new QListWidget(this);
  lbProfiles_->setObjectName(QStringLiteral("lbProfiles"));
  lbProfiles_->setAccessibleName(Utf8ToQString("Профиль тестирования"));
  lblProfiles->setBuddy(lbProfiles_);
  // The placeholder row stands for no entry of the collection, which is why SelectedProfile tests
  // the count before it uses the row.
  if (collection_.Count() == 0) {
    lbProfiles_->addItem(Utf8ToQString("<стандартный>"));
  } else {
    for (int i = 0; i < collection_.Count(); ++i)
      lbProfiles_->addItem(ToQString(collection_.DisplayTitles(i)));
  }
  // Either branch has added at least one row, so row 0 exists. The handler that enables the button
  // is connected only later and does not see this first selection.
  lbProfiles_->setCurrentRow(0);
  layout->addWidget(lbProfiles_, 1);

  auto* buttons = new QDialogButtonBox(this);
  btnOk_ = buttons->addButton(Utf8ToQString("Экспортировать"), QDialogButtonBox::AcceptRole);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  QPushButton* cancel = buttons->addButton(Utf8ToQString("Отмена"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Export needs a profile: OK waits for one to be selected.
  connect(lbProfiles_, &QListWidget::currentRowChanged, this,
          [this](int row) { btnOk_->setEnabled(row >= 0); });
  connect(lbProfiles_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  lbProfiles_->setFocus();
}

std::unique_ptr<TtvTestProfile> TExeExporterForm::SelectedProfile() const {
  const int row = lbProfiles_->currentRow();
  // Null covers both the placeholder and a missing selection. Given null and an empty collection,
  // TExeTestExporter::ExportDocument makes the standard profile itself.
  if (collection_.Count() == 0 || row < 0)
    return nullptr;
  return collection_.Profiles(row);
}

bool TExeExporterForm::Execute(QWidget* parent, const QString& testTitle,
                               const TtvTestProfileCollection& collection,
                               std::unique_ptr<TtvTestProfile>& profile) {
  TExeExporterForm form(testTitle, collection, parent);
  CenterOnScreen(form);
  if (ShowModalWithSavedPosition(form) != QDialog::Accepted)
    return false;
  // Reached only on acceptance, so a cancelled dialog leaves the caller's profile as it was. An
  // accepted one may still yield null, so callers must go by the returned bool to recognise a
  // cancel.
  profile = form.SelectedProfile();
  return true;
}
