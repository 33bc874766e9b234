// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool as a user runs it: what each command prints, where,
// and with which exit code, on the bundled sample and on generated and broken
// test files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "CliTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/zip/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

// Runs the built command-line program as a child process and compares its standard output,
// standard error and exit code with expected text. The tests write their own files into a
// temporary folder and load documents in the test process too, so expected messages and counts
// often come from the same reader and document classes instead of being spelled out. RunTavo gives
// a TRun for a plain call; RunProgram and RunProgramInShell serve where another program, a memory
// limit or a redirection is needed. Exit code 0 stands for success, 1 for a failed operation and 2
// for wrong arguments.
class Cli : public ::testing::Test {
protected:
  // Registers the scripts once for the test process, before its first test here. The helpers below
  // load documents in this process, which shares no registration with the child processes that run
  // the tool.
  static void SetUpTestSuite() { tavoStartup_RegisterScripts(); }

  TempDir temp;
  // Must stay declared after temp: its initializer reads temp's path, and members are built in
  // order of declaration. Destruction runs the other way, so the setting is dropped while temp
  // still exists.
  TEnvironmentSetting tmpdir{"TMPDIR", temp.Path().c_str()};

  // The message the reader gives for the file, in UTF-8.
  static std::string ReaderMessage(const std::string& file) {
    // The load is expected to throw, and the text of the exception is the result. If the file
    // opens, the test is marked failed but goes on with an empty string; an exception of another
    // type is not caught here.
    try {
      LoadTestDocument(file);
    } catch (const ETavoError& e) {
      return e.MessageUtf8();
    }
    ADD_FAILURE() << file << " opens";
    return {};
  }
  // How many questions a session under the profile can take from the file.
  static int UsableQuestions(const std::string& file, int profile) {
    auto document = LoadTestDocument(file);
    // The index counts from 0, while --profile on the command line counts from 1: the test that
    // exports with --profile 2 asks here for profile 1.
    const auto chosen = document->Collection()->Profiles(profile);
    const TtvSection& root = document->Test()->RootSection();
    int count = 0;
    // Each usable question adds 1 to the count and each other adds 0, so the result depends on
    // both the test and the chosen profile.
    for (int i = 0; i < root.FlatQuestionCount(); ++i)
      count += TtvRuntimeSupport::IsQuestionUsable(*root.FlatQuestions(i), *chosen);
    return count;
  }
};

TEST_F(Cli, CheckPrintsOneLinePerFile) {
  const std::string good = temp.File("Алгебра.qz2");
  SaveTest(*MakeChoiceTest(3, {"А", "Б"}), good);
  // Starts with the two letters of a zip signature but has no archive behind them. The next three
  // files fail one step deeper each: an archive without test.xml, one whose test.xml ends inside
  // its first tag, and one with damaged data.
  const std::string junk = temp.File("junk.qz2");
  WriteFileBytes(junk, "PK not really an archive");
  const std::string noXml = temp.File("no-xml.qz2");
  WriteFileBytes(noXml, MakeArchive({{"styles/qz2html.xsl", "<x/>"}}));
  const std::string badXml = temp.File("bad-xml.qz2");
  WriteFileBytes(badXml, MakeArchive({{"test.xml", "<tavoTest"}}));
  const std::string crc = temp.File("crc.qz2");
  {
    std::string bytes = MakeArchive({{"test.xml", ReadFileBytes(good)}});
    // Flipping a single bit leaves the file's length and its zip headers as they were, so the
    // damage lies in the content alone.
    bytes[bytes.size() / 2] ^= 0x20; // inside the stored member's data
    WriteFileBytes(crc, bytes);
  }
  const std::string filter = temp.File("filter.qz2");
  {
    // The archive and its XML are sound here and the document loads; the fault is the unclosed
    // bracket in the profile's label expression. That is why the expected error names the profile
    // and does not come from ReaderMessage.
    auto document = MakeChoiceTest(1, {});
    TtvTestProfile profile;
    profile.SetTitle(Ansi("Фильтр"));
    profile.Configuration().SetUseLabelExpression(true);
    profile.Configuration().LabelExpression().SetText("(a");
    document->Collection()->Add(profile);
    SaveTest(*document, filter);
  }
  const std::string missing = temp.File("missing.qz2");

  // The sample's counts are taken from the document loaded here, so the expected line follows the
  // sample if its content changes. The line for the generated file is written out in full and pins
  // the format.
  auto sample = LoadTestDocument(SamplePath());
  std::vector<TtvSection*> sections;
  sample->Test()->RootSection().CollectSections(sections, false);
  const std::string sampleLine = SamplePath() + ": OK \"sample\", вопросов: " +
                                 std::to_string(sample->Test()->RootSection().FlatQuestionCount()) +
                                 ", разделов: " + std::to_string(sections.size()) +
                                 ", профилей: " + std::to_string(sample->Collection()->Count()) +
                                 "\n";

  // Good and bad files are mixed on purpose: the sample stands after three failures and must still
  // be reported. Standard output holds the two OK lines and standard error the failures, each in
  // the order of the arguments.
  const TRun all =
      RunTavo({"check", good, junk, noXml, SamplePath(), badXml, crc, filter, missing});
  EXPECT_EQ(all.ExitCode, 1);
  EXPECT_EQ(all.Out,
            good + ": OK \"Алгебра\", вопросов: 3, разделов: 0, профилей: 2\n" + sampleLine);
  std::string errors;
  // Follows the order of the arguments with the good files left out. The comparison is of the
  // whole text, so a changed order or an extra line fails the test.
  for (const std::string& file : {junk, noXml, badXml, crc})
    errors += file + ": " + ReaderMessage(file) + "\n";
  errors += filter + ": Профиль \"Фильтр\": Ошибочное выражение: \"(a\".\n";
  errors += missing + ": " + ReaderMessage(missing) + "\n";
  EXPECT_EQ(all.Err, errors);
  // Pins one message literally. The comparison above takes its texts from the reader itself and
  // would still pass if the reader's wording changed.
  EXPECT_EQ(ReaderMessage(badXml), "XML parsing error.");

  const TRun fine = RunTavo({"check", good, SamplePath()});
  EXPECT_EQ(fine.ExitCode, 0);
  EXPECT_EQ(fine.Err, "");
  EXPECT_EQ(Lines(fine.Out).size(), 2u);
}

