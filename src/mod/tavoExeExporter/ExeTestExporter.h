// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Export of a test to a self-contained program: the chosen player program
// followed by the test prepared for one profile (layout in ExePayload.h).
//
// The exporter works on its own copies: the document's test and profiles are
// never changed. The copy keeps only what the profile uses (usable questions,
// sections that still hold something), without labels and without the
// author's data, and the profile copy loses its title and label filter, since
// the student's program needs neither.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "mod/tavoExeExporter/ExePayload.h"
#include "mod/tavoExeExporter/PlayerPrograms.h"
#include "mod/tavoExeExporter/TestExporter.h"

class TClassDescriptor;
class TtvTest;
class TtvTestProfile;

class TExeTestExporter : public TTestExporter {
public:
  // The player programs come from `programs`, which must outlive the exporter.
  explicit TExeTestExporter(const TPlayerProgramSource& programs) : programs_(programs) {}

  // The profile chosen in the export dialog (not owned); none by default.
  const TtvTestProfile* Profile() const { return profile_; }
  void SetProfile(const TtvTestProfile* profile) { profile_ = profile; }
  // The largest payload written; ExePayload::MaxPayloadSize unless a test
  // lowers it.
  int64_t PayloadLimit() const { return payloadLimit_; }
  void SetPayloadLimit(int64_t limit) { payloadLimit_ = limit; }

  // With a copy of the chosen profile; without one, a copy of the document's
  // first profile, or the standard profile when the document has none. Fails
  // with "Тест не содержит доступных для использования вопросов." when the
  // profile leaves nothing to ask, with "Отсутствует модуль, необходимый для
  // экспорта теста." when no player supports the test, with "Тест слишком
  // велик для экспорта в программу." when the payload would pass the size a
  // player accepts (PayloadLimit), and with the failing
  // step's error when writing fails (the file then keeps its previous content).
  void ExportDocument(const TtvTestDocument& document,
                      const std::filesystem::path& fileName) override;
  AnsiString DefaultExtension() const override;
  AnsiString FileFilter() const override;
  AnsiString FolderPrompt() const override;
  AnsiString FormatExportError(std::string_view testTitle, std::string_view message) const override;

  // Reduces the test (the exporter's copy) to what the profile uses and strips
  // both of what the student's copy must not carry.
  static void PrepareTestForProfile(TtvTest& test, TtvTestProfile& profile);
  // The player of smallest priority that supports every question kind and
  // every modifier of the test and the profile, among the players registered
  // by tavoExeExporter_Register.
  static const TClassDescriptor& SelectPlayer(const TtvTest& test, const TtvTestProfile& profile);
  // The name of the player's program among the player programs: "%s_exe" of
  // its registry name.
  static AnsiString ProgramName(const TClassDescriptor& player);
  // Writes the file through a temporary file beside it and makes it executable.
  // The test's Name is the title stored in the file. A player without a
  // program fails with EResNotFound.
  void WriteExeFile(const TtvTest& test, const TtvTestProfile& profile,
                    const TClassDescriptor& player, const std::filesystem::path& fileName) const;

private:
  const TPlayerProgramSource& programs_;
  const TtvTestProfile* profile_ = nullptr;
  int64_t payloadLimit_ = ExePayload::MaxPayloadSize;
};
