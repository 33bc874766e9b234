// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of the modules (shared libraries) the program has loaded.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

class TModuleForm final : public QDialog {
  Q_OBJECT
public:
  explicit TModuleForm(QWidget* parent = nullptr);

  // Shows the names sorted case-insensitively, one per line, and their count.
  void SetModules(QStringList names);
  const QStringList& Modules() const { return modules_; }

private:
  void BuildUi();

  QLabel* lblModuleCount_ = nullptr;
  QPlainTextEdit* memModules_ = nullptr;
  QStringList modules_;
};

// Shows the loaded modules modally where the list was last left.
void ShowModules();
