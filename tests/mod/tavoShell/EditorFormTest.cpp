// SPDX-License-Identifier: GPL-3.0-or-later
// Editor windows: the save prompt and its three answers, the version
// conflict, the object-saved notification, and the checks before an
// operation reads a stored object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <deque>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"

namespace {

// Keeps nothing: it records what it was asked and answers as told.
class TFakeStorage final : public TStorageFacility {
public:
  bool conflict = false;   // someone else saved the stored copy meanwhile
  bool failToSave = false; // the file cannot be written
  std::vector<bool> saves; // the overwrite flag of every SaveObject

  // A failure throws before anything is recorded, so saves holds only the calls that got through.
  // False reports a version conflict: with conflict set, a call without overwrite returns false
  // and the same call with overwrite returns true.
  bool SaveObject(TStoredObject&, bool overwrite) override {
    if (failToSave)
      throw ETavoError(Ansi("Нет доступа к файлу."));
    saves.push_back(overwrite);
    return overwrite || !conflict;
  }
  // Nothing is ever stored here, so every load ends as if the object did not exist.
  std::unique_ptr<TStoredObject> LoadObject(const TClassRef&, int64_t) override {
    throw EObjectNotFound();
  }
  int64_t FindRelatedId(std::string_view, int64_t) override { return 0; }
  std::unique_ptr<TtvHeader> GetHeader(int64_t) override { return nullptr; }
  std::unique_ptr<TtvHeader> GetRelatedHeader(const TStoredObject&, int64_t) override {
    return nullptr;
  }
};

// Copies the parts of a question that the tests compare, as the question itself is only lent to
// the handler for the call.
struct TAsked {
  QString caption;
  QString text;
  QMessageBox::StandardButtons buttons;
};

// Replaces storage, question box and error box, so editor windows run without files or a user. A
// test queues its answers in advance; each question takes the next one and is recorded in asked.
// Both directions are checked: a question without an answer fails the test at once, and an answer
// left over fails it in TearDown.
class EditorFormTest : public testing::Test {
protected:
  void SetUp() override {
    SetStorageFacility(&storage);
    SetQuestionBoxHandler([this](const TQuestionBox& question) {
      asked.push_back({question.caption, question.text, question.buttons});
      if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << question.text.toStdString();
        // Cancel lets the test run on to its end after the failure is noted, without losing or
        // saving anything.
        return QMessageBox::Cancel;
      }
      const QMessageBox::StandardButton answer = answers.front();
      answers.pop_front();
      return answer;
    });
    SetErrorBoxHandler([this](QWidget*, const QString& text) { errors.push_back(text); });
  }
  void TearDown() override {
    // The main window goes first, while storage and handlers are still in place, so a question
    // asked on the way down is caught as unexpected. A test may leave modified windows open; they
    // must go without a prompt.
    main.reset();
    SetStorageFacility(nullptr);
    SetQuestionBoxHandler({});
    SetErrorBoxHandler({});
    EXPECT_TRUE(answers.empty()) << "questions that were never asked";
  }

  // An editor window of a test, initialised and shown.
  template <class Form = TtvEditorForm> Form* OpenEditor(const char* name, int64_t id) {
    // The caller gets a plain pointer: the window is destroyed by closing it, by an explicit
    // delete or with the main window in TearDown.
    auto* form = new Form;
    auto test = std::make_unique<TtvTest>();
    test->SetName(Ansi(name));
    test->SetObjectId(id);
    // Hands the object over to the form, which accepts one only once. It comes before InitView
    // because the view takes its title and icon from the object.
    form->SetObject(std::move(test));
    form->InitView();
    form->show();
    return form;
  }
  // Marks the object as modified without altering its name, so the prompts can still be compared
  // word for word. It works only for windows that edit a TtvTest.
  static void Change(TtvEditorForm* form) { dynamic_cast<TtvTest*>(form->EditedObject())->Touch(); }
  // Closes as the user does; true when the window is gone.
  static bool CloseByUser(TtvEditorForm* form) {
    // A QPointer turns null when its object is destroyed, so it can be tested after the form may
    // be gone.
    QPointer<TtvEditorForm> alive(form);
    form->close();
    // Closing only schedules the deletion. Deferred deletes are not delivered by ordinary event
    // processing at this level, so they are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }

  // Created with the fixture, so it exists before any editor window is opened.
  std::unique_ptr<TMainForm> main = std::make_unique<TMainForm>();
  TFakeStorage storage;
  std::deque<QMessageBox::StandardButton> answers;
  std::vector<TAsked> asked;
  std::vector<QString> errors;
};

class TIconlessEditorForm final : public TtvEditorForm {
public:
  bool UsesStoredObjectIcon() override { return false; }
};

} // namespace

