// SPDX-License-Identifier: GPL-3.0-or-later
#include "Qz2TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TestSupport.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/zip/ZipReader.h"
#include "tech/zip/ZipWriter.h"

// Turns archives held in strings into lists of members and back, and documents into archives and
// back, using the program's own ZIP and test-file code. ReadArchive and MakeArchive are the two
// directions for members: MemberData searches the result of the first, and FixtureArchive feeds a
// folder's files to the second. LoadArchive and SaveArchive do the same for whole documents.
std::vector<TArchiveMember> ReadArchive(const AnsiString& archive) {
  TFastStringStream input(archive);
  TZipReader reader(&input);
  std::vector<TArchiveMember> members;
  for (int i = 0; i < reader.EntryCount(); ++i) {
    TArchiveMember member;
    member.Name = reader.EntryName(i);
    int32_t size = 0;
    uint32_t crc = 0;
    // A false result is taken to mean a stored member. After true the raw entry is open and has to
    // be closed before the same member is opened again for its data.
    member.Stored = !reader.OpenRawEntry(member.Name, size, crc);
    if (!member.Stored)
      reader.CloseEntry();
    reader.OpenEntry(member.Name);
    member.Data = ReadStreamAsString(*reader.EntryStream());
    reader.CloseEntry();
    members.push_back(std::move(member));
  }
  return members;
}

// Unpacks the whole archive at each call; of two members with the same name the first is returned.
AnsiString MemberData(const AnsiString& archive, const AnsiString& name) {
  for (TArchiveMember& member : ReadArchive(archive))
    if (member.Name == name)
      return member.Data;
  ADD_FAILURE() << "no member " << name;
  return {};
}

AnsiString MakeArchive(const std::vector<TArchiveMember>& members) {
  TFastMemoryStream output;
  TZipWriter writer(&output);
  for (const TArchiveMember& member : members) {
    writer.BeginEntry(member.Name, member.Stored);
    writer.EntryStream()->WriteBytes(member.Data);
    writer.EndEntry();
  }
  // Finish has to come before the bytes are taken, as it completes the archive.
  writer.Finish();
  return output.ToString();
}

std::string SourceFile(const std::string& relativePath) {
  return ReadFileBytes(std::string(TAVO_SOURCE_DIR) + "/" + relativePath);
}

AnsiString FixtureArchive(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(TAVO_SOURCE_DIR) / "tests/data/qz2" / name;
  std::vector<TArchiveMember> members;
  if (fs::is_directory(folder / "images")) {
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(folder / "images"))
      pictures.push_back(entry.path());
    // The writer's order: by picture number, each source after its image.
    auto key = [](const fs::path& p) {
      // Compares numbers, not text, so 2.png comes before 10.png, and 1.png (1, false) before
      // 1.dat (1, true). std::stoi throws for a file whose name does not start with a number.
      return std::make_pair(std::stoi(p.stem().string()), p.extension() == ".dat");
    };
    std::sort(pictures.begin(), pictures.end(),
              [&](const fs::path& a, const fs::path& b) { return key(a) < key(b); });
    for (const fs::path& picture : pictures)
      members.push_back({"images/" + picture.filename().string(), picture.extension() != ".dat",
                         ReadFileBytes(picture.string())});
  }
  members.push_back({"test.xml", false, ReadFileBytes((folder / "test.xml").string())});
  return MakeArchive(members);
}

std::unique_ptr<TtvTestDocument> LoadArchive(const AnsiString& archive) {
  TFastStringStream input(archive);
  return LoadTestDocumentFromStream(input);
}

AnsiString SaveArchive(const TtvTestDocument& document, uint32_t flags) {
  TFastMemoryStream output;
  SaveTestDocument(document, output, flags);
  return output.ToString();
}