// The problems of the questions follow the file's OK line, one line per
// problem in test order; they make the exit code 1 only with --strict. The
// faults: an option without text, a choice question with no right option,
// and a text-input question whose patterns are out of order and lack one of
// full quality; the good question between them gives no line.
TEST_F(Cli, CheckListsTheProblemsOfTheQuestions) {
  auto document = MakeChoiceTest(3, {});
  TtvSection& root = document->Test()->RootSection();
  auto& emptyOption = static_cast<TTestQuestion&>(*root.FlatQuestions(0));
  emptyOption.GetAnswer(1).Content().Clear();
  // Index 2 is the third question, reported as number 3. Index 1 stays untouched and is the good
  // question that must give no line.
  auto& noRight = static_cast<TTestQuestion&>(*root.FlatQuestions(2));
  noRight.TestState().SetIndices({});
  auto simple = std::make_unique<TSimpleQuestion>();
  simple->Formulation().Add(std::make_unique<TTPO>(Ansi("Столица")));
  // The quality rises from 0.5 to 0.8, which breaks the descending order, and the highest value is
  // below 1, so no pattern reaches 100%. This one question therefore gives two warnings.
  for (const auto& [text, quality] : {std::pair{"Москва", 0.5f}, std::pair{"Moscow", 0.8f}}) {
    auto pattern = std::make_unique<TBasicTextPattern>();
    pattern->SetCriterionText(Ansi(text));
    pattern->SetQuality(quality);
    simple->RightAnswer().Add(std::move(pattern));
  }
  root.AddQuestion(std::move(simple));
  const std::string faulty = temp.File("faulty.qz2");
  SaveTest(*document, faulty);
  const std::string good = temp.File("good.qz2");
  SaveTest(*MakeChoiceTest(2, {}), good);
  // Reads the tag from the document in memory at the moment of the call. Both lambdas hold
  // references, so document and root must outlive them.
  auto tagOf = [&](int index) { return std::to_string(root.FlatQuestions(index)->Tag()); };
  // The printed number counts from 1 while index counts from 0, and the code in brackets is the
  // question's tag, a separate value. For example, warning(3, ...) begins with question number 4.
  auto warning = [&](int index, const std::string& text) {
    return faulty + ": предупреждение: вопрос " + std::to_string(index + 1) + " (код " +
           tagOf(index) + "): " + text + "\n";
  };
  // The faulty file still gets an OK line, with 4 questions: three generated ones and the
  // text-input question added to the root section.
  const std::string expected =
      good + ": OK \"good\", вопросов: 2, разделов: 0, профилей: 0\n" + faulty +
      ": OK \"faulty\", вопросов: 4, разделов: 0, профилей: 0\n" +
      warning(0, "Не задан текст варианта ответа.") +
      warning(2, "Не указан правильный вариант ответа.") +
      warning(3, "Эталоны ответов расположены не в порядке убывания степени корректности.") +
      warning(3, "Отсутствует эталон ответа со степенью корректности 100%.");

  const TRun lenient = RunTavo({"check", good, faulty});
  EXPECT_EQ(lenient.ExitCode, 0) << lenient.Err;
  EXPECT_EQ(lenient.Out, expected);
  EXPECT_EQ(lenient.Err, "");

  // The same files print the same text as in the lenient run; --strict changes nothing but the
  // exit code.
  const TRun strict = RunTavo({"check", "--strict", good, faulty});
  EXPECT_EQ(strict.ExitCode, 1);
  EXPECT_EQ(strict.Out, expected);
  // Here the option comes after the files, so its position must not matter, and files without
  // problems must still give 0 under --strict.
  const TRun strictGood = RunTavo({"check", good, SamplePath(), "--strict"});
  EXPECT_EQ(strictGood.ExitCode, 0) << strictGood.Out;
  EXPECT_EQ(Lines(strictGood.Out).size(), 2u);
}

