// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Выполнить тест": the test's title and the choice of the profile to run it
// with; "Выполнить" starts, "Отмена" does not.
#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class TtvTest;
class TtvTestProfile;
class TtvTestProfileCollection;
class TtvTestProfileSelectorForm;

class TRunTestForm final : public QDialog {
  Q_OBJECT
public:
  TRunTestForm(const TtvTest& test, const TtvTestProfileCollection& profiles,
               QWidget* parent = nullptr);
  ~TRunTestForm() override;

  TtvTestProfileSelectorForm* Selector() const { return selector_; }
  QPushButton* RunButton() const { return btnRun_; }
  std::unique_ptr<TtvTestProfile> ChosenProfile() const;

  // The dialog asked: the profile chosen, or null when cancelled. Tests
  // answer through SetRunTestDialogHandler instead of the modal dialog.
  static std::unique_ptr<TtvTestProfile>
  Ask(const TtvTest& test, const TtvTestProfileCollection& profiles, QWidget* parent);

private:
  QLineEdit* edTest_;
  TtvTestProfileSelectorForm* selector_;
  QPushButton* btnRun_;
};

// Answers the dialog: true runs with the chosen profile. Empty restores the dialog.
using TRunTestDialogHandler = std::function<bool(TRunTestForm& form)>;
void SetRunTestDialogHandler(TRunTestDialogHandler handler);
