// SPDX-License-Identifier: GPL-3.0-or-later
// The text-input question's editor: patterns of both kinds, their texts,
// qualities and options, the option dialogs and their OK rules, the error of
// a regular expression, and the markers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "QuestionEditorTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBaseEditors/SimplePatternRow.h"
#include "mod/tavoBaseEditors/SimpleQuestionEditorForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionRegExpOptionsForm.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

using TSimpleWindow = TEditorWindow<TSimpleQuestionEditorForm>;

// Exercises the text-input question's editor through its rows, actions and option dialogs, and
// checks what ends up in the question's pattern list. AddLiteral and AddRegExp put in the starting
// patterns before the window is built, and Describe sums up texts and qualities for comparison.
// The references they return point at patterns the question owns, so a test can set options
// through them beforehand or read what a dialog stored. Option dialogs are answered by a runner
// that has to be installed before the row's button is clicked.
TBasicTextPattern& AddLiteral(TSimpleQuestion& question, const char* text, float quality = 1) {
  auto pattern = std::make_unique<TBasicTextPattern>();
  pattern->SetDefaults();
  pattern->SetCriterionText(Utf8ToAnsi(text));
  pattern->SetQuality(quality);
  return static_cast<TBasicTextPattern&>(*question.RightAnswer().Add(std::move(pattern)));
}

// Defaults are set before the text, so the pattern differs from a new one only in its expression.
// The cast relies on Add returning the very pattern it was given.
TRegExpTextPattern& AddRegExp(TSimpleQuestion& question, const char* text) {
  auto pattern = std::make_unique<TRegExpTextPattern>();
  pattern->SetDefaults();
  pattern->SetRegExp(Utf8ToAnsi(text));
  return static_cast<TRegExpTextPattern&>(*question.RightAnswer().Add(std::move(pattern)));
}

// The patterns as "text:quality" with "re" before a regular expression.
std::string Describe(const TSimpleQuestion& question) {
  // Quality is a fraction from 0 to 1 and is written as a whole percent. Adding 0.5 before cutting
  // off the decimals rounds it, so 0.8 gives 80 even if the float product falls slightly below.
  std::string text;
  const TCompositeTextPattern& patterns = question.RightAnswer();
  for (int i = 0; i < patterns.Count(); ++i) {
    const TTextPattern& pattern = *patterns.Patterns(i);
    text += i > 0 ? " " : "";
    text += dynamic_cast<const TRegExpTextPattern*>(&pattern) ? "re:" : "";
    text += ToQString(pattern.GetText()).toStdString() + ":" +
            std::to_string(static_cast<int>(*PatternQuality(pattern) * 100 + 0.5f));
  }
  return text;
}

} // namespace

TEST(SimpleQuestionEditor, AddsPatternsOfTheCurrentKindWithTheLastOnesQualityAndSameKindOptions) {
  TSimpleQuestion question;
  // Quality, letter case and wildcards are all set away from a new pattern's values, so copying
  // them can be told from starting afresh.
  TBasicTextPattern& first = AddLiteral(question, "Москва", 0.8f);
  first.SetIsCaseSensitive(true);
  first.SetAreWildcardsSupported(false);
  TSimpleWindow w(question);
  QAction* add = w.Action("actAddPattern");
  EXPECT_EQ(add->text(), QString::fromUtf8("Добавить текстовый эталон (F5)"));
  TQuestionChanges changes(question);

  // F5 adds a pattern of the current kind. The new one takes over quality 0.8 and both options
  // because the last pattern is of the same kind, and the whole addition is one notification.
  w.Press(Qt::Key_F5);
  EXPECT_EQ(changes.Take(), 1);
  ASSERT_EQ(question.RightAnswer().Count(), 2);
  auto* second = dynamic_cast<TBasicTextPattern*>(question.RightAnswer().Patterns(1));
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->Quality(), 0.8f);
  EXPECT_TRUE(second->IsCaseSensitive());
  EXPECT_FALSE(second->AreWildcardsSupported());
  TPatternRow* row = w.form().RowAt(1);
  ASSERT_TRUE(row->TextEdit()->hasFocus()) << "the new pattern's text is focused";
  TypeText(row->TextEdit(), "москва");
  // One notification for each of the six letters; the count for the added pattern was already
  // taken above.
  EXPECT_EQ(changes.Take(), 6);

  // Choosing the other kind in the drop-down makes it current and adds one:
  // the quality follows, the options are a new pattern's.
  w.form().UpdateActions();
  w.Action("actRegExpKind")->trigger();
  EXPECT_EQ(add->text(), QString::fromUtf8("Добавить регулярное выражение (F5)"));
  EXPECT_EQ(add->toolTip(), add->text());
  EXPECT_EQ(w.form().CurrentKind(), TSimpleQuestionEditorForm::TPatternKind::RegExp);
  auto* third = dynamic_cast<TRegExpTextPattern*>(question.RightAnswer().Patterns(2));
  ASSERT_NE(third, nullptr);
  // The last pattern is a literal, so its options have no place in a regular expression and only
  // its quality is carried over.
  EXPECT_TRUE(third->HasDefaultOptions());
  EXPECT_FLOAT_EQ(third->Quality(), 0.8f);
  TypeText(w.form().RowAt(2)->TextEdit(), "Моск(ва|овия)");
  EXPECT_EQ(Describe(question), "Москва:80 москва:80 re:Моск(ва|овия):80");
  EXPECT_TRUE(w.form().RowAt(2)->TextEdit()->font().fixedPitch());
  // The field itself stops longer input, at 200 characters.
  EXPECT_EQ(w.form().RowAt(2)->TextEdit()->maxLength(), 200);
}

