// SPDX-License-Identifier: GPL-3.0-or-later
// Which archive members become picture files, under which names, and what
// their files hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ExportTestSupport.h"
#include "SyncCounter.h"
#include "TestSupport.h"
#include "mod/tavoHtmlExport/OpaquePicture.h"
#include "mod/tavoHtmlExport/PictureExtraction.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace fs = std::filesystem;

namespace {

// Every file below the folder, by path relative to it.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (fs::exists(folder))
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file())
        files[fs::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path().string());
  return files;
}

TExtractedPictures Extract(const std::vector<TMember>& members, const fs::path& folder) {
  TFastStringStream archive(MakeArchive(members));
  return ExtractPictures(archive, folder);
}

TEST(ExtractPictures, WritesPictureMembersOnly) {
  TempDir temp;
  const fs::path folder = fs::path(temp.Path()) / "Тест_files" / "deeper";
  const std::string jpeg = Jpeg(), opaque = OpaquePng();
  Extract({{"styles/qz2html.xsl", "<xsl/>"},
           {"images/1.png", opaque},
           {"images/1.dat", "{\\rtf1}"},
           {"images/2.jpg", jpeg},
           {"IMAGES/3.JPG", "jpeg bytes"},
           {"images/4.DaT", "source"},
           {"images/", "folder entry"},
           {"imagesX5.png", "no folder"},
           {Ansi("images/карта.gif"), "gif"},
           {"test.xml", "<tavoTest/>"}},
          folder);
  const std::map<std::string, std::string> expected = {
      {"1.png", opaque}, {"2.jpg", jpeg}, {"3.JPG", "jpeg bytes"}, {"карта.gif", "gif"}};
  EXPECT_EQ(FilesIn(folder), expected);
}

TEST(ExtractPictures, NoPictureNoFolder) {
  TempDir temp;
  const fs::path folder = fs::path(temp.Path()) / "t_files";
  Extract({{"styles/qz2html.xsl", "<xsl/>"}, {"images/1.dat", "x"}, {"test.xml", "<t/>"}}, folder);
  EXPECT_FALSE(fs::exists(folder));
}

TEST(ExtractPictures, UnsafeNamesAreRefused) {
  const char* const names[] = {
      "../up.png", "sub/1.png", "a\\b.png", "a:b.png", "CON.png", "lpt1",     "x.",
      "..",        " a.png",    "a  b.png", "a?.jpg",  "a*.jpg",  "\x01.png", "a|b",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempDir temp;
    const fs::path folder = fs::path(temp.Path()) / "a" / "b_files";
    EXPECT_TAVO_ERROR(Extract({{"images/1.png", OpaquePng()},
                               {std::string("images/") + name, "x"},
                               {"images/2.png", OpaquePng()}},
                              folder),
                      "Invalid file name: \"" + std::string(name) + "\".");
    // What came before stays; nothing after it and nothing outside is written.
    EXPECT_EQ(FilesIn(temp.Path()).size(), 1u);
    EXPECT_TRUE(fs::exists(folder / "1.png"));
  }
}

TEST(ExtractPictures, ReplacesExistingFiles) {
  TempDir temp;
  const fs::path folder = temp.Path();
  WriteFileBytes(temp.File("1.jpg"), "old");
  Extract({{"images/1.jpg", "new"}}, folder);
  EXPECT_EQ(ReadFileBytes(temp.File("1.jpg")), "new");
}

// Every picture is written safely, but synced only once, and the folder once.
TEST(ExtractPictures, EachPictureIsSyncedOnceAndTheFolderOnce) {
  TempDir temp;
  std::vector<TMember> members;
  for (int i = 0; i < 100; ++i)
    members.push_back({"images/" + std::to_string(i) + ".jpg", "jpeg " + std::to_string(i)});
  WriteFileBytes(temp.File("5.jpg"), "old");
  const int64_t before = SyncCalls();
  Extract(members, temp.Path());
  EXPECT_EQ(SyncCalls() - before, 101);
  EXPECT_EQ(ReadFileBytes(temp.File("5.jpg")), "jpeg 5");
  EXPECT_EQ(ReadFileBytes(temp.File("99.jpg")), "jpeg 99");
  EXPECT_EQ(FilesIn(temp.Path()).size(), 100u);
}

