// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "tech/MiscUtils/CodePage.h"
#include "tech/zip/MemberName.h"

// Runs IsSafeMemberName over a table of names and expected answers. The last name is built with
// its length, 15, because a plain literal would stop at the NUL and equal the safe first name.
TEST(IsSafeMemberName, RefusesNamesThatLeaveTheirFolder) {
  struct Case {
    std::string name;
    bool safe;
  } cases[] = {
      {"images/1.png", true},
      {"test.xml", true},
      {Ansi("картинки/рисунок 1.jpg"), true},
      {"images/.hidden", true},
      {"", false},
      {"/etc/passwd", false},
      {"../x.png", false},
      {"images/../../x.png", false},
      {"images/..", false},
      {"a..b", false},
      {"images\\1.png", false},
      {"..\\x", false},
      {std::string("images/1.png\0/x", 15), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSafeMemberName(c.name), c.safe) << c.name;
}
