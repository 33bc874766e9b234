#pragma once
// The modal dialogs of the paper editor (the picture file dialogs, the picture
// properties, the preview) run through one replaceable function, so that a
// test answers them without an event loop of their own.
#include <functional>

class QDialog;

using TPaperDialogRunner = std::function<int(QDialog& dialog)>;

// Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
int RunPaperDialog(QDialog& dialog);
// Replaces how the dialogs run; an empty runner restores QDialog::exec.
void SetPaperDialogRunner(TPaperDialogRunner runner);
