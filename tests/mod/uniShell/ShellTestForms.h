// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Document windows for the tests of the main window: each answers the main
// window's questions as the test sets them and counts what it was asked to do.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include "mod/uniShell/BasicForm.h"
#include "mod/uniShell/MainForm.h"

enum class TCloseAnswer { Yes, No, Cancel };

class TFakeForm final : public TBasicForm {
public:
  explicit TFakeForm(const QString& caption = QString()) {
    setWindowTitle(caption);
    resize(240, 120);
  }

  bool modified = false;
  bool saveSucceeds = true;
  bool selection = false;
  bool readOnly = false;
  bool canPaste = false;
  TCloseAnswer answer = TCloseAnswer::Cancel; // the user's answer to "save?"
  int saves = 0, asked = 0, copies = 0, deletes = 0, pastes = 0, selectAlls = 0;
  std::function<void()> onCopy;
  int* savesOut = nullptr; // counts saves also after the window is gone

  bool IsReadOnly() override { return readOnly; }
  bool HasSelection() override { return selection; }
  void CopySelection() override {
    ++copies;
    if (onCopy)
      onCopy();
  }
  void DeleteSelection() override { ++deletes; }
  bool CanPaste() override { return canPaste; }
  void PasteFromClipboard() override { ++pastes; }
  bool CanSelectAll() override { return true; }
  void SelectAll() override { ++selectAlls; }
  bool IsModified() override { return modified; }
  bool Save() override {
    ++saves;
    if (savesOut != nullptr)
      ++*savesOut;
    if (saveSucceeds)
      modified = false;
    return saveSucceeds;
  }
  // Unsaved work asks the user: Yes saves, No drops it, Cancel keeps the
  // window open.
  bool CloseQuery() override {
    if (!modified)
      return true;
    ++asked;
    switch (answer) {
    case TCloseAnswer::Yes:
      return Save();
    case TCloseAnswer::No:
      return true;
    case TCloseAnswer::Cancel:
      return false;
    }
    return false;
  }
};

// Frees the windows that closed (a closed document window is freed on the
// next turn of the event loop).
inline void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

inline bool WaitForActive(TMainForm& main, TBasicForm* window) {
  return QTest::qWaitFor([&] { return main.ActiveWindow() == window; }, 20000);
}

inline QAction* Action(TMainForm& main, const char* name) {
  return main.findChild<QAction*>(QString::fromLatin1(name));
}

inline QToolBar* WindowBar(TMainForm& main) {
  return main.findChild<QToolBar*>(QStringLiteral("tbrWindows"));
}