TEST_F(EditorFormTest, TheViewShowsTheObjectsNameAndTheIconOfItsKind) {
  TtvEditorForm* form = OpenEditor("Контрольная", 5);
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Контрольная"));
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_TRUE(OpenEditor<TIconlessEditorForm>("Без значка", 6)->windowIcon().isNull());
  // A window keeps the object it was given; a second one is a programming error, not a
  // replacement.
  EXPECT_PROGRAMMING_ERROR(form->SetObject(std::make_unique<TtvTest>()));
}

TEST_F(EditorFormTest, ClosingAnUnmodifiedEditorAsksNothing) {
  TtvEditorForm* form = OpenEditor("Контрольная", 5);
  EXPECT_FALSE(form->IsModified());
  EXPECT_TRUE(CloseByUser(form));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(storage.saves.empty());
}

TEST_F(EditorFormTest, EachAnswerToTheSavePromptDoesWhatItSays) {
  struct TCase {
    QMessageBox::StandardButton answer;
    bool saved;
    bool closed;
  };
  // Yes saves and closes, No closes without saving, and Cancel does neither.
  for (const TCase& c : {TCase{QMessageBox::Yes, true, true}, TCase{QMessageBox::No, false, true},
                         TCase{QMessageBox::Cancel, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    asked.clear();
    storage.saves.clear();
    TtvEditorForm* form = OpenEditor("Контрольная", 5);
    Change(form);
    ASSERT_TRUE(form->IsModified());
    answers = {c.answer};
    EXPECT_EQ(CloseByUser(form), c.closed);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QString::fromUtf8("Подтверждение"));
    EXPECT_EQ(asked[0].text, QString::fromUtf8("Сохранить изменения в \"Контрольная\"?"));
    EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The only save goes out without the overwrite flag, as a conflict has to be reported before
    // anything is overwritten.
    EXPECT_EQ(storage.saves, c.saved ? std::vector<bool>{false} : std::vector<bool>{});
    if (!c.closed) {
      EXPECT_TRUE(form->IsModified());
      // After Cancel the window is still open and would otherwise stay beside the next case's
      // window for the same object.
      delete form;
    }
  }
}

TEST_F(EditorFormTest, RefusingToOverwriteAnotherUsersChangesKeepsTheWindowModified) {
  storage.conflict = true;
  TtvEditorForm* form = OpenEditor("Итоговый тест", 7);
  Change(form);

  answers = {QMessageBox::No};
  // Calling Save directly skips the save prompt, so the conflict question is the only one asked.
  EXPECT_FALSE(form->Save());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, QString::fromUtf8("Конфликт версий"));
  EXPECT_EQ(asked[0].text,
            QString::fromUtf8("Другой пользователь редактировал \"Итоговый тест\" одновременно "
                              "с вами. Внесенные этим пользователем изменения будут потеряны при "
                              "сохранении вашей версии. Продолжить?"));
  EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_TRUE(form->IsModified());

  // Closing asks again; saving now and agreeing to overwrite saves and closes.
  answers = {QMessageBox::Yes, QMessageBox::Yes};
  EXPECT_TRUE(CloseByUser(form));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].caption, QString::fromUtf8("Подтверждение"));
  EXPECT_EQ(asked[2].caption, QString::fromUtf8("Конфликт версий"));
  // The first false is the refused Save above, the second is the save tried on closing, and true
  // is the repeat after the user agreed to overwrite.
  EXPECT_EQ(storage.saves, (std::vector<bool>{false, false, true}));
}

