// SPDX-License-Identifier: GPL-3.0-or-later
// Keys reach the viewer as a keyboard sends them, through the window with its
// shortcuts: every printable key types its text, whatever the letter, and
// only the clipboard keys with their own modifiers are clipboard commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>

#include "PaperUiTestSupport.h"

namespace {

// A window holding the viewer, with window shortcuts on the very keys the
// viewer uses and on keys it must leave alone.
struct TKeyWindow {
  explicit TKeyWindow(const std::string& description) : paper(MakePicturePaper(description)) {
    auto* layout = new QVBoxLayout(&window);
    viewer = new TPaperViewer(*paper, &window);
    viewer->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(viewer);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_C),
          QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_V),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), QKeySequence(Qt::ALT | Qt::Key_A),
          QKeySequence(Qt::ALT | Qt::Key_X)}) {
      auto* action = new QAction(&window);
      action->setShortcut(keys);
      QObject::connect(action, &QAction::triggered, &window,
                       [this, keys] { windowShortcuts.push_back(keys.toString()); });
      window.addAction(action);
    }
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    viewer->setFocus();
    QCoreApplication::processEvents();
  }
  ~TKeyWindow() { window.hide(); }

  // One key press as a US keyboard sends it (a Russian one for Cyrillic): the
  // key of the character's upper-case form, Shift for capitals and for the
  // signs typed with it, and the character as the text.
  void TypeKey(QChar c) {
    static const QString shifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    const bool shift = c.isUpper() || shifted.contains(c);
    const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, window.windowHandle(), key, QString(c),
                        shift ? Qt::ShiftModifier : Qt::NoModifier);
  }
  void Type(const QString& text) {
    for (QChar c : text)
      TypeKey(c);
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
  }
  std::string Text() const { return Describe(*paper); }

  std::unique_ptr<TPaper> paper;
  QWidget window;
  TPaperViewer* viewer = nullptr;
  std::vector<QString> windowShortcuts;
};

} // namespace

TEST(PaperKeyboard, EveryPrintableKeyTypesItsTextWithAndWithoutShift) {
  const char* const typed[] = {
      "abc xyz 2x + 3a = 6v",
      "ACXV acxv AaCcXxVv",
      "The quick brown fox jumps over the lazy dog",
      "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG",
      "Съешь же ещё этих мягких французских булок, да выпей чаю",
      "СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК",
      "0123456789",
      "!@#$%^&*()_+-=[]{};:'\",.<>/?\\|`~",
      "H2O + NaCl, v = a*t, c^2 = a^2 + b^2",
  };
  for (const char* text : typed) {
    SCOPED_TRACE(text);
    TKeyWindow window("");
    window.Type(QString::fromUtf8(text));
    EXPECT_EQ(window.Text(), text);
    EXPECT_EQ(window.viewer->CaretPos(), QString::fromUtf8(text).size());
    EXPECT_TRUE(window.windowShortcuts.empty());
  }
}

TEST(PaperKeyboard, ClipboardKeysWorkOnlyWithTheirOwnModifiers) {
  struct TKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string expected;   // the paper after the key, "abcd" with "bc" selected before it
    QString clipboard;      // "zz" before the key
    QString windowShortcut; // the window's shortcut that the key fires, if any
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
  const TKeyCase cases[] = {
      {"Ctrl+C copies", Qt::Key_C, ctrl, "abcd", QStringLiteral("bc"), {}},
      {"Ctrl+Insert copies", Qt::Key_Insert, ctrl, "abcd", QStringLiteral("bc"), {}},
      {"Ctrl+X cuts", Qt::Key_X, ctrl, "ad", QStringLiteral("bc"), {}},
      {"Shift+Delete cuts", Qt::Key_Delete, shift, "ad", QStringLiteral("bc"), {}},
      {"Ctrl+V pastes over the selection", Qt::Key_V, ctrl, "azzd", QStringLiteral("zz"), {}},
      {"Shift+Insert pastes over the selection",
       Qt::Key_Insert,
       shift,
       "azzd",
       QStringLiteral("zz"),
       {}},
      {"Delete deletes", Qt::Key_Delete, Qt::NoModifier, "ad", QStringLiteral("zz"), {}},
      {"Ctrl+Shift+A is no command of the viewer", Qt::Key_A, ctrl | shift, "abcd",
       QStringLiteral("zz"), QStringLiteral("Ctrl+Shift+A")},
      {"Alt+A is the window's", Qt::Key_A, Qt::AltModifier, "abcd", QStringLiteral("zz"),
       QStringLiteral("Alt+A")},
      {"Alt+X is the window's", Qt::Key_X, Qt::AltModifier, "abcd", QStringLiteral("zz"),
       QStringLiteral("Alt+X")},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKeyWindow window("abcd");
    QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
    window.viewer->MoveCaret(1, false);
    window.viewer->MoveCaret(3, true);
    window.Press(c.key, c.modifiers);
    EXPECT_EQ(window.Text(), c.expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
    if (c.windowShortcut.isEmpty())
      EXPECT_TRUE(window.windowShortcuts.empty());
    else
      EXPECT_EQ(window.windowShortcuts, std::vector<QString>{c.windowShortcut});
  }

  TKeyWindow window("abcd");
  window.viewer->MoveCaret(1, false);
  window.Press(Qt::Key_A, ctrl);
  EXPECT_EQ(window.viewer->SelStart(), 0);
  EXPECT_EQ(window.viewer->SelLength(), 4);
  EXPECT_TRUE(window.windowShortcuts.empty());
}
