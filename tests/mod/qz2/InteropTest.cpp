// SPDX-License-Identifier: GPL-3.0-or-later
// Test files must open in other tools and files zipped by other tools must
// open here. Each check is skipped when its tool is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Qz2TestSupport.h"
#include "TestSupport.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"

namespace {

bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The exit status of a command run by the shell, its output thrown away.
int Shell(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Interop : public ::testing::Test {
protected:
  void SetUp() override { tavoStartup_RegisterScripts(); }
  TempDir dir;
};

} // namespace

TEST_F(Interop, SavedFilesPassOtherTools) {
  const std::string path = dir.File("kinds.qz2");
  SaveTestDocumentToFile(*LoadArchive(FixtureArchive("kinds")), path, 0);
  if (HaveTool("unzip")) {
    EXPECT_EQ(Shell("unzip -tq '" + path + "'"), 0);
    ASSERT_EQ(Shell("unzip -q '" + path + "' test.xml -d '" + dir.Path() + "'"), 0);
    if (HaveTool("xmllint")) {
      EXPECT_EQ(Shell("xmllint --noout '" + dir.File("test.xml") + "'"), 0);
    }
  }
  if (HaveTool("python3")) {
    EXPECT_EQ(Shell("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                    "sys.exit(z.testzip() is not None or len(z.namelist()) != 6)\" '" +
                    path + "'"),
              0);
  }
  if (!HaveTool("unzip") && !HaveTool("python3"))
    GTEST_SKIP() << "neither unzip nor python3 is installed";
}

TEST_F(Interop, OpensFilesZippedByTheZipTool) {
  if (!HaveTool("zip"))
    GTEST_SKIP() << "zip is not installed";
  const std::string folder = std::string(TAVO_SOURCE_DIR) + "/tests/data/qz2/kinds";
  const std::string path = dir.File("zipped.qz2");
  // Pictures stored, the rest deflated, as the program writes them.
  ASSERT_EQ(Shell("cd '" + folder + "' && zip -q -X -n .png:.jpg '" + path + "' test.xml images/*"),
            0);
  std::unique_ptr<TtvTestDocument> document = LoadTestDocument(path);
  EXPECT_EQ(document->Test()->LastUsedQuestionTag(), 11);
  EXPECT_EQ(MemberData(SaveArchive(*document), "test.xml"),
            SourceFile("tests/data/qz2/kinds/test.xml"));
}
