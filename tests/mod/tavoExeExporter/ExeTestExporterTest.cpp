// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a test to a player program: which profile and which player,
// what the prepared copy keeps, the written layout and the failures.
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ExeTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ExeTestExporter.h"
#include "mod/tavoScript/tvmodScript.h"
#include "tech/Bag/BagObjects.h"
#include "tech/ClassReg/ClassDescriptor.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/crypt/RipeMD160.h"

namespace {

class ExeTestExporterTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterExportClasses(); }

  // Exports with the fake players into the temporary folder.
  std::string Export(const TtvTestDocument& document, const TtvTestProfile* chosen = nullptr) {
    TExeTestExporter exporter(FakePlayers());
    // A null profile means that none was chosen in the dialog, and the exporter has to find one
    // itself.
    exporter.SetProfile(chosen);
    const std::string path = dir.File("test.exe");
    exporter.ExportDocument(document, path);
    return path;
  }

  TempDir dir;
};

std::unique_ptr<TtvTestProfile> ProfileWithTimeLimit(int minutes) {
  auto profile = std::make_unique<TtvTestProfile>();
  // The title is there to be lost: the exported profile is expected to come back with an empty
  // one.
  profile->SetTitle(Ansi("Профиль"));
  profile->Configuration().SetTimeLimitMinutes(minutes);
  return profile;
}

