// SPDX-License-Identifier: GPL-3.0-or-later
// The profile-collection editor window over a collection kept beside a test:
// opened through the storage facility and the test editor's command, it lists
// the profiles with their descriptions, creates, edits, deletes, moves and
// takes dropped profiles, and saves after every change; and the profile an
// archived work ran under, shown without any change allowed.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "ProfileEditorsTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/archive/tvArcTest.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoShell/tvCommands.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/tavoSystem/tvHeader.h"
#include "mod/tavoVisual/tvTestProfileCollectionEditorForm.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/ObjectClipboard.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The tests run the editor window against an in-memory storage that hands out clones of one
// collection and copies saved objects back into it, so a change found in storage_.stored has
// passed through a save. The fixture installs that storage beside a main window, and its helpers
// open the editor, read its child widgets by object name and trigger its actions. Profiles have to
// be stored before the window opens, because it works on its own clone. Answers to dialogs are
// queued before the action that raises them.
constexpr int64_t kTestId = -1;
// The id also decides when the editor saves: with -2 a change is expected in the storage at once,
// while the test that gives the collection the id 12 expects no save until closing is confirmed.
constexpr int64_t kProfilesId = -2;
constexpr int64_t kWorkId = 7; // an archived work

// One test with its profile collection, kept as a test file keeps them.
class TProfilesStorage final : public TStorageFacility {
public:
  TProfilesStorage() : stored(std::make_unique<TtvTestProfileCollection>()) {
    stored->SetObjectId(kProfilesId);
    stored->SetName(TtvTestProfileCollection::StandardName());
  }
  // SaveObject copies into this object and keeps the pointer, so tests can read it before and
  // after a change.
  std::unique_ptr<TtvTestProfileCollection> stored;
  AnsiString testTitle = Ansi("Контрольная");
  int saves = 0;

  // Counts the call and copies the content, so the editor keeps its own object and later edits
  // stay out of the storage until the next save.
  bool SaveObject(TStoredObject& object, bool) override {
    ++saves;
    stored->AssignStored(object);
    return true;
  }
  // The archived work is built anew for its id; any other id has to be the collection's. Returning
  // a clone keeps unsaved edits in the window away from stored.
  std::unique_ptr<TStoredObject> LoadObject(const TClassRef&, int64_t id) override {
    if (id == kWorkId) {
      auto work = std::make_unique<TtvArcTest>();
      work->Header().Profile().SetTitle(Ansi("Итоговая"));
      work->Header().Profile().Configuration().SetTimeLimitMinutes(45);
      return work;
    }
    // EXPECT rather than ASSERT, because ASSERT can be used only in functions returning void;
    // after a mismatch the clone is still returned.
    EXPECT_EQ(id, stored->ObjectId());
    return stored->CloneStoredObject();
  }
  // Both arguments are ignored and the id is read from the object, so a test that changes it, as
  // the one using 12 does, is followed.
  int64_t FindRelatedId(std::string_view, int64_t) override { return stored->ObjectId(); }
  // Null stands for a test that does not exist: the id -7 ends here and leads to the "not found"
  // error.
  std::unique_ptr<TtvHeader> GetHeader(int64_t id) override {
    return id == kTestId ? std::make_unique<TtvHeader>(kTestId, testTitle) : nullptr;
  }
  std::unique_ptr<TtvHeader> GetRelatedHeader(const TStoredObject& related, int64_t) override {
    EXPECT_NE(dynamic_cast<const TtvTestProfileCollection*>(&related), nullptr);
    return std::make_unique<TtvHeader>(stored->ObjectId(), stored->Name());
  }
};

class ProfileCollectionEditorTest : public ProfileEditorsTest {
protected:
  // The main window already exists at this point, as its member initialiser runs before SetUp.
  void SetUp() override {
    ProfileEditorsTest::SetUp();
    SetStorageFacility(&storage_);
  }
  // The main window goes first, while the storage is still installed. The facility pointer is
  // cleared before storage_ is destroyed, and the drop handler because it may hold references to
  // locals of a finished test body.
  void TearDown() override {
    main_.reset();
    SetStorageFacility(nullptr);
    SetProfileDropMenuHandler({});
    ProfileEditorsTest::TearDown();
  }
  // Writes straight into the stored collection, so saves stays 0. Call it before Open: the window
  // would not see a profile added later.
  void AddStoredProfile(const char* title) {
    TtvTestProfile profile;
    profile.SetTitle(Ansi(title));
    storage_.stored->Add(profile);
  }
  // The tests do not delete the returned window.
  TtvTestProfileCollectionEditorForm* Open() {
    TtvTestProfileCollectionEditorForm* window = EditTestProfiles(kTestId);
    Idle();
    return window;
  }
  // Includes the placeholder row: for an empty collection this gives one text although the stored
  // count is 0.
  static QStringList Rows(TtvTestProfileCollectionEditorForm* window) {
    QStringList rows;
    auto* list = Child<QListWidget>(window, "lvProfiles");
    for (int i = 0; i < list->count(); ++i)
      rows << list->item(i)->text();
    return rows;
  }
  static QString Description(TtvTestProfileCollectionEditorForm* window) {
    return Child<QPlainTextEdit>(window, "memProfile")->toPlainText();
  }
  // Idle runs before the enabled state is read, and again so that the caller sees the result. A
  // failed ASSERT leaves this helper only; the calling test goes on.
  static void Trigger(TtvTestProfileCollectionEditorForm* window, const char* name) {
    Idle();
    auto* action = Child<QAction>(window, name);
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    Idle();
  }

