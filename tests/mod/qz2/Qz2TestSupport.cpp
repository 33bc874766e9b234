#include "Qz2TestSupport.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/zip/ZipReader.h"
#include "tech/zip/ZipWriter.h"

std::vector<TArchiveMember> ReadArchive(const AnsiString& archive) {
  TFastStringStream input(archive);
  TZipReader reader(&input);
  std::vector<TArchiveMember> members;
  for (int i = 0; i < reader.EntryCount(); ++i) {
    TArchiveMember member;
    member.Name = reader.EntryName(i);
    int32_t size = 0;
    uint32_t crc = 0;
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
  writer.Finish();
  return output.ToString();
}

std::string SourceFile(const std::string& relativePath) {
  return ReadFileBytes(std::string(TAVO_SOURCE_DIR) + "/" + relativePath);
}
