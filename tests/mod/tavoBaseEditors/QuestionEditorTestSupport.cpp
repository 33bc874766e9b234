// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuestionEditorTestSupport.h"

#include <QAbstractSpinBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// The module's start-up, after the model's (the test main registers those):
// the question editors are found through the class registry.
class TEditorsRegistration final : public testing::Environment {
public:
  void SetUp() override { tavoBaseEditors_Register(); }
};

// The initializer runs before main, so the environment is known by the time the tests start.
// GoogleTest owns the object and deletes it; the variable exists only to make the call happen.
[[maybe_unused]] testing::Environment* const registration =
    testing::AddGlobalTestEnvironment(new TEditorsRegistration);

} // namespace

// Returns the code the dialog should end with: its own result after the click, or Rejected when OK
// is disabled and cannot be clicked.
int PressOkIfEnabled(QDialog& dialog, bool okEnabled) {
  auto* ok = Child<QPushButton>(dialog, "btnOk");
  EXPECT_EQ(ok->isEnabled(), okEnabled);
  if (!ok->isEnabled())
    return QDialog::Rejected;
  QTest::mouseClick(ok, Qt::LeftButton);
  return dialog.result();
}

void Retype(QWidget* field, const std::string& utf8) {
  field->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(field))
    edit->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
    spin->selectAll();
  // Deleting the selection first lets an empty text clear the field, as typing nothing would leave
  // the old value.
  QTest::keyClick(field, Qt::Key_Delete);
  TypeText(field, utf8);
}

std::string PaperText(const TPaper& paper) {
  return ToQString(paper.GetPlainText()).toStdString();
}

void SetPaperText(TPaper& paper, const std::string& utf8) {
  paper.SetPlainText(Utf8ToAnsi(utf8));
}

TPaperViewer* RowViewer(const TEditorItemList& list, int row) {
  if (row < 0 || row >= list.RowCount()) {
    // The failure is recorded but does not stop the test, so the caller still receives null. A row
    // without a frame gives null with no failure.
    ADD_FAILURE() << "no row " << row;
    return nullptr;
  }
  auto* frame = list.Row(row)->findChild<TPaperEditorFrame*>();
  return frame ? frame->Viewer() : nullptr;
}