// A FIFO or a device named like a test would block its reader for good (a
// FIFO until someone writes into it); every command refuses it at once,
// naming it. The commands run under `timeout`, which ends a hung one (124).
TEST_F(Cli, EveryReaderRefusesWhatIsNotARegularFile) {
  const std::string fifo = temp.File("x.qz2");
  // Fatal on failure: without the FIFO the commands would meet a missing file and the test would
  // look at another error.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string html = temp.File("x.html");
  // The file must be the second argument of each case, because the loop takes it from arguments[1]
  // for the expected message.
  const struct {
    std::vector<std::string> arguments;
  } cases[] = {
      {{"check", fifo}},
      {{"info", fifo}},
      {{"plan", fifo}},
      {{"export-html", fifo, "-o", html}},
      {{"export-pdf", fifo, "-o", temp.File("x.pdf")}},
      {{"import", fifo, "-o", temp.File("y.qz2")}},
      {{"check", "/dev/zero"}},
  };
  for (const auto& c : cases) {
    const std::string& file = c.arguments[1];
    SCOPED_TRACE(c.arguments[0] + " " + file);
    // The first argument is the limit in seconds. A hung command would end with 124 after a
    // minute, which the check for exit code 1 tells apart from a refusal.
    std::vector<std::string> arguments = {"60", TAVO_PROGRAM};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const TRun run = RunProgram("/usr/bin/timeout", arguments);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    // Searches for the sentence instead of comparing the whole text, so a command may put its own
    // words around the reader's message.
    EXPECT_NE(run.Err.find("Не удалось открыть файл \"" + file + "\": это не обычный файл."),
              std::string::npos)
        << run.Err;
  }
  EXPECT_FALSE(fs::exists(html));
}

TEST_F(Cli, InfoShowsSectionsLabelsAndProfiles) {
  auto document = MakeChoiceTest(2, {"Контрольная"});
  TtvSection& root = document->Test()->RootSection();
  // The tree takes ownership of the new section and returns a plain pointer to it, which is valid
  // as long as the document keeps the section.
  TtvSection* algebra = root.AddSection(std::make_unique<TtvSection>());
  algebra->SetName(Ansi("Алгебра"));
  TtvSection* unnamed = algebra->AddSection(std::make_unique<TtvSection>());
  auto disabled = std::make_unique<TTestQuestion>();
  disabled->SetDisabled(true);
  // The label is in capitals on purpose: it must be counted together with the lower-case one of a
  // generated question, which gives the expected count of 2 under the lower-case spelling.
  disabled->AddLabel(Ansi("МЕТКА1"));
  unnamed->AddQuestion(std::move(disabled));
  const std::string file = temp.File("Тест 1.qz2");
  SaveTest(*document, file);

  AnsiStringList description;
  document->Collection()->Profiles(0)->Describe(description);
  // Each section counts its own questions without those of its subsections: 2 in the root, 0 in
  // the named section and 1 in the unnamed one, together the total of 3. A disabled question is
  // part of the total and is also shown separately.
  std::string expected = "Тест: Тест 1\n"
                         "Всего вопросов: 3\n"
                         "Разделы:\n"
                         "  Тест: вопросов: 2 (выбор: 2)\n"
                         "    Алгебра: вопросов: 0\n"
                         "      <безымянный>: вопросов: 1 (выбор: 1), отключено: 1\n"
                         "Метки (вопросов с меткой):\n"
                         "  метка1 (2)\n"
                         "  метка2 (1)\n"
                         "Профили:\n"
                         "  1. Контрольная\n";
  // The description comes from the profile in memory, so this test fixes its indentation by two
  // spaces and its place at the end, not its wording.
  for (const AnsiString& line : description)
    expected += "  " + AnsiToUtf8(line) + "\n";
  const TRun info = RunTavo({"info", file});
  EXPECT_EQ(info.ExitCode, 0) << info.Err;
  EXPECT_EQ(info.Out, expected);

  // A test without profiles: the report must say that the standard one is used instead of leaving
  // the list empty.
  const std::string bare = temp.File("bare.qz2");
  SaveTest(*MakeChoiceTest(1, {}), bare);
  const TRun standard = RunTavo({"info", bare});
  EXPECT_EQ(standard.ExitCode, 0);
  EXPECT_NE(standard.Out.find("Профили: нет, для сеанса и экспорта берётся стандартный:\n"
                              "  <стандартный>\n"),
            std::string::npos)
      << standard.Out;
}

