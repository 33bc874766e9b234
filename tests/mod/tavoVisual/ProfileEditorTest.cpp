// SPDX-License-Identifier: GPL-3.0-or-later
// The profile dialog through its own controls: every setting reaches the
// profile, the boxes depend on each other as the teacher expects, input that
// is not acceptable keeps OK disabled, and permissions lock what they say.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

#include "ProfileEditorsTestSupport.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoVisual/MarkScaleEditorForm.h"
#include "mod/tavoVisual/tvTestProfileEditorForm.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

using TFormAction = std::function<void(TtvTestProfileEditorForm&)>;
using TProfileChange = std::function<void(TtvTestProfile&)>;

// Returns an action to run later on a form. It keeps only the pointer to the name, so pass string
// literals or text that outlives the action.
TFormAction Check(const char* name) {
  return [name](TtvTestProfileEditorForm& form) {
    // A checkable group box is not a QAbstractButton, so it is looked for first; check boxes and
    // radio buttons take the other branch.
    if (auto* group = form.findChild<QGroupBox*>(QString::fromLatin1(name)))
      group->setChecked(true);
    else
      Child<QAbstractButton>(&form, name)->setChecked(true);
  };
}

// Replaces the whole text from code, which works on a disabled field too. The tests use this to
// fill fields whose box is not checked.
TFormAction Type(const char* name, const char* utf8) {
  return [name, utf8](TtvTestProfileEditorForm& form) {
    Child<QLineEdit>(&form, name)->setText(Utf8ToQString(utf8));
  };
}

// Keeps copies of both actions and runs them in the given order, so put the box that unlocks
// another one first. Calls are nested for more than two steps.
TFormAction Both(TFormAction first, TFormAction second) {
  return [first, second](TtvTestProfileEditorForm& form) {
    first(form);
    second(form);
  };
}

// A plain new profile without SetStandard. Two of them start out equal, so later differences come
// from the settings made on them.
std::unique_ptr<TtvTestProfile> NewProfile() {
  return std::make_unique<TtvTestProfile>();
}

// Opens the dialog on the profile with every permission.
std::unique_ptr<TtvTestProfileEditorForm> OpenDialog(TtvTestProfile& profile) {
  // The form works on the caller's profile itself, so the profile has to outlive the form.
  auto form = std::make_unique<TtvTestProfileEditorForm>(profile);
  form->Setup(true, true, true, true, {}, {});
  form->show();
  Idle();
  return form;
}

// Idle lets the state of OK follow the last input. If OK is disabled, the ASSERT leaves this
// helper without a click, and the calling test continues with its own checks.
void PressOk(TtvTestProfileEditorForm& form) {
  Idle();
  auto* ok = Child<QPushButton>(&form, "btnOk");
  ASSERT_TRUE(ok->isEnabled());
  ok->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// Two routes to the same profile: inDialog works the controls, inProfile calls the setters, and
// the results are compared. The text in what names the case in a failure message.
struct TSettingCase {
  const char* what;
  TFormAction inDialog;
  TProfileChange inProfile;
};

} // namespace

