// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line input dialog and the label editor, answered as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "TestSupport.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/InputStringForm.h"
#include "mod/uniShell/LabelEditorForm.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The search covers all descendants and needs both the object name and the type to match. A miss
// is reported under the name that was looked for.
template <class T> T* Find(QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Runs the dialog through `answer` (which acts on the shown dialog) instead
// of an event loop.
class TModalAnswer {
public:
  // The runner stays installed as long as this object lives, so the object must be declared before
  // the call that opens the dialog. Locals the answer captures by reference should be declared
  // earlier still, to outlive it.
  explicit TModalAnswer(std::function<void(QDialog&)> answer) {
    SetModalDialogRunner([answer](QDialog& dialog) {
      dialog.show();
      answer(dialog);
      dialog.hide();
      // result() keeps what accepting or rejecting left in the dialog, so it can still be read
      // after hiding.
      return dialog.result();
    });
  }
  // An empty function takes the runner out, so that the next test does not inherit this one's
  // answer.
  ~TModalAnswer() { SetModalDialogRunner({}); }
  TModalAnswer(const TModalAnswer&) = delete;
  TModalAnswer& operator=(const TModalAnswer&) = delete;
};

// Types the text key by key, Russian letters included (QTest's own typing
// knows Latin letters only).
void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    // The text carried by the event is what gets inserted, so no real key code is needed. The loop
    // goes by UTF-16 units, which is enough for Russian but would split a character outside the
    // basic plane in two.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

bool IsWholeNumberFrom1To1000(const AnsiString& text) {
  // The checks protect the conversion below: with one to four digits std::stoi can neither throw
  // nor overflow. Leading zeros pass, so "0123" counts as 123, while "0" and "1001" fail the
  // range.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != AnsiString::npos)
    return false;
  const int value = std::stoi(text);
  return value >= 1 && value <= 1000;
}

} // namespace