TEST(ExtractPictures, TransparentPngsAreDrawnOntoWhite) {
  const struct {
    const char* Name;
    std::string Png;
    unsigned Left, Right; // expected pixels, opaque
  } cases[] = {
      // Half-transparent red over white is pink; the transparent half is white.
      {"alpha channel", AlphaPng(128), 0xFFFF7F7F, 0xFFFFFFFF},
      {"opaque alpha channel", AlphaPng(255), 0xFFFF0000, 0xFFFFFFFF},
      {"transparent colour", TransparentColourPng(), 0xFF008000, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(DecodePicture(c.Png).HasAlpha);
    TempDir temp;
    Extract({{"images/1.png", c.Png}}, temp.Path());
    const TDecoded written = DecodePicture(ReadFileBytes(temp.File("1.png")));
    ASSERT_TRUE(written.Valid);
    EXPECT_FALSE(written.HasAlpha);
    EXPECT_EQ(written.Width, 4);
    EXPECT_EQ(written.Height, 3);
    // Rounding of the blend may differ by one step.
    EXPECT_NEAR(double(written.TopLeft & 0xFF00FF), double(c.Left & 0xFF00FF), 0x010001);
    EXPECT_NEAR(double(written.TopLeft >> 8 & 0xFF), double(c.Left >> 8 & 0xFF), 1);
    EXPECT_EQ(written.TopLeft >> 24, 0xFFu);
    EXPECT_EQ(written.TopRight, c.Right);
  }
}

// A valid PNG of 20000 x 20000 pixels with an alpha channel whose data are
// missing: decoding it would take 1.6 GB.
const std::string kHugePng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x4e\x20\x00\x00"
    "\x4e\x20\x08\x06\x00\x00\x00\xe3\x70\x46\x39\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63"
    "\x60\xa0\x3d\x00\x00\x00\x64\x00\x01\x86\x64\x3c\x35\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
    "\x42\x60\x82",
    69);

// Pictures that need no conversion, and those that cannot be converted, are
// copied; the latter are reported in the program's words, while what Qt and
// libpng have to say about them stays off the terminal.
TEST(ExtractPictures, OtherPicturesAreCopiedAsTheyAre) {
  const struct {
    const char* What;
    std::string Bytes;
    TFlattenedPng::TOutcome Outcome;
  } cases[] = {
      {"opaque PNG", OpaquePng(), TFlattenedPng::Opaque},
      {"not a picture", "not a picture at all", TFlattenedPng::Failed},
      {"JPEG named .png", Jpeg(), TFlattenedPng::Failed},
      {"PNG cut short", AlphaPng(128).substr(0, 60), TFlattenedPng::Failed},
      {"too large to decode", kHugePng, TFlattenedPng::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(FlattenTransparentPng(c.Bytes).Outcome, c.Outcome);
    TempDir temp;
    TExtractedPictures report;
    const std::string errors = StandardErrorOf([&] {
      report = Extract({{"images/1.png", c.Bytes}, {"images/2.jpg", c.Bytes}}, temp.Path());
    });
    EXPECT_EQ(errors, "");
    EXPECT_EQ(ReadFileBytes(temp.File("1.png")), c.Bytes);
    EXPECT_EQ(ReadFileBytes(temp.File("2.jpg")), c.Bytes);
    const std::vector<std::string> warnings(report.Warnings.begin(), report.Warnings.end());
    if (c.Outcome == TFlattenedPng::Failed)
      EXPECT_EQ(warnings,
                std::vector<std::string>{
                    Ansi("Рисунок \"1.png\" не удалось преобразовать, он записан без изменений.")});
    else
      EXPECT_TRUE(warnings.empty());
  }
}

// A test shows one picture in many places through as many members with the
// same bytes; each distinct picture is decoded once.
TEST(ExtractPictures, EachDistinctPictureIsConvertedOnce) {
  std::vector<TMember> members;
  for (int n = 1; n <= 20; ++n)
    members.push_back({"images/" + std::to_string(n) + ".png", AlphaPng(128)});
  members.push_back({"images/21.png", TransparentColourPng()});
  members.push_back({"images/22.png", OpaquePng()});
  members.push_back({"images/23.png", OpaquePng()});
  members.push_back({"images/24.jpg", Jpeg()});
  members.push_back({"images/25.png", "broken"});
  members.push_back({"images/26.png", "broken"});
  TempDir temp;
  const TExtractedPictures report = Extract(members, temp.Path());
  EXPECT_EQ(report.Decoded, 4);
  const std::string flattened = ReadFileBytes(temp.File("1.png"));
  EXPECT_FALSE(DecodePicture(flattened).HasAlpha);
  for (int n = 2; n <= 20; ++n)
    EXPECT_EQ(ReadFileBytes(temp.File(std::to_string(n) + ".png")), flattened) << n;
  EXPECT_FALSE(DecodePicture(ReadFileBytes(temp.File("21.png"))).HasAlpha);
  EXPECT_EQ(ReadFileBytes(temp.File("23.png")), OpaquePng());
  // Every file that could not be converted is named.
  EXPECT_EQ(report.Warnings.size(), 2u);
  EXPECT_NE(report.Warnings.back().find("\"26.png\""), std::string::npos);
}

} // namespace
