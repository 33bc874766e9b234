// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "PaperTestSupport.h"
#include "TestSupport.h"

// Checks a paper as text: its three string forms, search, filling from plain text, appending and
// replacing. Each test walks a table, builds the paper with MakePaper, makes the call under test
// and compares strings. Ansi converts the arguments first, so positions and lengths count
// characters and not UTF-8 bytes. Where the paper may change, a TChangeCounter checks that one
// call gives at most one notification.
TEST(PaperText, DisplayForms) {
  struct Case {
    const char* paper;
    const char* plain;
    const char* line;
    const char* withBreaks;
  };
  // The plain form has one blank for each line feed and picture, which keeps its offsets equal to
  // paper positions. The line form folds neighbouring line feeds into one blank and neighbouring
  // pictures into one "...". With line breaks, a picture shows as a blank only when text follows
  // it on its line.
  const Case cases[] = {
      {"ab/\n/#/cd", "ab  cd", "ab ...cd", "ab\r\n cd"},
      {"", "", "", ""},
      {"a/\n/\n/\n/b", "a   b", "a b", "a\r\n\r\n\r\nb"},
      {"a/#/#/b", "a  b", "a...b", "a b"},
      {"#/a/#", " a ", "...a...", " a"},
      {"a/#/\n/b", "a  b", "a... b", "a\r\nb"},
      {"a/b", "ab", "ab", "ab"},
      {"\n/#/\n/#", "    ", " ... ...", "\r\n\r\n"},
      {"Тема/\n/ВОПРОС", "Тема ВОПРОС", "Тема ВОПРОС", "Тема\r\nВОПРОС"},
  };
  for (const Case& c : cases) {
    auto paper = MakePaper(c.paper);
    EXPECT_EQ(AnsiToUtf8(paper->GetPlainText()), c.plain) << c.paper;
    EXPECT_EQ(static_cast<int>(paper->GetPlainText().size()), paper->Length());
    EXPECT_EQ(AnsiToUtf8(paper->GetText()), c.line) << c.paper;
    EXPECT_EQ(AnsiToUtf8(paper->GetTextWithLineBreaks()), c.withBreaks) << c.paper;
  }
}

TEST(PaperText, FindText) {
  struct Case {
    const char* paper;
    const char* find;
    std::vector<int> positions;
  };
  // Positions count from 1, matches do not overlap and case is ignored. In "ab/\n/#/cab" the line
  // feed is 3, the picture 4 and c 5, so the second match is at 6.
  const Case cases[] = {
      {"aaaa", "AA", {1, 3}},
      {"ab/\n/#/cab", "ab", {1, 6}},
      {"ab/cd", "bc", {}}, // spans two objects
      {"xyz", "", {}},
      {"тема Тема", "ТЕМА", {1, 6}},
      {"a/\n/a/a", "a", {1, 3, 4}},
      {"\n", " ", {}}, // a line feed has no text to search
  };
  for (const Case& c : cases) {
    auto paper = MakePaper(c.paper);
    std::vector<int> found = {99}; // positions are appended
    paper->FindText(Ansi(c.find), found);
    std::vector<int> expected = {99};
    expected.insert(expected.end(), c.positions.begin(), c.positions.end());
    EXPECT_EQ(found, expected) << c.paper << " / " << c.find;
    // Every position found shows the text there in the plain text.
    const AnsiString plain = AnsiUpperCase(paper->GetPlainText());
    const AnsiString find = AnsiUpperCase(Ansi(c.find));
    // Starts at 1 to skip the 99 put in beforehand.
    for (size_t i = 1; i < found.size(); ++i)
      EXPECT_EQ(plain.substr(found[i] - 1, find.size()), find);
  }
}

TEST(PaperText, SetPlainText) {
  struct Case {
    const char* text;
    const char* paper;
  };
  // The "\r" makes the line feed; other control characters, a lone "\n" and a tab among them, are
  // dropped, so "a\tb\nc" becomes one run.
  const Case cases[] = {
      {"x\r\n\r\ny", "x/\n/\n/y"},
      {"", ""},
      {"abc", "abc"},
      {"a\tb\nc", "abc"},
      {"\r", "\n"},
      {"a\r", "a/\n"},
      {"\ra", "\n/a"},
      {"\x01\x1f", ""},
      {"Строка 1\rСтрока 2", "Строка 1/\n/Строка 2"},
  };
  for (const Case& c : cases) {
    auto paper = MakePaper("old/#");
    TChangeCounter listener;
    paper->AddListener(&listener);
    paper->SetPlainText(Ansi(c.text));
    EXPECT_EQ(Describe(*paper), c.paper) << c.text;
    // Dropping the old objects and adding the new ones is one change to a listener, even when the
    // new text is empty.
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(paper->TextRunCount(), MakePaper(c.paper)->TextRunCount());
  }
}

TEST(PaperText, AppendText) {
  struct Case {
    const char* paper;
    const char* text;
    const char* result;
  };
  // Text joins the last object if that is a run, and otherwise gets a run of its own.
  const Case cases[] = {
      {"", "x", "x"}, {"ab", "cd", "abcd"}, {"ab/\n", "cd", "ab/\n/cd"}, {"#", "c", "#/c"}};
  for (const Case& c : cases) {
    auto paper = MakePaper(c.paper);
    TChangeCounter listener;
    paper->AddListener(&listener);
    paper->AppendText(Ansi(c.text));
    EXPECT_EQ(Describe(*paper), c.result);
    EXPECT_EQ(listener.count, 1);
  }
}

TEST(PaperText, ReplaceText) {
  struct Case {
    const char* paper;
    const char* find;
    const char* replace;
    const char* result;
    int count;
  };
  // Here a lone "\n" in the replacement is a line feed too. Its first piece joins the text before
  // the match and its last piece the text after: "xbx" becomes "x1", "2" and "3x". A run left
  // empty disappears, and in "aaa" the search goes on behind the first "aa", giving "ba".
  const Case cases[] = {
      {"abc", "b", "x\r\ny", "ax/\n/yc", 1},
      {"abc", "ABC", "", "", 1},
      {"a/abc/\n/b", "abc", "", "a/\n/b", 1},
      {"aaa", "aa", "b", "ba", 1},
      {"Тема/\n/тема", "ТЕМА", "topic", "topic/\n/topic", 2},
      {"abc", "x", "y", "abc", 0},
      {"abc", "", "y", "abc", 0},
      {"b/\n/b", "b", "\r\n", "\n/\n/\n", 2},
      {"abab", "b", "\n", "a/\n/a/\n", 2},
      {"ab", "b", "b\rb", "ab/\n/b", 1}, // the new run "b" is not searched again
      {"#/xbx", "B", "1\r2\n3", "#/x1/\n/2/\n/3x", 1},
  };
  for (const Case& c : cases) {
    auto paper = MakePaper(c.paper);
    TChangeCounter listener;
    paper->AddListener(&listener);
    EXPECT_EQ(paper->ReplaceText(Ansi(c.find), Ansi(c.replace)), c.count) << c.paper;
    EXPECT_EQ(Describe(*paper), c.result) << c.paper << " / " << c.find;
    EXPECT_EQ(listener.count, c.count ? 1 : 0);
    EXPECT_EQ(paper->TextRunCount(), MakePaper(c.result)->TextRunCount());
  }
}
