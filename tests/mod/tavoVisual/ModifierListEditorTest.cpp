// SPDX-License-Identifier: GPL-3.0-or-later
// The modifier list editor on the modifiers of a question, a section and a
// profile: adding each kind from the drop-down, editing in the modifier's own
// form, moving, deleting; OK and Cancel; and the forms of the modifiers.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

#include "ProfileEditorsTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/Paper.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoVisual/ModifierEditorForm.h"
#include "mod/tavoVisual/ModifierListEditorForm.h"
#include "mod/tavoVisual/tvmodSetNoCorrectAnswerContentForm.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// The registered modifiers in the order the drop-down offers them.
const char* const kModifierClasses[] = {"tvmodNoSingleChoiceHint",
                                        "tvmodNoCorrectAnswer",
                                        "tvmodSetNoCorrectAnswerContent",
                                        "tvmodShuffle",
                                        "tvmodSetEvaluationModel",
                                        "tvmodSetWeight",
                                        "tvmodScript"};

// Menu items are found by object name, which is the modifier's registry name, so the visible texts
// can change without affecting the callers. An unknown name is recorded as a failure and gives
// null.
QAction* AddItem(QDialog& dialog, const char* registryName) {
  QMenu* menu = Child<QToolButton>(&dialog, "btnAdd")->menu();
  for (QAction* item : menu->actions())
    if (item->objectName() == QString::fromLatin1(registryName))
      return item;
  ADD_FAILURE() << "no menu item " << registryName;
  return nullptr;
}

// Reduces a list to its class names in order, so that one comparison covers additions, moves and
// deletions.
std::vector<AnsiString> ClassNames(const TtvModifierList& list) {
  std::vector<AnsiString> names;
  for (int i = 0; i < list.Count(); ++i)
    names.push_back(ObjectRegistryName(*list.Items(i)));
  return names;
}

// Gives null if the modifier at the index is of another class. The list goes on owning the object.
template <class T> T* Modifier(const TtvModifierList& list, int index) {
  return dynamic_cast<T*>(list.Items(index));
}

// The owners reach their lists through differently named methods, so the list is fetched by a
// function. The question is set only for a question's own modifiers and is null for a section or a
// profile.
struct TOwner {
  const char* what;
  std::function<TtvModifierList&()> list;
  TQuestion* question;
};

} // namespace

TEST_F(ProfileEditorsTest, TheDropDownOffersEveryModifierByPriority) {
  TtvModifierList list;
  TModifierListEditorForm form(list, true, nullptr);
  const QList<QAction*> items = Child<QToolButton>(&form, "btnAdd")->menu()->actions();
  // The sizes must agree before the loop uses one index for both the menu and the table of names.
  ASSERT_EQ(items.size(), static_cast<int>(std::size(kModifierClasses)));
  for (int i = 0; i < items.size(); ++i)
    EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(kModifierClasses[i]));
  EXPECT_EQ(items[0]->text(), Utf8ToQString("Запрет подсказки о единственном верном ответе"));
  EXPECT_EQ(items[6]->text(), Utf8ToQString("Сценарий"));
}

TEST_F(ProfileEditorsTest, EachKindOfModifierIsAddedEditedMovedAndRemovedOnEveryOwner) {
  TTestQuestion question;
  TtvSection section;
  TtvTestProfile profile;
  const TOwner owners[] = {
      {"a question", [&]() -> TtvModifierList& { return question.Modifiers(); }, &question},
      {"a section", [&]() -> TtvModifierList& { return section.Modifiers(); }, nullptr},
      {"a profile", [&]() -> TtvModifierList& { return profile.ModifierList(); }, nullptr},
  };
  for (const TOwner& owner : owners) {
    SCOPED_TRACE(owner.what);
    // The handler has to be in place before EditModifierList is called below, because that call
    // returns only once the dialog has been answered.
    AnswerDialog([](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), Utf8ToQString("Модификаторы раздела"));
      for (const char* name : kModifierClasses)
        AddItem(dialog, name)->trigger();
      auto* list = Child<QListWidget>(&dialog, "lbxModifiers");
      ASSERT_EQ(list->count(), 7);
      // Each added modifier becomes the selected one, so after seven the last row is current.
      EXPECT_EQ(list->currentRow(), 6);
      // The weight modifier: a new weight in its form, then up one place.
      list->setCurrentRow(5);
      // The blanks around the number are ignored. The weight is not saved explicitly before the
      // move, so the move and the later change of selection must not lose it; the 7 is looked for
      // after OK.
      Child<QLineEdit>(&dialog, "edtWeight")->setText(QStringLiteral(" 7 "));
      Child<QAction>(&dialog, "actMoveUp")->trigger();
      EXPECT_EQ(list->currentRow(), 4);
      EXPECT_EQ(list->item(4)->text(), Utf8ToQString("Изменение веса вопроса"));
      // The first one goes; the one after it takes its place.
      list->setCurrentRow(0);
      Child<QAction>(&dialog, "actDelete")->trigger();
      EXPECT_EQ(list->count(), 6);
      EXPECT_EQ(list->currentRow(), 0);
      EXPECT_EQ(list->item(0)->text(), Utf8ToQString("Добавление варианта \"Верных ответов нет\""));
      Child<QPushButton>(&dialog, "btnOk")->click();
    });
    TtvModifierList& list = owner.list();
    ASSERT_TRUE(EditModifierList(list, true, owner.question, QIcon(),
                                 Utf8ToQString("Модификаторы раздела")));
    // The weight modifier moved from row 5 to 4, ahead of the evaluation model, and deleting the
    // first row then shifted it to 3, where the next check looks for it.
    EXPECT_EQ(ClassNames(list),
              (std::vector<AnsiString>{"tvmodNoCorrectAnswer", "tvmodSetNoCorrectAnswerContent",
                                       "tvmodShuffle", "tvmodSetWeight", "tvmodSetEvaluationModel",
                                       "tvmodScript"}));
    EXPECT_EQ(Modifier<TtvmodSetWeight>(list, 3)->NewWeight(), 7);
  }
}

