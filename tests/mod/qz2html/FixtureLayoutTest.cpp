// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-written test documents in tests/data/qz2 stand for what the writer of
// test files produces, byte for byte, and the reader's tests use them too; so
// they are held to that layout here: the prologue, one tag per line indented by
// two spaces per enclosing element, empty-element tags for elements without
// children, attributes and children in the writer's order, escaped values, and
// pictures numbered in the order met with their members beside the document.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <filesystem>
#include <map>
#include <set>

#include "PageTest.h"
#include "TestSupport.h"
#include "ToolRun.h"

namespace {

// Holds the fixture documents to a table of element rules with a line-by-line scanner instead of
// an XML parser, since a parser would hide indentation and tag style. CheckLayout walks the lines
// with a stack of open elements, looks up the rules for names, order and repetition, and hands
// back the attributes it met. The parameterized test runs it on the document in each fixture
// folder and then uses those attributes to match picture numbers with the files on disk. A last
// test damages a good document in several ways and expects the scanner to complain.
struct TElementRule {
  std::vector<std::string> Attributes; // in order; a trailing "?" marks an optional one
  std::vector<std::string> Children;   // in order, each kind at most once...
  bool Repeats = false;                // ...unless the children form a list
  bool AnyOrder = false;               // paper content: texts, line feeds, pictures
};

// Built once, on the first call. An element missing from the table fails the check, so a new
// element or attribute in the fixtures needs an entry here, in its proper place in the order.
const std::map<std::string, TElementRule>& Rules() {
  static const std::map<std::string, TElementRule> rules = {
      {"tavoTest",
       {{"version", "xmlns:xsi", "xsi:noNamespaceSchemaLocation"},
        {"section", "profiles", "testInfo"}}},
      {"section", {{"title"}, {"questions", "sections", "modifiers"}}},
      {"questions", {{}, {"question"}, true}},
      {"sections", {{}, {"section"}, true}},
      {"question",
       {{"type", "id", "weight", "enabled"},
        {"content", "choices", "patterns", "matchOptions", "pairs", "orderOptions", "sequence",
         "distractors", "classifyOptions", "categories", "labels", "modifiers"}}},
      {"content", {{}, {"text", "br", "img"}, true, true}},
      {"text", {{"value"}, {}}},
      {"br", {{}, {}}},
      {"img", {{"src", "clipboardFormat?", "clipboardData?"}, {}}},
      {"labels", {{}, {"label"}, true}},
      {"label", {{"value"}, {}}},
      {"modifiers", {{}, {"modifier"}, true}},
      {"modifier",
       {{"type", "newEvaluationModel?", "newWeight?"}, {"content", "applyTo", "script"}, true}},
      {"applyTo", {{}, {"questionType"}, true}},
      {"questionType", {{"value"}, {}}},
      {"script", {{"line"}, {}}},
      {"choices", {{}, {"choice"}, true}},
      {"choice", {{"correct", "fixed", "negative"}, {"content"}}},
      {"patterns", {{}, {"pattern"}, true}},
      {"pattern",
       {{"type", "value", "quality", "caseSensitive", "spaces", "numericAware?", "precision?",
         "wildcard?"},
        {}}},
      {"matchOptions", {{"baseItemsUsed", "distractorsUsed"}, {}}},
      {"pairs", {{}, {"pair"}, true}},
      {"pair", {{}, {"baseItem", "matchingItem"}}},
      {"baseItem", {{}, {"content"}}},
      {"matchingItem", {{}, {"content"}}},
      {"distractors", {{}, {"distractor"}, true}},
      {"distractor", {{}, {"content"}}},
      {"orderOptions", {{"sequenceItemsUsed", "distractorsUsed"}, {}}},
      {"sequence", {{}, {"sequenceItem"}, true}},
      {"sequenceItem", {{}, {"content"}}},
      {"classifyOptions", {{"itemsUsed", "minItemsPerCategoryUsed"}, {}}},
      {"categories", {{}, {"category"}, true}},
      {"category", {{}, {"categoryTitle", "categoryItems"}}},
      {"categoryTitle", {{}, {"content"}}},
      {"categoryItems", {{}, {"categoryItem"}, true}},
      {"categoryItem", {{}, {"content"}}},
      {"profiles", {{}, {"profile"}, true}},
      {"profile",
       {{"title"},
        {"questionSelection", "sessionOptions", "instantFeedback", "testResults", "markScale",
         "modifiers"}}},
      {"questionSelection", {{"questionsPerSection", "labelFilter?", "shuffleQuestions"}, {}}},
      {"sessionOptions",
       {{"durationMinutes", "editableAnswers", "browsableQuestions", "weightCues"}, {}}},
      {"instantFeedback", {{"answerCorrectness", "totalPercentCorrect"}, {}}},
      {"testResults",
       {{"percentCorrect", "points", "mark"}, {"questionResults", "sectionResults"}}},
      {"questionResults", {{"percentCorrect", "points", "correctAnswer"}, {}}},
      {"sectionResults", {{"percentCorrect", "points", "questionCount", "questionList"}, {}}},
      {"markScale", {{}, {"marks"}}},
      {"marks", {{}, {"mark"}, true}},
      {"mark", {{"title", "lowerBound"}, {}}},
      {"testInfo", {{"nextQuestionId"}, {}}},
  };
  return rules;
}

const char* const kPrologue = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<?xml-stylesheet type=\"text/xsl\" href=\"styles/qz2html.xsl\"?>\n";

// The only references the writer produces.
bool ValueEscaped(const std::string& v) {
  // A double quote needs no test here, because CheckLayout cuts the value at the first one.
  if (v.find_first_of("<>'") != std::string::npos)
    return false;
  // Every ampersand must begin one of the five references: "a&amp;b" passes, while "a&b" and
  // "&#10;" do not. compare() stops at the end of the string, so a cut-off "&am" simply fails to
  // match.
  for (size_t at = v.find('&'); at != std::string::npos; at = v.find('&', at + 1)) {
    bool known = false;
    for (const char* ref : {"&quot;", "&amp;", "&apos;", "&lt;", "&gt;"})
      known = known || v.compare(at, std::strlen(ref), ref) == 0;
    if (!known)
      return false;
  }
  return true;
}

// State of an element whose start tag has been read but not its end tag. LastChild starts at -1 so
// that a child at index 0 is in order.
struct TOpen {
  std::string Name;
  bool HasChild = false;
  int LastChild = -1; // index into the rule's children of the last child seen
  std::set<std::string> Seen;
};

// Checks the layout and collects the attributes met, in order, as
// "element@name=value".
void CheckLayout(const std::string& doc, std::vector<std::string>& attributes) {
  // rfind with position 0 tests only the start of the document.
  EXPECT_EQ(doc.rfind(kPrologue, 0), 0u) << "prologue";
  EXPECT_TRUE(doc.ends_with("</tavoTest>\n"));
  // The path from the root to the current line; its size is the nesting depth, hence the expected
  // indentation.
  std::vector<TOpen> stack;
  bool rootSeen = false;
  size_t pos = std::strlen(kPrologue);
  for (int lineNo = 3; pos < doc.size(); ++lineNo) {
    size_t eol = doc.find('\n', pos);
    // A last line without a line feed is still checked; pos then passes the end and the loop
    // stops.
    if (eol == std::string::npos)
      eol = doc.size();
    const std::string line = doc.substr(pos, eol - pos);
    pos = eol + 1;
    SCOPED_TRACE("line " + std::to_string(lineNo) + ": " + line);
    size_t i = line.find_first_not_of(' ');
    // Rejects blank lines. The ASSERT macros leave the function at once, here and below, where
    // going on would use an invalid position or iterator.
    ASSERT_NE(i, std::string::npos);
    ASSERT_EQ(line[i], '<');
    // The column of "<" equals the number of leading spaces; i then moves past the bracket.
    const size_t indent = i++;
    const bool endTag = line[i] == '/';
    if (endTag)
      ++i;
    // The name ends at a space, "/" or ">", which covers <br/>, <pairs> and <text value="x"/>
    // alike.
    size_t nameEnd = line.find_first_of(" />", i);
    ASSERT_NE(nameEnd, std::string::npos);
    const std::string name = line.substr(i, nameEnd - i);
    i = nameEnd;
    if (endTag) {
      // back() on an empty stack would be undefined, so a surplus end tag stops the check here.
      ASSERT_FALSE(stack.empty());
      EXPECT_EQ(stack.back().Name, name);
      EXPECT_TRUE(stack.back().HasChild) << "an element without children is an empty-element tag";
      stack.pop_back();
      // Compared after the pop, because an end tag lines up with its own start tag: closing a
      // section directly under the root leaves one open element, so two spaces.
      EXPECT_EQ(indent, 2 * stack.size());
      EXPECT_EQ(line.substr(i), ">");
      continue;
    }
    EXPECT_EQ(indent, 2 * stack.size());
    auto rule = Rules().find(name);
    ASSERT_NE(rule, Rules().end()) << "unknown element " << name;
    if (stack.empty()) {
      EXPECT_FALSE(rootSeen) << "a second root";
      EXPECT_EQ(name, "tavoTest");
      rootSeen = true;
    } else {
      TOpen& parent = stack.back();
      parent.HasChild = true;
      // at() finds the parent, since only names that passed the lookup above are pushed.
      const auto& children = Rules().at(parent.Name).Children;
      auto at = std::find(children.begin(), children.end(), name);
      ASSERT_NE(at, children.end()) << name << " inside " << parent.Name;
      int index = static_cast<int>(at - children.begin());
      const auto& parentRule = Rules().at(parent.Name);
      // An equal index is allowed, so this tests order alone. In a section, "questions" (0) after
      // "modifiers" (2) fails. Order also binds lists with several kinds of child: a modifier may
      // hold many script elements, but no content after them.
      if (!parentRule.AnyOrder) {
        EXPECT_GE(index, parent.LastChild) << name << " out of order";
      }
      if (!parentRule.Repeats) {
        EXPECT_FALSE(parent.Seen.count(name)) << name << " twice";
      }
      parent.LastChild = index;
      parent.Seen.insert(name);
    }
    // Attributes: each one listed, in the listed order, required ones present.
    const auto& allowed = rule->second.Attributes;
    // Moves forward only through the allowed names, so an attribute that is repeated or comes too
    // late finds no match.
    size_t nextAllowed = 0;
    // One space precedes an attribute; a second one would become part of the name and match
    // nothing. At the end of the line, line[i] is the null character, which ends the loop.
    while (line[i] == ' ') {
      size_t eq = line.find("=\"", i);
      ASSERT_NE(eq, std::string::npos);
      std::string attr = line.substr(i + 1, eq - i - 1);
      size_t close = line.find('"', eq + 2);
      ASSERT_NE(close, std::string::npos);
      std::string value = line.substr(eq + 2, close - eq - 2);
      EXPECT_TRUE(ValueEscaped(value)) << attr << "=" << value;
      // Skips to the listed name that matches, reporting any required one passed over. For a
      // pattern with "precision" straight after "spaces", "numericAware?" is skipped silently.
      for (; nextAllowed < allowed.size(); ++nextAllowed) {
        std::string want = allowed[nextAllowed];
        bool optional = want.ends_with("?");
        if (optional)
          want.pop_back();
        if (want == attr)
          break;
        EXPECT_TRUE(optional) << name << " lacks " << want << " before " << attr;
      }
      EXPECT_LT(nextAllowed, allowed.size()) << name << "@" << attr << " unknown or out of order";
      // After an unknown attribute this goes one past the size, so the loops must test with "<",
      // not "!=".
      ++nextAllowed;
      attributes.push_back(name + "@" + attr + "=" + value);
      i = close + 1;
    }
    // Whatever is left over must be optional, as the two clipboard attributes are for an img with
    // only a src.
    for (; nextAllowed < allowed.size(); ++nextAllowed)
      EXPECT_TRUE(allowed[nextAllowed].ends_with("?")) << name << " lacks " << allowed[nextAllowed];
    std::string rest = line.substr(i);
    // Only a bare ">" opens an element; any text or second tag on the same line falls to the other
    // branch and fails.
    if (rest == ">") {
      TOpen open;
      open.Name = name;
      stack.push_back(open);
    } else {
      EXPECT_EQ(rest, "/>");
    }
  }
  // Catches elements that were never closed.
  EXPECT_TRUE(stack.empty());
  EXPECT_TRUE(rootSeen);
}

class FixtureLayout : public testing::TestWithParam<std::string> {};

TEST_P(FixtureLayout, IsLaidOutAsTheWriterWritesIt) {
  std::string dir = FixturePath(GetParam());
  std::string doc = ReadFileBytes(dir + "/test.xml");
  // Settles well-formedness separately, as the scanner checks layout only; with --noout xmllint
  // prints nothing but complaints.
  TToolResult lint = RunTool({"xmllint", "--noout", dir + "/test.xml"});
  EXPECT_EQ(lint.ExitCode, 0);
  EXPECT_EQ(lint.Err, "");

  std::vector<std::string> attributes;
  // A fatal failure inside CheckLayout ends only that function, so without this wrapper the test
  // would go on with an incomplete attribute list.
  ASSERT_NO_FATAL_FAILURE(CheckLayout(doc, attributes));
  ASSERT_GE(attributes.size(), 2u);
  EXPECT_EQ(attributes.at(0), "tavoTest@version=2");
  EXPECT_EQ(attributes.at(1), "tavoTest@xmlns:xsi=http://www.w3.org/2001/XMLSchema-instance");

  // Pictures: numbered from 1 in the order met, a source member with the same
  // number, and exactly those members beside the document.
  std::set<std::string> members;
  int next = 1;
  for (const std::string& a : attributes) {
    // Cuts at the first "=", so a value may contain further ones.
    std::string value = a.substr(a.find('=') + 1);
    if (a.starts_with("img@src=")) {
      std::string stem = "images/" + std::to_string(next++) + ".";
      EXPECT_TRUE(value == stem + "png" || value == stem + "jpg") << value;
      members.insert(value);
    } else if (a.starts_with("img@clipboardData=")) {
      // The src comes first in an img and has already advanced the counter: after "images/2.jpg"
      // next is 3, and the data must be "images/2.dat".
      EXPECT_EQ(value, "images/" + std::to_string(next - 1) + ".dat");
      members.insert(value);
    }
  }
  std::set<std::string> present;
  // A document without pictures may have no such folder, and directory_iterator would throw on it.
  // Comparing sets reports both missing and stray files.
  if (std::filesystem::exists(dir + "/images"))
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/images"))
      present.insert("images/" + entry.path().filename().string());
  EXPECT_EQ(present, members);
}

// A new folder under the fixtures is picked up by itself. Directory order is unspecified, hence
// the sort.
std::vector<std::string> Fixtures() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FixturePath("")))
    if (entry.is_directory())
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The folder name becomes part of the test name, so it may contain only ASCII letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Qz2, FixtureLayout, testing::ValuesIn(Fixtures()),
                         [](const auto& info) { return info.param; });

