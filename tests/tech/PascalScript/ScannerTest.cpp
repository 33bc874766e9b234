// SPDX-License-Identifier: GPL-3.0-or-later
// The scanner: literals, operators, comments and case-insensitive keywords.
#include <gtest/gtest.h>

#include "tech/PascalScript/PsScanner.h"

namespace {

// Feeds source texts to the scanner and compares the tokens it yields, including their values and
// positions. Scan calls Next until the end token, which it leaves out, so token counts cover real
// tokens only. A syntax error passes through Scan as an exception, which is how the malformed
// texts are checked.
std::vector<TPsToken> Scan(std::string_view source) {
  TPsScanner s(source);
  std::vector<TPsToken> out;
  for (;;) {
    TPsToken t = s.Next();
    if (t.kind == TPsTok::Eof)
      return out;
    out.push_back(t);
  }
}

TEST(PsScanner, ReadsLiteralsAndOperators) {
  // In 1..10 the first dot must not be taken as a decimal point. The codes 13 and $0A and the
  // quoted x touch each other and form a single literal.
  auto t = Scan("1..10 $ff 1.5 2e3 7E-2 'it''s' #13#$0A'x' := <> <= >= .. . BeGiN x_1");
  ASSERT_EQ(t.size(), 17u);
  EXPECT_EQ(t[0].kind, TPsTok::IntLit);
  EXPECT_EQ(t[0].ival, 1);
  EXPECT_EQ(t[1].kind, TPsTok::DotDot);
  EXPECT_EQ(t[2].ival, 10);
  EXPECT_EQ(t[3].ival, 255);
  EXPECT_EQ(t[4].kind, TPsTok::RealLit);
  EXPECT_EQ(t[4].rval, 1.5);
  EXPECT_EQ(t[5].rval, 2000);
  EXPECT_EQ(t[6].rval, 0.07);
  EXPECT_EQ(t[7].kind, TPsTok::StrLit);
  EXPECT_EQ(t[7].text, "it's");
  EXPECT_EQ(t[8].text, "\r\nx");
  const TPsTok ops[] = {TPsTok::Assign, TPsTok::NotEq, TPsTok::LessEq, TPsTok::GreaterEq,
                        TPsTok::DotDot, TPsTok::Dot,   TPsTok::kwBegin};
  for (size_t i = 0; i < std::size(ops); ++i)
    EXPECT_EQ(t[9 + i].kind, ops[i]) << i;
  EXPECT_EQ(t[16].kind, TPsTok::Ident);
  EXPECT_EQ(t[16].text, "x_1");
}

TEST(PsScanner, SkipsCommentsAndKeepsPositions) {
  // The two comment styles do not nest in one another: each ends at its own closing mark, whatever
  // opens inside. The directive in braces is skipped as well.
  auto t = Scan("{ a (* b }\n(* c { d *) x // y\n  $7FFFFFFFFFFFFFFF {$R+}");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "x");
  EXPECT_EQ(t[0].line, 2);
  EXPECT_EQ(t[0].col, 13);
  EXPECT_EQ(t[1].ival, INT64_MAX);
  EXPECT_EQ(t[1].line, 3);
  EXPECT_EQ(t[1].col, 3);
}

TEST(PsScanner, RefusesMalformedInput) {
  // 12abc must be refused, not split into a number and a name. $10000000000000000 is 2^64, one
  // more than 64 bits hold.
  const char* bad[] = {"'open",
                       "#",
                       "#$",
                       "#300",
                       "{ open",
                       "(* open",
                       "12abc",
                       "1.5e",
                       "$",
                       "\x80",
                       "?",
                       "99999999999999999999",
                       "$10000000000000000",
                       "1e999"};
  for (const char* source : bad) {
    SCOPED_TRACE(source);
    EXPECT_THROW(Scan(source), TPsSyntaxError);
  }
}

} // namespace