// The codes of the questions a plan lists, in its order.
std::vector<std::string> PlannedCodes(const TRun& run) {
  // Fits plans of tests made by MakeChoiceTest, since each row is expected to be a choice question
  // of weight 1. A wrong row is recorded as a failure, but reading goes on and the codes are still
  // returned.
  std::vector<std::string> codes;
  const std::vector<std::string> lines = Lines(run.Out);
  // Three lines of heading and the column titles come first.
  for (size_t i = 4; i < lines.size(); ++i) {
    std::istringstream row(lines[i]);
    std::string number, code, kind, weight;
    row >> number >> code >> kind >> weight;
    // Rows are numbered from 1 and begin at line index 4, so index 4 must show 1 and index 5 must
    // show 2.
    EXPECT_EQ(number, std::to_string(i - 3));
    EXPECT_EQ(kind, "выбор");
    EXPECT_EQ(weight, "1");
    // The text of a generated question contains its code, so this check ties the code column to
    // the text in the same row.
    EXPECT_NE(lines[i].find("Вопрос " + code), std::string::npos) << lines[i];
    codes.push_back(code);
  }
  return codes;
}

TEST_F(Cli, PlanListsTheSessionOfTheChosenProfile) {
  auto document = MakeChoiceTest(5, {"Все"});
  TtvTestProfile filtered;
  filtered.SetTitle(Ansi("Фильтр"));
  filtered.Configuration().SetUseLabelExpression(true);
  filtered.Configuration().LabelExpression().SetText(Ansi("метка1"));
  document->Collection()->Add(filtered);
  const std::string file = temp.File("plan.qz2");
  SaveTest(*document, file);

  // The plan for the first profile is compared as a set of codes, because the order of its session
  // is not part of what is tested.
  const auto sorted = [](std::vector<std::string> codes) {
    std::sort(codes.begin(), codes.end());
    return codes;
  };
  // Without --profile the first profile of the file applies. The check after it is fatal because
  // the next lines index into the output, which may be empty after a failed run.
  const TRun first = RunTavo({"plan", file});
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  EXPECT_EQ(Lines(first.Out)[1], "Профиль: Все");
  EXPECT_EQ(Lines(first.Out)[2], "Вопросов в сеансе: 5, общий вес: 5");
  EXPECT_EQ(sorted(PlannedCodes(first)), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // A profile can be chosen by its number, counted from 1, or by its title in any letter case. All
  // three spellings mean the second profile.
  for (const char* choice : {"2", "фильтр", "ФИЛЬТР"}) {
    SCOPED_TRACE(choice);
    const TRun run = RunTavo({"plan", file, "--profile", choice});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Questions 1 and 4 carry the label "метка1".
    EXPECT_EQ(PlannedCodes(run), (std::vector<std::string>{"1", "4"}));
  }

  // Neither a number in the list of two profiles nor a title. This is a failure with code 1, not a
  // usage error with code 2, as it depends on the content of the file.
  const TRun unknown = RunTavo({"plan", file, "-p", "7"});
  EXPECT_EQ(unknown.ExitCode, 1);
  EXPECT_EQ(unknown.Err, "Профиль \"7\" не найден.\n");
  EXPECT_EQ(unknown.Out, "");

  auto none = MakeChoiceTest(2, {});
  for (int i = 0; i < 2; ++i)
    none->Test()->RootSection().Questions(i)->SetDisabled(true);
  const std::string empty = temp.File("empty.qz2");
  SaveTest(*none, empty);
  const TRun nothing = RunTavo({"plan", empty});
  EXPECT_EQ(nothing.ExitCode, 1);
  EXPECT_EQ(nothing.Err, "Тест не содержит доступных для использования вопросов.\n");
}

TEST_F(Cli, PlanRunsTheScriptsOfTheSample) {
  const TRun run = RunTavo({"plan", SamplePath()});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  // Three heading lines and the column titles make 4, followed by one row per question usable
  // under the first profile.
  EXPECT_EQ(Lines(run.Out).size(), size_t(4 + UsableQuestions(SamplePath(), 0)));
  // Script expressions begin with these characters in the question texts, so none may be left once
  // the scripts have run.
  EXPECT_EQ(run.Out.find("$("), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Вычислите: "), std::string::npos);
}

TEST_F(Cli, ExportHtmlWritesPagesAndPictures) {
  const std::string page = temp.File("out/page.html");
  const TRun one = RunTavo({"export-html", SamplePath(), "-o", page});
  ASSERT_EQ(one.ExitCode, 0) << one.Err;
  EXPECT_EQ(one.Out, SamplePath() + " -> " + page + "\n");
  // The exported page goes through an independent HTML parser, which must accept it without a word
  // on standard error.
  const TRun parsed = RunProgram("/usr/bin/xmllint", {"--html", "--noout", page});
  EXPECT_EQ(parsed.ExitCode, 0);
  EXPECT_EQ(parsed.Err, "");
  // A set, because the order in which a directory is listed is unspecified. Comparing the whole
  // set also catches a picture too many.
  std::set<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(temp.File("out/page_files")))
    pictures.insert(entry.path().filename().string());
  EXPECT_EQ(pictures, (std::set<std::string>{"1.jpg", "2.png"}));

  // Several tests go into the folder under their titles.
  fs::create_directories(temp.File("a"));
  fs::create_directories(temp.File("b"));
  SaveTest(*MakeChoiceTest(1, {}), temp.File("a/Тест.qz2"));
  SaveTest(*MakeChoiceTest(1, {}), temp.File("b/Тест.qz2"));
  SaveTest(*MakeChoiceTest(1, {}), temp.File("b/Что? Где?.qz2"));
  // Two files share a title, so the second page gets a number in brackets instead of overwriting
  // the first. The question marks of the third title become underscores in the file name.
  const TRun many = RunTavo({"export-html", temp.File("a/Тест.qz2"), temp.File("b/Тест.qz2"),
                             temp.File("b/Что? Где?.qz2"), "--dir", temp.File("pages")});
  ASSERT_EQ(many.ExitCode, 0) << many.Err;
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(temp.File("pages")))
    written.insert(entry.path().filename().string());
  EXPECT_EQ(written, (std::set<std::string>{"Тест.html", "Тест [2].html", "Что_ Где_.html"}));
}

