// SPDX-License-Identifier: GPL-3.0-or-later
// The test editor window: opening a test, the section tree and its commands.
// After every step the tree, the selected node, the question list and the
// test agree.
#include "TestEditorFormTestFixture.h"

#include <QToolBar>

#include "mod/tavoBaseEditors/tvTestOpener.h"
#include "mod/tavoShell/tvAbstractTestOpener.h"
#include "mod/tavoShell/tvCommands.h"
#include "mod/uniShell/UiText.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/CodePage.h"

#include <mutex>

class TProbeTestEditorCommand final : public TtvTestEditorCommand {
public:
  static inline TtvTest* ranOn = nullptr;
  static void Execute(TtvTestEditorCommandContext& context) { ranOn = &context.Test(); }
};
TV_CLASS_REF(TProbeTestEditorCommand, TtvTestEditorCommand);

TEST_F(TestEditorFormTest, OpeningShowsTheTreeWithTheRootSelectedAndItsLastQuestion) {
  TtvTest& test = NewTest(5, "Контрольная");
  TtvSection& root = test.RootSection();
  AddQuestion(root);
  TQuestion* last = AddQuestion(root, 4);
  TtvSection* a = AddSection(root, "Глава 1");
  TtvSection* nested = AddSection(*a, "Параграф");
  AddQuestion(*a);
  TQuestion* deep = AddQuestion(*nested);
  AddQuestion(*nested);

  TtvTestEditorForm* form = Open(5);
  EXPECT_TRUE(storage_.tests[5] == nullptr) << "the window owns the test now";
  EXPECT_EQ(&form->Test(), &test);
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Контрольная"));
  EXPECT_TRUE(form->isMaximized());
  EXPECT_EQ(main_->WindowCount(), 1);
  ExpectWindowShowsTest(form);
  EXPECT_EQ(form->SelectedSection(), &root);
  EXPECT_TRUE(form->SectionTree()->isExpanded(form->SectionModel()->IndexOf(&root)));
  EXPECT_EQ(form->SelectedQuestions(), std::vector<TQuestion*>{last});
  EXPECT_EQ(form->StatusCountText(), QString::fromUtf8("Вопросов: 2"));
  EXPECT_FALSE(form->IsModified());

  // Showing a section selects the row selected before, clamped to its last.
  form->SelectSection(a);
  ExpectWindowShowsTest(form);
  EXPECT_EQ(SelectedRows(form), std::vector<int>{0});

  // A question is found through its section, which is shown.
  form->SelectSection(&root);
  form->SectionTree()->collapse(form->SectionModel()->IndexOf(a));
  form->SelectQuestion(deep);
  EXPECT_EQ(form->SelectedSection(), nested);
  EXPECT_TRUE(form->SectionTree()->isExpanded(form->SectionModel()->IndexOf(a)));
  EXPECT_EQ(form->SelectedQuestions(), std::vector<TQuestion*>{deep});
  ExpectWindowShowsTest(form);
}

TEST_F(TestEditorFormTest, ATestThatCannotBeLoadedLeavesNoWindow) {
  EXPECT_TAVO_ERROR(OpenTestEditor(404), "Объект не найден.");
  EXPECT_EQ(main_->WindowCount(), 0);
}

TEST_F(TestEditorFormTest, TheRegisteredOpenerAndTheNavigatorCommandOpenTheEditor) {
  NewTest(7, "Первый");
  NewTest(8, "Второй");
  const TTestOpenerClass* opener = FindTestOpener();
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(opener->ClassName(), "TtvTestOpener");
  TtvEditorForm* first = opener->Open(7);
  ASSERT_NE(dynamic_cast<TtvTestEditorForm*>(first), nullptr);
  EXPECT_EQ(first->windowTitle(), QString::fromUtf8("Первый"));

  TtvHeaderList headers;
  headers.Add(std::make_unique<TtvHeader>(8, Ansi("Второй")));
  RunNavigatorCommand("tvOpenTestCommand", headers);
  ASSERT_EQ(main_->WindowCount(), 2);
  EXPECT_EQ(FindEditorWindow(8), main_->GetWindow(1));
}

