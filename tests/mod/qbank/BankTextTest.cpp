// SPDX-License-Identifier: GPL-3.0-or-later
// Bank text at the edge: UTF-8 to program text (replacements, control
// characters, broken sequences) and base64 both ways.
#include <gtest/gtest.h>

#include "mod/qbank/BankText.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

TEST(BankText, Utf8BecomesProgramText) {
  struct {
    const char* Utf8;
    const char* Ansi; // as UTF-8
    bool Replaced;
  } cases[] = {
      {"Текст, text", "Текст, text", false},
      {"ёЁ№«»—", "ёЁ№«»—", false},
      {"α∑ ", "?? ", true},                      // two and three bytes the code page has not
      {"a\xF0\x9F\x98\x80z", "a?z", true},       // four bytes
      {"a\x01\x1F\tb\r\nc", "a\tb\r\nc", false}, // control characters but tab and line ends
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Utf8);
    bool replaced = false;
    EXPECT_EQ(AnsiToUtf8(BankTextToAnsi(c.Utf8, replaced)), c.Ansi);
    EXPECT_EQ(replaced, c.Replaced);
  }
  for (const char* broken : {"a\xD0", "\xC0\x80", "\xED\xA0\x80", "\xE0\x80\x80", "\xFF", "\x80",
                             "\xF4\x90\x80\x80", "\xD0\x41"}) {
    SCOPED_TRACE(broken);
    bool replaced = false;
    EXPECT_THROW(BankTextToAnsi(broken, replaced), ETavoError);
  }
}

TEST(BankText, Base64BothWays) {
  for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"),
                                   std::string("foo"), std::string("\0\xFF\x10 bar", 8)}) {
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
  }
  EXPECT_EQ(EncodeBase64("fo"), "Zm8=");
  EXPECT_EQ(DecodeBase64(" Zm9v\r\nYg== "), "foob");
  for (const char* broken : {"Zm9v!", "Z", "Zm==Zm"})
    EXPECT_THROW(DecodeBase64(broken), ETavoError) << broken;
}
