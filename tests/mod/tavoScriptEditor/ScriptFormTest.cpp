// SPDX-License-Identifier: GPL-3.0-or-later
// The script modifier's form: the script shown and given back line for line,
// a script holding a NUL refused, the caret's place, the compile error with its
// line and column shown below the text shortly after a change, and a list
// without editing that only shows the script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <memory>

#include "AccessibleWalk.h"
#include "TestSupport.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoScript/tvmodScript.h"
#include "mod/tavoScriptEditor/tavoScriptEditor_Main.h"
#include "mod/tavoScriptEditor/tvmodScriptForm.h"
#include "mod/tavoVisual/ModifierListEditorForm.h"
#include "mod/tavoVisual/tavoVisual_Editors.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Drives the script form through its public calls and its embedded Scintilla editor. Each test
// makes a modifier, opens a form on it, sets text or keys, and then compares the form's lines,
// caret text and compile state, or the modifier after saving. Compilation runs either from the
// timer that a text change starts or at once through CompileNow, and both routes fill the same
// error text and marked line. The error handler captures the fixture, so TearDown has to clear it
// before the fixture goes.
class ScriptFormTest : public testing::Test {
protected:
  void SetUp() override {
    tavoVisual_RegisterEditors();
    tavoScriptEditor_Register();
    SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
  }
  void TearDown() override { SetErrorBoxHandler({}); }
  std::vector<QString> errors_;
};

// The form writes back to this modifier later, so the modifier must outlive it; the tests declare
// it first for that reason. Loading comes before showing, so a load error is thrown to the caller
// and no window appears.
std::unique_ptr<TtvmodScriptForm> OpenForm(TtvmodScript& modifier, bool editable = true) {
  auto form = std::make_unique<TtvmodScriptForm>(modifier, nullptr, editable, nullptr);
  form->LoadFromModifier();
  form->resize(400, 300);
  form->show();
  return form;
}

QsciScintilla* Editor(QWidget* form) {
  return form->findChild<QsciScintilla*>(QStringLiteral("edtScript"));
}

} // namespace

TEST_F(ScriptFormTest, ANewScriptIsShownAndGivenBackLineForLine) {
  TtvmodScript modifier;
  auto form = OpenForm(modifier);
  EXPECT_EQ(form->Lines(), (AnsiStringList{"begin", "", "end."}));
  EXPECT_EQ(form->CaretText(), QStringLiteral("1:1   "));
  EXPECT_EQ(form->CompileError(), QString());
  EXPECT_EQ(UnnamedControls(*form), std::vector<std::string>());
  form->SaveToModifier();
  EXPECT_EQ(modifier.Script(), (AnsiStringList{"begin", "", "end."}));

  // Typed lines, trailing blanks trimmed, Cyrillic kept.
  form->SetText(Utf8ToQString("var a: Integer;  \nbegin\n  a := 2 + 3; { пять }\nend."));
  form->SaveToModifier();
  EXPECT_EQ(modifier.Script(),
            (AnsiStringList{"var a: Integer;", "begin", Ansi("  a := 2 + 3; { пять }"), "end."}));
  // Scintilla counts lines and columns from 0 and the caret text from 1, so (2, 4) reads as 3:5.
  Editor(form.get())->setCursorPosition(2, 4);
  EXPECT_EQ(form->CaretText(), QStringLiteral("3:5   "));
}

TEST_F(ScriptFormTest, AScriptHoldingANulCannotBeShown) {
  TtvmodScript modifier;
  // The length is given because a plain C string would end at the NUL; the five characters are two
  // blanks, x, NUL and y.
  modifier.SetScript({"begin", AnsiString("  x\0y", 5), "end."});
  // Built by hand, since OpenForm would load the script itself and throw before the check below
  // could catch it.
  auto form = std::make_unique<TtvmodScriptForm>(modifier, nullptr, true, nullptr);
  EXPECT_TAVO_ERROR(form->LoadFromModifier(), "Недопустимый символ в тексте сценария.");

  // In the modifier list the form gives way to the label.
  TtvModifierList list;
  list.Add(modifier.Clone());
  TModifierListEditorForm editor(list, true, nullptr);
  editor.show();
  EXPECT_EQ(editor.Editor(), nullptr);
  auto* label = editor.findChild<QLabel*>(QStringLiteral("lblError"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text(), Utf8ToQString("Ошибка при отображении окна редактирования."));
}

TEST_F(ScriptFormTest, TheFirstCompileErrorShowsItsLineAndColumnShortlyAfterAChange) {
  struct TCase {
    const char* script;
    int line;          // 0: compiles
    const char* start; // the shown text starts so
  };
  const TCase cases[] = {
      {"begin\nend.", 0, ""},
      {"var a: Integer;\nbegin\n  a := ;\nend.", 3, "Строка 3, столбец 8"},
      {"begin\n  b := 1;\nend.", 2, "Строка 2, столбец 3"},
      {"begin\n  Writeln('x')\nend", 2,
       "Строка 2, столбец 3: Неизвестный идентификатор \"Writeln\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.script);
    TtvmodScript modifier;
    auto form = OpenForm(modifier);
    form->SetText(Utf8ToQString(c.script));
    // Not at once: after the pause the timer waits for.
    EXPECT_EQ(form->CompileError(), QString());
    // For a script that compiles, this condition holds at once and waits for nothing; the fixed
    // wait below is what gives its compilation time to run.
    QTRY_VERIFY_WITH_TIMEOUT(!form->CompileError().isEmpty() || c.line == 0,
                             TtvmodScriptForm::kCompileDelayMs * 20);
    QTest::qWait(TtvmodScriptForm::kCompileDelayMs * 2);
    EXPECT_EQ(form->MarkedLine(), c.line);
    if (c.line == 0)
      EXPECT_EQ(form->CompileError(), QString());
    else
      EXPECT_TRUE(form->CompileError().startsWith(Utf8ToQString(c.start)))
          << form->CompileError().toStdString();
    if (c.line > 0) {
      const unsigned markers = Editor(form.get())->markersAtLine(c.line - 1);
      EXPECT_NE(markers, 0u);
    }
  }
  // Mending the script takes the error and the mark away.
  TtvmodScript modifier;
  auto form = OpenForm(modifier);
  form->SetText(QStringLiteral("begin\n  b := 1;\nend."));
  // Compiles without waiting for the timer, so the result can be checked on the next line.
  form->CompileNow();
  ASSERT_EQ(form->MarkedLine(), 2);
  form->SetText(QStringLiteral("var b: Integer;\nbegin\n  b := 1;\nend."));
  form->CompileNow();
  EXPECT_EQ(form->CompileError(), QString());
  EXPECT_EQ(form->MarkedLine(), 0);
  EXPECT_EQ(Editor(form.get())->markersAtLine(1), 0u);
}

TEST_F(ScriptFormTest, WithoutEditingTheScriptCanBeReadButNotChanged) {
  TtvmodScript modifier;
  auto form = OpenForm(modifier, false);
  QsciScintilla* editor = Editor(form.get());
  EXPECT_TRUE(editor->isReadOnly());
  // Focus is given first so that the keys fail because of the read-only state and not for want of
  // focus.
  editor->setFocus();
  QTest::keyClicks(editor, QStringLiteral("xyz"));
  EXPECT_EQ(form->Lines(), (AnsiStringList{"begin", "", "end."}));
  editor->selectAll();
  EXPECT_TRUE(editor->hasSelectedText());
}