  TProfilesStorage storage_;
  std::unique_ptr<TMainForm> main_ = std::make_unique<TMainForm>();
};

// QStringList compares length and order too, so one comparison checks the row count, the texts and
// their sequence.
QStringList Utf8List(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts)
    list << Utf8ToQString(text);
  return list;
}

} // namespace

TEST_F(ProfileCollectionEditorTest, AnEmptyCollectionShowsTheDefaultProfileWhoseRowCreatesOne) {
  TtvTestProfileCollectionEditorForm* window = Open();
  EXPECT_EQ(window->windowTitle(), Utf8ToQString("Контрольная - Профили"));
  EXPECT_EQ(Rows(window), Utf8List({"<стандартный>"}));
  EXPECT_TRUE(Child<QListWidget>(window, "lvProfiles")->item(0)->isSelected());
  // The expected description is computed from a standard profile, so this test does not depend on
  // its wording.
  TtvTestProfile standard;
  standard.SetStandard();
  AnsiStringList lines;
  standard.Describe(lines);
  EXPECT_EQ(Description(window), ToQString(JoinStrings(lines, "\n")));
  Idle();
  // The placeholder is selected but is no profile, so there is nothing to edit or delete.
  EXPECT_FALSE(Child<QAction>(window, "actEdit")->isEnabled());
  EXPECT_FALSE(Child<QAction>(window, "actDelete")->isEnabled());

  // Double-clicking the placeholder offers a new profile.
  AnswerDialog([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), Utf8ToQString("Создать профиль тестирования"));
    EXPECT_EQ(Child<QPushButton>(&dialog, "btnOk")->text(), Utf8ToQString("Создать"));
    EXPECT_EQ(Child<QLineEdit>(&dialog, "edtTitle")->text(), Utf8ToQString("Профиль 1"));
    Child<QPushButton>(&dialog, "btnOk")->click();
  });
  auto* list = Child<QListWidget>(window, "lvProfiles");
  // Emitting the signal replaces a mouse double click. The dialog is answered before the call
  // returns, so the rows can be read right after it.
  emit list->itemDoubleClicked(list->item(0));
  EXPECT_EQ(Rows(window), Utf8List({"Профиль 1"}));
  // Saved at once: the profiles reach their test.
  EXPECT_EQ(storage_.saves, 1);
  ASSERT_EQ(storage_.stored->Count(), 1);
  EXPECT_EQ(AnsiToUtf8(storage_.stored->Titles(0)), "Профиль 1");
  EXPECT_FALSE(window->IsModified());
  EXPECT_EQ(window->SelectedProfiles(), std::vector<int>{0});
}

// With 1, 2 and 4 taken the free number is 3. A comparison minding letter case would miss the
// lower-case "профиль 2" and offer 2.
TEST_F(ProfileCollectionEditorTest, ANewProfileTakesTheFirstNumberNotUsedInAnyLetterCase) {
  AddStoredProfile("Профиль 1");
  AddStoredProfile("профиль 2");
  AddStoredProfile("Профиль 4");
  TtvTestProfileCollectionEditorForm* window = Open();
  AnswerDialog([](QDialog& dialog) {
    EXPECT_EQ(Child<QLineEdit>(&dialog, "edtTitle")->text(), Utf8ToQString("Профиль 3"));
    Child<QPushButton>(&dialog, "btnOk")->click();
  });
  Trigger(window, "actNew");
  // The new profile goes to the end, at index 3, not to its place by number.
  EXPECT_EQ(Rows(window), Utf8List({"Профиль 1", "профиль 2", "Профиль 4", "Профиль 3"}));
  EXPECT_EQ(window->SelectedProfiles(), std::vector<int>{3});

  // A cancelled dialog adds nothing.
  AnswerDialog([](QDialog& dialog) { dialog.reject(); });
  Trigger(window, "actNew");
  // Three prepared profiles and the one confirmed above.
  EXPECT_EQ(storage_.stored->Count(), 4);
}