TEST_F(Cli, FirstFailedExportEndsTheRun) {
  SaveTest(*MakeChoiceTest(1, {}), temp.File("first.qz2"));
  SaveTest(*MakeChoiceTest(1, {}), temp.File("third.qz2"));
  // The second file is never created. The first page must stay and the third must not be started,
  // unlike check, which goes on after a failed file.
  const TRun run = RunTavo({"export-html", temp.File("first.qz2"), temp.File("second.qz2"),
                            temp.File("third.qz2"), "--dir", temp.File("pages")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "Ошибка при экспорте теста \"second\": Ошибка при открытии файла \"" +
                         temp.File("second.qz2") + "\": " + ReaderMessage(temp.File("second.qz2")) +
                         "\n");
  EXPECT_TRUE(fs::exists(temp.File("pages/first.html")));
  EXPECT_FALSE(fs::exists(temp.File("pages/third.html")));

  // The script reads all of its input before it fails, so the tool meets the exit code and not a
  // broken pipe. The 5 must turn up in the message.
  const std::string failing = WriteScript(temp.File("failing"), "cat >/dev/null; exit 5");
  TEnvironmentSetting engine("TAVO_XSLT", failing.c_str());
  // An older page stands at the target, and the comparison at the end of the test requires that a
  // failed export leaves it untouched.
  WriteFileBytes(temp.File("page.html"), "previous");
  const TRun engineFails =
      RunTavo({"export-html", temp.File("first.qz2"), "-o", temp.File("page.html")});
  EXPECT_EQ(engineFails.ExitCode, 1);
  EXPECT_EQ(engineFails.Err, "Ошибка при экспорте теста \"first\": XSLT processing failed: Xalan "
                             "exit code = 5.\n");
  EXPECT_EQ(ReadFileBytes(temp.File("page.html")), "previous");
}

// Two copies of the tool exporting at once run the engine one after the
// other: the engine below logs its start and end.
TEST_F(Cli, TwoRunningCopiesTakeTurns) {
  const std::string log = temp.File("log");
  // The pause of 0.4 seconds holds the first engine open long enough for the other copy to reach
  // its own. Without turns the log would read start, start, end, end.
  const std::string engine = WriteScript(temp.File("slow"), "cat >/dev/null; echo start >>" + log +
                                                                "; sleep 0.4; echo end >>" + log +
                                                                "; echo '<html></html>'");
  TEnvironmentSetting setting("TAVO_XSLT", engine.c_str());
  SaveTest(*MakeChoiceTest(1, {}), temp.File("t.qz2"));
  TRun first, second;
  std::thread a([&] {
    first = RunTavo({"export-html", temp.File("t.qz2"), "-o", temp.File("1.html")});
  });
  std::thread b([&] {
    second = RunTavo({"export-html", temp.File("t.qz2"), "-o", temp.File("2.html")});
  });
  // Both threads must be joined before the results are read. Each writes to its own TRun, so they
  // need no lock between them.
  a.join();
  b.join();
  EXPECT_EQ(first.ExitCode, 0) << first.Err;
  EXPECT_EQ(second.ExitCode, 0) << second.Err;
  EXPECT_EQ(ReadFileBytes(log), "start\nend\nstart\nend\n");
  EXPECT_EQ(ReadFileBytes(temp.File("2.html")), "<html></html>\n");
}

TEST_F(Cli, ExportExeWritesAPlayerThatChecksItsTest) {
  const std::string player = temp.File("player");
  const TRun run = RunTavo({"export-exe", SamplePath(), "-o", player});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  struct stat st {};
  ASSERT_EQ(::stat(player.c_str(), &st), 0);
  // The umask can be read only by setting it, so a value is put in and the old one restored at
  // once. With a mask of 022 the expected mode is 0777 & ~022 = 0755.
  const mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0777 & ~mask); // executable as far as the umask allows
  const TRun check = RunProgram(player, {"--check"});
  EXPECT_EQ(check.ExitCode, 0) << check.Err;
  EXPECT_EQ(check.Out,
            "Тест: sample\nВопросов: " + std::to_string(UsableQuestions(SamplePath(), 0)) + "\n");

  // The second profile filters by labels, so the file carries fewer questions.
  const TRun second = RunTavo({"export-exe", SamplePath(), "--profile", "2", "-o", player});
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  const int usable = UsableQuestions(SamplePath(), 1);
  // Makes sure the filter really removes questions; if both profiles had the same number, the
  // comparison below would prove nothing about the chosen one.
  EXPECT_LT(usable, UsableQuestions(SamplePath(), 0));
  EXPECT_EQ(RunProgram(player, {"--check"}).Out,
            "Тест: sample\nВопросов: " + std::to_string(usable) + "\n");

  // Any flipped byte of the marker, the payload, its length or the digest.
  const std::string bytes = ReadFileBytes(player);
  const size_t size = bytes.size();
  // The last 24 bytes begin with the length, lowest byte first: 10 02 00 00 in hex gives 0x210, or
  // 528. The casts to uint8_t keep bytes from 0x80 up from turning negative, and the top byte is
  // widened to uint32_t before the shift so that it cannot run into the sign bit of an int.
  const uint32_t length = uint8_t(bytes[size - 24]) | uint8_t(bytes[size - 23]) << 8 |
                          uint8_t(bytes[size - 22]) << 16 |
                          uint32_t(uint8_t(bytes[size - 21])) << 24;
  for (const size_t at :
       {size - 24 - length, size - 24 - length + 16, size - 30, size - 24, size - 20, size - 1}) {
    SCOPED_TRACE(at);
    // Starts from the intact bytes each time, so exactly one bit is wrong in each round. The copy
    // is written over the existing player, whose executable mode the run that follows depends on.
    std::string damaged = bytes;
    damaged[at] ^= 0x01;
    WriteFileBytes(player, damaged);
    const TRun failed = RunProgram(player, {"--check"});
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_NE(failed.Err.find("Файл с тестом повреждён или записан не полностью."),
              std::string::npos)
        << failed.Err;
  }

  auto none = MakeChoiceTest(1, {});
  none->Test()->RootSection().Questions(0)->SetDisabled(true);
  SaveTest(*none, temp.File("none.qz2"));
  // With --dir the name is built from the test's title plus .exe. Nothing may be left under that
  // name after the failure.
  const TRun empty = RunTavo({"export-exe", temp.File("none.qz2"), "--dir", temp.File("exe")});
  EXPECT_EQ(empty.ExitCode, 1);
  EXPECT_EQ(empty.Err, "Ошибка при экспорте теста \"none\": Тест не содержит доступных для "
                       "использования вопросов.\n");
  EXPECT_FALSE(fs::exists(temp.File("exe/none.exe")));
}

