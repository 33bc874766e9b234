// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/ClassReg/ClassInfoLoader.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// "cat{key=value|key=value}cat{}" for a whole descriptor.
std::string Dump(const TClassDescriptor& d) {
  std::string s;
  for (int i = 0; i < d.CategoryCount(); ++i) {
    const TCategoryDescriptor& c = d.Categories(i);
    s += c.Name() + "{";
    for (int j = 0; j < c.PropertyCount(); ++j)
      s += (j ? "|" : "") + c.Properties(j).Name() + "=" + c.Properties(j).Value();
    s += "}";
  }
  return s;
}

TEST(ClassInfoLoader, ParsesTheIniText) {
  TResourceModule module;
  // The case differs on purpose from the Foo, CatB and Icon used below, since resources are found
  // without regard to case. The content holds a zero byte and ends in a line break, to show that
  // it reaches the value untrimmed and uncut.
  module.Add("binaryprop", "foo_CATB_icon", std::string("B\0M\r\n", 5));
  // The rows fix these rules: lines before the first section are dropped, names and values are
  // trimmed, and the first equals sign splits a line, so "F=a=b= c" gives F the value "a=b= c". A
  // semicolon starts a comment only at the start of a line. A line without an equals sign becomes
  // a property with empty name and value, and so does "[x" with no closing bracket. $BINARY$
  // counts only in capitals and as the whole value.
  struct Case {
    // A std::string, not a char pointer, because one row has a zero byte inside its text.
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"\r\n\r\n", ""},
      {"Title=before any section\r\n[c]\r\nA=1\r\n", "c{A=1}"},
      {"  [ c d ]  \r\n \t Key  =  some value \t\r\n", "c d{Key=some value}"},
      {"; note\r\n[c]\r\n;A=1\r\n  ; B=2\r\nC=3;4\r\n", "c{C=3;4}"},
      {"[c]\r\nF=a=b= c\r\nG==\r\n", "c{F=a=b= c|G==}"},
      {"[c]\r\nH=\r\n", "c{H=}"},
      {"[c]\r\nno equals sign\r\n", "c{=}"},
      {"[a]\r\n[b]\r\nX=1\r\n[c]", "a{}b{X=1}c{}"},
      {"[c]\nA=1\rB=2\r\n\nC=3", "c{A=1|B=2|C=3}"},
      {std::string("[c]\r\nA=x\0y\r\n", 12), std::string("c{A=x\0y}", 8)},
      {"[c]\r\n[x\r\n", "c{=}"},
      {"[]\r\nA=1\r\n", "{A=1}"},
      {"[c]\r\nIcon=$binary$\r\nI2=$BINARY$ x\r\n", "c{Icon=$binary$|I2=$BINARY$ x}"},
      {"[CatB]\r\n Icon =  $BINARY$ \r\n", "CatB{Icon=" + std::string("B\0M\r\n", 5) + "}"},
      {Ansi("[catЯ]\r\nTitle=Вопрос [1]\r\n"), Ansi("catЯ{Title=Вопрос [1]}")},
  };
  for (const Case& c : cases) {
    auto descriptor = ParseClassInfo("Foo", c.text, module);
    EXPECT_EQ(descriptor->Name(), "Foo");
    EXPECT_EQ(Dump(*descriptor), c.expected) << c.text;
  }
}

