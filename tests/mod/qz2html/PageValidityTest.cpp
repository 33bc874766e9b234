// SPDX-License-Identifier: GPL-3.0-or-later
// The export page is HTML 4.01 Strict as it declares: checked by libxml2's HTML
// parser always, and by HTML Tidy and by OpenSP against the HTML 4.01 DTD where
// those are installed. Its style sheet has a rule for every class the page uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "PageTest.h"
#include "TestSupport.h"
#include "ToolRun.h"

namespace {

// Feeds the rendered pages to outside validators and reads their exit codes and error output, then
// compares the style sheet embedded in the page with a table of expected declarations. The
// PageValidity cases run once per entry of PageRuns, and a separate test plants faults in a good
// page to show that the validators notice them. StyleRules turns the page's CSS into a map that
// both PageStyle tests look things up in. Checks whose tool or DTD is absent are skipped, not
// failed.
const char* const kHtml401Catalog = "/usr/share/sgml/html/dtd/4.01/catalog";
const char* const kHtml401Declaration = "/usr/share/sgml/html/dtd/4.01/HTML4.decl";

class PageValidity : public testing::TestWithParam<TPageRun> {};

TEST_P(PageValidity, DeclaresHtml401StrictInUtf8) {
  std::string page = ReadFileBytes(RenderedPage(GetParam().Name));
  // A search limited to position 0 makes this a prefix test: the declaration and its line break
  // must be the very first bytes of the page.
  EXPECT_EQ(page.rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n", 0), 0u);
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
            std::string::npos);
}

TEST_P(PageValidity, ParsesAsHtmlWithoutComplaint) {
  TToolResult r = RunTool({"xmllint", "--html", "--noout", RenderedPage(GetParam().Name)});
  EXPECT_EQ(r.ExitCode, 0);
  // The parser recovers from bad markup and carries on, so silence on the error stream is required
  // besides the exit code.
  EXPECT_EQ(r.Err, "");
}

// Tidy's advice that is not about validity: tables without a summary (an
// accessibility hint) and the empty paragraph of a test without content.
bool HarmlessTidyWarning(const std::string& line) {
  // The endings are compared, not whole lines, because tidy puts the line and column of the
  // finding in front of the message.
  return line.find("Warning: ") != std::string::npos &&
         (line.ends_with("<table> lacks \"summary\" attribute") ||
          line.ends_with("trimming empty <p>"));
}

TEST_P(PageValidity, TidyFindsNoErrors) {
  if (!ToolInstalled("tidy"))
    GTEST_SKIP() << "tidy is not installed";
  TToolResult r = RunTool({"tidy", "-errors", "-quiet", RenderedPage(GetParam().Name)});
  // 0: clean, 1: warnings only, 2: errors.
  EXPECT_GE(r.ExitCode, 0);
  // Code 1 has to pass because the harmless warnings alone produce it; the loop below then judges
  // the reported lines one by one.
  EXPECT_LT(r.ExitCode, 2);
  std::stringstream lines(r.Err);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(HarmlessTidyWarning(line)) << line;
}

TEST_P(PageValidity, ConformsToTheHtml401StrictDtd) {
  if (!ToolInstalled("onsgmls") || !std::filesystem::exists(kHtml401Catalog))
    GTEST_SKIP() << "OpenSP or the HTML 4.01 DTD is not installed";
  // With -s the parsed document is not printed and only errors come out. The catalog maps the
  // public identifier in the DOCTYPE to the local DTD, and the SGML declaration must precede the
  // page because the files are read as one document. The two variables make the parser read the
  // page as UTF-8, which its Cyrillic text needs.
  TToolResult r = RunTool(
      {"onsgmls", "-s", "-c", kHtml401Catalog, kHtml401Declaration, RenderedPage(GetParam().Name)},
      {"SP_CHARSET_FIXED=YES", "SP_ENCODING=utf-8"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "");
}

INSTANTIATE_TEST_SUITE_P(Qz2Html, PageValidity, testing::ValuesIn(PageRuns()),
                         [](const auto& info) {
                           // Test names may not contain a hyphen, so "kinds-defaults" becomes
                           // "kinds_defaults". Two runs that differ only in '-' against '_' would
                           // collide.
                           std::string name = info.param.Name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The validators must reject what they are trusted to catch, or the tests above
// prove nothing.
TEST(PageValidity, ValidatorsRejectInvalidMarkup) {
  const bool openSp = ToolInstalled("onsgmls") && std::filesystem::exists(kHtml401Catalog);
  const bool tidy = ToolInstalled("tidy");
  if (!openSp && !tidy)
    GTEST_SKIP() << "neither OpenSP nor tidy is installed";
  TempDir dir;
  std::string page = ReadFileBytes(RenderedPage("kinds"));
  // A table inside a paragraph and an attribute Strict does not have.
  std::string bad = page;
  // Both edits are applied to the same copy, at the first place where the text occurs. The fixture
  // must therefore hold a question paragraph and a choice list with exactly these start tags.
  for (auto [from, to] :
       {std::pair<std::string, std::string>{"<p class=\"questionContent\">",
                                            "<p class=\"questionContent\"><table></table>"},
        {"<ul class=\"choiceList\">", "<ul class=\"choiceList\" type=\"disc\">"}}) {
    size_t at = bad.find(from);
    // Must be a fatal check: replace() throws when given npos as a position.
    ASSERT_NE(at, std::string::npos) << from;
    bad.replace(at, from.size(), to);
  }
  ASSERT_NE(bad, page);
  WriteFileBytes(dir.File("bad.html"), bad);
  if (openSp) {
    TToolResult r =
        RunTool({"onsgmls", "-s", "-c", kHtml401Catalog, kHtml401Declaration, dir.File("bad.html")},
                {"SP_CHARSET_FIXED=YES", "SP_ENCODING=utf-8"});
    EXPECT_NE(r.ExitCode, 0);
    // Looking for this message proves that the planted attribute was noticed and that the tool did
    // not fail for another reason, such as a catalog it could not read. The name is in capitals
    // because HTML's SGML declaration folds names to upper case.
    EXPECT_NE(r.Err.find("there is no attribute \"TYPE\""), std::string::npos) << r.Err;
  }
  if (tidy) {
    TToolResult r = RunTool({"tidy", "-errors", "-quiet", dir.File("bad.html")});
    std::stringstream lines(r.Err);
    int serious = 0;
    // The same filter as in TidyFindsNoErrors is used, so this also shows that the filter does not
    // swallow a real finding.
    for (std::string line; std::getline(lines, line);)
      serious += !HarmlessTidyWarning(line);
    EXPECT_GT(serious, 0) << r.Err;
  }
}

std::string Trim(const std::string& s) {
  // For a blank or empty string both searches give npos; b is tested before the length is
  // computed.
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Rules of the style sheet in the page head, keyed by media ("" for all) and one
// selector, each holding the declarations of every rule naming that selector.
std::map<std::string, std::string> StyleRules(const std::string& page) {
  // Stays empty when the style element is missing or its end comes first, so the tests that look
  // up a selector fail there instead of reading garbage.
  std::map<std::string, std::string> rules;
  const std::string open = "<style type=\"text/css\"><!--", close = "--></style>";
  size_t start = page.find(open), end = page.find(close);
  if (start == std::string::npos || end == std::string::npos || end < start)
    return rules;
  std::string css = page.substr(start + open.size(), end - start - open.size());
  std::string media;
  // One pass over the text, where i stands at the start of a rule, a media block or a closing
  // brace. For "@media print { .cell { border-color: black } }" the first head sets media to
  // "print", the inner rule is stored under "print .cell", and the last brace clears media again.
  for (size_t i = 0; i < css.size();) {
    i = css.find_first_not_of(" \t\r\n", i);
    if (i == std::string::npos)
      break;
    // A rule's own closing brace is consumed together with its body below, so a brace met here
    // ends a media block.
    if (css[i] == '}') {
      media.clear();
      ++i;
      continue;
    }
    size_t brace = css.find('{', i);
    if (brace == std::string::npos)
      break;
    std::string head = Trim(css.substr(i, brace - i));
    i = brace + 1;
    if (head.rfind("@media", 0) == 0) {
      // Skips the six characters of "@media". The body is not taken as declarations; the loop goes
      // on with the rules inside the block.
      media = Trim(head.substr(6));
      continue;
    }
    size_t stop = css.find('}', i);
    if (stop == std::string::npos)
      break;
    std::string body = css.substr(i, stop - i);
    i = stop + 1;
    // Splits the head at commas. The last selector sets comma to head.size(), which moves from one
    // past it and ends the loop; ".a, .b" gives the two selectors ".a" and ".b".
    for (size_t from = 0; from <= head.size();) {
      size_t comma = head.find(',', from);
      if (comma == std::string::npos)
        comma = head.size();
      // With no media the key starts with a space, as in " .cell". Appending merges repeated rules
      // for a selector, and the added semicolon keeps the last declaration of one rule from
      // running into the first of the next.
      rules[media + " " + Trim(head.substr(from, comma - from))] += body + ";";
      from = comma + 1;
    }
  }
  return rules;
}

// One expected declaration. Media is empty for rules outside a media block, which matches the keys
// StyleRules builds.
struct TStyle {
  const char* Media;
  const char* Selector;
  const char* Declaration;
};

// Declarations are searched for as plain text, so the spacing and letter case here must match the
// sheet exactly. The table is a minimum: further rules or declarations in the sheet do not fail
// the test.
const TStyle kStyles[] = {
    {"", "body", "background: white"},
    {"", "body", "color: black"},
    {"", "img", "vertical-align: middle"},
    {"", "img", "margin: 0.25em"},
    {"", ".sectionHeader", "width: 100%"},
    {"", ".sectionHeader", "margin-top: 2em"},
    {"", ".sectionHeader", "margin-bottom: 2em"},
    {"", ".sectionHeader", "font-family: sans-serif"},
    {"", ".sectionHeader", "border-bottom: solid black"},
    {"", ".questionHeader", "font-size: smaller"},
    {"", ".questionHeader", "border-collapse: collapse"},
    {"", ".disabled", "text-decoration: line-through"},
    {"screen", ".disabled", "background: #FFB6C1"},
    {"screen", ".enabled", "background: #D3D3D3"},
    {"print", ".enabled", "border-top: 1px solid black"},
    {"print", ".disabled", "border-bottom: 1px solid black"},
    {"", ".questionProperty", "font-weight: bold"},
    {"", ".modifierProperty", "font-weight: bold"},
    {"", ".profileProperty", "font-weight: bold"},
    {"", ".questionContent", "margin-bottom: 0"},
    {"", ".choiceList", "margin-top: 0.25em"},
    {"", ".choice", "margin-top: 0.5em"},
    {"", ".patternItem", "list-style-type: none"},
    {"", ".correct", "list-style-type: disc"},
    {"", ".incorrect", "list-style-type: circle"},
    {"", ".pattern", "font-family: monospace"},
    {"", ".patternProperty", "font-style: italic"},
    {"", ".cell", "padding: 0.25em"},
    {"screen", ".cell", "border-color: #C0C0C0"},
    {"print", ".cell", "border-color: black"},
    {"", ".sequenceNumber", "text-align: right"},
    {"", ".modifier", "border-collapse: collapse"},
    {"", ".modifierHeader", "font-weight: bold"},
    {"", ".boxless", "border-bottom: 1px solid black"},
    {"", ".modifierBox", "border: 1px solid black"},
    {"", ".modifierLine", "font-size: smaller"},
    {"", ".profiles", "text-align: center"},
    {"", ".profiles", "font-size: larger"},
    {"", ".profileTitle", "margin-bottom: 0.25em"},
    {"", ".profile", "border-collapse: collapse"},
    {"", ".profilePart", "text-align: center"},
    {"", ".profileLeft", "vertical-align: top"},
    {"", ".profileLeft", "text-align: right"},
    {"", ".profileRight", "border: 1px solid black"},
    {"", ".profilePart", "padding: 0.25em"},
    {"", ".profileCaption", "font-style: italic"},
    {"", ".plainList", "list-style-type: none"},
    {"", ".plainList", "padding: 0"},
};

TEST(PageStyle, HeadCarriesTheStyleSheet) {
  auto rules = StyleRules(ReadFileBytes(RenderedPage("kinds")));
  for (const TStyle& s : kStyles) {
    std::string key = std::string(s.Media) + " " + s.Selector;
    auto found = rules.find(key);
    // Fatal, because the next check dereferences found.
    ASSERT_NE(found, rules.end()) << key;
    EXPECT_NE(found->second.find(s.Declaration), std::string::npos)
        << key << " lacks " << s.Declaration << ": " << found->second;
  }
}

// A class without a rule is a misspelt class name, in the page or in the sheet.
TEST(PageStyle, EveryClassUsedHasARule) {
  for (const TPageRun& run : PageRuns()) {
    std::string page = ReadFileBytes(RenderedPage(run.Name));
    auto rules = StyleRules(page);
    std::set<std::string> selectors;
    // Drops the media part of the key up to its first space, so "print .cell" and " .cell" both
    // yield ".cell". A class counts as covered even if its rule applies to one medium.
    for (const auto& [key, body] : rules)
      selectors.insert(key.substr(key.find(' ') + 1));
    const std::string attr = "class=\"";
    for (size_t at = page.find(attr); at != std::string::npos; at = page.find(attr, at)) {
      // Moves past the attribute's opening quote, which also makes the next search start beyond
      // this match and so lets the loop end.
      at += attr.size();
      std::string classes = page.substr(at, page.find('"', at) - at);
      // An attribute may name several classes separated by spaces; they are looked up one at a
      // time.
      std::stringstream words(classes);
      for (std::string w; words >> w;)
        EXPECT_TRUE(selectors.count("." + w)) << run.Name << ": ." << w;
    }
  }
}

} // namespace
