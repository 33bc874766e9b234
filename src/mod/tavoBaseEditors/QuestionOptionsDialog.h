// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the question editors' option dialogs: modal, placed where the
// user last left a dialog of the same kind, with "OK" enabled only while the
// input is valid and "Отмена". The dialog changes the question only when OK
// was pressed, in one modification bracket, after it closed.
//
// Dialogs run through ShowModalWithSavedPosition, so a test answers them
// through SetModalDialogRunner instead of an event loop of their own.
#include <QDialog>
#include <QSpinBox>

#include <vector>

class QAbstractButton;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TItemCountEdit;

class TQuestionOptionsDialog : public QDialog {
  Q_OBJECT
public:
  // Shows the dialog modally; true when OK closed it.
  bool RunModal();

  QPushButton* OkButton() const { return btnOk_; }

protected:
  TQuestionOptionsDialog(const QString& caption, QWidget* parent);
  // The main layout; the buttons come below what the dialog adds to it.
  QVBoxLayout* MainLayout() const { return layout_; }
  void AddButtons();
  // Whether OK may close the dialog now: by default, when every enabled
  // count lies within its limits.
  virtual bool IsInputValid() const;

  // A group box of choices in the main layout.
  QGroupBox* AddGroup(const char* caption);
  // A choice of the group: a radio button with the caption, then the count
  // (enabled only while the choice is taken) and a text after it, when given.
  QRadioButton* AddChoice(QGroupBox* group, const char* name, const char* caption,
                          TItemCountEdit* count = nullptr, const char* after = nullptr);
  // A count of items from 1 to `maximum`, enabled only while `enabler` is
  // checked; OK follows its validity.
  TItemCountEdit* MakeCount(const char* name, int maximum, QAbstractButton* enabler = nullptr);
  // Connects a count to the button that enables it.
  void EnableWith(TItemCountEdit* count, QAbstractButton* enabler);
  // Enables OK by IsInputValid; the dialogs call it whenever input changes.
  void UpdateOk();

private:
  QVBoxLayout* layout_;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  std::vector<TItemCountEdit*> counts_;
};

// The number of items a session uses: at most three digits with up and down
// buttons that step between 1 and the maximum. Any three digits may be
// typed; Valid tells whether the number lies within the limits.
class TItemCountEdit final : public QSpinBox {
  Q_OBJECT
public:
  TItemCountEdit(int maximum, QWidget* parent);
  bool Valid() const;
  void stepBy(int steps) override;

protected:
  StepEnabled stepEnabled() const override;

private:
  int maximum_;
};
