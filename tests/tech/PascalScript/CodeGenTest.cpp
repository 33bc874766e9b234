// SPDX-License-Identifier: GPL-3.0-or-later
// Instruction selection: the common shapes of teachers' scripts compile to
// the short instruction sequences the machine is fast at.
#include <gtest/gtest.h>

#include <sstream>

#include "tech/PascalScript/PascalScript.h"

namespace {

// The opcodes of the main block, one per instruction.
std::vector<std::string> MainOpcodes(const std::string& source) {
  auto program = PsCompile(source);
  // The opcodes are read from the disassembly text, where they are the third field of a line,
  // after the instruction index and the source line.
  std::istringstream in(PsDisassemble(program->Code()));
  std::vector<std::string> ops;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string index, srcLine, op;
    fields >> index >> srcLine >> op;
    ops.push_back(op);
    // The main block ends at its first HALT; whatever the listing holds after that is not
    // collected.
    if (op == "HALT")
      break;
  }
  return ops;
}

TEST(PsCodeGen, PicksShortSequences) {
  struct TRow {
    const char* body;                  // statements of the main block
    std::vector<std::string> expected; // its code, without the final HALT
  };
  // One set of declarations serves all rows, so a body can use these variables without declaring
  // its own.
  const char* vars =
      "var i, n: Integer; k: Int64; c: Cardinal; b: Byte; s: string; ch: Char; x: Double;"
      "  a: array[1..10] of Integer; d: array of Integer; ok: Boolean;\n";
  // A condition compiles to the opposite jump, which passes over the statement: "i < 10" gives
  // JGEK. An "and" becomes two such jumps with no Boolean value built. The while loop has its test
  // at the bottom, entered through one JMP, so a round costs a single jump. Byte results need a
  // WRAP that the Integer rows do without.
  const TRow rows[] = {
      {"i := i + 1;", {"ADDI32"}},
      {"k := k - 5;", {"ADDI64"}},
      {"c := c + 1;", {"LOADI", "ADDU32"}},
      {"b := b + 1;", {"ADDI32", "WRAP"}},
      {"Inc(i);", {"ADDI32"}},
      {"Inc(b, 3);", {"ADDI64", "WRAP"}},
      {"s := s + 'x';", {"LOADSI", "APPEND"}},
      {"s := s + ch;", {"APPENDC"}},
      {"s := s + IntToStr(i);", {"INTTOSTR", "APPEND", "REL"}},
      {"n := a[i];", {"LDX"}},
      {"a[i] := n;", {"STX"}},
      {"n := d[i];", {"LDXD"}},
      {"d[i] := n;", {"STXD"}},
      {"ch := s[i];", {"SIDX"}},
      {"if i < 10 then n := 1;", {"JGEK", "LOADI"}},
      {"if (i > 0) and (n <> 3) then n := 1;", {"JLEK", "JEQK", "LOADI"}},
      {"if s = 'ab' then n := 1;", {"LOADSI", "JNES", "LOADI"}},
      {"ok := not ok;", {"NOTB"}},
      {"x := x / 2;", {"LOADK", "DIVF"}},
      {"for i := 1 to 10 do n := n + i;", {"LOADI", "LOADI", "FORTEST", "ADD32", "FORUP"}},
      {"while i < 10 do Inc(i);", {"JMP", "ADDI32", "JLTK"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    std::vector<std::string> ops = MainOpcodes(std::string(vars) + "begin " + row.body + " end.");
    // Stops the row here, as back() and pop_back() below need at least one entry.
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back(), "HALT");
    ops.pop_back();
    EXPECT_EQ(ops, row.expected);
  }
}

} // namespace