// Comparing whole profiles finds both a setting that did not arrive and another that changed along
// with it. A new setting in the dialog needs a row here.
TEST_F(ProfileEditorsTest, EverySettingMadeInTheDialogReachesTheProfileAndNothingElseChanges) {
  using P = TtvTestProfile;
  // In the first case the outer blanks go and the three between the words become one: "  Итоговый
  // тест " has to arrive as "Итоговый тест".
  const TSettingCase cases[] = {
      {"title, blanks normalised", Type("edtTitle", "  Итоговый   тест "),
       [](P& p) { p.SetTitle(Ansi("Итоговый тест")); }},
      {"questions per section", Both(Check("rbSomeQuestions"), Type("edtQuestionsPerSection", "3")),
       [](P& p) { p.Configuration().SetQuestionsPerSection(3); }},
      {"label filter",
       Both(Check("cbUseLabels"), Type("edtLabelExpression", " алгебра   -трудный ")),
       [](P& p) {
         // The switch and the text are separate settings. The text is stored with its blanks
         // normalised, like the title.
         p.Configuration().SetUseLabelExpression(true);
         p.Configuration().LabelExpression().SetText(Ansi("алгебра -трудный"));
       }},
      {"shuffle questions", Check("cbShuffleQuestions"),
       [](P& p) { p.Configuration().SetShuffleQuestions(true); }},
      {"time limit", Both(Check("rbTimeLimit"), Type("edtTimeLimit", "45")),
       [](P& p) { p.Configuration().SetTimeLimitMinutes(45); }},
      {"editable answers", Check("cbEditableAnswers"),
       [](P& p) { p.Configuration().SetEditableAnswers(true); }},
      {"instant question results", Check("cbInstantQuestionResults"),
       [](P& p) { p.Configuration().SetInstantQuestionResults(true); }},
      {"instant overall percent", Check("cbInstantOverallPercent"),
       [](P& p) { p.Configuration().SetInstantOverallPercent(true); }},
      {"browsable questions", Check("cbBrowsableQuestions"),
       [](P& p) { p.Configuration().SetClientBrowsableQuestions(true); }},
      {"weights in the diagram", Check("cbWeightsAvailable"),
       [](P& p) { p.Configuration().SetWeightsAvailable(true); }},
      {"results, with the percentage and the mark", Check("gbResults"),
       [](P& p) {
         // One checked box sets three flags, because switching the results on also ticks the
         // percentage and the mark.
         p.ResultPolicy().SetResultsAvailable(true);
         p.ResultPolicy().SetTotalPartRightAvailable(true);
         p.ResultPolicy().SetTotalMarkAvailable(true);
       }},
      {"sum of points", Both(Check("gbResults"), Check("cbTotalWeightRight")),
       [](P& p) {
         // The three flags that come with the results box, and the sum of points, which has to be
         // ticked by hand.
         p.ResultPolicy().SetResultsAvailable(true);
         p.ResultPolicy().SetTotalPartRightAvailable(true);
         p.ResultPolicy().SetTotalMarkAvailable(true);
         p.ResultPolicy().SetTotalWeightRightAvailable(true);
       }},
      {"question details with the right answer and the weight",
       Both(Check("gbResults"),
            Both(Check("gbQuestionResults"),
                 Both(Check("cbQuestionRightAnswer"), Check("cbQuestionWeight")))),
       [](P& p) {
         // Four boxes are checked but seven flags expected: the results bring the percentage and
         // the mark, and the question details bring their own percentage.
         TtvStudentResultPolicy& r = p.ResultPolicy();
         r.SetResultsAvailable(true);
         r.SetTotalPartRightAvailable(true);
         r.SetTotalMarkAvailable(true);
         r.SetQuestionResultsAvailable(true);
         r.SetQuestionPartRightAvailable(true);
         r.SetQuestionRightAnswerAvailable(true);
         r.SetQuestionWeightAvailable(true);
       }},
      {"section details with points, count and the list of questions",
       Both(Both(Check("gbResults"), Check("gbQuestionResults")),
            Both(Check("gbSectionResults"),
                 Both(Check("cbSectionWeightRight"),
                      Both(Check("cbSectionQuestionCount"), Check("cbSectionQuestions"))))),
       [](P& p) {
         // Six boxes give ten flags; the other four are the overall percentage and mark and the
         // percentages of questions and sections. The question details are checked before the list
         // of questions, which is disabled without them.
         TtvStudentResultPolicy& r = p.ResultPolicy();
         r.SetResultsAvailable(true);
         r.SetTotalPartRightAvailable(true);
         r.SetTotalMarkAvailable(true);
         r.SetQuestionResultsAvailable(true);
         r.SetQuestionPartRightAvailable(true);
         r.SetSectionResultsAvailable(true);
         r.SetSectionPartRightAvailable(true);
         r.SetSectionWeightRightAvailable(true);
         r.SetSectionQuestionCountAvailable(true);
         r.SetSectionQuestionsAvailable(true);
       }},
  };
  for (const TSettingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new pair for each case, so settings of one case cannot reach the next.
    std::unique_ptr<TtvTestProfile> profile = NewProfile();
    std::unique_ptr<TtvTestProfile> expected = NewProfile();
    c.inProfile(*expected);
    auto form = OpenDialog(*profile);
    c.inDialog(*form);
    PressOk(*form);
    // A mismatch does not stop the loop, so one run reports all failing cases.
    EXPECT_TRUE(ObjectsEqual(*profile, *expected));
  }
}