// A picture the export cannot draw onto white is copied and reported in the
// program's words; what the image libraries say about it stays off the
// terminal.
TEST_F(Cli, PictureThatCannotBeConvertedIsReported) {
  // The PNG with an alpha channel cut short: libpng fails to read it.
  const std::string cut =
      ReadFileBytes(TAVO_SOURCE_DIR "/tests/data/qz2/kinds/images/1.png").substr(0, 60);
  const std::string file = temp.File("broken.qz2");
  WriteFileBytes(file, DataArchive("kinds", {{"images/1.png", cut}}));
  const std::string page = temp.File("page.html");
  const TRun run = RunTavo({"export-html", file, "-o", page});
  // The picture is reported on standard error, yet the export counts as successful and the page
  // gets its usual line.
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, file + " -> " + page + "\n");
  EXPECT_EQ(run.Err, file + ": Рисунок \"1.png\" не удалось преобразовать, он записан без "
                            "изменений.\n");
  EXPECT_EQ(ReadFileBytes(temp.File("page_files/1.png")), cut);
}

// What a command prints is its result: output that reaches nobody, for a full
// disk or a closed stream, is a failure.
TEST_F(Cli, OutputThatGoesNowhereIsAFailure) {
  const std::string file = temp.File("t.qz2");
  SaveTest(*MakeChoiceTest(2, {"А"}), file);
  // export-html stands last on purpose: the comparison at the end of the test reads the page it
  // leaves behind.
  const std::vector<std::string> commands[] = {
      {"check", file}, {"info", file},     {"plan", file},
      {"--help"},      {"info", "--help"}, {"export-html", file, "-o", temp.File("t.html")},
  };
  // Writes to /dev/full fail for lack of space, while the second form starts the program with
  // descriptor 1 closed. In that case the next file opened may receive number 1, and ordinary
  // output would then land in it.
  for (const char* redirection : {">/dev/full", ">&-"})
    for (const auto& arguments : commands) {
      SCOPED_TRACE(std::string(redirection) + " " + arguments[0] + " " + arguments.back());
      const TRun run = RunProgramInShell("", TAVO_PROGRAM, arguments, redirection);
      EXPECT_EQ(run.ExitCode, 1);
      EXPECT_EQ(run.Err, "tavo: не удалось записать результат в стандартный вывод.\n");
    }
  // The page written while standard output was closed is the page: no line of
  // the program's output went into a file it opened.
  const TRun normal = RunTavo({"export-html", file, "-o", temp.File("normal.html")});
  ASSERT_EQ(normal.ExitCode, 0);
  // The last round of the loops wrote t.html with standard output closed, so this compares that
  // page with one from a normal run.
  EXPECT_EQ(ReadFileBytes(temp.File("t.html")), ReadFileBytes(temp.File("normal.html")));
}

