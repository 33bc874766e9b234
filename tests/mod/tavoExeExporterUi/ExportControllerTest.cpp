// SPDX-License-Identifier: GPL-3.0-or-later
// The export commands and the export controller as the author meets them:
// the dialogs answered as the author would, the files looked at afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <deque>
#include <filesystem>
#include <map>

#include "ExeTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/TestExporter.h"
#include "mod/tavoExeExporter/ui/ExeExporterForm.h"
#include "mod/tavoExeExporter/ui/ExportCommands.h"
#include "mod/tavoExeExporter/ui/OverwriteFileForm.h"
#include "mod/tavoExeExporter/ui/TestExportController.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"

namespace fs = std::filesystem;

namespace {

// Stored tests with their profile collections; every load hands out a copy.
class TFakeStorage final : public TStorageFacility {
public:
  std::map<int64_t, std::unique_ptr<TtvTest>> tests;
  std::map<int64_t, std::unique_ptr<TtvTestProfileCollection>> collections; // by test id
  int loads = 0;

  bool SaveObject(TStoredObject&, bool) override { return true; }
  std::unique_ptr<TStoredObject> LoadObject(const TClassRef& objectClass, int64_t id) override {
    ++loads;
    if (objectClass.InheritsFrom(ClassRefOf<TtvTestProfileCollection>())) {
      for (auto& [testId, collection] : collections)
        if (collection->ObjectId() == id)
          return collection->CloneStoredObject();
      throw EObjectNotFound();
    }
    return tests.at(id)->CloneStoredObject();
  }
  int64_t FindRelatedId(std::string_view, int64_t id) override {
    const auto found = collections.find(id);
    return found == collections.end() ? 0 : found->second->ObjectId();
  }
  std::unique_ptr<TtvHeader> GetHeader(int64_t id) override {
    return std::make_unique<TtvHeader>(id, tests.at(id)->Name());
  }
  std::unique_ptr<TtvHeader> GetRelatedHeader(const TStoredObject&, int64_t) override {
    return nullptr;
  }
};

std::unique_ptr<TtvTestProfile> ProfileWithLimit(int minutes) {
  auto profile = std::make_unique<TtvTestProfile>();
  profile->SetTitle(Format(Ansi("Профиль %d"), {minutes}));
  profile->Configuration().SetTimeLimitMinutes(minutes);
  return profile;
}

bool IsExecutable(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

class ExportCommands : public testing::Test {
protected:
  void SetUp() override {
    RegisterExportClasses();
    tavoExeExporterUi_Register(FakePlayers());
    SetStorageFacility(&storage_);
    ForgetLastExportFolder();
    SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
    SetExportFileDialogHandler([this](QWidget*, const TExportFileRequest& request) {
      requests_.push_back(request);
      std::optional<fs::path> answer;
      if (!fileAnswers_.empty()) {
        answer = fileAnswers_.front();
        fileAnswers_.pop_front();
      }
      return answer;
    });
    SetChooseDirectoryHandler([this](QWidget*, const QString& prompt, const fs::path& start) {
      prompts_.push_back(prompt);
      starts_.push_back(start);
      return folderAnswer_;
    });
    // Every modal dialog of the export is answered by clicking one of its
    // buttons, named in the queue.
    SetModalDialogRunner([this](QDialog& dialog) {
      if (auto* form = dynamic_cast<TExeExporterForm*>(&dialog)) {
        form->findChild<QListWidget*>(QStringLiteral("lbProfiles"))->setCurrentRow(profileRow_);
        shownTitles_.push_back(form->findChild<QLineEdit*>(QStringLiteral("edtTest"))->text());
      }
      if (dynamic_cast<TOverwriteFileForm*>(&dialog))
        questions_.push_back(dialog.findChild<QLabel*>(QStringLiteral("lblQuestion"))->toolTip());
      EXPECT_FALSE(clicks_.empty()) << "an unexpected dialog";
      if (clicks_.empty())
        return int(QDialog::Rejected);
      const QString button = clicks_.front();
      clicks_.pop_front();
      auto* target = dialog.findChild<QPushButton*>(button);
      EXPECT_NE(target, nullptr) << button.toStdString();
      if (target)
        target->click();
      return dialog.result();
    });
  }
  void TearDown() override {
    SetModalDialogRunner({});
    SetExportFileDialogHandler({});
    SetChooseDirectoryHandler({});
    SetErrorBoxHandler({});
    SetStorageFacility(nullptr);
    EXPECT_TRUE(clicks_.empty()) << "dialogs expected but not shown";
  }

  // A stored test of one question with `profiles` profiles (time limits 11,
  // 12, ...); none: it has no collection.
  TtvTest& AddTest(int64_t id, const char* title, int profiles) {
    auto test = std::make_unique<TtvTest>();
    test->SetObjectId(id);
    test->SetName(Ansi(title));
    test->RootSection().AddQuestion(MakeChoice("Вопрос"));
    if (profiles > 0) {
      auto collection = std::make_unique<TtvTestProfileCollection>();
      collection->SetObjectId(1000 + id);
      for (int i = 0; i < profiles; ++i)
        collection->Add(*ProfileWithLimit(11 + i));
      storage_.collections[id] = std::move(collection);
    }
    TtvTest& added = *test;
    storage_.tests[id] = std::move(test);
    return added;
  }

  void RunFromList(const std::vector<int64_t>& ids) {
    TtvHeaderList headers;
    for (int64_t id : ids)
      headers.Add(storage_.GetHeader(id));
    RunGuarded(nullptr, [&] { RunNavigatorCommand("tvExportTestToExeCommand", headers); });
  }

  TempDir temp_;
  TFakeStorage storage_;
  std::deque<std::optional<fs::path>> fileAnswers_;
  std::optional<fs::path> folderAnswer_;
  std::deque<QString> clicks_;
  int profileRow_ = 0;
  std::vector<TExportFileRequest> requests_;
  std::vector<QString> prompts_, questions_, shownTitles_;
  std::vector<fs::path> starts_;
  std::vector<QString> errors_;
};

TEST_F(ExportCommands, OneTestFromTheEditorWithTheProfileChosenInTheDialog) {
  TtvTest& test = AddTest(1, "Физика: 9 класс", 3);
  const struct {
    const char* typed; // the name given in the save dialog
    const char* written;
  } cases[] = {
      {"Физика", "Физика"},
      // A name the author types is kept as typed.
      {"для Windows.exe", "для Windows.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    requests_.clear();
    profileRow_ = 1;
    clicks_ = {QStringLiteral("btnOk")};
    fileAnswers_ = {fs::path(temp_.File(c.typed))};
    RunGuarded(nullptr, [&] { RunTestEditorCommand("tvExportTestToExeFromEditorCommand", test); });
    EXPECT_THAT(errors_, testing::IsEmpty());
    ASSERT_EQ(requests_.size(), 1u);
    // The proposal is the title made a file name, with no ending: the
    // student's program is a Linux program.
    EXPECT_EQ(FromQString(requests_[0].proposedName), MakeValidFileName(test.Name()));
    EXPECT_TRUE(requests_[0].extension.empty());
    const fs::path written = temp_.File(c.written);
    ASSERT_TRUE(fs::exists(written));
    EXPECT_TRUE(IsExecutable(written));
    const ExePayload::TContent content = ReadExeFile(written.string());
    EXPECT_EQ(content.Profile->Configuration().TimeLimitMinutes(), 12);
    EXPECT_EQ(content.Title, test.Name());
  }
  EXPECT_EQ(shownTitles_.front(), ToQString(test.Name()));
}

TEST_F(ExportCommands, CancellingADialogWritesNothing) {
  TtvTest& test = AddTest(1, "Физика", 0);
  // The profile dialog: no file is asked for.
  clicks_ = {QStringLiteral("btnCancel")};
  RunGuarded(nullptr, [&] { RunTestEditorCommand("tvExportTestToExeFromEditorCommand", test); });
  EXPECT_THAT(requests_, testing::IsEmpty());
  // The save dialog.
  clicks_ = {QStringLiteral("btnOk")};
  fileAnswers_ = {std::nullopt};
  RunGuarded(nullptr, [&] { RunTestEditorCommand("tvExportTestToExeFromEditorCommand", test); });
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_TRUE(fs::is_empty(temp_.Path()));
  EXPECT_THAT(errors_, testing::IsEmpty());
}

TEST_F(ExportCommands, TestWithoutProfilesGoesWithTheStandardProfile) {
  TtvTest& test = AddTest(1, "Физика", 0);
  clicks_ = {QStringLiteral("btnOk")};
  fileAnswers_ = {fs::path(temp_.File("out"))};
  RunGuarded(nullptr, [&] { RunTestEditorCommand("tvExportTestToExeFromEditorCommand", test); });
  TtvTestProfile standard;
  standard.SetStandard();
  const ExePayload::TContent content = ReadExeFile(temp_.File("out"));
  EXPECT_EQ(content.Profile->Configuration().ShuffleQuestions(),
            standard.Configuration().ShuffleQuestions());
  EXPECT_EQ(content.Profile->ModifierList().Count(), standard.ModifierList().Count());
}

TEST_F(ExportCommands, SeveralTestsGoIntoTheChosenFolderEachWithItsFirstProfile) {
  AddTest(1, "Физика", 2);
  AddTest(2, "физика", 0);
  AddTest(3, "Химия/Органика", 1);
  const fs::path folder = temp_.File("класс");
  fs::create_directory(folder);
  folderAnswer_ = folder;
  RunFromList({1, 2, 3});
  EXPECT_THAT(errors_, testing::IsEmpty());
  ASSERT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(prompts_[0], Utf8ToQString("Экспортировать выбранные тесты в папку:"));
  const std::vector<fs::path> expected =
      ExportFileNamesInFolder({Ansi("Физика"), Ansi("физика"), Ansi("Химия/Органика")}, folder, "");
  // Equal titles apart from case get " [2]"; no file has an ending.
  EXPECT_EQ(expected[1].filename().string(), "физика [2]");
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    found.push_back(entry.path());
  EXPECT_THAT(found, testing::UnorderedElementsAreArray(expected));
  EXPECT_EQ(ReadExeFile(expected[0].string()).Profile->Configuration().TimeLimitMinutes(), 11);
  for (const fs::path& file : expected)
    EXPECT_TRUE(IsExecutable(file)) << file;

  // The next folder dialog opens on the folder chosen last, until it is gone.
  folderAnswer_ = std::nullopt;
  RunFromList({1, 2});
  fs::remove_all(folder);
  RunFromList({1, 2});
  ASSERT_EQ(starts_.size(), 3u);
  EXPECT_EQ(starts_[0], fs::path());
  EXPECT_EQ(starts_[1], folder);
  EXPECT_EQ(starts_[2], fs::path());
}

TEST_F(ExportCommands, ExistingFilesAreReplacedOnlyAfterTheQuestion) {
  AddTest(1, "А", 0);
  AddTest(2, "Б", 0);
  AddTest(3, "В", 0);
  const struct {
    const char* what;
    std::vector<const char*> clicks;
    std::vector<bool> replaced; // for А, Б, В
  } cases[] = {
      {"replace, skip, replace", {"btnReplace", "btnSkip", "btnReplace"}, {true, false, true}},
      {"skip all asks once", {"btnSkipAll"}, {false, false, false}},
      {"replace all asks once", {"btnReplaceAll"}, {true, true, true}},
      {"replace, then cancel ends the export", {"btnReplace", "btnCancel"}, {true, false, false}},
  };
  const fs::path folder = temp_.File("out");
  folderAnswer_ = folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directory(folder);
    for (const char* name : {"А", "Б", "В"})
      WriteFileBytes((folder / name).string(), "old");
    questions_.clear();
    for (const char* click : c.clicks)
      clicks_.push_back(QString::fromLatin1(click));
    RunFromList({1, 2, 3});
    EXPECT_EQ(questions_.size(), c.clicks.size());
    EXPECT_EQ(questions_.front(), Utf8ToQString("Заменить существующий файл \"%1\"?")
                                      .arg(QString::fromStdString((folder / "А").string())));
    int i = 0;
    for (const char* name : {"А", "Б", "В"})
      EXPECT_EQ(ReadFileBytes((folder / name).string()) != "old", c.replaced[i++]) << name;
  }
  EXPECT_THAT(errors_, testing::IsEmpty());
}

TEST(OverwriteQuestion, NamesAFileOfAnOddNameByItsReadableParts) {
  // A byte that is no UTF-8 turns into no replacement character, and the name
  // crosses back to its very bytes.
  const fs::path odd = "/tmp/Тест\xFF.htm";
  const QString question = TOverwriteFileTracker::Question(odd);
  EXPECT_TRUE(question.contains(Utf8ToQString("/tmp/Тест"))) << question.toStdString();
  EXPECT_FALSE(question.contains(QChar(0xFFFD)));
  EXPECT_EQ(ToPath(question.section(QLatin1Char('"'), 1, 1)), odd);
}

TEST_F(ExportCommands, FailureIsReportedWithTheExportersMessageAndEndsTheExport) {
  AddTest(1, "А", 0);
  AddTest(2, "Б", 0);
  // A folder the export cannot write into: a file stands where it should be.
  const fs::path blocked = temp_.File("blocked");
  WriteFileBytes(blocked.string(), "a file");
  fileAnswers_ = {blocked / "А"};
  clicks_ = {QStringLiteral("btnOk")};
  RunGuarded(nullptr, [&] {
    RunTestEditorCommand("tvExportTestToExeFromEditorCommand", *storage_.tests[1]);
  });
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_THAT(errors_[0].toStdString(),
              testing::StartsWith("Ошибка при экспорте теста \"А\": Не удалось создать файл \"" +
                                  (blocked / "А").string() + "\""));

  // Of several, the first failure ends the export: the file in the way is
  // a folder, which is never replaced.
  const fs::path folder = temp_.File("out");
  fs::create_directories(folder / "А");
  folderAnswer_ = folder;
  clicks_ = {QStringLiteral("btnReplaceAll")};
  RunFromList({1, 2});
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_THAT(errors_[1].toStdString(), testing::StartsWith("Ошибка при экспорте теста \"А\": "));
  EXPECT_FALSE(fs::exists(folder / "Б"));
  // Nothing half-written stays.
  for (const auto& entry : fs::recursive_directory_iterator(temp_.Path()))
    EXPECT_FALSE(entry.path().string().ends_with(".$$$")) << entry.path();

  // A chosen item that is no folder.
  folderAnswer_ = blocked;
  RunFromList({1, 2});
  ASSERT_EQ(errors_.size(), 3u);
  EXPECT_EQ(errors_[2], Utf8ToQString("Недопустимая папка."));
}

TEST_F(ExportCommands, HtmlFromTheEditorUsesTheStoredProfiles) {
  TtvTest& test = AddTest(1, "Страница", 2);
  fileAnswers_ = {fs::path(temp_.File("page.html"))};
  RunGuarded(nullptr, [&] { RunTestEditorCommand("tvExportTestToHtmlFromEditorCommand", test); });
  EXPECT_THAT(errors_, testing::IsEmpty());
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(AnsiToUtf8(requests_[0].extension), "html");
  const std::string page = ReadFileBytes(temp_.File("page.html"));
  EXPECT_THAT(page, testing::HasSubstr("Профиль 12"));
}

TEST(ExportFileFilters, BecomeTheSaveDialogsFilters) {
  const struct {
    const char* filter;
    QStringList expected;
  } cases[] = {
      {"Файлы HTML (*.html)|*.html|Все файлы|*.*",
       {Utf8ToQString("Файлы HTML (*.html)"), Utf8ToQString("Все файлы (*)")}},
      {"Программы|*|Все файлы|*", {Utf8ToQString("Программы (*)"), Utf8ToQString("Все файлы (*)")}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExportFileFilters(Ansi(c.filter)), c.expected) << c.filter;
}

} // namespace