TEST(InputString, AddSectionWidensBothButtonsAndKeepsThemCentred) {
  AnsiString value = Ansi("Новый раздел");
  int expectedWidth = 0;
  // This runs inside the InputString call below, so `expectedWidth` has its value by the time it
  // is checked at the end.
  TModalAnswer answer([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Добавить раздел"));
    EXPECT_EQ(Find<QLabel>(dialog, "lblMsg")->text(), QString::fromUtf8("Название раздела:"));
    auto* ok = Find<QPushButton>(dialog, "btnOk");
    auto* cancel = Find<QPushButton>(dialog, "btnCancel");
    EXPECT_EQ(ok->text(), QString::fromUtf8("Добавить"));
    // 10 pixels on each side of the caption, but never under 75. The wider caption sets the width
    // of both buttons.
    expectedWidth = std::max(75, QFontMetrics(dialog.font()).horizontalAdvance(ok->text()) + 20);
    EXPECT_EQ(ok->width(), expectedWidth);
    EXPECT_EQ(cancel->width(), expectedWidth);
    // The two buttons and the 10 pixels between them are centred as one block. In a dialog 300
    // wide with buttons of 90, OK starts at 55 and Cancel at 155, which ends at 245 and leaves 55
    // on the right as well. One pixel is allowed for rounding.
    EXPECT_NEAR(ok->x(), (dialog.width() - 2 * expectedWidth - 10) / 2, 1);
    EXPECT_EQ(cancel->x(), ok->x() + expectedWidth + 10);

    auto* edit = Find<QLineEdit>(dialog, "edtValue");
    // The starting value is selected as a whole, so typing would replace it.
    EXPECT_EQ(edit->selectedText(), QString::fromUtf8("Новый раздел"));
    // Without a validator even an empty text may be accepted.
    edit->clear();
    EXPECT_TRUE(ok->isEnabled());
    TypeText(edit, QString::fromUtf8("  Глава 1 "));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  ASSERT_TRUE(InputString(QString::fromUtf8("Добавить раздел"),
                          QString::fromUtf8("Название раздела:"), value, 100, {},
                          QString::fromUtf8("Добавить")));
  EXPECT_EQ(value, Ansi("  Глава 1 ")) << "the text exactly as typed";
  // Makes sure that widening was really tested: with a narrower caption the checks above would
  // hold at the minimum of 75.
  EXPECT_GT(expectedWidth, 75) << "the caption is wider than 55 pixels";
}

TEST(InputString, ButtonsAreNeverNarrowerThan75) {
  TInputStringForm form;
  // The form is not shown here, so the widths must already be right when Setup returns.
  form.Setup(QStringLiteral("x"), QStringLiteral("y"), "", 0, {}, {});
  EXPECT_EQ(Find<QPushButton>(form, "btnOk")->width(), 75);
  EXPECT_EQ(Find<QPushButton>(form, "btnCancel")->width(), 75);
}

TEST(InputString, TheValidatorKeepsOkDisabledAndIsAskedAgainOnTheClick) {
  AnsiString value = "5";
  bool validatorAllows = true;
  TModalAnswer answer([&](QDialog& dialog) {
    auto* edit = Find<QLineEdit>(dialog, "edtValue");
    auto* ok = Find<QPushButton>(dialog, "btnOk");
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("0")); // replaces the selected "5"
    EXPECT_FALSE(ok->isEnabled());
    // The "0" from before stays, so only "123" of this fits the limit of 4.
    QTest::keyClicks(edit, QStringLiteral("12345"));
    EXPECT_EQ(edit->text(), QStringLiteral("0123")) << "at most 4 characters";
    edit->setText(QStringLiteral("20"));
    EXPECT_TRUE(ok->isEnabled());
    // Something the validator depends on changed since the last keystroke:
    // the click asks again and does not close.
    validatorAllows = false;
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(ok->isEnabled());
    QTest::mouseClick(Find<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(InputString(
      QString::fromUtf8("Задать вес"), QString::fromUtf8("Вес вопроса:"), value, 4,
      [&](const AnsiString& text) { return validatorAllows && IsWholeNumberFrom1To1000(text); }));
  EXPECT_EQ(value, "5") << "Cancel keeps the value";
}

TEST(LabelEditor, ButtonsFollowTheText) {
  // The three flags are the expected states of the buttons. Replacing with nothing is allowed,
  // while adding or removing needs at least one label; a character that labels may not contain
  // turns off all three.
  struct TCase {
    const char* text;
    bool replace, add, remove;
  };
  const TCase cases[] = {
      {"a b\nB c", true, true, true},
      {"Алгебра  геометрия", true, true, true},
      {"", true, false, false},
      {"   \n  ", true, false, false},
      {"a\tb", false, false, false},
      {"a (b", false, false, false},
      {"x)", false, false, false},
      {"a*", false, false, false},
      {"до-после", false, false, false},
      {"что?", false, false, false},
      {"a|b", false, false, false},
      {"α", false, false, false}, // not a letter of code page 1251
  };
  TLabelEditorForm form;
  form.Setup({}, false);
  auto* memo = Find<QPlainTextEdit>(form, "memLabels");
  // One form serves all the cases, so the buttons must be brought up to date on every change of
  // text, turning on as well as off.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    memo->setPlainText(QString::fromUtf8(c.text));
    EXPECT_EQ(Find<QPushButton>(form, "btnReplace")->isEnabled(), c.replace);
    EXPECT_EQ(Find<QPushButton>(form, "btnAdd")->isEnabled(), c.add);
    EXPECT_EQ(Find<QPushButton>(form, "btnRemove")->isEnabled(), c.remove);
  }
}

TEST(LabelEditor, SaysHowLabelsAreSeparated) {
  TLabelEditorForm form;
  form.Setup({}, false);
  // Needed for the checks below: a child of a window not yet shown does not count as visible, and
  // its final place is not set.
  form.show();
  auto* hint = Find<QLabel>(form, "lblHint");
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().contains(QString::fromUtf8("разделяются пробелами")))
      << hint->text().toStdString();
  EXPECT_TRUE(hint->text().contains(QString::fromUtf8("с новой строки")));
  // Above the text, not cut: the whole hint fits the dialog's width.
  EXPECT_LT(hint->geometry().bottom(), Find<QPlainTextEdit>(form, "memLabels")->geometry().top());
  // heightForWidth gives the height the wrapped text needs at the present width; a lower label
  // would cut off its last lines.
  EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
  // A screen reader says it with the text field.
  EXPECT_EQ(Find<QPlainTextEdit>(form, "memLabels")->accessibleDescription(), hint->text());
}

TEST(LabelEditor, AddingGivesTheLabelsSortedOnceEach) {
  AnsiStringList labels = {"old"};
  TModalAnswer answer([](QDialog& dialog) {
    auto* memo = Find<QPlainTextEdit>(dialog, "memLabels");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("old"));
    EXPECT_TRUE(Find<QPushButton>(dialog, "btnAdd")->isDefault());
    // With everything selected, the first key replaces "old", which is why it is missing from the
    // result.
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("a b"));
    // Return has to start a new line in the text field even though Add is the dialog's default
    // button.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("B c"));
    QTest::mouseClick(Find<QPushButton>(dialog, "btnAdd"), Qt::LeftButton);
  });
  EXPECT_EQ(EditLabels(labels, false), TLabelEditResult::Add);
  // Four words were typed, a, b, B and c. The two that differ only in case count as one label, and
  // the test leaves open which spelling is kept.
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0], "a");
  EXPECT_TRUE(SameTextAnsi(labels[1], "b")) << "one of b and B";
  EXPECT_EQ(labels[2], "c");
}

TEST(LabelEditor, SimpleModeOffersOnlyReplaceAsOkAndEscapeCancels) {
  AnsiStringList labels = {Ansi("тема1")};
  TModalAnswer answer([](QDialog& dialog) {
    auto* replace = Find<QPushButton>(dialog, "btnReplace");
    EXPECT_FALSE(Find<QPushButton>(dialog, "btnAdd")->isVisible());
    EXPECT_FALSE(Find<QPushButton>(dialog, "btnRemove")->isVisible());
    EXPECT_EQ(replace->text(), QStringLiteral("OK"));
    EXPECT_TRUE(replace->isDefault());
    auto* memo = Find<QPlainTextEdit>(dialog, "memLabels");
    // Changes the text in the dialog, so that cancelling has something to discard.
    QTest::keyClicks(memo, QStringLiteral(" x"));
    QTest::keyClick(memo, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(dialog.isVisible()) << "Shift+Escape is not Escape";
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(EditLabels(labels, true), TLabelEditResult::Cancel);
  EXPECT_EQ(labels, AnsiStringList{Ansi("тема1")});

  // An empty text replaces the labels: it clears them.
  TModalAnswer clear([](QDialog& dialog) {
    Find<QPlainTextEdit>(dialog, "memLabels")->clear();
    QTest::mouseClick(Find<QPushButton>(dialog, "btnReplace"), Qt::LeftButton);
  });
  EXPECT_EQ(EditLabels(labels, true), TLabelEditResult::Replace);
  EXPECT_TRUE(labels.empty());
}