#if TAVO_SANITIZE
// A constant instead of an #if around the tests: both builds compile the test bodies, and the
// sanitized one reports them as skipped with a reason.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A test file whose test.xml is far larger than the memory the tool may take
// (the deflated file is small).
void WriteHugeTest(const std::string& fileName, size_t xmlBytes) {
  TFastMemoryStream output;
  TZipWriter writer(&output);
  writer.BeginEntry("test.xml", true);
  writer.EntryStream()->WriteBytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tavoTest "
                                   "version=\"2\"><section title=\"");
  const std::string block(1 << 20, 'a');
  // Writes whole blocks of 1 MiB, so the size is rounded up to the next block; 512 MiB takes 512
  // rounds. The text goes into the still open title attribute, which is closed after the loop, so
  // the XML is well formed and size is its one problem.
  for (size_t written = 0; written < xmlBytes; written += block.size())
    writer.EntryStream()->WriteBytes(block);
  writer.EntryStream()->WriteBytes("\"/></tavoTest>");
  // The entry must be ended before the archive is finished, and the stream is read only after
  // that.
  writer.EndEntry();
  writer.Finish();
  WriteFileBytes(fileName, output.ToString());
}

// A file too large for the memory is one failed file: the tool says so in
// its words and checks the next one. The limit is set on the address space,
// which the sanitizers reserve by terabytes; the release build runs this.
TEST_F(Cli, OutOfMemoryFailsOneFile) {
  if (kSanitized)
    GTEST_SKIP() << "a memory limit cannot be set for a program built with AddressSanitizer; "
                    "the release build runs this test";
  const std::string huge = temp.File("huge.qz2");
  WriteHugeTest(huge, size_t(512) << 20);
  const std::string good = temp.File("good.qz2");
  SaveTest(*MakeChoiceTest(1, {}), good);
  // ulimit -v counts in KiB, so 262144 is 256 MiB, half the size of the XML. The huge file comes
  // twice, around a good one, to show that the tool recovers after running out of memory and can
  // report it again.
  const TRun run =
      RunProgramInShell("ulimit -v 262144", TAVO_PROGRAM, {"check", huge, good, huge}, "");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, good + ": OK \"good\", вопросов: 1, разделов: 0, профилей: 0\n");
  EXPECT_EQ(run.Err, huge + ": Недостаточно памяти.\n" + huge + ": Недостаточно памяти.\n");

  // info works on a single file and words the failure as an error on opening it, where check puts
  // the file's name in front.
  const TRun info = RunProgramInShell("ulimit -v 262144", TAVO_PROGRAM, {"info", huge}, "");
  EXPECT_EQ(info.ExitCode, 1);
  EXPECT_EQ(info.Err, "Ошибка при открытии файла \"" + huge + "\": Недостаточно памяти.\n");
}

