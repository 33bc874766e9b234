/*
 * Sends dialogs through one runner shared by the whole program, or through exec while none is set.
 */
#include "mod/paper/ui/PaperDialogs.h"

#include <QDialog>

namespace {

TPaperDialogRunner& Runner() {
  static TPaperDialogRunner runner;
  return runner;
}

} // namespace

int RunPaperDialog(QDialog& dialog) {
  if (Runner())
    return Runner()(dialog);
  return dialog.exec();
}

void SetPaperDialogRunner(TPaperDialogRunner runner) {
  Runner() = std::move(runner);
}