TEST_F(ProfileCollectionEditorTest, EditingAProfileChangesItAndItsDescription) {
  AddStoredProfile("Зачёт");
  AddStoredProfile("");
  TtvTestProfileCollectionEditorForm* window = Open();
  // The second profile has an empty title; the list shows a substitute text for it.
  EXPECT_EQ(Rows(window), Utf8List({"Зачёт", "<безымянный>"}));
  EXPECT_EQ(Description(window), Utf8ToQString("    Все вопросы."));

  AnswerDialog([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), Utf8ToQString("Профиль тестирования"));
    Child<QLineEdit>(&dialog, "edtTitle")->setText(Utf8ToQString("Итоговый зачёт"));
    Child<QCheckBox>(&dialog, "cbShuffleQuestions")->setChecked(true);
    Child<QRadioButton>(&dialog, "rbTimeLimit")->setChecked(true);
    Child<QLineEdit>(&dialog, "edtTimeLimit")->setText(QStringLiteral("30"));
    // A click on a disabled button does nothing, so the dialog gets time to update OK after the
    // input.
    Idle();
    Child<QPushButton>(&dialog, "btnOk")->click();
  });
  Trigger(window, "actEdit");
  EXPECT_EQ(Rows(window), Utf8List({"Итоговый зачёт", "<безымянный>"}));
  EXPECT_EQ(Description(window), Utf8ToQString("    Все вопросы; перемешивание вопросов; 30 мин."));
  // Read from the storage, not the window, which shows that the edit was saved.
  std::unique_ptr<TtvTestProfile> stored = storage_.stored->Profiles(0);
  EXPECT_TRUE(stored->Configuration().ShuffleQuestions());
  EXPECT_EQ(stored->Configuration().TimeLimitMinutes(), 30);

  // Several rows selected: no description, and nothing to edit.
  window->SelectAll();
  Idle();
  EXPECT_EQ(Description(window), QString());
  EXPECT_FALSE(Child<QAction>(window, "actEdit")->isEnabled());
}

TEST_F(ProfileCollectionEditorTest, DeletingAndMovingWorkOnEverySelectedProfile) {
  for (const char* title : {"А", "Б", "В", "Г"})
    AddStoredProfile(title);
  TtvTestProfileCollectionEditorForm* window = Open();
  // Б and В move as a block: one step down takes them past Г and two steps up past Г and then А.
  // The selection follows them, from {1, 2} to {2, 3}.
  window->SelectProfiles({1, 2});
  Trigger(window, "actMoveDown");
  EXPECT_EQ(Rows(window), Utf8List({"А", "Г", "Б", "В"}));
  EXPECT_EQ(window->SelectedProfiles(), (std::vector<int>{2, 3}));
  Idle();
  // The block already ends at index 3, the last row.
  EXPECT_FALSE(Child<QAction>(window, "actMoveDown")->isEnabled());
  Trigger(window, "actMoveUp");
  Trigger(window, "actMoveUp");
  EXPECT_EQ(Rows(window), Utf8List({"Б", "В", "А", "Г"}));
  EXPECT_EQ(AnsiToUtf8(storage_.stored->Titles(0)), "Б");

  // One deleted: the row at its place is selected next.
  window->SelectProfiles({1});
  Trigger(window, "actDelete");
  EXPECT_EQ(Rows(window), Utf8List({"Б", "А", "Г"}));
  EXPECT_EQ(window->SelectedProfiles(), std::vector<int>{1});
  // The main window's Delete and Select all reach the list.
  ASSERT_TRUE(window->CanSelectAll());
  window->SelectAll();
  ASSERT_TRUE(window->CanDelete());
  window->DeleteSelection();
  // With the last profile gone the placeholder row returns.
  EXPECT_EQ(Rows(window), Utf8List({"<стандартный>"}));
  EXPECT_EQ(storage_.stored->Count(), 0);
}

TEST_F(ProfileCollectionEditorTest, TheCommandOpensOneWindowPerTestAndRefusesAMissingTest) {
  TtvTest test;
  test.SetObjectId(kTestId);
  RunTestEditorCommand("tvEditTestProfilesFromEditorCommand", test);
  ASSERT_EQ(main_->WindowCount(), 1);
  auto* window = dynamic_cast<TtvTestProfileCollectionEditorForm*>(main_->GetWindow(0));
  ASSERT_NE(window, nullptr);
  // The window is tied to the test's id, not to the id of the collection it edits.
  EXPECT_TRUE(window->DependsOn(kTestId));
  EXPECT_FALSE(window->DependsOn(kProfilesId));
  // A second time the open window comes forward.
  RunTestEditorCommand("tvEditTestProfilesFromEditorCommand", test);
  EXPECT_EQ(main_->WindowCount(), 1);
  EXPECT_TAVO_ERROR(EditTestProfiles(-7), "Объект не найден.");
  EXPECT_EQ(main_->WindowCount(), 1);
}

