// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exporting a test as a question bank of a learning platform: a GIFT text
// file or a Moodle XML file, as the editor's export commands and the
// command-line tool use them.
#include <filesystem>
#include <string>

#include "mod/qbank/qbank_Import.h"
#include "mod/tavoExeExporter/TestExporter.h"

class TtvTest;

// The bank of the test in that format (UTF-8). `report` gets one line per
// question that is left out or loses something.
std::string WriteQuestionBank(const TtvTest& test, TBankFormat format, AnsiStringList& report);

class TBankTestExporter : public TTestExporter {
public:
  explicit TBankTestExporter(TBankFormat format) : format_(format) {}

  // Written through a temporary file: a failed export leaves the target as it
  // was. A test without a single question that can be written fails with "В
  // тесте нет ни одного вопроса, который можно экспортировать." and writes
  // nothing.
  void ExportDocument(const TtvTestDocument& document,
                      const std::filesystem::path& fileName) override;
  // What the last export left out or did not carry, one line per question.
  const AnsiStringList& Warnings() const { return warnings_; }
  AnsiString DefaultExtension() const override;
  AnsiString FileFilter() const override;
  AnsiString FolderPrompt() const override;
  AnsiString FormatExportError(std::string_view testTitle, std::string_view message) const override;

private:
  TBankFormat format_;
  AnsiStringList warnings_;
};