// The check itself must notice each kind of slip.
TEST(FixtureLayout, NoticesLayoutSlips) {
  std::string good = ReadFileBytes(FixturePath("empty") + "/test.xml");
  std::vector<std::string> attributes;
  // Run without interception: the untouched document must pass, or the failures below would prove
  // nothing about the edits.
  CheckLayout(good, attributes);
  struct TSlip {
    const char* From;
    const char* To;
  } slips[] = {
      {"  <section title=\"\"/>", "   <section title=\"\"/>"},                  // indentation
      {"  <section title=\"\"/>", "  <section title=\"\"></section>"},          // childless end tag
      {"<testInfo nextQuestionId=\"1\"/>", "<testInfo nextQuestionId=\"<\"/>"}, // escaping
      {"<tavoTest version=\"2\" xmlns:xsi", "<tavoTest xmlns:xsi"},             // missing attribute
      {"  <section title=\"\"/>\n  <testInfo nextQuestionId=\"1\"/>",
       "  <testInfo nextQuestionId=\"1\"/>\n  <section title=\"\"/>"}, // child order
  };
  for (const TSlip& slip : slips) {
    std::string bad = good;
    size_t at = bad.find(slip.From);
    // If the fixture changes and no longer contains the text, the slip must be updated too;
    // replace() would throw on npos.
    ASSERT_NE(at, std::string::npos) << slip.From;
    bad.replace(at, std::strlen(slip.From), slip.To);
    testing::TestPartResultArray failures;
    {
      // Failures go to the array for as long as the reporter lives. The inner block ends it before
      // the check below, whose own failure would otherwise be swallowed.
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      CheckLayout(bad, attributes);
    }
    // Any failure counts, whichever check raised it. The childless end tag, for instance, is
    // caught because the rest of its line is "></section>", neither ">" nor "/>".
    EXPECT_GT(failures.size(), 0) << slip.To;
  }
}

} // namespace
