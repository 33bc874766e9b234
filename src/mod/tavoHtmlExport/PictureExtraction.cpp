#include "mod/tavoHtmlExport/PictureExtraction.h"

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

} // namespace

void ExtractPictures(TStream& archive, const fs::path& folder) {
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
      const std::optional<std::string> opaque = FlattenTransparentPng(bytes);
      output->Stream().WriteBytes(opaque ? *opaque : bytes);
    } else {
      CopyStream(*reader.EntryStream(), output->Stream());
      reader.CloseEntry();
    }
    written.Add(std::move(output));
  }
  written.Finish();
}