TEST_F(ProfileEditorsTest, AnInputTheModifierRefusesKeepsItSelectedWithItsMessage) {
  TtvModifierList list;
  // The weight modifier comes first because the form opens on the first one, which gives the test
  // its weight field at once.
  list.Add(std::make_unique<TtvmodSetWeight>());
  list.Add(std::make_unique<TtvmodShuffle>());
  TModifierListEditorForm form(list, true, nullptr);
  form.show();
  auto* weight = Child<QLineEdit>(&form, "edtWeight");
  // The values just outside 1 to 1000, a word and an empty field are all refused with the same
  // message.
  for (const char* typed : {"0", "1001", "abc", ""}) {
    SCOPED_TRACE(typed);
    // Cleared on each pass, so that a size of 1 means exactly one message per attempt.
    errors_.clear();
    weight->setText(QString::fromLatin1(typed));
    // Changing the selection first saves the open form. When the modifier refuses the input, the
    // call returns false and both the index and the row in the list stay on the modifier at fault.
    EXPECT_FALSE(form.SelectModifier(1));
    EXPECT_EQ(form.SelectedIndex(), 0);
    EXPECT_EQ(Child<QListWidget>(&form, "lbxModifiers")->currentRow(), 0);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], Utf8ToQString("Вес вопроса должен быть в пределах от 1 до 1000."));
  }
  // OK does not close either; a good weight lets it.
  errors_.clear();
  Child<QPushButton>(&form, "btnOk")->click();
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_NE(form.result(), QDialog::Accepted);
  weight->setText(QStringLiteral("1000"));
  Child<QPushButton>(&form, "btnOk")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // The form works on a copy, and accepting it does not touch the list it was given. It is
  // EditModifierList that carries the change over to the owner's list.
  EXPECT_EQ(Modifier<TtvmodSetWeight>(form.WorkingCopy(), 0)->NewWeight(), 1000);
  EXPECT_EQ(Modifier<TtvmodSetWeight>(list, 0)->NewWeight(), 1); // the caller's list is untouched
}

TEST_F(ProfileEditorsTest, CancelAsksOnlyWhenSomethingChanged) {
  // The three forms below share this list. None of them is accepted, so each starts again from the
  // default weight of 1.
  TtvModifierList list;
  list.Add(std::make_unique<TtvmodSetWeight>());
  list.Add(std::make_unique<TtvmodSetNoCorrectAnswerContent>());
  {
    // Only selecting, back and forth: nothing to ask.
    TModifierListEditorForm form(list, true, nullptr);
    form.show();
    // Leaving a modifier saves its form, which must not count as a change when the saved content
    // equals the old one.
    ASSERT_TRUE(form.SelectModifier(1));
    ASSERT_TRUE(form.SelectModifier(0));
    form.reject();
    EXPECT_TRUE(asked_.empty());
    EXPECT_FALSE(form.isVisible());
  }
  {
    TModifierListEditorForm form(list, true, nullptr);
    form.show();
    Child<QLineEdit>(&form, "edtWeight")->setText(QStringLiteral("5"));
    // The answer is queued before reject, since the question is asked and answered within that
    // call.
    answers_.push_back(QMessageBox::No);
    form.reject();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0], Utf8ToQString("Отменить изменения и закрыть окно?"));
    EXPECT_TRUE(form.isVisible());
    answers_.push_back(QMessageBox::Yes);
    // In Qt, closing a dialog's window leads to reject, so the same question is asked here as for
    // Cancel.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Modifier<TtvmodSetWeight>(list, 0)->NewWeight(), 1);
  }
  {
    // An input that cannot be saved counts as a change.
    TModifierListEditorForm form(list, true, nullptr);
    form.show();
    Child<QLineEdit>(&form, "edtWeight")->setText(QStringLiteral("x"));
    answers_.push_back(QMessageBox::Yes);
    form.reject();
    // The questions add up over the whole test: one answered No, one answered Yes on closing, and
    // this one.
    EXPECT_EQ(asked_.size(), 3u);
  }
}

