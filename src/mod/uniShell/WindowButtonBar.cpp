// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/WindowButtonBar.h"

#include <QPixmap>
#include <QToolButton>

#include <algorithm>

#include "mod/uniShell/BasicForm.h"
#include "mod/uniShell/UiText.h"

namespace {

constexpr int kMaxCaptionLength = 25;
constexpr int kIconSize = 16;
constexpr int kHintDuration = 120000; // ms

// A caption for a button text: an ampersand is a letter, not a mnemonic.
QString Literal(const QString& text) {
  QString result = text;
  return result.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The window's own icon, else the program's (Qt falls back to it), else a
// blank one of the same size so that every caption starts at the same place.
QIcon ButtonIcon(const TBasicForm* window) {
  const QIcon icon = window->windowIcon();
  if (!icon.isNull())
    return icon;
  QPixmap blank(kIconSize, kIconSize);
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

} // namespace

TWindowButtonText WindowButtonText(const QString& windowCaption) {
  if (windowCaption.isEmpty())
    return {Utf8ToQString("<без имени>"), QString()};
  if (windowCaption.size() <= kMaxCaptionLength)
    return {windowCaption, QString()};
  return {windowCaption.left(kMaxCaptionLength - 1) + QChar(0x2026), windowCaption};
}

TWindowButtonBar::TWindowButtonBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("tbrWindows"));
  setWindowTitle(Utf8ToQString("Окна"));
  setIconSize(QSize(kIconSize, kIconSize));
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setMovable(false);
  setFloatable(false);
}

const TWindowButtonBar::TEntry* TWindowButtonBar::Find(const TBasicForm* window) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [window](const TEntry& e) { return e.window == window; });
  return it == entries_.end() ? nullptr : &*it;
}

QToolButton* TWindowButtonBar::ButtonOf(const TBasicForm* window) const {
  const TEntry* entry = Find(window);
  return entry == nullptr ? nullptr : entry->button;
}

void TWindowButtonBar::AddWindowButton(TBasicForm* window) {
  if (!entries_.empty())
    addSeparator();
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("btnWindow"));
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIconSize(QSize(kIconSize, kIconSize));
  button->setToolTipDuration(kHintDuration);
  button->setContextMenuPolicy(Qt::CustomContextMenu);
  QAction* action = addWidget(button);
  entries_.push_back({window, button, action});
  UpdateCaption(window);
  UpdateIcon(window);
  connect(button, &QToolButton::clicked, this, [this, window] { emit ButtonClicked(window); });
  connect(button, &QWidget::customContextMenuRequested, this, [this, window, button](QPoint pos) {
    emit ButtonMenuRequested(window, button->mapToGlobal(pos));
  });
}

void TWindowButtonBar::RemoveWindowButton(TBasicForm* window) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [window](const TEntry& e) { return e.window == window; });
  if (it == entries_.end())
    return;
  const TEntry entry = *it;
  entries_.erase(it);
  const int index = static_cast<int>(actions().indexOf(entry.action));
  // The action owns the button (the bar made it for the button).
  delete entry.action;
  // The separator now at the button's place, or, when the button was the
  // last one, the one before it: a separator stays only between two buttons.
  const QList<QAction*> rest = actions();
  QAction* separator = nullptr;
  if (index >= 0 && index < rest.size() && rest[index]->isSeparator())
    separator = rest[index];
  else if (index > 0 && index - 1 < rest.size() && rest[index - 1]->isSeparator())
    separator = rest[index - 1];
  delete separator;
}

void TWindowButtonBar::UpdateCaption(TBasicForm* window) {
  const TEntry* entry = Find(window);
  if (entry == nullptr)
    return;
  const TWindowButtonText text = WindowButtonText(window->windowTitle());
  entry->button->setText(Literal(text.Caption));
  entry->button->setToolTip(text.Hint);
  entry->button->setAccessibleName(text.Hint.isEmpty() ? text.Caption : text.Hint);
}

void TWindowButtonBar::UpdateIcon(TBasicForm* window) {
  if (const TEntry* entry = Find(window))
    entry->button->setIcon(ButtonIcon(window));
}

void TWindowButtonBar::ShowPressed(const TBasicForm* active) {
  for (const TEntry& entry : entries_)
    entry.button->setChecked(entry.window == active);
}
