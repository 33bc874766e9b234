// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "TestSupport.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"

namespace fs = std::filesystem;

namespace {

std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

} // namespace

std::unique_ptr<TtvTestDocument> LoadSample() {
  auto document = LoadTestDocument(fs::path(TAVO_SOURCE_DIR) / "examples" / "sample.qz2");
  document->Test()->SetName("sample");
  return document;
}

std::vector<std::string> PdfPageTexts(const fs::path& pdf) {
  const std::string text = Run("pdftotext -enc UTF-8 -layout " + Quoted(pdf) + " -");
  std::vector<std::string> pages;
  std::stringstream stream(text);
  for (std::string page; std::getline(stream, page, '\f');)
    pages.push_back(page);
  // pdftotext ends the last page with a form feed too.
  if (!pages.empty() && Squeezed(pages.back()).empty())
    pages.pop_back();
  return pages;
}

std::vector<QImage> PdfPageImages(const fs::path& pdf, int dpi, const fs::path& folder,
                                  const std::string& prefix) {
  // The pages are made in a folder of this call's own, so that two programs
  // writing the same pictures at once (test runs of two builds) never read
  // each other's half.
  TempDir rendered;
  Run("pdftoppm -png -r " + std::to_string(dpi) + " " + Quoted(pdf) + " " +
      Quoted(fs::path(rendered.Path()) / prefix));
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(prefix + "-"))
      fs::remove(entry.path());
  // pdftoppm numbers the pages with as many digits as the last one needs.
  std::vector<QImage> images;
  for (int page = 1;; ++page) {
    bool found = false;
    for (const char* format : {"%d", "%02d", "%03d"}) {
      char number[16];
      std::snprintf(number, sizeof number, format, page);
      const std::string name = prefix + "-" + number + ".png";
      const fs::path file = fs::path(rendered.Path()) / name;
      if (fs::exists(file)) {
        images.push_back(QImage(QString::fromStdString(file.string())));
        fs::copy_file(file, folder / name, fs::copy_options::overwrite_existing);
        found = true;
        break;
      }
    }
    if (!found)
      return images;
  }
}

std::string Squeezed(const std::string& text) {
  std::string result;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      if (!result.empty() && result.back() != ' ')
        result += ' ';
    } else {
      result += c;
    }
  }
  while (!result.empty() && result.back() == ' ')
    result.pop_back();
  return result;
}

fs::path ShotsFolder() {
  return fs::path(TAVO_BINARY_DIR) / ".." / "shots";
}