// Guards against loss on the way from the profile to the controls and back: a field that the
// dialog fails to show or reads back differently makes the comparison fail.
TEST_F(ProfileEditorsTest, AProfileShownAndConfirmedUnchangedStaysTheSame) {
  // Two profiles between them set every field (instant feedback and editable
  // answers exclude each other).
  auto first = NewProfile();
  first->SetTitle(Ansi("Зачёт"));
  TtvWorkConfiguration& c = first->Configuration();
  c.SetQuestionsPerSection(7);
  c.SetTimeLimitMinutes(120);
  c.SetShuffleQuestions(true);
  c.SetInstantQuestionResults(true);
  c.SetInstantOverallPercent(true);
  c.SetUseLabelExpression(true);
  c.LabelExpression().SetText(Ansi("алгебра | геометрия"));
  // Runs over the flag numbers from 0 to FlagCount - 1, so a flag added within that range is
  // covered without a change here.
  for (int flag = 0; flag < TtvStudentResultPolicy::FlagCount; ++flag)
    first->ResultPolicy().SetFlag(static_cast<TtvStudentResultPolicy::TFlag>(flag), true);
  first->MarkScale().SetItems({{"2", 0.0f}, {"5", 0.9f}});

  auto second = NewProfile();
  second->SetStandard();
  second->Configuration().SetWeightsAvailable(true);
  // Sets the text without switching the filter on in this test.
  second->Configuration().LabelExpression().SetText(Ansi("контрольная"));

  for (TtvTestProfile* profile : {first.get(), second.get()}) {
    // The dialog writes into the profile it was given, so the state to compare with has to be
    // cloned before opening.
    const std::unique_ptr<TtvTestProfile> before = profile->Clone();
    auto form = OpenDialog(*profile);
    PressOk(*form);
    EXPECT_TRUE(ObjectsEqual(*profile, *before)) << AnsiToUtf8(profile->Title());
  }
}

TEST_F(ProfileEditorsTest, TheBoxesFollowEachOther) {
  auto profile = NewProfile();
  auto form = OpenDialog(*profile);
  auto* editable = Child<QCheckBox>(form.get(), "cbEditableAnswers");
  auto* instant = Child<QCheckBox>(form.get(), "cbInstantQuestionResults");
  auto* percent = Child<QCheckBox>(form.get(), "cbInstantOverallPercent");
  instant->setChecked(true);
  percent->setChecked(true);
  // Editable answers win over instant feedback: both boxes are cleared, not merely greyed out.
  editable->setChecked(true);
  EXPECT_FALSE(instant->isChecked());
  EXPECT_FALSE(instant->isEnabled());
  EXPECT_FALSE(percent->isChecked());
  EXPECT_FALSE(percent->isEnabled());
  editable->setChecked(false);
  EXPECT_TRUE(instant->isEnabled());
  // Unlocking a box does not bring back its earlier tick.
  EXPECT_FALSE(instant->isChecked());

  auto* results = Child<QGroupBox>(form.get(), "gbResults");
  auto* questions = Child<QGroupBox>(form.get(), "gbQuestionResults");
  auto* sections = Child<QGroupBox>(form.get(), "gbSectionResults");
  auto* weight = Child<QCheckBox>(form.get(), "cbTotalWeightRight");
  auto* list = Child<QCheckBox>(form.get(), "cbSectionQuestions");
  results->setChecked(true);
  EXPECT_TRUE(Child<QCheckBox>(form.get(), "cbTotalPartRight")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(form.get(), "cbTotalMark")->isChecked());
  // This box is not ticked along with the results, so it can show below that switching them off
  // really clears it.
  weight->setChecked(true);
  sections->setChecked(true);
  EXPECT_TRUE(Child<QCheckBox>(form.get(), "cbSectionPartRight")->isChecked());
  // The list of questions per section needs the question details too.
  EXPECT_FALSE(list->isEnabled());
  questions->setChecked(true);
  EXPECT_TRUE(Child<QCheckBox>(form.get(), "cbQuestionPartRight")->isChecked());
  EXPECT_TRUE(list->isEnabled());
  list->setChecked(true);
  // Taking the question details away clears the dependent list as well as disabling it.
  questions->setChecked(false);
  EXPECT_FALSE(list->isChecked());
  EXPECT_FALSE(list->isEnabled());

  // Switching the results off clears every box under it; on again, only the
  // percentage and the mark come back.
  results->setChecked(false);
  results->setChecked(true);
  // Both were checked before the results went off, so an implementation that only hid or disabled
  // them would fail here.
  EXPECT_FALSE(weight->isChecked());
  EXPECT_FALSE(sections->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(form.get(), "cbSectionPartRight")->isChecked());

  // The edits of the choices are live only while chosen.
  auto* perSection = Child<QLineEdit>(form.get(), "edtQuestionsPerSection");
  // "All questions" is still chosen here, so the number field is locked.
  EXPECT_FALSE(perSection->isEnabled());
  Child<QRadioButton>(form.get(), "rbSomeQuestions")->setChecked(true);
  EXPECT_TRUE(perSection->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(form.get(), "edtLabelExpression")->isEnabled());
  Child<QCheckBox>(form.get(), "cbUseLabels")->setChecked(true);
  EXPECT_TRUE(Child<QLineEdit>(form.get(), "edtLabelExpression")->isEnabled());
}

