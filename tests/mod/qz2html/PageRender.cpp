// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "PageTest.h"
#include "TestSupport.h"
#include "ToolRun.h"

// Turns a named run into an HTML file by passing the stylesheet and the fixture's test.xml to
// xsltproc, and returns the path of that file. The table of runs feeds both the parameterised
// tests and the lookup by name, so a run added here is picked up by both. Finished paths stay in a
// static map, so a second request for a run starts no tool.
const std::vector<TPageRun>& PageRuns() {
  // Parameters carry markup characters and Cyrillic on purpose: the page must
  // escape them and keep them intact.
  static const std::vector<TPageRun> runs = {
      {"kinds",
       "kinds",
       {{"imageDir", "Контрольная_files"}, {"title", "Контрольная №1 <черновик> & копия"}}},
      {"kinds-defaults", "kinds", {}},
      {"modifiers", "modifiers", {{"imageDir", "m_files"}, {"title", "Модификаторы"}}},
      {"profiles", "profiles", {{"imageDir", "p_files"}, {"title", "Профили"}}},
      {"export", "export", {{"imageDir", "e_files"}, {"title", "Экспорт"}}},
      {"empty", "empty", {{"imageDir", "empty_files"}, {"title", "Безымянный 1"}}},
  };
  return runs;
}

void PrintTo(const TPageRun& run, std::ostream* os) {
  *os << run.Name;
}

std::string FixturePath(const std::string& fixture) {
  return std::string(TAVO_SOURCE_DIR) + "/tests/data/qz2/" + fixture;
}

std::string StylesheetPath() {
  return std::string(TAVO_SOURCE_DIR) + "/resources/qz2html.xsl";
}

const std::string& RenderedPage(const std::string& runName) {
  // Both statics live until the process exits, and std::map keeps its values in place on
  // insertion, so the returned references stay valid.
  static TempDir dir;
  static std::map<std::string, std::string> pages;
  auto found = pages.find(runName);
  if (found != pages.end())
    return found->second;

  const TPageRun* run = nullptr;
  for (const auto& r : PageRuns())
    if (runName == r.Name)
      run = &r;
  static const std::string none;
  if (!run) {
    ADD_FAILURE() << "no page run named " << runName;
    return none;
  }
  std::vector<std::string> argv = {"xsltproc"};
  // A parameter becomes three arguments, such as --stringparam, title, Профили; with no shell
  // between, the value needs no quoting.
  for (const auto& [name, value] : run->Params) {
    argv.insert(argv.end(), {"--stringparam", name, value});
  }
  argv.push_back(StylesheetPath());
  argv.push_back(FixturePath(run->Fixture) + "/test.xml");
  TToolResult result = RunTool(argv);
  EXPECT_EQ(result.ExitCode, 0) << runName << ": " << result.Err;
  EXPECT_EQ(result.Err, "") << runName;
  std::string path = dir.File(std::string(run->Name) + ".html");
  WriteFileBytes(path, result.Out);
  return pages.emplace(runName, path).first->second;
}
