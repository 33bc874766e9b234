// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/PageSetup.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "mod/uniShell/PageMargins.h"

namespace {

// Lets the user edit the page margins and stores the accepted result. RunPageSetup reads the
// current margins, passes them through the installed handler or Qt's dialog, and writes them back
// rounded and limited. Both ways change the same QMarginsF in place and return false on cancel.
constexpr double kMaxMargin = 50; // mm

TPageSetupDialogHandler& DialogHandler() {
  static TPageSetupDialogHandler handler;
  return handler;
}

bool RunQtPageSetupDialog(QWidget* parent, QMarginsF& margins) {
  QPrinter printer;
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                                    QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0)));
  QPageSetupDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Asked for in millimetres explicitly, since the dialog may have left the layout in another
  // unit.
  margins = printer.pageLayout().margins(QPageLayout::Millimeter);
  return true;
}

// The dialog works in hundredths of a millimetre; the program keeps whole
// millimetres, never a negative margin nor one above the largest.
double KeptMargin(double value) {
  // Rounding comes first: 12.5 becomes 13, and 60 is cut to 50.
  return std::clamp(std::round(value), 0.0, kMaxMargin);
}

double DialogMargin(double value) {
  return std::round(value * 100) / 100;
}

} // namespace

void SetPageSetupDialogHandler(TPageSetupDialogHandler handler) {
  DialogHandler() = std::move(handler);
}

void RunPageSetup(QWidget* parent) {
  double top = 0, left = 0, bottom = 0, right = 0;
  GetPageMargins(top, left, bottom, right);
  // QMarginsF takes left, top, right, bottom, so the values change places here and again when
  // stored.
  QMarginsF margins(DialogMargin(left), DialogMargin(top), DialogMargin(right),
                    DialogMargin(bottom));
  const bool accepted =
      DialogHandler() ? DialogHandler()(parent, margins) : RunQtPageSetupDialog(parent, margins);
  if (!accepted)
    return;
  SetPageMargins(KeptMargin(margins.top()), KeptMargin(margins.left()),
                 KeptMargin(margins.bottom()), KeptMargin(margins.right()));
}
