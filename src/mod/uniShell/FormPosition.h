// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialog placement remembered per dialog kind while the program runs: a dialog
// reopens where the user last left it (or maximised when it was), and at its
// designed place after a restart. The kind is the dialog's class (its Qt class
// name), so every input dialog shares one place and the label editor another.
//
// Dialogs run modally through ShowModalWithSavedPosition, which a test
// replaces with SetModalDialogRunner: the test then answers the dialog (types,
// clicks) instead of an event loop waiting for a user.
#include <QByteArray>
#include <QRect>

#include <functional>

class QDialog;
class QWidget;

struct TSavedFormPosition {
  QByteArray formClass;
  bool maximized = false;
  QRect bounds; // frame position and size; empty when maximised
};

// Remembers the form's state and, when it is not maximised, its bounds.
void SaveFormPosition(const QWidget& form);
// Puts the form where its kind was left: maximised ones are maximised at the
// default place; others at their designed place, then a resizable form takes
// the stored bounds and a fixed one only the stored top-left corner. Without a
// record nothing changes.
void RestoreFormPosition(QWidget& form);
// The record of a form class, or nullptr.
const TSavedFormPosition* FindSavedFormPosition(const QByteArray& formClass);

// The width a window needs for the desktop to show its whole caption
// ("caption — program") in the title bar.
int CaptionWidth(const QWidget& window);
// Widens a resizable window that is too narrow for its caption (up to the
// width of the screen's work area).
void FitCaption(QWidget& window);

// Shows the dialog modally (as wide as its caption needs), then remembers its
// placement; the dialog's result.
int ShowModalWithSavedPosition(QDialog& dialog);
// RestoreFormPosition, then ShowModalWithSavedPosition: how a dialog of the
// program is shown.
int ShowDialog(QDialog& dialog);
// Puts the window in the middle of the screen's work area (the designed
// placement of the program's dialogs).
void CenterOnScreen(QWidget& window);

// How a modal dialog runs: QDialog::exec unless a test set its own runner,
// which returns the dialog's result. An empty runner restores exec.
using TModalDialogRunner = std::function<int(QDialog&)>;
void SetModalDialogRunner(TModalDialogRunner runner);
