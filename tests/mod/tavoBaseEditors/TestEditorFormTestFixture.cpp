// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEditorFormTestFixture.h"

#include <mutex>

#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"
#include "mod/tavoBaseEditors/tvTestOpener.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/CodePage.h"

// Runs the test editor window against a fake storage and scripted answers, so a user's session can
// be replayed without a person at the dialogs. SetUp registers the classes and installs handlers
// that take their answers from the fixture's queues; TearDown removes them and reports answers
// left unused. A test puts a TtvTest into the storage, opens it by identifier, queues an answer
// before triggering the command that needs it, and then compares window and model. The free
// functions imitate clicks, bring action states up to date and build the sections and questions.
const TQuestionClass& TProbeQuestion::Class() {
  static const TQuestionClassOf<TProbeQuestion> instance;
  return instance;
}

namespace {

// SetUp calls this for each test of the process, so call_once keeps the two classes from being
// registered twice. The module is static and outlives the call.
void RegisterProbeKind() {
  static std::once_flag once;
  std::call_once(once, [] {
    static TResourceModule module;
    module.Add("classinfo", "ProbeQuestion",
               Ansi("[catQuestion]\r\nTitle=Пробный вопрос\r\nPriority=0\r\n"
                    "EditorClass=ProbeQuestionEditorForm\r\nViewerClass=\r\n"
                    "EvaluationModelClasses=evmDichotomic\r\n"
                    "DefaultEvaluationModelClass=evmDichotomic\r\n"));
    module.Add("classinfo", "ProbeQuestionEditorForm", "");
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TProbeQuestion>(), EditorClassRefOf<TProbeQuestionEditorForm>()}, module);
  });
}

} // namespace

std::unique_ptr<TStoredObject> TFakeStorage::LoadObject(const TClassRef& objectClass, int64_t id) {
  EXPECT_EQ(&objectClass, &ClassRefOf<TtvTest>());
  const auto it = tests.find(id);
  // A test already handed out leaves a null entry behind, so loading the same identifier again
  // throws just as an unknown one does.
  if (it == tests.end() || it->second == nullptr)
    throw EObjectNotFound();
  return std::move(it->second);
}

void TestEditorFormTest::SetUp() {
  tavoBaseEditors_Register();
  RegisterProbeKind();
  SetStorageFacility(&storage_);
  SetQuestionBoxHandler([this](const TQuestionBox& question) {
    asked_.push_back({question.caption, question.text});
    // An unplanned question fails the test but still gets No, so the code that asked can return
    // and the test reaches TearDown.
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected question: " << question.text.toStdString();
      return QMessageBox::No;
    }
    const QMessageBox::StandardButton answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
  SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
  SetDropMenuHandler([this](QWidget*, const QPoint&, bool moveOffered) {
    moveOffered_.push_back(moveOffered);
    if (dropChoices_.empty()) {
      ADD_FAILURE() << "unexpected drop menu";
      return TDropChoice::Cancel;
    }
    const TDropChoice choice = dropChoices_.front();
    dropChoices_.pop_front();
    return choice;
  });
  SetModalDialogRunner([this](QDialog& dialog) {
    if (dialogs_.empty()) {
      ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
      return int(QDialog::Rejected);
    }
    // The answer is copied and taken off the queue before it runs, so a dialog opened from inside
    // it gets the next answer.
    const std::function<void(QDialog&)> answer = dialogs_.front();
    dialogs_.pop_front();
    // The dialog is shown without an event loop of its own; checks of isVisible on its children
    // would fail in a hidden dialog.
    dialog.show();
    answer(dialog);
    dialog.hide();
    return dialog.result();
  });
}

void TestEditorFormTest::TearDown() {
  // The main window goes first, while storage and handlers are still installed, so a question
  // asked during its destruction still reaches the queues.
  main_.reset();
  SetStorageFacility(nullptr);
  // The handlers hold this fixture's address, so they must be gone before it is destroyed.
  SetQuestionBoxHandler({});
  SetErrorBoxHandler({});
  SetDropMenuHandler({});
  SetDragRunner({});
  SetModalDialogRunner({});
  EXPECT_TRUE(answers_.empty()) << "questions that were never asked";
  EXPECT_TRUE(dropChoices_.empty()) << "drop menus that never opened";
  EXPECT_TRUE(dialogs_.empty()) << "dialogs that never opened";
  // A test that expects an error box has to clear errors_ itself, or it fails here.
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front().toStdString());
}

TtvTest& TestEditorFormTest::NewTest(int64_t id, const char* name) {
  auto test = std::make_unique<TtvTest>();
  test->SetObjectId(id);
  test->SetName(Ansi(name));
  // The reference outlives the move below, because moving the unique_ptr leaves the object where
  // it is; tests go on using it after the window has opened.
  TtvTest& kept = *test;
  storage_.tests[id] = std::move(test);
  return kept;
}

TtvTestEditorForm* TestEditorFormTest::Open(int64_t id) {
  TtvTestEditorForm* form = OpenTestEditor(id);
  Idle();
  return form;
}