TEST_F(ProfileEditorsTest, OkStaysDisabledWhileAnInputIsNotAcceptable) {
  struct TInput {
    const char* what;
    const char* perSection; // nullptr: "Все"
    const char* minutes;    // nullptr: "Нет"
    const char* labels;     // nullptr: no label filter
    bool valid;
  };
  // A null pointer leaves the control alone, while an empty string chooses the option and leaves
  // its field empty. That is why "no number per section" is invalid although "all, no limit, no
  // filter" is valid.
  const TInput cases[] = {
      {"all, no limit, no filter", nullptr, nullptr, nullptr, true},
      {"5 per section", "5", nullptr, nullptr, true},
      {"0 per section", "0", nullptr, nullptr, false},
      {"no number per section", "", nullptr, nullptr, false},
      {"letters per section", "ab", nullptr, nullptr, false},
      {"negative per section", "-1", nullptr, nullptr, false},
      {"90 minutes", nullptr, "90", nullptr, true},
      {"0 minutes", nullptr, "0", nullptr, false},
      {"no minutes", nullptr, " ", nullptr, false},
      {"a filter that parses", nullptr, nullptr, "алгебра | -геометрия", true},
      {"an unclosed bracket", nullptr, nullptr, "(алгебра", false},
      {"a dangling or", nullptr, nullptr, "алгебра |", false},
  };
  for (const TInput& c : cases) {
    SCOPED_TRACE(c.what);
    auto profile = NewProfile();
    auto form = OpenDialog(*profile);
    // Tests the pointer, not the text, so "" enters this branch.
    if (c.perSection) {
      Check("rbSomeQuestions")(*form);
      Type("edtQuestionsPerSection", c.perSection)(*form);
    }
    if (c.minutes) {
      Check("rbTimeLimit")(*form);
      Type("edtTimeLimit", c.minutes)(*form);
    }
    if (c.labels) {
      Check("cbUseLabels")(*form);
      Type("edtLabelExpression", c.labels)(*form);
    }
    Idle();
    // The form's own answer and the button are checked separately: the button could lag behind the
    // validation.
    EXPECT_EQ(form->IsInputValid(), c.valid);
    auto* ok = Child<QPushButton>(form.get(), "btnOk");
    EXPECT_EQ(ok->isEnabled(), c.valid);
    // Clicked in the invalid cases too: a disabled button ignores the click, so the result must
    // not become Accepted.
    ok->click();
    EXPECT_EQ(form->result() == QDialog::Accepted, c.valid);
  }
  // A filter not in use does not hold OK back.
  auto profile = NewProfile();
  auto form = OpenDialog(*profile);
  // The same unclosed bracket that is refused above, typed without checking cbUseLabels.
  Type("edtLabelExpression", "(алгебра")(*form);
  Idle();
  EXPECT_TRUE(Child<QPushButton>(form.get(), "btnOk")->isEnabled());
}