TEST(ClassInfoLoader, Failures) {
  TResourceModule module;
  module.Add("classinfo", "Present", "[c]\r\nIcon=$BINARY$\r\n");
  // Errors quote the later spelling, such as "a" after "A". In the second row neither line has an
  // equals sign, so both get an empty name and the second collides with the first.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[c]\r\nA=1\r\na=2\r\n", "Property \"a\" already present in category \"c\"."},
      {"[c]\r\nx\r\ny\r\n", "Property \"\" already present in category \"c\"."},
      {"[c]\r\n[C]\r\n", "Class \"Foo\" is already associated with category \"C\"."},
      {"[c]\r\nIcon=$BINARY$\r\n", "Resource \"Foo_c_Icon\" of type \"binaryprop\" not found."},
  };
  for (const Case& c : cases)
    EXPECT_TAVO_ERROR(ParseClassInfo("Foo", c.text, module), c.message);
  EXPECT_TAVO_ERROR(LoadClassDescriptor("Absent", module),
                    "Resource \"Absent\" of type \"classinfo\" not found.");
  // The class-info stored as "Present" is found, and the error then comes from its icon, whose
  // resource name is built from the spelling that was asked for.
  EXPECT_TAVO_ERROR(LoadClassDescriptor("PRESENT", module),
                    "Resource \"PRESENT_c_Icon\" of type \"binaryprop\" not found.");
  // Checks the exception type as well; another type would escape the handler and fail the test.
  try {
    LoadClassDescriptor("Absent", module);
    FAIL();
  } catch (const EResNotFound&) {
  }
}

TEST(ClassDescriptor, LooksUpWithoutRegardToCase) {
  TResourceModule module;
  auto d = ParseClassInfo("Foo", "[catOne]\r\nTitle=t\r\nPriority=5\r\n[catTwo]\r\n", module);
  EXPECT_EQ(d->IndexOfCategory("CATTWO"), 1);
  // For a missing name the IndexOf calls give -1 and the Find calls give null, while the Get calls
  // raise an error.
  EXPECT_EQ(d->IndexOfCategory("catThree"), -1);
  EXPECT_EQ(d->FindCategory("catthree"), nullptr);
  const TCategoryDescriptor& one = d->GetCategory("catone");
  EXPECT_EQ(&one, &d->Categories(0));
  EXPECT_EQ(one.IndexOfProperty("PRIORITY"), 1);
  EXPECT_EQ(one.IndexOfProperty("Prio"), -1);
  EXPECT_EQ(one.GetProperty("title").Value(), "t");
  EXPECT_EQ(one.FindProperty("Icon"), nullptr);
  EXPECT_TAVO_ERROR(d->GetCategory("catThree"),
                    "Class \"Foo\" is not associated with category \"catThree\".");
  EXPECT_TAVO_ERROR(one.GetProperty("Icon"), "Property \"Icon\" not found in category \"catOne\".");
  // There are two categories, so 2 is the first index past the end.
  EXPECT_PROGRAMMING_ERROR(d->Categories(2));
  EXPECT_PROGRAMMING_ERROR(d->Categories(-1));
  EXPECT_PROGRAMMING_ERROR(one.Properties(2));
  // Non-ASCII letters are not folded.
  EXPECT_FALSE(SameName(Ansi("Я"), Ansi("я")));
  EXPECT_TRUE(SameName("aBc_1", "AbC_1"));
  EXPECT_FALSE(SameName("abc", "abcd"));
}

TEST(ClassDescriptor, RefusesDuplicatesAndKeepsTheFirst) {
  TClassDescriptor d("Foo");
  auto first = std::make_unique<TCategoryDescriptor>("catA");
  first->AddProperty(std::make_unique<TPropertyDescriptor>("Key", "first"));
  EXPECT_TAVO_ERROR(first->AddProperty(std::make_unique<TPropertyDescriptor>("KEY", "second")),
                    "Property \"KEY\" already present in category \"catA\".");
  // The category is moved into the descriptor here, so the duplicate property has to be tried
  // before this line.
  d.AddCategory(std::move(first));
  EXPECT_TAVO_ERROR(d.AddCategory(std::make_unique<TCategoryDescriptor>("CATA")),
                    "Class \"Foo\" is already associated with category \"CATA\".");
  // Stops the test here if the count is wrong, before the entries are accessed by index.
  ASSERT_EQ(d.CategoryCount(), 1);
  ASSERT_EQ(d.Categories(0).PropertyCount(), 1);
  EXPECT_EQ(d.Categories(0).GetProperty("key").Value(), "first");
}

} // namespace
