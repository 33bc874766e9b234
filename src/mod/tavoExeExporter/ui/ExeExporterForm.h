// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog of the export to a student's program: the test's title and the
// choice of the profile that the program runs the test with. Without profiles
// the list offers the standard one.
#include <QDialog>

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class TtvTestProfile;
class TtvTestProfileCollection;

class TExeExporterForm final : public QDialog {
  Q_OBJECT
public:
  // The collection must outlive the dialog.
  TExeExporterForm(const QString& testTitle, const TtvTestProfileCollection& collection,
                   QWidget* parent = nullptr);
  TExeExporterForm(const TExeExporterForm&) = delete;
  TExeExporterForm& operator=(const TExeExporterForm&) = delete;

  // A copy of the selected profile; nullptr for the standard profile of a
  // test without profiles.
  std::unique_ptr<TtvTestProfile> SelectedProfile() const;

  // Shows the dialog for the test; false when cancelled, else the selected
  // profile is in `profile`.
  static bool Execute(QWidget* parent, const QString& testTitle,
                      const TtvTestProfileCollection& collection,
                      std::unique_ptr<TtvTestProfile>& profile);

private:
  void BuildUi(const QString& testTitle);

  const TtvTestProfileCollection& collection_;
  QLineEdit* edtTest_ = nullptr;
  QListWidget* lbProfiles_ = nullptr;
  QPushButton* btnOk_ = nullptr;
};
