// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/FormPosition.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Kept for the lifetime of the program, never written anywhere.
std::vector<TSavedFormPosition>& SavedPositions() {
  static std::vector<TSavedFormPosition> positions;
  return positions;
}

TModalDialogRunner& ModalDialogRunner() {
  // An empty runner means QDialog::exec, see ShowModalWithSavedPosition.
  static TModalDialogRunner runner;
  return runner;
}

QByteArray FormClass(const QWidget& form) {
  return QByteArray(form.metaObject()->className());
}

// A form the user can resize (the layout, once active, tells a fixed one by
// equal minimum and maximum sizes).
bool IsResizable(QWidget& form) {
  if (QLayout* layout = form.layout())
    layout->activate();
  return form.minimumSize() != form.maximumSize();
}

// Room in a title bar besides the caption: the window's icon, its buttons
// and the frame's margins.
constexpr int kTitleBarRoom = 140;

} // namespace

int CaptionWidth(const QWidget& window) {
  // "[*]" is Qt's placeholder for the modified mark and is not shown as such, so it must not count
  // in the width.
  QString caption = window.windowTitle().remove(QStringLiteral("[*]"));
  const QString program = QGuiApplication::applicationDisplayName();
  // A caption that already equals the program's name gets no suffix.
  if (!program.isEmpty() && caption != program)
    caption += QStringLiteral(" \u2014 ") + program;
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarRoom;
}

void FitCaption(QWidget& window) {
  if (!IsResizable(window))
    return;
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  // Without a screen the limit is 65536 pixels, in practice none.
  const int limit = screen != nullptr ? screen->availableGeometry().width() : 1 << 16;
  const int wanted = std::min(CaptionWidth(window), limit);
  // A window never given a size still has Qt's default one; its layout must size it before the
  // widths are compared.
  if (!window.testAttribute(Qt::WA_Resized))
    window.adjustSize();
  // Only ever widens. A caption of 420 pixels wants 420 + 140 = 560, so a window 300 wide grows to
  // 560, unless the screen is narrower or its maximum width is below the wanted one.
  if (window.width() < wanted && window.maximumWidth() >= wanted)
    window.resize(wanted, window.height());
}

void SaveFormPosition(const QWidget& form) {
  std::vector<TSavedFormPosition>& positions = SavedPositions();
  const QByteArray formClass = FormClass(form);
  // One record per class: a later form of the same class overwrites the earlier one's place.
  auto it = std::find_if(positions.begin(), positions.end(),
                         [&](const TSavedFormPosition& p) { return p.formClass == formClass; });
  if (it == positions.end())
    it = positions.insert(positions.end(), TSavedFormPosition{formClass, false, QRect()});
  it->maximized = form.isMaximized();
  // pos() is the frame's corner while size() leaves the frame out. RestoreFormPosition passes them
  // to move() and resize(), which measure the same way, so a dialog does not creep when it is
  // reopened.
  it->bounds = it->maximized ? QRect() : QRect(form.pos(), form.size());
}

// The pointer goes into the vector of records: use it at once, since saving a form of a new class
// may move the records.
const TSavedFormPosition* FindSavedFormPosition(const QByteArray& formClass) {
  for (const TSavedFormPosition& p : SavedPositions())
    if (p.formClass == formClass)
      return &p;
  return nullptr;
}

void RestoreFormPosition(QWidget& form) {
  const TSavedFormPosition* saved = FindSavedFormPosition(FormClass(form));
  if (saved == nullptr)
    return;
  // A maximised record has empty bounds, so this case must return before they are used.
  if (saved->maximized) {
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    return;
  }
  if (IsResizable(form))
    form.resize(saved->bounds.size());
  form.move(saved->bounds.topLeft());
}

int ShowModalWithSavedPosition(QDialog& dialog) {
  FitCaption(dialog);
  // The runner replaces only the event loop; fitting the caption and saving the place happen with
  // it too.
  const int result = ModalDialogRunner() ? ModalDialogRunner()(dialog) : dialog.exec();
  // The place is saved whatever the result, also after a cancel.
  SaveFormPosition(dialog);
  return result;
}

void CenterOnScreen(QWidget& window) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  // A window never shown has no size of its own yet; its layout gives one.
  if (!window.testAttribute(Qt::WA_Resized))
    window.adjustSize();
  const QRect area = screen->availableGeometry();
  const QSize size = window.size();
  // In an area 1920 wide starting at 0, a window 400 wide goes to x = (1920 - 400) / 2 = 760.
  window.move(area.x() + (area.width() - size.width()) / 2,
              area.y() + (area.height() - size.height()) / 2);
}

void SetModalDialogRunner(TModalDialogRunner runner) {
  ModalDialogRunner() = std::move(runner);
}

int ShowDialog(QDialog& dialog) {
  // Restoring comes first, so that a stored size too narrow for the present caption is still
  // widened afterwards.
  RestoreFormPosition(dialog);
  return ShowModalWithSavedPosition(dialog);
}