TEST_F(ExeTestExporterTest, TextsOfTheExporter) {
  TExeTestExporter exporter(FakePlayers());
  const struct {
    AnsiString actual;
    const char* expected;
  } cases[] = {
      // A Linux program: no ending of its own.
      {exporter.DefaultExtension(), ""},
      {exporter.FileFilter(), "Программы|*|Все файлы|*"},
      {exporter.FolderPrompt(), "Экспортировать выбранные тесты в папку:"},
      {exporter.FormatExportError(Ansi("Физика"), Ansi("Нет места.")),
       "Ошибка при экспорте теста \"Физика\": Нет места."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AnsiToUtf8(c.actual), c.expected);
}

TEST_F(ExeTestExporterTest, ProfileComesFromTheDialogTheFirstOfTheCollectionOrTheStandard) {
  const struct {
    const char* name;
    int profilesInCollection;
    int chosenTimeLimit;   // 0: no profile chosen in the dialog
    int expectedTimeLimit; // -1: the standard profile
  } cases[] = {
      {"no profiles, none chosen", 0, 0, -1},
      {"profiles, none chosen", 2, 0, 11},
      {"profiles, one chosen", 2, 33, 33},
      {"no profiles, one chosen", 0, 33, 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TtvTestDocument document;
    document.Test()->RootSection().AddQuestion(MakeChoice("a"));
    for (int i = 0; i < c.profilesInCollection; ++i)
      document.Collection()->Add(*ProfileWithTimeLimit(11 * (i + 1)));
    // Built even when no profile is chosen; in that case its limit is 0 and a null pointer is
    // passed to Export in its place. The collection's profiles have limits of 11 and 22 minutes,
    // so 11 shows that the first was taken.
    auto chosen = ProfileWithTimeLimit(c.chosenTimeLimit);
    ExePayload::TContent content =
        ReadExeFile(Export(document, c.chosenTimeLimit ? chosen.get() : nullptr));
    if (c.expectedTimeLimit >= 0) {
      EXPECT_EQ(content.Profile->Configuration().TimeLimitMinutes(), c.expectedTimeLimit);
      // A profile that has no modifiers is exported without them: the standard ones come only with
      // the standard profile.
      EXPECT_EQ(content.Profile->ModifierList().Count(), 0);
    } else {
      TtvTestProfile standard;
      standard.SetStandard();
      // The exporter clears the title of whichever profile it uses, so the expected standard
      // profile has to lose its own before the two can be equal.
      standard.SetTitle("");
      EXPECT_TRUE(ObjectsEqual(*content.Profile, standard));
    }
    EXPECT_EQ(content.Profile->Title(), "");
  }
}

// root: a(alg) b(disabled) | s1: c(geo) | s2: d(disabled) | s3 > s31: e(alg hard) | s4: -
std::unique_ptr<TtvTestDocument> TreeDocument() {
  auto document = std::make_unique<TtvTestDocument>();
  TtvTest& test = *document->Test();
  test.SetName(Ansi("Алгебра и геометрия"));
  TtvSection& root = test.RootSection();
  root.SetName("root");
  root.AddQuestion(MakeChoice("a", "alg"));
  root.AddQuestion(MakeChoice("b", "alg", true));
  auto add = [](TtvSection& parent, const char* name) {
    auto section = std::make_unique<TtvSection>();
    section->SetName(name);
    return parent.AddSection(std::move(section));
  };
  add(root, "s1")->AddQuestion(MakeChoice("c", "geo"));
  add(root, "s2")->AddQuestion(MakeChoice("d", "", true));
  TtvSection* s3 = add(root, "s3");
  add(*s3, "s31")->AddQuestion(MakeChoice("e", "alg hard"));
  // Sits on a section that has no questions of its own, so comparing the exported test with the
  // prepared one also covers a modifier on a section kept only for its child.
  s3->Modifiers().Add(std::make_unique<TtvmodShuffle>());
  add(root, "s4");
  return document;
}

TEST_F(ExeTestExporterTest, PreparedCopyKeepsOnlyWhatTheProfileUses) {
  const struct {
    const char* filter; // nullptr: the filter is off
    const char* outline;
  } cases[] = {
      {nullptr, "root[a] s1[c] s3[] s31[e]"},
      {"alg", "root[a] s3[] s31[e]"},
      {"geo | hard", "root[] s1[c] s3[] s31[e]"},
  };
  // Disabled questions go in every row, and with them s2; s4 was empty from the start. With the
  // filter "alg", c fails and takes s1 with it, while s3 stays because s31 still holds e. The root
  // stays even with nothing of its own, as in "geo | hard".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter ? c.filter : "no filter");
    std::unique_ptr<TtvTestDocument> document = TreeDocument();
    auto profile = ProfileWithTimeLimit(5);
    profile->ModifierList().Add(std::make_unique<TtvmodNoCorrectAnswer>());
    if (c.filter) {
      profile->Configuration().SetUseLabelExpression(true);
      profile->Configuration().LabelExpression().SetText(c.filter);
    }
    // Taken before any export, to compare with the document at the end of the row.
    auto before = CloneObject(*document->Test());

    TtvTest prepared;
    // The preparation works in place, removing questions and labels, so it is given copies and
    // never the document's own test or profile.
    AssignObject(*document->Test(), prepared);
    auto preparedProfile = profile->Clone();
    TExeTestExporter::PrepareTestForProfile(prepared, *preparedProfile);
    EXPECT_EQ(Outline(prepared.RootSection()), c.outline);
    std::vector<TQuestion*> questions;
    prepared.RootSection().CollectQuestions(questions);
    // Labels are removed with or without a filter.
    for (const TQuestion* question : questions)
      EXPECT_EQ(question->LabelCount(), 0);
    // The filter has done its work and must go together with the labels: left on, "alg" would be
    // tested against questions that no longer have any label and would reject them all.
    EXPECT_FALSE(preparedProfile->Configuration().UseLabelExpression());
    EXPECT_EQ(preparedProfile->Configuration().LabelExpression().Text(), "");
    EXPECT_EQ(preparedProfile->Title(), "");
    EXPECT_EQ(preparedProfile->Configuration().TimeLimitMinutes(), 5);

    // The file carries exactly the prepared objects, and the document is untouched.
    ExePayload::TContent content = ReadExeFile(Export(*document, profile.get()));
    EXPECT_EQ(AnsiToUtf8(content.Title), "Алгебра и геометрия");
    EXPECT_TRUE(ObjectsEqual(*content.Test, prepared));
    EXPECT_TRUE(ObjectsEqual(*content.Profile, *preparedProfile));
    EXPECT_TRUE(ObjectsEqual(*document->Test(), *before));
    // Export must leave the caller's profile as it was, so the filter that was switched off in the
    // prepared copy is still on here.
    EXPECT_TRUE(profile->Configuration().UseLabelExpression() == (c.filter != nullptr));
  }
}

TEST_F(ExeTestExporterTest, NothingToAskIsRefusedAndNoFileIsWritten) {
  const struct {
    const char* name;
    std::function<void(TtvSection&)> fill;
    const char* filter;
  } cases[] = {
      {"empty test", [](TtvSection&) {}, nullptr},
      {"only disabled questions",
       [](TtvSection& root) {
         root.AddQuestion(MakeChoice("a", "", true));
         root.AddSection(std::make_unique<TtvSection>())->AddQuestion(MakeChoice("b", "", true));
       },
       nullptr},
      {"only empty sections",
       [](TtvSection& root) {
         root.AddSection(std::make_unique<TtvSection>())
             ->AddSection(std::make_unique<TtvSection>());
       },
       nullptr},
      {"every question fails the filter",
       [](TtvSection& root) {
         root.AddQuestion(MakeChoice("a", "geo"));
         root.AddSection(std::make_unique<TtvSection>())->AddQuestion(MakeChoice("b"));
       },
       "alg"},
  };
  // Each row reaches an empty test by a different way: nothing there, all disabled, sections
  // without questions, or all filtered out. The unlabelled question b also fails the filter "alg".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TtvTestDocument document;
    c.fill(document.Test()->RootSection());
    TtvTestProfile profile;
    if (c.filter) {
      profile.Configuration().SetUseLabelExpression(true);
      profile.Configuration().LabelExpression().SetText(c.filter);
    }
    EXPECT_TAVO_ERROR(Export(document, &profile),
                      "Тест не содержит доступных для использования вопросов.");
    // The folder is shared by all rows, so a file left by any of them would fail this check.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  }
}

// Says where a table row puts its modifier, since the player has to be chosen from modifiers at
// every one of these levels.
enum class TWhere { Nowhere, Profile, RootSection, NestedSection, Question };

TEST_F(ExeTestExporterTest, PlayerIsTheCheapestThatSupportsEverythingUsed) {
  const struct {
    const char* name;
    TWhere where;
    const char* modifier;
    const char* player; // nullptr: no player fits
  } cases[] = {
      {"every kind, standard modifiers", TWhere::Nowhere, nullptr, "tvTestPlayerBasic"},
      {"script in the profile", TWhere::Profile, "tvmodScript", "tvTestPlayerFull"},
      {"script in the root section", TWhere::RootSection, "tvmodScript", "tvTestPlayerFull"},
      {"script in a nested section", TWhere::NestedSection, "tvmodScript", "tvTestPlayerFull"},
      {"script in a question", TWhere::Question, "tvmodScript", "tvTestPlayerFull"},
      {"unknown modifier in the profile", TWhere::Profile, "tvmodFake", nullptr},
      {"unknown modifier in a question", TWhere::Question, "tvmodFake", nullptr},
      {"unknown modifier in a nested section", TWhere::NestedSection, "tvmodFake", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TtvTestDocument document;
    TtvSection& root = document.Test()->RootSection();
    // Has to give the root at least three questions, because the Question case below hangs its
    // modifier on the one at index 2.
    AddEveryKind(root);
    // Two levels below the root, so a search that looked only at the root's direct children would
    // miss what is placed here.
    TtvSection& nested = *root.AddSection(std::make_unique<TtvSection>())
                              ->AddSection(std::make_unique<TtvSection>());
    nested.AddQuestion(MakeChoice("deep"));
    // A standard modifier on the deepest question: the first row still expects the basic player,
    // so depth alone must not call for the full one.
    nested.Questions(0)->Modifiers().Add(std::make_unique<TtvmodShuffle>());
    TtvTestProfile profile;
    profile.SetStandard();
    if (c.modifier) {
      // Created by its class name through the registry. The name "tvmodFake" can be created too,
      // but no player supports it, which is what makes the export fail.
      auto modifier = CreateRegisteredObject<TtvModifier>(c.modifier);
      switch (c.where) {
      case TWhere::Profile:
        profile.ModifierList().Add(std::move(modifier));
        break;
      case TWhere::RootSection:
        root.Modifiers().Add(std::move(modifier));
        break;
      case TWhere::NestedSection:
        nested.Modifiers().Add(std::move(modifier));
        break;
      case TWhere::Question:
        root.Questions(2)->Modifiers().Add(std::move(modifier));
        break;
      case TWhere::Nowhere:
        break;
      }
    }
    if (!c.player) {
      // The choice is checked directly and through a whole export, which must fail with the same
      // message and leave no file.
      EXPECT_TAVO_ERROR(TExeTestExporter::SelectPlayer(*document.Test(), profile),
                        "Отсутствует модуль, необходимый для экспорта теста.");
      EXPECT_TAVO_ERROR(Export(document, &profile),
                        "Отсутствует модуль, необходимый для экспорта теста.");
      EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
      continue;
    }
    EXPECT_EQ(TExeTestExporter::SelectPlayer(*document.Test(), profile).Name(), c.player);
    const std::string& program =
        std::string(c.player) == "tvTestPlayerFull" ? FakeFullPlayer() : FakeBasicPlayer();
    const std::string path = Export(document, &profile);
    const std::string bytes = ReadFileBytes(path);
    // Removed so that the later rows, which expect a refusal, find the folder empty.
    std::filesystem::remove(path);
    EXPECT_EQ(bytes.substr(0, program.size()), program);
    EXPECT_EQ(bytes.substr(program.size(), ExePayload::MarkerSize), ExePayload::Marker());
  }
}

// Builds the value from the highest byte, at + 3, down to the lowest: 2C 01 00 00 gives 300. Going
// through uint8_t keeps a byte above 7F from being sign-extended into the others.
int32_t LittleEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<uint8_t>(bytes[at + size_t(i)]);
  return static_cast<int32_t>(value);
}

// Kept apart from the exporter's own Inflate, so the layout is checked by zlib itself. The output
// must fit into the 1 MiB buffer, or inflate will not report the end of the stream.
std::string Inflated(const std::string& compressed) {
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  // No input may be left over: the stream has to end exactly where the length says it does.
  EXPECT_EQ(z.avail_in, 0u);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

std::string CompactBlock(const TSolidInterfacedObject& object) {
  TFastMemoryStream stream;
  SaveObject(object, stream, true);
  return stream.ToString();
}

TEST_F(ExeTestExporterTest, WrittenFileHasTheLayoutOfAnExportedTest) {
  std::unique_ptr<TtvTestDocument> document = TreeDocument();
  AddEveryKind(document->Test()->RootSection());
  const std::string path = Export(*document);
  const std::string bytes = ReadFileBytes(path);
  const size_t size = bytes.size();
  const size_t player = FakeBasicPlayer().size();
  // Marker, length and digest take 40 bytes, so a longer file has a compressed part and the
  // offsets below cannot go under zero.
  ASSERT_GT(size, player + 40);

  EXPECT_EQ(bytes.substr(0, player), FakeBasicPlayer());
  EXPECT_EQ(bytes.substr(size - 20), TRipeMD160::Digest(bytes.substr(0, size - 20)));
  const int32_t length = LittleEndian32(bytes, size - 24);
  // What remains after the player, the marker and the last 24 bytes. With a player of 100 bytes
  // and a file of 1140 it is 1000, so the length must be 1016, and 1140 - 24 - 1016 leads back to
  // offset 100, where the marker starts.
  const size_t compressedSize = size - 24 - player - 16;
  EXPECT_EQ(length, int32_t(16 + compressedSize));
  EXPECT_EQ(size - 24 - size_t(length), player);
  EXPECT_EQ(bytes.substr(size - 24 - size_t(length), 16), ExePayload::Marker());

  // A zlib stream at level 9 (header 78 DA) that inflates to the title, the
  // test and the profile, each block with its length in front.
  const std::string compressed = bytes.substr(player + 16, compressedSize);
  EXPECT_EQ(compressed.substr(0, 2), "\x78\xDA");
  const std::string payload = Inflated(compressed);
  // The expected payload is put together again from the same document. It has no profiles and none
  // was chosen, so the standard one is used; the preparation then has to run on both objects, or
  // labels, disabled questions and the title would differ.
  TtvTest prepared;
  AssignObject(*document->Test(), prepared);
  TtvTestProfile profile;
  profile.SetStandard();
  TExeTestExporter::PrepareTestForProfile(prepared, profile);
  std::string expected;
  for (const std::string& piece :
       {std::string(Ansi("Алгебра и геометрия")), CompactBlock(prepared), CompactBlock(profile)}) {
    // Each length is written lowest byte first and counts only its own piece, without the four
    // bytes of the length.
    const auto n = static_cast<uint32_t>(piece.size());
    expected += {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    expected += piece;
  }
  EXPECT_EQ(payload, expected);

  // A program, with the execute bits the umask allows: it holds the answers.
  const mode_t saved = umask(022);
  // The expected mode is 0777 without the masked bits: 022 gives 0755, 077 gives 0700, 027 gives
  // 0750 and 002 gives 0775.
  for (const mode_t mask : {022, 077, 027, 002}) {
    // With the old file gone, the mode read below is that of a file created under this mask and
    // not one carried over from an earlier round.
    std::filesystem::remove(path);
    umask(mask);
    Export(*document);
    umask(022);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0777 & ~mask) << std::oct << mask;
  }
  umask(saved);
}

TEST_F(ExeTestExporterTest, LongTitlesAreShortenedTo200Characters) {
  // A title of exactly 200 is kept. The others have 250 characters and are cut to 197 to leave
  // room for the three dots. Dots at the end of the cut are dropped first, so they do not run into
  // the added ones: 196 letters and a dot become 196 letters and "...", 199 in all, and two or
  // three dots give 198 and 197.
  const std::string a196(196, 'a');
  const struct {
    std::string title;
    std::string stored;
  } cases[] = {
      {std::string(200, 'a'), std::string(200, 'a')},
      {a196 + "b" + std::string(53, 'c'), a196 + "b..."},
      {a196 + "." + std::string(53, 'c'), a196 + "..."},
      {a196.substr(1) + ".." + std::string(53, 'c'), a196.substr(1) + "..."},
      {a196.substr(2) + "..." + std::string(53, 'c'), a196.substr(2) + "..."},
  };
  for (const auto& c : cases) {
    TtvTestDocument document;
    document.Test()->SetName(c.title);
    document.Test()->RootSection().AddQuestion(MakeChoice("a"));
    EXPECT_EQ(ReadExeFile(Export(document)).Title, c.stored) << c.title;
  }
}

TEST_F(ExeTestExporterTest, FailedWriteKeepsThePreviousFile) {
  TtvTestDocument document;
  document.Test()->RootSection().AddQuestion(MakeChoice("a"));
  const std::string path = dir.File("test.exe");
  WriteFileBytes(path, "old content");
  // The test needs only the basic player, but the table holds just the full one. The choice
  // therefore succeeds and the failure comes later, when the program is fetched.
  TPlayerProgramTable onlyFull;
  onlyFull.Add("tvTestPlayerFull_exe", FakeFullPlayer());
  TExeTestExporter exporter(onlyFull);
  EXPECT_TAVO_ERROR(exporter.ExportDocument(document, path),
                    "Resource \"tvTestPlayerBasic_exe\" of type \"RCDATA\" not found.");
  EXPECT_EQ(ReadFileBytes(path), "old content");
  // Exactly one entry, the old file: a failed export must not leave a temporary file next to it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A payload the players would refuse as too large is never written.
TEST_F(ExeTestExporterTest, PayloadBeyondWhatPlayersAcceptIsRefused) {
  TtvTestDocument document;
  document.Test()->RootSection().AddQuestion(MakeChoice("a"));
  TExeTestExporter exporter(FakePlayers());
  const std::string path = dir.File("test.exe");
  // Even one question with its profile does not fit in 100 bytes. The same exporter then succeeds
  // with a larger limit, so a refusal leaves nothing behind in it that would block the next
  // export.
  exporter.SetPayloadLimit(100);
  EXPECT_TAVO_ERROR(exporter.ExportDocument(document, path),
                    "Тест слишком велик для экспорта в программу.");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  exporter.SetPayloadLimit(100000);
  exporter.ExportDocument(document, path);
  EXPECT_EQ(ReadExeFile(path).Test->RootSection().QuestionCount(), 1);
}

// A player refuses the compressed payload as well when it passes the limit, and
// a payload that does not compress (a picture's bytes) grows a little when it
// is deflated: a payload just within the limit can still not be written.
TEST_F(ExeTestExporterTest, CompressedPayloadBeyondWhatPlayersAcceptIsRefused) {
  TtvTestDocument document;
  auto question = MakeChoice("a");
  // Two MiB of generated bytes that deflate cannot shorten. The seed is fixed, so every run has
  // the same sizes; the top byte of the state is used because the low bits of such a generator
  // repeat after short periods.
  std::string noise(2 << 20, '\0');
  uint32_t state = 12345;
  for (char& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  auto picture = std::make_unique<TGPO>();
  TFastStringStream image(noise);
  picture->SetData("PNGObject", image);
  dynamic_cast<TPaperQuestion&>(*question).Formulation().Add(std::move(picture));
  document.Test()->RootSection().AddQuestion(std::move(question));

  TExeTestExporter exporter(FakePlayers());
  const std::string path = dir.File("test.exe");
  // This first export, under the default limit, serves only to measure the two sizes from which
  // the limits below are set.
  exporter.ExportDocument(document, path);
  const std::string bytes = ReadFileBytes(path);
  const size_t compressed = bytes.size() - FakeBasicPlayer().size() - 16 - 24;
  TFastMemoryStream inflated;
  // The view points into bytes, which must stay alive for the call. It skips the player and the 16
  // marker bytes and leaves out the length and digest at the end.
  ExePayload::Inflate(std::string_view(bytes).substr(FakeBasicPlayer().size() + 16, compressed),
                      inflated);
  const auto payload = static_cast<size_t>(inflated.Size());
  // The rest of the test depends on this: only if the compressed form is the larger one is there a
  // limit that admits the payload and still refuses the file.
  ASSERT_GT(compressed, payload);
  std::filesystem::remove(path);

  // The payload is exactly at the limit and passes, so the refusal can only come from the
  // compressed size.
  exporter.SetPayloadLimit(static_cast<int64_t>(payload));
  EXPECT_TAVO_ERROR(exporter.ExportDocument(document, path),
                    "Тест слишком велик для экспорта в программу.");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // A compressed size equal to the limit is still accepted, and the file it gives can be read
  // back.
  exporter.SetPayloadLimit(static_cast<int64_t>(compressed));
  exporter.ExportDocument(document, path);
  EXPECT_EQ(ReadExeFile(path).Test->RootSection().QuestionCount(), 1);
}

} // namespace