TEST_F(ProfileCollectionEditorTest, ACollectionKeptInAStorageIsSavedWhenTheTeacherSaysSo) {
  // Set before Open, so that the window's clone carries the id 12.
  storage_.stored->SetObjectId(12);
  TtvTestProfileCollectionEditorForm* window = Open();
  AnswerDialog([](QDialog& dialog) { Child<QPushButton>(&dialog, "btnOk")->click(); });
  Trigger(window, "actNew");
  EXPECT_EQ(storage_.saves, 0) << "saved only when asked";
  EXPECT_TRUE(window->IsModified());

  // Closing asks; Cancel keeps the window, Yes saves and closes it.
  answers_.push_back(QMessageBox::Cancel);
  // The queued answers are taken in order: Cancel makes close() return false, and the second
  // attempt gets Yes.
  EXPECT_FALSE(window->close());
  answers_.push_back(QMessageBox::Yes);
  EXPECT_TRUE(window->close());
  // Two equal entries, one for each attempt to close.
  const std::vector<QString> asked(
      2, Utf8ToQString("Сохранить изменения в \"Контрольная - Профили\"?"));
  EXPECT_EQ(asked_, asked);
  EXPECT_EQ(storage_.saves, 1);
  ASSERT_EQ(storage_.stored->Count(), 1);
  EXPECT_EQ(AnsiToUtf8(storage_.stored->Titles(0)), "Профиль 1");
}

TEST_F(ProfileCollectionEditorTest, TheProfileOfAnArchivedWorkIsOnlyShown) {
  TtvHeaderList headers;
  // The header's id leads LoadObject to the archived work, whose profile has the title and the 45
  // minutes checked below.
  headers.Add(std::make_unique<TtvHeader>(kWorkId, Ansi("Работа")));
  AnswerDialog([](QDialog& dialog) {
    auto* title = Child<QLineEdit>(&dialog, "edtTitle");
    EXPECT_EQ(title->text(), Utf8ToQString("Итоговая"));
    EXPECT_TRUE(title->isReadOnly());
    EXPECT_EQ(Child<QLineEdit>(&dialog, "edtTimeLimit")->text(), QStringLiteral("45"));
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "rbTimeLimit")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&dialog, "btnOk")->isVisible());
    auto* close = Child<QPushButton>(&dialog, "btnCancel");
    EXPECT_EQ(close->text(), Utf8ToQString("Закрыть"));
    close->click();
  });
  RunNavigatorCommand("tvViewArchivedProfileCommand", headers);
  EXPECT_EQ(storage_.saves, 0);
}

TEST_F(ProfileCollectionEditorTest, DroppedProfilesAreCopiedWhenTheTeacherSaysSo) {
  AddStoredProfile("Свой");
  TtvTestProfileCollectionEditorForm* window = Open();
  TtvTestProfileCollection dragged;
  for (const char* title : {"Чужой 1", "Чужой 2"}) {
    TtvTestProfile profile;
    profile.SetTitle(Ansi(title));
    dragged.Add(profile);
  }
  // One answer for each of the two drops: the first is cancelled, the second copies.
  std::vector<TProfileDropChoice> choices = {TProfileDropChoice::Cancel, TProfileDropChoice::Copy};
  // Takes the place of the menu and uses up one choice per call, so a choice has to be left
  // whenever it is asked.
  SetProfileDropMenuHandler([&](QWidget*, QPoint) {
    const TProfileDropChoice choice = choices.front();
    choices.erase(choices.begin());
    return choice;
  });
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<QMimeData> data(MakeObjectMimeData(dragged));
    window->DropProfiles(data.get(), QPoint(5, 5));
  }
  // Data of another kind is no drop of profiles.
  QMimeData text;
  text.setText(QStringLiteral("Чужой 3"));
  window->DropProfiles(&text, QPoint(5, 5));
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? std::string() : errors_.front().toStdString());
  // Both drops of profiles asked the teacher.
  EXPECT_TRUE(choices.empty());
  // Had the cancelled drop copied as well, there would be five rows instead of three.
  EXPECT_EQ(Rows(window), Utf8List({"Свой", "Чужой 1", "Чужой 2"}));
  EXPECT_EQ(window->SelectedProfiles(), (std::vector<int>{1, 2}));
  EXPECT_EQ(storage_.stored->Count(), 3);
}
