// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/ui/BankUi.h"

#include <QFileDialog>

#include "mod/uniShell/FileDialogs.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Asks for a bank's file name and shows what was not carried over. The file question goes first to
// a replaceable handler kept in a function-local static, and to a Qt dialog only while no handler
// is set. The report becomes one message text, cut to this many lines so that the box stays of a
// usable size.
constexpr int kShownLines = 40;

// Created on first use, so it exists however early a handler is set.
TBankOpenDialogHandler& OpenDialogHandler() {
  static TBankOpenDialogHandler handler;
  return handler;
}

} // namespace

void SetBankOpenDialogHandler(TBankOpenDialogHandler handler) {
  OpenDialogHandler() = std::move(handler);
}

QString AskBankFileName(QWidget* parent) {
  if (OpenDialogHandler())
    return OpenDialogHandler()(parent);
  QFileDialog dialog(parent, Utf8ToQString("Импорт банка вопросов"));
  dialog.setNameFilters({Utf8ToQString("Банки вопросов GIFT и Moodle XML (*.gift *.txt *.xml)"),
                         Utf8ToQString("Все файлы (*)")});
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Accepting with nothing selected counts as cancelling, so front() below always has an element.
  if (ShowFileDialog(dialog, FileDialogKind::Import) != QDialog::Accepted ||
      dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().front();
}

void ShowBankReport(QWidget* parent, const QString& caption, const QString& summary,
                    const AnsiStringList& report) {
  QString text = summary;
  if (!report.empty())
    text += Utf8ToQString("\n\nНе перенесено:");
  for (size_t i = 0; i < report.size() && i < kShownLines; ++i)
    text += QLatin1Char('\n') + ToQString(report[i]);
  // With 45 report lines, 40 are shown and the last line gives the remaining 5; with exactly 40 it
  // is left out.
  if (report.size() > kShownLines)
    text += QLatin1Char('\n') + ToQString(Format(Ansi("...и ещё строк: %d."),
                                                 {static_cast<int>(report.size() - kShownLines)}));
  TQuestionBox box;
  box.parent = parent;
  box.icon = report.empty() ? QMessageBox::Information : QMessageBox::Warning;
  box.caption = caption;
  box.text = text;
  box.buttons = QMessageBox::Ok;
  box.defaultButton = QMessageBox::Ok;
  AskQuestion(box);
}
