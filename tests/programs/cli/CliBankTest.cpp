// SPDX-License-Identifier: GPL-3.0-or-later
// tavo import: question banks made into test files, with what each question
// loses on standard error and the exit codes of the other commands.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliTestSupport.h"
#include "TestSupport.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"

namespace fs = std::filesystem;

namespace {

// Runs the import and bank export commands of tavo on files in a temporary folder and checks exit
// code, output, messages and the files left behind. Import tests write the two sample banks below
// to disk, then load the resulting tests and count sections and questions; the export test goes
// the other way and imports its own output again. The codes checked are 0 for success and for
// help, 1 when the work itself fails and 2 for wrong arguments. The scripts are registered once,
// before the first test of the suite.
class CliBank : public ::testing::Test {
protected:
  static void SetUpTestSuite() { tavoStartup_RegisterScripts(); }
  TempDir temp;
};

// Three questions in two categories; the empty braces make the second one an essay, which import
// leaves out, so two remain.
const char kGift[] = "$CATEGORY: Алгебра\n\n::Сумма:: 2+2? {#4}\n\n::Эссе:: Опишите. {}\n\n"
                     "$CATEGORY: Геометрия\n\nТреугольник? {=да ~нет}\n";
const char kMoodle[] = "<?xml version=\"1.0\"?>\n<quiz><question type=\"truefalse\">"
                       "<name><text>Т</text></name><questiontext format=\"html\"><text>"
                       "Верно?</text></questiontext><answer fraction=\"100\"><text>true</text>"
                       "</answer><answer fraction=\"0\"><text>false</text></answer></question>"
                       "</quiz>\n";

} // namespace

TEST_F(CliBank, ImportWritesTestFilesAndReportsWhatIsLeftOut) {
  // The format comes from the content, whatever the extension says.
  WriteFileBytes(temp.File("bank.txt"), kGift);
  // The XML bank is stored as .gift on purpose: a choice of parser by extension would fail on it.
  WriteFileBytes(temp.File("export.gift"), kMoodle);
  const std::string folder = temp.File("out");
  const TRun run =
      RunTavo({"import", temp.File("bank.txt"), temp.File("export.gift"), "--dir", folder});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(Lines(run.Out).size(), 2u);
  // The whole list is compared, so the essay's message must be the only one and the XML bank must
  // cause none.
  EXPECT_EQ(Lines(run.Err),
            std::vector<std::string>{temp.File("bank.txt") +
                                     ": Вопрос 2 \"Эссе\" не импортирован: эссе (ответ в "
                                     "свободной форме) не поддерживается."});
  // With --dir each result takes the base name of its bank: bank.txt becomes bank.qz2.
  const auto gift = LoadTestDocument(folder + "/bank.qz2");
  const TtvSection& root = gift->Test()->RootSection();
  // Each category becomes a section directly under the root, and the flat count of 2 takes in the
  // questions of both.
  ASSERT_EQ(root.SectionCount(), 2);
  EXPECT_EQ(AnsiToUtf8(root.Sections(0)->Name()), "Алгебра");
  EXPECT_EQ(root.FlatQuestionCount(), 2);
  EXPECT_EQ(LoadTestDocument(folder + "/export.qz2")->Test()->RootSection().FlatQuestionCount(), 1);
}

TEST_F(CliBank, ImportFailuresAndUsageErrors) {
  WriteFileBytes(temp.File("prose.txt"), "Not a bank.\n");
  WriteFileBytes(temp.File("bank.gift"), kGift);
  const TRun failed = RunTavo({"import", temp.File("prose.txt"), "-o", temp.File("t.qz2")});
  EXPECT_EQ(failed.ExitCode, 1);
  EXPECT_NE(failed.Err.find("Файл не является файлом GIFT или Moodle XML."), std::string::npos)
      << failed.Err;
  // A failed import must not leave an empty or partial target behind.
  EXPECT_FALSE(fs::exists(temp.File("t.qz2")));
  // The bank itself is never overwritten.
  const TRun over = RunTavo({"import", temp.File("bank.gift"), "-o", temp.File("bank.gift")});
  EXPECT_EQ(over.ExitCode, 1);
  EXPECT_EQ(ReadFileBytes(temp.File("bank.gift")), kGift);
  // In order: no input, two inputs for one -o, -o together with --dir, an unknown option. The
  // second list contains the unreadable prose.txt and still gives 2 instead of 1, so the arguments
  // are judged before the contents.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"import"},
        {"import", temp.File("bank.gift"), temp.File("prose.txt"), "-o", temp.File("x.qz2")},
        {"import", temp.File("bank.gift"), "-o", temp.File("x.qz2"), "--dir", temp.Path()},
        {"import", "--unknown", temp.File("bank.gift")}}) {
    const TRun usage = RunTavo(arguments);
    EXPECT_EQ(usage.ExitCode, 2) << usage.Err;
    EXPECT_NE(usage.Err.find("tavo import --help"), std::string::npos);
  }
  const TRun help = RunTavo({"import", "--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.starts_with("Использование: tavo import"));
}

TEST_F(CliBank, ExportsWriteBanksThatImportBack) {
  const std::string folder = temp.File("banks");
  for (const char* command : {"export-gift", "export-moodle"}) {
    SCOPED_TRACE(command);
    const TRun run = RunTavo({command, SamplePath(), "--dir", folder});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // What the bank cannot carry is told on standard error, naming the test.
    EXPECT_NE(run.Err.find(SamplePath() + ": Вопрос "), std::string::npos) << run.Err;
    // The exported bank is named after the sample test, with an extension that depends on the
    // command.
    const std::string bank =
        folder + (std::string(command) == "export-gift" ? "/sample.gift" : "/sample.xml");
    // Both rounds write back.qz2, so the second import also has to replace an existing file that
    // is not its input.
    const TRun back = RunTavo({"import", bank, "-o", temp.File("back.qz2")});
    ASSERT_EQ(back.ExitCode, 0) << back.Err;
    // Messages were reported above, yet the number of questions must survive the round trip: what
    // is lost here is detail within questions, not whole ones.
    EXPECT_EQ(LoadTestDocument(temp.File("back.qz2"))->Test()->RootSection().FlatQuestionCount(),
              LoadTestDocument(SamplePath())->Test()->RootSection().FlatQuestionCount());
    // The test read back is a test like any other.
    const TRun page = RunTavo({"export-html", temp.File("back.qz2"), "-o", temp.File("back.html")});
    EXPECT_EQ(page.ExitCode, 0) << page.Err;
  }
  // One -o cannot serve two inputs; the command must stop with code 2.
  const TRun usage = RunTavo({"export-moodle", SamplePath(), SamplePath(), "-o", "x.xml"});
  EXPECT_EQ(usage.ExitCode, 2);
  EXPECT_NE(usage.Err.find("tavo export-moodle --help"), std::string::npos) << usage.Err;
  const TRun help = RunTavo({"export-gift", "--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.starts_with("Использование: tavo export-gift")) << help.Out;
  const TRun missing = RunTavo({"export-gift", temp.File("none.qz2"), "-o", temp.File("n.gift")});
  // A missing input is a failure of the work, not of usage, hence 1, and again no target may
  // appear.
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_FALSE(fs::exists(temp.File("n.gift")));
}
