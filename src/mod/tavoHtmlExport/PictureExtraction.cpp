// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoHtmlExport/PictureExtraction.h"

#include <unordered_map>

#include "mod/tavoHtmlExport/OpaquePicture.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/OutputFile.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/zip/MemberName.h"
#include "tech/zip/ZipReader.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kImages = "images/";

bool EndsWithText(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         AnsiCompareText(text.substr(text.size() - suffix.size()), suffix) == 0;
}

bool IsPictureMember(std::string_view name) {
  return name.size() > kImages.size() &&
         AnsiCompareText(name.substr(0, kImages.size()), kImages) == 0 &&
         !EndsWithText(name, ".dat");
}

// A test that shows one picture in many places holds one member per place,
// all with the same bytes: each distinct PNG is decoded (and drawn onto white)
// once. The results are kept until the extraction ends.
class TPngConversions {
public:
  explicit TPngConversions(TExtractedPictures& report) : report_(report) {}

  // The bytes to write for the PNG member `name`.
  const std::string& FileBytes(const AnsiString& name, std::string bytes) {
    auto [entry, isNew] = results_.try_emplace(std::move(bytes));
    if (isNew) {
      ++report_.Decoded;
      entry->second = FlattenTransparentPng(entry->first);
    }
    if (entry->second.Outcome == TFlattenedPng::Failed)
      report_.Warnings.push_back(Format(
          Ansi("Рисунок \"%s\" не удалось преобразовать, он записан без изменений."), {name}));
    return entry->second.Outcome == TFlattenedPng::Flattened ? entry->second.Bytes : entry->first;
  }

private:
  TExtractedPictures& report_;
  std::unordered_map<std::string, TFlattenedPng> results_; // by the member's bytes
};

} // namespace

TExtractedPictures ExtractPictures(TStream& archive, const fs::path& folder) {
  TExtractedPictures report;
  TPngConversions conversions(report);
  TZipReader reader(&archive);
  // Each picture is synced once, the folder once at the end.
  TOutputFileGroup written(folder);
  bool folderMade = false;
  for (int i = 0; i < reader.EntryCount(); ++i) {
    const AnsiString member = reader.EntryName(i);
    if (!IsPictureMember(member))
      continue;
    const AnsiString name = member.substr(kImages.size());
    // A name that MakeValidFileName keeps has no separator, no control
    // character and no final dot (so neither "." nor ".."); the member-name
    // check states the same for whoever changes the first.
    if (name != MakeValidFileName(name) || !IsSafeMemberName(name))
      throw ETavoError(Format("Invalid file name: \"%s\".", {name}));
    if (!folderMade) {
      CreateFolders(folder);
      folderMade = true;
    }
    auto output = std::make_unique<TOutputFile>(folder / AnsiToPath(name));
    reader.OpenEntry(member);
    if (EndsWithText(name, ".png")) {
      AnsiString bytes = ReadStreamAsString(*reader.EntryStream());
      reader.CloseEntry();
      output->Stream().WriteBytes(conversions.FileBytes(name, std::move(bytes)));
    } else {
      CopyStream(*reader.EntryStream(), output->Stream());
      reader.CloseEntry();
    }
    written.Add(std::move(output));
  }
  written.Finish();
  return report;
}
