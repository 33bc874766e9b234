// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question before an export replaces an existing file: "Заменить",
// "Пропустить", "Заменить все", "Пропустить все" and "Отмена" from left to
// right. Closing the window counts as "Отмена".
#include <QDialog>

#include "mod/tavoExeExporter/ui/TestExportController.h"

class QLabel;

class TOverwriteFileForm final : public QDialog {
  Q_OBJECT
public:
  TOverwriteFileForm(const QString& question, QWidget* parent = nullptr);
  TOverwriteFileForm(const TOverwriteFileForm&) = delete;
  TOverwriteFileForm& operator=(const TOverwriteFileForm&) = delete;

  // The button the user chose; Cancel until one was.
  TOverwriteChoice Choice() const { return choice_; }

  // Shows the form modally and gives the choice.
  static TOverwriteChoice Ask(QWidget* parent, const QString& question);

private:
  void BuildUi(const QString& question);

  QLabel* lblQuestion_ = nullptr;
  TOverwriteChoice choice_ = TOverwriteChoice::Cancel;
};
