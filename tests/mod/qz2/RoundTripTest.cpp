// SPDX-License-Identifier: GPL-3.0-or-later
// Every fixture is laid out byte for byte as the writer writes it, so reading
// a fixture and writing it again must give the fixture back.
#include <gtest/gtest.h>

#include "Qz2TestSupport.h"
#include "TestSupport.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"

namespace {

class RoundTrip : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override { tavoStartup_RegisterScripts(); }
};

} // namespace

TEST_P(RoundTrip, ReadingAndWritingGivesTheFixtureBack) {
  const std::string name = GetParam();
  // The export fixture was written with both flags; writing it with them again
  // changes nothing, since its spaces and control characters are already
  // replaced.
  const uint32_t flags = name == "export" ? (wfSanitizeControls | wfHardSpaces) : 0;
  const AnsiString fixture = FixtureArchive(name);
  std::unique_ptr<TtvTestDocument> document = LoadArchive(fixture);
  const AnsiString saved = SaveArchive(*document, flags);

  std::vector<TArchiveMember> expected = ReadArchive(fixture);
  std::vector<TArchiveMember> written = ReadArchive(saved);
  ASSERT_EQ(written.size(), expected.size() + 1);
  EXPECT_EQ(written.front().Name, "styles/qz2html.xsl");
  EXPECT_TRUE(written.front().Data == SourceFile("resources/qz2html.xsl"));
  // The fixture's members are in the writer's order already (pictures by
  // number, each source after its image, test.xml last).
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(written[i + 1].Name, expected[i].Name);
    EXPECT_EQ(written[i + 1].Stored, expected[i].Stored) << expected[i].Name;
    EXPECT_TRUE(written[i + 1].Data == expected[i].Data) << expected[i].Name;
  }

  // A second round gives the same archive, byte for byte.
  EXPECT_EQ(SaveArchive(*LoadArchive(saved), flags), saved);
}

TEST_P(RoundTrip, ThroughAFile) {
  TempDir dir;
  const std::string path = dir.File("test.qz2");
  std::unique_ptr<TtvTestDocument> document = LoadArchive(FixtureArchive(GetParam()));
  SaveTestDocumentToFile(*document, path, 0);
  const AnsiString first = ReadFileBytes(path);
  SaveTestDocumentToFile(*LoadTestDocument(path), path, 0);
  EXPECT_EQ(ReadFileBytes(path), first);
  EXPECT_FALSE(std::filesystem::exists(path + ".$$$"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         ::testing::Values("empty", "kinds", "modifiers", "profiles", "export"));