TEST_F(TestEditorFormTest, SectionCommandsKeepTheTreeTheListAndTheTestInStep) {
  TtvTest& test = NewTest(1);
  TtvSection& root = test.RootSection();
  AddQuestion(root);
  TtvTestEditorForm* form = Open(1);

  // Add: the name is normalised; the node comes under the selected one.
  AnswerInput(QString::fromUtf8("  Глава   первая "));
  Trigger(form, "actAddSection");
  ASSERT_EQ(root.SectionCount(), 1);
  TtvSection* first = root.Sections(0);
  EXPECT_EQ(first->Name(), Ansi("Глава первая"));
  EXPECT_EQ(form->SelectedSection(), &root) << "adding does not select the new section";
  ExpectWindowShowsTest(form);
  EXPECT_TRUE(form->IsModified());

  // Cancel adds nothing.
  AnswerInput(QString::fromUtf8("Лишняя"), false);
  Trigger(form, "actAddSection");
  EXPECT_EQ(root.SectionCount(), 1);

  form->SelectSection(first);
  AddQuestion(*first, 3);
  AnswerInput(QString::fromUtf8("Вложенная"));
  Trigger(form, "actAddSection");
  TtvSection* nested = first->Sections(0);
  EXPECT_TRUE(form->SectionTree()->isExpanded(form->SectionModel()->IndexOf(first)));
  ExpectWindowShowsTest(form);

  // Rename starts from the current name.
  form->SelectSection(nested);
  AnswerDialog([](QDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtValue"));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Переименовать раздел"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("Вложенная"));
    edit->selectAll();
    edit->insert(QString::fromUtf8(" Вторая  глава"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
  });
  Trigger(form, "actRenameSection");
  EXPECT_EQ(nested->Name(), Ansi("Вторая глава"));
  ExpectWindowShowsTest(form);

  // Up from a first child: it leaves the parent for the place before it and
  // stays selected; up again is refused at the top of the root.
  Trigger(form, "actMoveSectionUp");
  EXPECT_EQ(nested->Parent(), &root);
  EXPECT_EQ(root.IndexOfSection(nested), 0);
  EXPECT_EQ(form->SelectedSection(), nested);
  ExpectWindowShowsTest(form);
  Idle();
  EXPECT_FALSE(Action(form, "actMoveSectionUp")->isEnabled());
  EXPECT_TRUE(Action(form, "actMoveSectionDown")->isEnabled());
  // Down into the next sibling, as its first child; then down out of it,
  // right after its parent; the last child of the root goes no further.
  Trigger(form, "actMoveSectionDown");
  EXPECT_EQ(nested->Parent(), first);
  Trigger(form, "actMoveSectionDown");
  EXPECT_EQ(nested->Parent(), &root);
  EXPECT_EQ(root.IndexOfSection(nested), 1);
  EXPECT_EQ(form->SelectedSection(), nested);
  ExpectWindowShowsTest(form);
  Idle();
  EXPECT_FALSE(Action(form, "actMoveSectionDown")->isEnabled());

  // Delete asks first; No keeps the section.
  form->SelectSection(first);
  answers_ = {QMessageBox::No};
  Trigger(form, "actDeleteSection");
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].caption, QString::fromUtf8("Подтверждение"));
  EXPECT_EQ(asked_[0].text, QString::fromUtf8("Удалить раздел \"Глава первая\"?"));
  EXPECT_EQ(root.SectionCount(), 2);
  ExpectWindowShowsTest(form);

  // Yes deletes it with its questions; the list shows the parent.
  answers_ = {QMessageBox::Yes};
  Trigger(form, "actDeleteSection");
  EXPECT_EQ(root.SectionCount(), 1);
  EXPECT_EQ(root.Sections(0), nested);
  EXPECT_EQ(form->SelectedSection(), &root);
  ExpectWindowShowsTest(form);

  // The root cannot be deleted, moved, or deleted through the Edit menu.
  form->SelectSection(&root);
  Idle();
  EXPECT_FALSE(Action(form, "actDeleteSection")->isEnabled());
  EXPECT_FALSE(Action(form, "actMoveSectionUp")->isEnabled());
  form->SectionTree()->setFocus();
  EXPECT_FALSE(form->CanDelete());
  form->SelectSection(nested);
  EXPECT_TRUE(form->CanDelete());
  answers_ = {QMessageBox::Yes};
  form->DeleteSelection();
  EXPECT_EQ(root.SectionCount(), 0);
  ExpectWindowShowsTest(form);
}

TEST_F(TestEditorFormTest, TheCommandBarHasTheRegisteredCommandsOnly) {
  NewTest(1);
  NewTest(2);
  // No test-editor command is built yet: no bar, rather than an empty one
  // (until this test registers one of its own).
  TClassDescriptorList commands;
  ClassRegistry().ListCategory("catTestEditorCommand", commands);
  TtvTestEditorForm* bare = Open(1);
  if (commands.empty()) {
    EXPECT_EQ(bare->findChild<QToolBar*>(QStringLiteral("tbrCommands")), nullptr);
  }
  EXPECT_NE(bare->findChild<QToolBar*>(QStringLiteral("tbrMain")), nullptr);

  // A registered command gets its button, the group closed by a separator;
  // it runs on the window's test.
  static std::once_flag once;
  std::call_once(once, [] {
    static TResourceModule module;
    module.Add("classinfo", "ProbeTestEditorCommand",
               Ansi("[catTestEditorCommand]\r\nTitle=Проверить\r\nPriority=3000\r\n"
                    "SeparatorBefore=F\r\n"));
    ClassRegistry().RegisterClass(CommandClassOf<TProbeTestEditorCommand>(), module);
  });
  TtvTestEditorForm* form = Open(2);
  auto* bar = form->findChild<QToolBar*>(QStringLiteral("tbrCommands"));
  ASSERT_NE(bar, nullptr);
  const QList<QAction*> items = bar->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->toolTip(), QString::fromUtf8("Проверить"));
  EXPECT_TRUE(items[1]->isSeparator());
  items[0]->trigger();
  EXPECT_EQ(TProbeTestEditorCommand::ranOn, &form->Test());
}
