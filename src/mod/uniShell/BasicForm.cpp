// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/BasicForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

#include "mod/uniShell/MainForm.h"
#include "tech/MiscUtils/Errors.h"

QRect MaximizedBelowStrip(const QRect& workArea, const QRect& stripFrame) {
  const int offset = stripFrame.top() + stripFrame.height() - workArea.top() - 1;
  const int height = workArea.height() - offset;
  // A strip above the work area (the desktop keeps its band free already)
  // leaves the work area as it is.
  if (offset < 0 || height <= 0)
    return QRect();
  return QRect(workArea.left(), workArea.top() + offset, workArea.width(), height);
}

namespace {

// A screen reader announces a document window as a window under its caption
// (a plain widget would be a "filler" to it), also while it is minimised.
class TDocumentWindowAccessible final : public QAccessibleWidget {
public:
  explicit TDocumentWindowAccessible(QWidget* window)
      : QAccessibleWidget(window, QAccessible::Window) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      return widget()->windowTitle().remove(QStringLiteral("[*]"));
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* DocumentWindowAccessible(const QString&, QObject* object) {
  if (auto* window = qobject_cast<TBasicForm*>(object))
    return new TDocumentWindowAccessible(window);
  return nullptr;
}

} // namespace

TBasicForm::TBasicForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  static const bool accessible = (QAccessible::installFactory(&DocumentWindowAccessible), true);
  (void)accessible;
  TMainForm* main = MainForm();
  TV_ASSERT(main != nullptr);
  setAttribute(Qt::WA_DeleteOnClose);
  main->RegisterWindow(this);
  registeredWithMainWindow_ = true;
}

TBasicForm::~TBasicForm() {
  // The main window may already be gone when a document window is destroyed.
  if (registeredWithMainWindow_ && MainForm() != nullptr)
    MainForm()->UnregisterWindow(this);
}

void TBasicForm::ActivateWindow() {
  if (TMainForm* main = MainForm(); main != nullptr && main->isMinimized())
    main->showNormal();
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

void TBasicForm::FocusWindow() {
  if (isVisible() && isEnabled()) {
    activateWindow();
    // The control that had the focus in the window gets it back; the window
    // itself takes no keys.
    QWidget* control = focusWidget();
    (control != nullptr ? control : this)->setFocus(Qt::ActiveWindowFocusReason);
  }
}

void TBasicForm::setVisible(bool visible) {
  if (visible && !placed_) {
    // Only the first show places the window, so hiding and showing it again keeps the position the
    // user chose. It moves before it becomes visible.
    placed_ = true;
    PlaceBelowStrip();
  }
  QWidget::setVisible(visible);
}

void TBasicForm::PlaceBelowStrip() {
  TMainForm* main = MainForm();
  if (main == nullptr || !main->StripShownFor(this) || isMaximized() || isFullScreen())
    return;
  const QRect strip = main->frameGeometry();
  const int top = strip.top() + strip.height() - 1;
  // With a strip covering rows 0 to 99, a window at row 50 moves to row 99 and one at row 200
  // stays; the left edge is kept.
  if (frameGeometry().top() < top)
    move(frameGeometry().left(), top);
}

void TBasicForm::closeEvent(QCloseEvent* event) {
  // The main window asks every window before it closes them all; a window
  // closed then is not asked a second time.
  TMainForm* main = MainForm();
  if ((main != nullptr && main->ClosingAllWindows()) || CloseQuery())
    event->accept();
  else
    event->ignore();
}

// A change of the window's icon reaches event(), never changeEvent().
bool TBasicForm::event(QEvent* event) {
  const bool result = QWidget::event(event);
  if (event->type() == QEvent::WindowIconChange && registeredWithMainWindow_)
    if (TMainForm* main = MainForm())
      main->UpdateWindowButtonIcon(this);
  return result;
}

void TBasicForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  TMainForm* main = MainForm();
  // Changes that arrive before the constructor has registered the window are not passed on.
  if (main == nullptr || !registeredWithMainWindow_)
    return;
  switch (event->type()) {
  case QEvent::WindowTitleChange:
    main->UpdateWindowButtonCaption(this);
    break;
  case QEvent::WindowStateChange:
    WindowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
    break;
  default:
    break;
  }
}

void TBasicForm::WindowStateChanged(Qt::WindowStates oldState) {
  TMainForm* main = MainForm();
  const bool strip = main->StripShownFor(this);
  // The old state is compared so that only the step into minimised counts, not other changes while
  // minimised.
  if (isMinimized() && !(oldState & Qt::WindowMinimized)) {
    // A window that covers everything, the strip included, takes the whole
    // program down with it.
    if (strip && maximizeOverMainWindow_ && (oldState & Qt::WindowMaximized)) {
      // The window takes back its earlier state and the main window is minimised in its place. The
      // maximise branch below is not taken for this change, because maximizeOverMainWindow_ is
      // set.
      setWindowState(oldState);
      main->showMinimized();
      return;
    }
    main->DocumentWindowMinimized(this);
    return;
  }
  if (isMaximized() && !(oldState & Qt::WindowMaximized) && strip && !maximizeOverMainWindow_) {
    // The window manager maximises over the whole work area; a document
    // window keeps the strip visible above it.
    const QRect bounds = MaximizedBelowStrip(screen()->availableGeometry(), main->frameGeometry());
    if (!bounds.isEmpty()) {
      // move places the outer frame but resize sets the inner size, so the frame is subtracted:
      // bounds of 1920 by 901 with a frame of 4 by 30 give 1916 by 871.
      const QSize frame = frameGeometry().size() - size();
      move(bounds.topLeft());
      resize(bounds.size() - frame);
    }
  }
}
