// SPDX-License-Identifier: GPL-3.0-or-later
#include "HandoutOptions.h"

#include <charconv>

#include "CliSupport.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoPrint/Handout.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Lets one export command offer a second form of output, the handout, chosen by --handout. AddTo
// registers the options and two callbacks: CheckLine records the choice and the settings of the
// whole run, then Prepare sets the profile for each test. RunExport receives its exporter before
// the line is parsed, so that exporter is a forwarder which looks up the choice on each call. The
// callbacks hold a pointer to this object, which must stay in place until the run ends.
int VariantsOf(const std::string& text) {
  int variants = 0;
  // The whole text must be a number: "3" passes, "3a" stops before its end, and "0" or an
  // overflowing number is refused too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), variants);
  if (error != std::errc() || end != text.data() + text.size() || variants < 1 ||
      variants > THandout::kMaxVariants)
    throw EUsageError("число вариантов должно быть от 1 до " +
                      std::to_string(THandout::kMaxVariants));
  return variants;
}

} // namespace

// Forwards to the export the line chose.
class THandoutOptions::TChosenExporter : public TTestExporter {
public:
  explicit TChosenExporter(THandoutOptions& options) : options_(options) {}
  void ExportDocument(const TtvTestDocument& document,
                      const std::filesystem::path& fileName) override {
    Current().ExportDocument(document, fileName);
  }
  AnsiString DefaultExtension() const override { return Current().DefaultExtension(); }
  AnsiString FileFilter() const override { return Current().FileFilter(); }
  AnsiString FolderPrompt() const override { return Current().FolderPrompt(); }
  AnsiString FormatExportError(std::string_view testTitle,
                               std::string_view message) const override {
    return Current().FormatExportError(testTitle, message);
  }

private:
  // Read afresh on every call, because useHandout_ is set by CheckLine after the forwarder has
  // been handed out.
  TTestExporter& Current() const {
    return options_.useHandout_ ? static_cast<TTestExporter&>(options_.handout_) : options_.plain_;
  }
  THandoutOptions& options_;
};

THandoutOptions::THandoutOptions(TTestExporter& plain, THandoutExporter::TForm form)
    : plain_(plain), handout_(form), chosen_(std::make_unique<TChosenExporter>(*this)) {}

// Defined here, where TChosenExporter is a complete type that can be destroyed.
THandoutOptions::~THandoutOptions() = default;

TTestExporter& THandoutOptions::Exporter() {
  return *chosen_;
}

void THandoutOptions::AddTo(TExportRun& run) {
  run.Flags.push_back("--handout");
  run.Options.push_back({"--profile", "-p"});
  run.Options.push_back({"--variants", "-n"});
  run.Options.push_back({"--key", "-k"});
  run.CheckLine = [this](const TCommandLine& line) {
    useHandout_ = line.Options.count("--handout") != 0;
    for (const char* option : {"--profile", "--variants", "--key"})
      if (!useHandout_ && line.Options.count(option) != 0)
        throw EUsageError(std::string("параметр ") + option + " нужен только с --handout");
    const std::string variants = OptionValue(line, "--variants");
    handout_.SetVariants(variants.empty() ? 1 : VariantsOf(variants));
    const std::string key = OptionValue(line, "--key");
    // There is one key file name for the run, so several tests would share it.
    if (!key.empty() && line.Files.size() > 1)
      throw EUsageError("параметр --key - только для одного теста");
    handout_.SetKeyFile(key);
  };
  run.Prepare = [this](const TCommandLine& line, const TOpenedTest& opened) {
    if (!useHandout_)
      return;
    // handout_ gets a bare pointer, so profile_ keeps the profile alive through the export that
    // follows. Assigning it destroys the previous test's profile, hence SetProfile must come
    // directly after.
    profile_ = ProfileForRun(*opened.Document->Collection(), OptionValue(line, "--profile"));
    handout_.SetProfile(profile_.get());
  };
}