void TestEditorFormTest::AnswerDialog(std::function<void(QDialog&)> answer) {
  dialogs_.push_back(std::move(answer));
}

void TestEditorFormTest::AnswerInput(const QString& text, bool ok) {
  AnswerDialog([text, ok](QDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtValue"));
    ASSERT_NE(edit, nullptr);
    // Selecting and inserting replaces the old text as typing does and respects a validator, which
    // setText would bypass.
    edit->selectAll();
    edit->insert(text);
    auto* button =
        dialog.findChild<QPushButton*>(ok ? QStringLiteral("btnOk") : QStringLiteral("btnCancel"));
    ASSERT_NE(button, nullptr);
    // A click on a disabled button does nothing, so a refused text has to be reported here.
    ASSERT_TRUE(button->isEnabled()) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  });
}

QAction* Action(TtvTestEditorForm* form, const char* name) {
  QAction* action = form->findChild<QAction*>(QString::fromLatin1(name));
  EXPECT_NE(action, nullptr) << name;
  return action;
}

void Trigger(TtvTestEditorForm* form, const char* name) {
  // Enabled states are refreshed at idle time, so they are brought up to date before the check.
  // Nothing refreshes them after the trigger; tests that look at states next call Idle themselves.
  Idle();
  QAction* action = Action(form, name);
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->isEnabled()) << name;
  action->trigger();
}

void Idle() {
  RunIdleUpdates();
}

void ClickRow(TtvTestEditorForm* form, int row, Qt::KeyboardModifiers modifiers) {
  TQuestionListView* list = form->QuestionList();
  const QModelIndex index = form->QuestionModel()->index(row, TQuestionListModel::TextColumn);
  // A row scrolled out of view has its rectangle outside the viewport, and the click would miss
  // it.
  list->scrollTo(index);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(index).center());
  Idle();
}

void SelectRowsByClicks(TtvTestEditorForm* form, const std::vector<int>& rows) {
  if (rows.empty()) {
    for (int row : SelectedRows(form))
      ClickRow(form, row, Qt::ControlModifier);
    return;
  }
  // The plain click drops the previous selection. The Ctrl clicks toggle, so a row listed twice
  // would end up unselected.
  ClickRow(form, rows.front());
  for (size_t i = 1; i < rows.size(); ++i)
    ClickRow(form, rows[i], Qt::ControlModifier);
}

std::vector<int> SelectedRows(TtvTestEditorForm* form) {
  std::vector<int> rows;
  for (const QModelIndex& index : form->QuestionList()->selectionModel()->selectedRows())
    rows.push_back(index.row());
  // The selection model promises no row order; sorting lets tests compare with ascending lists.
  std::sort(rows.begin(), rows.end());
  return rows;
}

namespace {

void ExpectTreeMatches(const TSectionTreeModel& model, const QModelIndex& index,
                       const TtvSection& section) {
  ASSERT_EQ(model.SectionAt(index), &section);
  EXPECT_EQ(model.data(index).toString(), ToQString(section.DisplayName()));
  EXPECT_EQ(model.data(index, Qt::FontRole).isValid(), section.QuestionCount() > 0)
      << "bold when it holds questions";
  // The counts must agree before the loop, which indexes both sides by the same number.
  ASSERT_EQ(model.rowCount(index), section.SectionCount());
  for (int i = 0; i < section.SectionCount(); ++i)
    ExpectTreeMatches(model, model.index(i, 0, index), *section.Sections(i));
}

} // namespace

void ExpectWindowShowsTest(TtvTestEditorForm* form) {
  const TSectionTreeModel& tree = *form->SectionModel();
  ASSERT_EQ(form->SectionTree()->model(), &tree);
  ExpectTreeMatches(tree, tree.index(0, 0), form->Test().RootSection());
  const QModelIndexList selected = form->SectionTree()->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  TtvSection* shown = form->SelectedSection();
  ASSERT_EQ(tree.SectionAt(selected.front()), shown);
  const TQuestionListModel& list = *form->QuestionModel();
  ASSERT_EQ(list.rowCount(), shown->QuestionCount());
  for (int i = 0; i < shown->QuestionCount(); ++i) {
    EXPECT_EQ(list.QuestionAt(i), shown->Questions(i));
    EXPECT_EQ(list.data(list.index(i, TQuestionListModel::NumberColumn)).toInt(), i + 1);
    EXPECT_EQ(list.data(list.index(i, TQuestionListModel::WeightColumn)).toInt(),
              shown->Questions(i)->Points());
  }
}

TtvSection* AddSection(TtvSection& parent, const char* name) {
  auto section = std::make_unique<TtvSection>();
  section->SetName(Ansi(name));
  return parent.AddSection(std::move(section));
}

TQuestion* AddQuestion(TtvSection& section, int weight, const AnsiStringList& labels) {
  auto question = std::make_unique<TTestQuestion>();
  question->SetPoints(weight);
  question->SetLabels(labels);
  return section.AddQuestion(std::move(question));
}

TQuestion* AddProbeQuestion(TtvSection& section) {
  return section.AddQuestion(std::make_unique<TProbeQuestion>());
}