TEST_F(EditorFormTest, ASaveThatFailsShowsTheErrorAndTheWindowStays) {
  storage.failToSave = true;
  TtvEditorForm* form = OpenEditor("Контрольная", 5);
  Change(form);
  answers = {QMessageBox::Yes};
  // The user chose to save, so closing must not go ahead once the save has failed, or the changes
  // would be lost.
  EXPECT_FALSE(CloseByUser(form));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], QString::fromUtf8("Нет доступа к файлу."));
  EXPECT_TRUE(form->IsModified());
  delete form;
}

namespace {

// Windows that hear of saves, in the order they heard.
std::vector<std::pair<QString, TtvEditorForm*>> heard;

// Implementing the notification interface and being constructed is enough to hear of saves; the
// tests never hand these windows to the editor. The title identifies the listener in the record.
class TListeningForm final : public TBasicForm, public IObjectSavedNotification {
public:
  explicit TListeningForm(const char* name) { setWindowTitle(QString::fromUtf8(name)); }
  void ObjectSaved(TtvEditorForm* editorWindow) override {
    heard.emplace_back(windowTitle(), editorWindow);
  }
};

} // namespace

TEST_F(EditorFormTest, ASaveReachesTheOtherWindowsFromTheLastToTheFirst) {
  // The record is global and may still hold entries from an earlier run.
  heard.clear();
  new TListeningForm("первое");
  TtvEditorForm* form = OpenEditor("Контрольная", 5);
  new TListeningForm("третье");
  new TListeningForm("четвертое");
  Change(form);
  ASSERT_TRUE(form->Save());
  EXPECT_FALSE(form->IsModified());
  // The editor is opened second, between the listeners, so the order shows that windows on both
  // sides of it are reached.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].first, QString::fromUtf8("четвертое"));
  EXPECT_EQ(heard[1].first, QString::fromUtf8("третье"));
  EXPECT_EQ(heard[2].first, QString::fromUtf8("первое"));
  for (const auto& [name, window] : heard)
    EXPECT_EQ(window, form) << name.toStdString();
}

namespace {

// Stands for a window whose own object differs from the one it relies on; dependsOn is set after
// opening.
class TDependentEditorForm final : public TtvEditorForm {
public:
  int64_t dependsOn = 0;
  bool DependsOn(int64_t id) override { return id == dependsOn; }
};

} // namespace

TEST_F(EditorFormTest, BeforeAnOperationTheWindowsOfItsObjectAreAskedToSave) {
  TtvEditorForm* test5 = OpenEditor("Тест 5", 5);
  TtvEditorForm* test7 = OpenEditor("Тест 7", 7);
  // Its own object is 50, but it relies on test 5, so an operation on 5 may concern it too.
  auto* profiles5 = OpenEditor<TDependentEditorForm>("Тест 5 - Профили", 50);
  profiles5->dependsOn = 5;
  EXPECT_EQ(FindEditorWindow(7), test7);
  // The search goes by the object a window edits, not by what it depends on.
  EXPECT_EQ(FindEditorWindow(50), profiles5);
  EXPECT_EQ(FindEditorWindow(9), nullptr);

  // Unmodified windows are not asked.
  EXPECT_TRUE(ConfirmSaveFor(5, true));
  EXPECT_TRUE(asked.empty());

  Change(test5);
  Change(test7);
  Change(profiles5);
  answers = {QMessageBox::No};
  // False leaves out dependent windows. No means going on without saving, so the check still
  // succeeds and the window stays modified.
  EXPECT_TRUE(ConfirmSaveFor(5, false)) << "only the test's own window";
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].text.contains(QString::fromUtf8("Тест 5")));

  asked.clear();
  // Yes goes to the test's own window and Cancel to the dependent one. What was saved before the
  // refusal stays saved, as the next checks show.
  answers = {QMessageBox::Yes, QMessageBox::Cancel};
  EXPECT_FALSE(ConfirmSaveFor(5, true));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[1].text.contains(QString::fromUtf8("Тест 5 - Профили")));
  EXPECT_FALSE(test5->IsModified());
  EXPECT_TRUE(profiles5->IsModified());

  // The first refusal ends the check; every window stays open.
  asked.clear();
  answers = {QMessageBox::Cancel};
  // Window 7 is still modified and comes first in the list, so its Cancel ends the check before
  // the modified dependent of test 5 is reached.
  EXPECT_FALSE(ConfirmSaveForAll({7, 5}, true));
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(main->WindowCount(), 3);
}
