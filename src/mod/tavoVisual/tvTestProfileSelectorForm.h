// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Профиль тестирования:": the choice of the profile a test runs with, from a
// copy of the test's profiles (the standard profile when it has none), with
// the chosen profile's description below.
#include <QWidget>

#include <memory>

class QComboBox;
class QPlainTextEdit;
class TtvTestProfile;
class TtvTestProfileCollection;

class TtvTestProfileSelectorForm final : public QWidget {
  Q_OBJECT
public:
  // Works on a copy of the collection.
  TtvTestProfileSelectorForm(const TtvTestProfileCollection& collection, QWidget* parent);
  ~TtvTestProfileSelectorForm() override;

  QComboBox* ProfileChooser() const { return cbProfile_; }
  QPlainTextEdit* Description() const { return meDescription_; }
  int ProfileCount() const;
  // A copy of the chosen profile.
  std::unique_ptr<TtvTestProfile> ChosenProfile() const;

private:
  void ShowDescription();

  std::unique_ptr<TtvTestProfileCollection> profiles_;
  QComboBox* cbProfile_;
  QPlainTextEdit* meDescription_;
};
