// SPDX-License-Identifier: GPL-3.0-or-later
// Archives this program writes must open in other ZIP tools, and archives made
// by the zip command must open here. Each check is skipped when its tool is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZipTestUtil.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/zip/ZipReader.h"

using namespace ziptest;

namespace {

// Exchanges archives with other programs in both directions. WriteArchive packs kMembers into a
// file, and unzip and Python's zipfile must unpack it to the same contents; then the zip command
// packs real files and TZipReader must read them back. The tools run through the shell on files in
// a temporary directory, and their exit status and output decide the result.
bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Keeps spaces and shell characters in a path literal; the path itself must hold no single quote.
std::string Quote(const std::string& path) {
  return "'" + path + "'";
}

// Runs a command; gives its exit status and standard output.
int RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return -1;
  std::string out;
  char block[4096];
  // Reads to the end even when no output is wanted, so the command can finish writing before
  // pclose waits for it. fread and append with a length keep zero bytes.
  for (size_t n; (n = fread(block, 1, sizeof block, pipe)) > 0;)
    out.append(block, n);
  const int status = pclose(pipe);
  if (output)
    *output = out;
  // A command ended by a signal has no exit status and gives -1, like a pipe that could not be
  // opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Mixes the ways of storing a member, with empty data both deflated and stored. The order matters,
// as Python's listing is compared with this list line by line.
const std::vector<Member> kMembers = {
    {"styles/qz2html.xsl", SampleText(20000, 1), Kind::Deflated},
    {"images/1.png", SampleText(3000, 2), Kind::Stored},
    {"images/1.dat", SampleText(7000, 3), Kind::Raw},
    {"empty.txt", "", Kind::Deflated},
    {"empty.bin", "", Kind::Stored},
    {"test.xml", SampleText(9000, 4), Kind::Deflated},
};

} // namespace

TEST(ZipInterop, UnzipTestsOurArchives) {
  if (!HaveTool("unzip"))
    GTEST_SKIP() << "unzip is not installed";
  TempDir dir;
  const std::string file = dir.File("ours.qz2");
  WriteFileBytes(file, WriteArchive(kMembers));
  std::string output;
  EXPECT_EQ(RunCommand("unzip -t " + Quote(file) + " 2>&1", &output), 0) << output;
  EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;
  for (const Member& m : kMembers) {
    std::string data;
    // -p sends the member's bytes alone to standard output. Error text is not merged in here, as
    // it would spoil the comparison.
    EXPECT_EQ(RunCommand("unzip -p " + Quote(file) + " " + Quote(m.name), &data), 0) << m.name;
    EXPECT_EQ(data, m.data) << m.name;
  }
}

TEST(ZipInterop, PythonReadsOurArchives) {
  if (!HaveTool("python3"))
    GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  const std::string file = dir.File("ours.qz2");
  WriteFileBytes(file, WriteArchive(kMembers));
  // testzip returns None when it finds no damaged member. Contents are printed in hex so that
  // binary data passes through text output unchanged.
  const std::string script = "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "for i in z.infolist():\n"
                             "    print(i.filename, i.compress_type, z.read(i).hex())\n";
  WriteFileBytes(dir.File("read.py"), script);
  std::string output;
  ASSERT_EQ(
      RunCommand("python3 " + Quote(dir.File("read.py")) + " " + Quote(file) + " 2>&1", &output), 0)
      << output;
  std::string expected;
  // Raw members are listed as method 8, like the Deflated ones. An empty member keeps the space
  // before its empty hex text: "empty.txt 8 ".
  for (const Member& m : kMembers)
    expected += m.name + " " + (m.kind == Kind::Stored ? "0" : "8") + " " + Hex(m.data) + "\n";
  EXPECT_EQ(output, expected);
}

TEST(ZipInterop, ReadsArchivesOfTheZipCommand) {
  if (!HaveTool("zip"))
    GTEST_SKIP() << "zip is not installed";
  TempDir dir;
  const std::vector<Member> files = {
      {"test.xml", SampleText(50000, 5)}, {"images/1.png", SampleText(4000, 6)}, {"empty.txt", ""}};
  std::filesystem::create_directories(dir.File("images"));
  std::string names;
  for (const Member& m : files) {
    WriteFileBytes(dir.File(m.name), m.data);
    names += " " + Quote(m.name);
  }
  struct Case {
    const char* what;
    std::string command;
    bool stored;
  } cases[] = {
      {"stored", "zip -q -0 stored.zip" + names, true},
      {"deflated", "zip -q -9 deflated.zip" + names, false},
      // Written to a pipe: sizes and CRC follow the data in descriptors.
      {"streamed", "zip -q - " + names + " | cat > streamed.zip", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // zip runs inside the directory so that the archive records the relative names used for the
    // lookups below.
    ASSERT_EQ(RunCommand("cd " + Quote(dir.Path()) + " && " + c.command), 0);
    const std::string archive = ReadFileBytes(dir.File(std::string(c.what) + ".zip"));
    TFastStringStream in(archive);
    TZipReader reader(&in);
    ASSERT_EQ(reader.EntryCount(), static_cast<int>(files.size()));
    for (const Member& m : files) {
      EXPECT_EQ(ReadMember(reader, m.name), m.data) << m.name;
      int32_t size = 0;
      uint32_t crc = 0;
      // Succeeds here only for a deflated member, and then gives the size and CRC of the unpacked
      // data.
      const bool raw = reader.OpenRawEntry(m.name, size, crc);
      // zip keeps members of no bytes stored even when asked to deflate.
      if (!c.stored && !m.data.empty()) {
        ASSERT_TRUE(raw) << m.name;
        EXPECT_EQ(size, static_cast<int32_t>(m.data.size()));
        EXPECT_EQ(crc, Crc(m.data));
        reader.CloseEntry();
      } else {
        EXPECT_FALSE(raw) << m.name;
      }
    }
  }
}