TEST_F(ProfileEditorsTest, PermissionsLockWhatTheySayAndWithoutAnyTheDialogOnlyShows) {
  auto profile = NewProfile();
  {
    TtvTestProfileEditorForm form(*profile);
    // Four refusals: OK disappears, Cancel turns into a close button, and the fields, boxes and
    // mark scale are locked.
    form.Setup(false, false, false, false, {}, {});
    form.show();
    EXPECT_FALSE(Child<QPushButton>(&form, "btnOk")->isVisible());
    EXPECT_EQ(Child<QPushButton>(&form, "btnCancel")->text(), Utf8ToQString("Закрыть"));
    EXPECT_TRUE(Child<QLineEdit>(&form, "edtTitle")->isReadOnly());
    EXPECT_FALSE(Child<QCheckBox>(&form, "cbShuffleQuestions")->isEnabled());
    EXPECT_FALSE(Child<QGroupBox>(&form, "gbResults")->isEnabled());
    EXPECT_FALSE(form.MarkScaleEditor()->Editable());
  }
  {
    // Only the title: the rest is kept even if its controls were changed.
    TtvTestProfileEditorForm form(*profile);
    // The first of the four permissions is the one for the title; the two texts replace the window
    // title and the caption of OK.
    form.Setup(true, false, false, false, Utf8ToQString("Выбрать"), Utf8ToQString("Профиль"));
    form.show();
    Idle();
    EXPECT_EQ(form.windowTitle(), Utf8ToQString("Профиль"));
    EXPECT_EQ(Child<QPushButton>(&form, "btnOk")->text(), Utf8ToQString("Выбрать"));
    Type("edtTitle", "Новое")(form);
    // setChecked works from code even on a disabled control. The boxes therefore do change, and
    // the comparison below shows that accepting leaves settings without permission as they were.
    Check("cbShuffleQuestions")(form);
    Check("gbResults")(form);
    PressOk(form);
    // Built with the new title alone, so a shuffle or results setting that slipped through would
    // show as a difference.
    auto expected = NewProfile();
    expected->SetTitle(Ansi("Новое"));
    EXPECT_TRUE(ObjectsEqual(*profile, *expected));
  }
}

TEST_F(ProfileEditorsTest, TheModifiersOfTheProfileAreEditedInTheModifierListEditor) {
  auto profile = NewProfile();
  profile->SetStandard();
  auto form = OpenDialog(*profile);
  auto* list = Child<QListWidget>(form.get(), "lbxModifiers");
  // The standard profile brings one modifier, so the one added below has the index 1.
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), Utf8ToQString("Перемешивание вариантов ответов"));

  AnswerDialog([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), Utf8ToQString("Модификаторы"));
    auto* add = Child<QToolButton>(&dialog, "btnAdd");
    // The menu entries are found by their object name, which is the modifier's class name, so the
    // test does not depend on the menu texts.
    for (QAction* item : add->menu()->actions())
      if (item->objectName() == QStringLiteral("tvmodNoCorrectAnswer"))
        item->trigger();
    Child<QPushButton>(&dialog, "btnOk")->click();
  });
  Child<QPushButton>(form.get(), "btnModifiers")->click();
  // The modifiers are in the profile as soon as their own editor is confirmed; OK of the profile
  // dialog has not been pressed.
  ASSERT_EQ(profile->ModifierList().Count(), 2);
  EXPECT_NE(dynamic_cast<TtvmodNoCorrectAnswer*>(profile->ModifierList().Items(1)), nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), Utf8ToQString("Добавление варианта \"Верных ответов нет\""));

  // A cancelled editor leaves the modifiers as they were.
  AnswerDialog([](QDialog& dialog) {
    Child<QAction>(&dialog, "actDelete")->trigger();
    dialog.reject();
  });
  // Has to be queued before the click, because the modifier editor opens and asks its question
  // during that call.
  answers_.push_back(QMessageBox::Yes); // drop the change
  Child<QPushButton>(form.get(), "btnModifiers")->click();
  // Still two, although one was deleted in the editor before it was rejected.
  EXPECT_EQ(profile->ModifierList().Count(), 2);
}
