// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Archives in memory for the tests of the test-file format.
#include <memory>
#include <string>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/FastStringStream.h"

struct TArchiveMember {
  AnsiString Name;
  bool Stored = false; // false: deflated
  AnsiString Data;     // uncompressed
};

// Every member of the archive, in directory order, read through the ZIP reader
// (so CRCs are checked).
std::vector<TArchiveMember> ReadArchive(const AnsiString& archive);
// The member of that name; a missing one fails the calling test.
AnsiString MemberData(const AnsiString& archive, const AnsiString& name);
// An archive of the given members, written through the ZIP writer.
AnsiString MakeArchive(const std::vector<TArchiveMember>& members);
// A file of the source tree.
std::string SourceFile(const std::string& relativePath);

class TtvTestDocument;

// The fixture folder tests/data/qz2/<name> as an archive: "test.xml" and the
// ".dat" members deflated, pictures stored.
AnsiString FixtureArchive(const std::string& name);
// A document through the whole reader and writer, in memory.
std::unique_ptr<TtvTestDocument> LoadArchive(const AnsiString& archive);
AnsiString SaveArchive(const TtvTestDocument& document, uint32_t flags = 0);

// A read-only stream over bytes that counts what its readers take from it.
class TCountingStream : public TFastStringStream {
public:
  explicit TCountingStream(AnsiString data) : TFastStringStream(std::move(data)) {}
  int32_t Read(void* buffer, int32_t count) override {
    const int32_t got = TFastStringStream::Read(buffer, count);
    ++Reads;
    BytesRead += got;
    return got;
  }
  int Reads = 0;
  int64_t BytesRead = 0;
};