TEST_F(ProfileEditorsTest, WithoutEditingTheListAndItsFormsOnlyShow) {
  TtvModifierList list;
  list.Add(std::make_unique<TtvmodSetWeight>());
  list.Add(std::make_unique<TtvmodSetNoCorrectAnswerContent>());
  TModifierListEditorForm form(list, false, nullptr);
  form.show();
  Idle();
  // The form has been shown, so a button that is not visible has been hidden on purpose.
  EXPECT_FALSE(Child<QPushButton>(&form, "btnOk")->isVisible());
  EXPECT_EQ(Child<QPushButton>(&form, "btnCancel")->text(), Utf8ToQString("Закрыть"));
  EXPECT_FALSE(Child<QToolButton>(&form, "btnAdd")->isEnabled());
  for (const char* name : {"actDelete", "actMoveUp", "actMoveDown"})
    EXPECT_FALSE(Child<QAction>(&form, name)->isEnabled()) << name;
  // The field is read-only, so the weight can still be read; the paper viewer below is treated the
  // same way.
  EXPECT_TRUE(Child<QLineEdit>(&form, "edtWeight")->isReadOnly());
  ASSERT_TRUE(form.SelectModifier(1));
  auto* frame = Child<TPaperEditorFrame>(&form, "frmContent");
  EXPECT_TRUE(frame->Viewer()->ReadOnly());
  form.reject();
  // Nothing could be changed, so closing has nothing to ask about, even after a change of
  // selection.
  EXPECT_TRUE(asked_.empty());
}

TEST_F(ProfileEditorsTest, TheEvaluationModelFormSetsTheModelAndTheKindsItAppliesTo) {
  TtvModifierList list;
  list.Add(std::make_unique<TtvmodSetEvaluationModel>());
  TModifierListEditorForm form(list, true, nullptr);
  form.show();
  auto* model = Child<QComboBox>(&form, "cbxModel");
  EXPECT_EQ(model->currentText(),
            Utf8ToQString("Мягкое оценивание (учет степени правильности ответа)"));
  EXPECT_TRUE(Child<QRadioButton>(&form, "rbAllKinds")->isChecked());
  // The entry is looked up by its text, so the test does not depend on the order of models in the
  // box.
  model->setCurrentIndex(model->findText(Utf8ToQString("Жесткое оценивание (верно/неверно)")));
  Child<QRadioButton>(&form, "rbSomeKinds")->setChecked(true);
  errors_.clear();
  // Limiting the model to some kinds without checking a single one is refused, and the save
  // reports failure.
  EXPECT_FALSE(form.SaveEditor());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], Utf8ToQString("Не выбраны типы вопросов."));

  auto* kinds = Child<QListWidget>(&form, "lbxKinds");
  const QList<QListWidgetItem*> text =
      kinds->findItems(Utf8ToQString("Вопрос с вводом ответа"), Qt::MatchExactly);
  ASSERT_EQ(text.size(), 1);
  text.front()->setCheckState(Qt::Checked);
  ASSERT_TRUE(form.SaveEditor());
  auto* saved = Modifier<TtvmodSetEvaluationModel>(form.WorkingCopy(), 0);
  EXPECT_EQ(ObjectRegistryName(saved->Model()), "evmDichotomic");
  // The modifier stores the registry names of the question classes, not the titles the list shows:
  // the one checked title comes back as SimpleQuestion.
  EXPECT_EQ(saved->QuestionClassNames(), AnsiStringList{"SimpleQuestion"});

  // A question's own modifier has no choice of kinds to make.
  TTestQuestion question;
  TModifierListEditorForm own(list, true, &question);
  // Children of a form that is not shown are never visible, so without this call the two checks
  // below would pass for the wrong reason.
  own.show();
  EXPECT_FALSE(Child<QRadioButton>(&own, "rbAllKinds")->isVisible());
  EXPECT_FALSE(Child<QListWidget>(&own, "lbxKinds")->isVisible());
}

TEST_F(ProfileEditorsTest, TheNoCorrectAnswerTextIsEditedAsACopyAndGivenBack) {
  TtvmodSetNoCorrectAnswerContent modifier;
  // This form is used without the list editor around it, so the test itself has to load from the
  // modifier and save back to it.
  TtvmodSetNoCorrectAnswerContentForm form(modifier, nullptr, true, nullptr);
  form.LoadFromModifier();
  ASSERT_NE(form.Content(), nullptr);
  // The content must be a separate object with equal content; if it were the modifier's own, edits
  // would reach the modifier before they are saved.
  EXPECT_NE(form.Content(), &modifier.Content());
  EXPECT_TRUE(ObjectsEqual(*form.Content(), modifier.Content()));
  TPaper changed;
  changed.SetPlainText(Ansi("Все ответы неверны."));
  // The source comes first and the target second: the new text goes into the form's copy. The
  // modifier must still differ from it until SaveToModifier is called.
  AssignObject(changed, *form.Content());
  EXPECT_FALSE(ObjectsEqual(*form.Content(), modifier.Content()));
  form.SaveToModifier();
  EXPECT_TRUE(ObjectsEqual(modifier.Content(), changed));
}