// Qt keeps its image plugins with the first thread that uses it; the export
// used to draw pictures on a thread of its own that ended long before the
// plugins were removed at exit, and memcheck saw freed memory read then (a
// picture that cannot be read makes Qt try every plugin).
TEST_F(Cli, HtmlExportIsCleanUnderMemcheck) {
  if (kSanitized)
    GTEST_SKIP() << "valgrind cannot run a program built with AddressSanitizer; the release build "
                    "runs this test";
  if (!fs::exists("/usr/bin/valgrind"))
    GTEST_SKIP() << "valgrind is not installed (tools/bootstrap installs it)";
  const std::string cut =
      ReadFileBytes(TAVO_SOURCE_DIR "/tests/data/qz2/kinds/images/1.png").substr(0, 60);
  // The first archive carries the cut picture and the second the intact one, so a single run
  // covers both the failed and the normal conversion.
  WriteFileBytes(temp.File("a.qz2"), DataArchive("kinds", {{"images/1.png", cut}}));
  WriteFileBytes(temp.File("b.qz2"), DataArchive("kinds"));
  // Exit code 99 is not among the tool's own codes, so it can only mean an error found by
  // memcheck. With -q valgrind prints no banner, which lets the test count the tool's own lines on
  // standard error.
  const TRun run =
      RunProgram("/usr/bin/valgrind",
                 {"--tool=memcheck", "--error-exitcode=99", "-q", TAVO_PROGRAM, "export-html",
                  temp.File("a.qz2"), temp.File("b.qz2"), "--dir", temp.File("pages")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err; // the picture that cannot be converted
  EXPECT_EQ(Lines(run.Out).size(), 2u);
}

TEST_F(Cli, HelpVersionAndUsageErrors) {
  for (const char* command : {"check", "info", "plan", "export-html", "export-exe"}) {
    SCOPED_TRACE(command);
    const TRun help = RunTavo({command, "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    // rfind with position 0 can match only at the start, so this checks that the help begins with
    // the usage line of that very command.
    EXPECT_EQ(help.Out.rfind(std::string("Использование: tavo ") + command + " ", 0), 0u);
    EXPECT_NE(help.Out.find("Коды завершения"), std::string::npos);
    EXPECT_TRUE(IsValidUtf8(help.Out));
  }
  const TRun version = RunTavo({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, "tavo (Таво) " TAVO_VERSION "\n");
  const TRun general = RunTavo({"--help"});
  EXPECT_EQ(general.ExitCode, 0);
  // Every command with its summary after at least two spaces.
  for (const char* command : {"check", "info", "plan", "export-html", "export-exe", "export-pdf",
                              "import", "export-gift", "export-moodle"})
    EXPECT_NE(general.Out.find(std::string("\n  ") + command + "  "), std::string::npos) << command;

  // Each expected text is matched as a beginning, so the tool may print more after it.
  const struct {
    std::vector<std::string> Arguments;
    const char* Error;
  } usage[] = {
      {{}, "Использование: tavo КОМАНДА "},
      {{"nope"}, "tavo: неизвестная команда nope\n"},
      {{"check"}, "tavo check: не указан файл теста\n"},
      {{"info", "a.qz2", "b.qz2"}, "tavo info: нужно указать один файл теста\n"},
      {{"plan", "a.qz2", "--profile"}, "tavo plan: у параметра --profile нет значения\n"},
      {{"info", "--profile", "1", "a.qz2"}, "tavo info: неизвестный параметр --profile\n"},
      {{"export-html", "a.qz2", "b.qz2", "-o", "x.html"},
       "tavo export-html: для нескольких файлов вместо -o нужен --dir\n"},
      {{"export-exe", "a.qz2", "-o", "x", "--dir", "d"},
       "tavo export-exe: параметры -o и --dir нельзя указать вместе\n"},
      {{"export-html", "a.qz2", "-o", "x", "--output=y"},
       "tavo export-html: параметр --output указан дважды\n"},
  };
  for (const auto& c : usage) {
    SCOPED_TRACE(c.Error);
    const TRun run = RunTavo(c.Arguments);
    // The test creates none of the named files. Code 2 instead of 1 shows that the arguments are
    // judged before a file is opened.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err.rfind(c.Error, 0), 0u) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
}

} // namespace