TEST(SimpleQuestionEditor, QualityFieldTakesWholePercentsAndShowsOtherInputAsAHiddenBar) {
  // Whole numbers from 0 to 100 are stored as typed, both ends included. Anything else, the empty
  // field too, stores 100 and hides the bar until the field is left.
  const struct {
    const char* typed;
    int stored; // percent
    bool barShown;
    const char* afterLeaving;
  } cases[] = {
      {"50", 50, true, "50"},     {"0", 0, true, "0"},     {"100", 100, true, "100"},
      {"150", 100, false, "100"}, {"", 100, false, "100"}, {"x", 100, false, "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TSimpleQuestion question;
    // The starting 30 is none of the expected results, so a row in which nothing was stored cannot
    // pass.
    AddLiteral(question, "a", 0.3f);
    TSimpleWindow w(question);
    TPatternRow* row = w.form().RowAt(0);
    EXPECT_EQ(row->QualityEdit()->text(), QStringLiteral("30"));
    EXPECT_EQ(row->QualityBar()->value(), 30);
    Retype(row->QualityEdit(), c.typed);
    EXPECT_EQ(Describe(question), std::string("a:") + std::to_string(c.stored));
    EXPECT_EQ(row->QualityBar()->isVisible(), c.barShown);
    if (c.barShown) {
      EXPECT_EQ(row->QualityBar()->value(), c.stored);
    }
    // Moving the focus away makes the field show the stored value: "150" turns into "100" and the
    // bar comes back.
    row->TextEdit()->setFocus(); // leaving the field
    EXPECT_EQ(row->QualityEdit()->text(), QString::fromUtf8(c.afterLeaving));
    EXPECT_TRUE(row->QualityBar()->isVisible());
    EXPECT_EQ(row->QualityBar()->value(), c.stored);
  }
}

TEST(SimpleQuestionEditor, TwentiethPatternDisablesAddingAndDeletingMovingWorkOnTheCurrentOne) {
  TSimpleQuestion question;
  // The texts are the numbers "0" to "18", which lets the moves below be followed by text; the
  // twentieth pattern comes from F5.
  for (int i = 0; i < TSimpleQuestionEditorForm::kMaxPatterns - 1; ++i)
    AddLiteral(question, std::to_string(i).c_str());
  TSimpleWindow w(question);
  EXPECT_TRUE(w.Enabled("actAddPattern"));
  w.Press(Qt::Key_F5);
  EXPECT_EQ(question.RightAnswer().Count(), 20);
  EXPECT_FALSE(w.Enabled("actAddPattern"));
  // At the limit neither choosing a kind nor F5 may add a pattern, so the count stays at 20.
  w.Action("actRegExpKind")->trigger(); // the drop-down adds nothing either
  w.Press(Qt::Key_F5);
  EXPECT_EQ(question.RightAnswer().Count(), 20);

  TEditorItemList& list = *w.form().Patterns();
  // Row 1 holds "1". Moving it up puts it before "0" with the focus still in its text, so the
  // deletion removes "1" and "0" is first again.
  list.FocusRow(1);
  w.Trigger("actMovePatternUp");
  EXPECT_EQ(ToQString(question.RightAnswer().Patterns(0)->GetText()), QStringLiteral("1"));
  EXPECT_EQ(list.CurrentIndex(), 0);
  EXPECT_TRUE(w.form().RowAt(0)->TextEdit()->hasFocus());
  w.Trigger("actDeletePattern");
  EXPECT_EQ(question.RightAnswer().Count(), 19);
  EXPECT_EQ(ToQString(question.RightAnswer().Patterns(0)->GetText()), QStringLiteral("0"));
  EXPECT_EQ(list.CurrentIndex(), 0);
  // With 19 patterns left there is room for one more.
  EXPECT_TRUE(w.Enabled("actAddPattern"));
}

TEST(SimpleQuestionEditor, RegularExpressionErrorIsShownWithItsMessageUntilTheTextIsRight) {
  TSimpleQuestion question;
  AddRegExp(question, "кот|кошка");
  TSimpleWindow w(question);
  TPatternRow* row = w.form().RowAt(0);
  EXPECT_TRUE(row->ErrorText().isEmpty());
  // The unclosed bracket makes the expression invalid while it is being typed, so the error has to
  // appear without leaving the field.
  Retype(row->TextEdit(), "кот(");
  const QString error = row->ErrorText();
  EXPECT_TRUE(error.startsWith(QString::fromUtf8("Ошибка обработки регулярного выражения: ")))
      << error.toStdString();
  // Only the lead and the mention of a position are compared, which leaves the wording of the
  // syntax error free.
  EXPECT_TRUE(error.contains(QString::fromUtf8("(позиция "))) << error.toStdString();
  EXPECT_EQ(row->TextEdit()->toolTip(), error);
  EXPECT_EQ(Child<QLabel>(*row, "imgKind")->toolTip(), error);
  // The message shows in full under the text, the row growing to hold it.
  QLabel* message = Child<QLabel>(*row, "lblError");
  EXPECT_TRUE(message->isVisible());
  EXPECT_EQ(message->text(), error);
  // The row outgrows its usual box height because the message takes space below the text.
  EXPECT_GT(row->height(), TPatternRow::kBoxHeight);
  // The field receives (a)\9, a reference to a group, which is reported as unsupported with an
  // exact message.
  Retype(row->TextEdit(), "(a)\\9");
  EXPECT_EQ(row->ErrorText(),
            QString::fromUtf8("Ошибка обработки регулярного выражения: Ссылка \"\\9\" не "
                              "поддерживается."));
  // The height with the error showing is kept, so the check below can tell that the row shrinks
  // once the message goes.
  const int grown = row->height();
  Retype(row->TextEdit(), "кот(ик)?");
  EXPECT_TRUE(row->ErrorText().isEmpty());
  EXPECT_FALSE(message->isVisible());
  EXPECT_LT(row->height(), grown);
  EXPECT_TRUE(row->TextEdit()->toolTip().isEmpty());
  // The corrected text has reached the question, not only the field.
  EXPECT_EQ(ToQString(question.RightAnswer().Patterns(0)->GetText()),
            QString::fromUtf8("кот(ик)?"));
}

TEST(SimpleQuestionEditor, EscapeInAPatternFieldIsDiscarded) {
  TSimpleQuestion question;
  AddLiteral(question, "abc");
  TSimpleWindow w(question);
  for (QLineEdit* field : {w.form().RowAt(0)->TextEdit(), w.form().RowAt(0)->QualityEdit()}) {
    field->setFocus();
    // The event is built by hand and sent directly so that its accepted flag can be read
    // afterwards; a simulated key click would keep its event to itself.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &escape);
    EXPECT_TRUE(escape.isAccepted()) << "the key goes no further";
  }
  // Neither the text nor the quality was touched by the key.
  EXPECT_EQ(Describe(question), "abc:100");
}

TEST(SimpleQuestionEditor, LiteralOptionsDialogOkRuleAndWhatOkStores) {
  // With numbers on, the precision must be a number that is not negative. A decimal comma is
  // accepted and the value is stored in a plain form, so "0,010" becomes "0.01". With numbers off
  // the field is not judged: "abc" leaves OK enabled and "0" is stored. The stored column is not
  // compared in the refused rows.
  const struct {
    bool numbers;
    const char* precision;
    bool okEnabled;
    const char* stored;
  } cases[] = {
      {true, "0,010", true, "0.01"}, {true, "2", true, "2"}, {true, "abc", false, ""},
      {true, "-1", false, ""},       {true, "", false, ""},  {false, "abc", true, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.precision);
    TSimpleQuestion question;
    AddLiteral(question, "3.14");
    TSimpleWindow w(question);
    TPatternRow* row = w.form().RowAt(0);
    TQuestionChanges changes(question);
    // The flag proves that the click opened the dialog. Without it the refused rows, which expect
    // no change, would pass even if nothing had opened.
    bool asked = false;
    {
      TDialogAnswers answers([&](QDialog& dialog) {
        asked = true;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Настройка текстового эталона"));
        // A new pattern's options: wildcards, numbers, spaces; letter case ignored.
        EXPECT_TRUE(Child<QCheckBox>(dialog, "chkWildcards")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(dialog, "chkIgnoreCase")->isChecked());
        Child<QCheckBox>(dialog, "chkNumbers")->setChecked(c.numbers);
        EXPECT_EQ(Child<QLineEdit>(dialog, "edtPrecision")->isEnabled(), c.numbers);
        // setText works on a disabled field as well, which is how the last row puts "abc" there
        // with numbers off.
        Child<QLineEdit>(dialog, "edtPrecision")->setText(QString::fromUtf8(c.precision));
        // Letter case is changed in each row, so an accepted dialog leaves options other than the
        // defaults, and a refused one shows that this change was dropped as well.
        Child<QCheckBox>(dialog, "chkIgnoreCase")->setChecked(false);
        return PressOkIfEnabled(dialog, c.okEnabled);
      });
      // The dialog is answered during this click, so the results can be read as soon as it
      // returns.
      QTest::mouseClick(row->OptionsButton(), Qt::LeftButton);
    }
    ASSERT_TRUE(asked);
    const auto& pattern =
        static_cast<const TBasicTextPattern&>(*question.RightAnswer().Patterns(0));
    if (c.okEnabled) {
      // Several options change together, yet the question reports them as one change.
      EXPECT_EQ(changes.Take(), 1);
      EXPECT_EQ(pattern.IsNumberAware(), c.numbers);
      EXPECT_EQ(pattern.Precision(), c.stored);
      EXPECT_TRUE(pattern.IsCaseSensitive());
      EXPECT_FALSE(pattern.HasDefaultOptions());
    } else {
      EXPECT_EQ(changes.Take(), 0) << "cancelled: nothing changes";
      EXPECT_TRUE(pattern.HasDefaultOptions());
    }
  }
}

TEST(SimpleQuestionEditor, RegExpOptionsDialogStoresTheSpaceModeAndLetterCase) {
  // The last row turns preparation off, and the stored normalisation is true although the row's
  // choice is false: the radio buttons are then disabled and the choice is not applied.
  const struct {
    bool preprocess;
    bool normalizeChoice;
    bool ignoreCase;
    bool storedPreprocess;
    bool storedNormalize;
  } cases[] = {
      {true, false, true, true, false},
      {true, true, false, true, true},
      {false, false, true, false, true}, // nothing prepared: normalisation stays on
  };
  for (const auto& c : cases) {
    TSimpleQuestion question;
    // The reference stays usable because the dialog's result is written into this same pattern.
    TRegExpTextPattern& pattern = AddRegExp(question, "a+");
    TSimpleWindow w(question);
    TDialogAnswers answers([&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Настройка регулярного выражения"));
      auto* preprocess = Child<QCheckBox>(dialog, "chkPreprocessSpaces");
      EXPECT_TRUE(preprocess->isChecked());
      EXPECT_TRUE(Child<QRadioButton>(dialog, "rbNormalizeSpaces")->isChecked());
      preprocess->setChecked(c.preprocess);
      // The choice between removing and normalising spaces is open only while spaces are prepared,
      // so the enabled state follows the box at once.
      EXPECT_EQ(Child<QRadioButton>(dialog, "rbRemoveSpaces")->isEnabled(), c.preprocess);
      if (c.preprocess)
        Child<QRadioButton>(dialog, c.normalizeChoice ? "rbNormalizeSpaces" : "rbRemoveSpaces")
            ->setChecked(true);
      Child<QCheckBox>(dialog, "chkIgnoreCase")->setChecked(c.ignoreCase);
      // Each combination here is valid, so OK is clicked without asking whether it is enabled.
      QTest::mouseClick(Child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
      return dialog.result();
    });
    QTest::mouseClick(w.form().RowAt(0)->OptionsButton(), Qt::LeftButton);
    EXPECT_EQ(pattern.PreprocessSpaces(), c.storedPreprocess);
    EXPECT_EQ(pattern.NormalizeSentence(), c.storedNormalize);
    // The box asks to ignore letter case while the pattern stores the opposite, hence the
    // negation.
    EXPECT_EQ(pattern.IsCaseSensitive(), !c.ignoreCase);
  }
}

TEST(SimpleQuestionEditor, PatternMarkerFocusesTheTextAndSelectsALongerSpan) {
  TSimpleQuestion question;
  AddLiteral(question, "один");
  AddLiteral(question, "два три");
  TSimpleWindow w(question);
  // The marker names the second pattern, counted from zero. In "два три" position 4 is the first
  // letter after the blank, so a length of 3 selects "три".
  TSimpleQuestionAnswerMarker marker("", 1);
  marker.SetContentPosition(4);
  marker.SetContentLength(3);
  ASSERT_TRUE(w.form().ShowMarker(marker));
  QLineEdit* text = w.form().RowAt(1)->TextEdit();
  EXPECT_TRUE(text->hasFocus());
  EXPECT_EQ(text->selectedText(), QString::fromUtf8("три"));
  // Two patterns have the indices 0 and 1, so a marker for index 2 finds no row and is refused.
  EXPECT_FALSE(w.form().ShowMarker(TSimpleQuestionAnswerMarker("", 2)));
}
