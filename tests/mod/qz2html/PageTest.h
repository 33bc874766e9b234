// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages made by the export stylesheet from the test documents in tests/data/qz2,
// rendered once per test program run and shared by the tests.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct TPageRun {
  const char* Name;                                        // how the cases refer to the page
  const char* Fixture;                                     // folder under tests/data/qz2
  std::vector<std::pair<std::string, std::string>> Params; // stylesheet parameters
};

const std::vector<TPageRun>& PageRuns();
void PrintTo(const TPageRun& run, std::ostream* os);

// The HTML file of a run, made on first use; fails the test when the
// transformation fails or warns.
const std::string& RenderedPage(const std::string& runName);

std::string FixturePath(const std::string& fixture);
std::string StylesheetPath();
