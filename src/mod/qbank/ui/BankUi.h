// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the editor shows of question banks: the open dialog of a bank to
// import and the report of what an import or export did not carry.
#include <QString>

#include <functional>

#include "tech/MiscUtils/AnsiString.h"

class QWidget;

// The open dialog of banks (GIFT, Moodle XML): the chosen file, empty when
// cancelled. Tests answer it through SetBankOpenDialogHandler (an empty
// handler restores the dialog).
using TBankOpenDialogHandler = std::function<QString(QWidget* parent)>;
void SetBankOpenDialogHandler(TBankOpenDialogHandler handler);
QString AskBankFileName(QWidget* parent);

// The summary above the report's lines (at most 40 of them, then how many
// more), in an information box shown through AskQuestion.
void ShowBankReport(QWidget* parent, const QString& caption, const QString& summary,
                    const AnsiStringList& report);
