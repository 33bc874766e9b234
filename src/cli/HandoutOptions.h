// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The student handout options of tavo export-pdf and tavo export-html:
// --handout, and with it --profile, --variants and --key. Without --handout
// the command's own export runs; with it the handout's.
#include <memory>

#include "ExportRun.h"
#include "mod/tavoExeExporter/TestExporter.h"
#include "mod/tavoPrint/HandoutExporter.h"

class TtvTestProfile;

class THandoutOptions {
public:
  // `plain` is the command's export without --handout (not owned).
  THandoutOptions(TTestExporter& plain, THandoutExporter::TForm form);
  THandoutOptions(const THandoutOptions&) = delete;
  THandoutOptions& operator=(const THandoutOptions&) = delete;
  ~THandoutOptions();

  // Adds the options, their check and the choice of the export to the run.
  void AddTo(TExportRun& run);
  // The export the line chose; both name their files alike.
  TTestExporter& Exporter();

private:
  class TChosenExporter;
  TTestExporter& plain_;
  THandoutExporter handout_;
  std::unique_ptr<TtvTestProfile> profile_;
  bool useHandout_ = false;
  std::unique_ptr<TChosenExporter> chosen_;
};
