// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page setup of printing (Файл > Параметры страницы...): an A4 page with
// the program's page margins. Tests answer the dialog through
// SetPageSetupDialogHandler.
#include <QMarginsF>

#include <functional>

class QWidget;

// Shows the page setup with `margins` (millimetres) and leaves the user's
// choice in them; false when the user cancelled.
using TPageSetupDialogHandler = std::function<bool(QWidget* parent, QMarginsF& margins)>;
// An empty handler restores Qt's page setup dialog.
void SetPageSetupDialogHandler(TPageSetupDialogHandler handler);

// Runs the page setup on the current page margins; after OK each margin is
// kept in whole millimetres, at most 50. Cancel changes nothing.
void RunPageSetup(QWidget* parent);
