// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bar of window buttons on the main window's strip: one button per open
// document window, like a task bar, with a thin separator between two
// buttons. The pressed button is the active window's.
#include <QString>
#include <QToolBar>

#include <vector>

class QPoint;
class QToolButton;
class TBasicForm;

// What a window button shows for a window caption: the caption, or
// "<без имени>" when it is empty; a caption longer than 25 characters is cut
// to 25 ending in an ellipsis and then shown whole as the button's hint.
struct TWindowButtonText {
  QString Caption;
  QString Hint; // empty unless the caption was cut
};
TWindowButtonText WindowButtonText(const QString& windowCaption);

class TWindowButtonBar final : public QToolBar {
  Q_OBJECT
public:
  explicit TWindowButtonBar(QWidget* parent);
  TWindowButtonBar(const TWindowButtonBar&) = delete;
  TWindowButtonBar& operator=(const TWindowButtonBar&) = delete;

  void AddWindowButton(TBasicForm* window);
  // Removes the window's button and the separator beside it.
  void RemoveWindowButton(TBasicForm* window);
  void UpdateCaption(TBasicForm* window);
  void UpdateIcon(TBasicForm* window);
  // Shows the button of `active` pressed and every other one released.
  void ShowPressed(const TBasicForm* active);
  QToolButton* ButtonOf(const TBasicForm* window) const;

signals:
  void ButtonClicked(TBasicForm* window);
  void ButtonMenuRequested(TBasicForm* window, const QPoint& globalPos);

private:
  struct TEntry {
    TBasicForm* window;
    QToolButton* button;
    QAction* action; // the button's place on the bar
  };
  const TEntry* Find(const TBasicForm* window) const;

  std::vector<TEntry> entries_;
};
