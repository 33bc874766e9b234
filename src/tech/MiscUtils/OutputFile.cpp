#include "tech/MiscUtils/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {

// Makes a rename in the folder durable. File systems that cannot sync a folder
// (EINVAL) are accepted: the rename itself is still atomic there.
void SyncFolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty())
    folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

[[noreturn]] void FailMove(const std::filesystem::path& oldName,
                           const std::filesystem::path& newName, int error) {
  throw ETavoError(Format(Ansi("Ошибка при перемещении файла.\r\n\r\nСтарое имя: \"%s\".\r\n"
                               "Новое имя: \"%s\".\r\nКод ошибки: %d."),
                          {PathToAnsi(oldName), PathToAnsi(newName), error}));
}

// Across file systems there is no replacing move: the content is copied over
// the target and the source removed.
void CopyAcross(const std::filesystem::path& oldName, const std::filesystem::path& newName) {
  try {
    TFileStream source(oldName, FileOpenMode::Read);
    TFileStream target(newName, FileOpenMode::Create);
    CopyStream(source, target);
    target.Sync();
    target.Close();
  } catch (const ETavoError&) {
    FailMove(oldName, newName, errno ? errno : EIO);
  }
  if (::unlink(oldName.c_str()) != 0)
    FailMove(oldName, newName, errno);
}

} // namespace

void ReplaceFile(const std::filesystem::path& oldName, const std::filesystem::path& newName) {
  // The content must be on the disk before the name points at it, or a crash
  // right after the rename could leave an empty target.
  const int fd = ::open(oldName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  if (::rename(oldName.c_str(), newName.c_str()) != 0) {
    const int error = errno;
    if (error != EXDEV)
      FailMove(oldName, newName, error);
    CopyAcross(oldName, newName);
  }
  SyncFolderOf(newName);
}

std::filesystem::path TOutputFile::TempNameFor(const std::filesystem::path& fileName) {
  std::filesystem::path temp = fileName;
  temp.replace_extension(".$$$");
  // A target that itself ends in ".$$$" must not be its own temporary file:
  // creating the temporary would truncate it.
  if (temp == fileName)
    temp += ".$$$";
  return temp;
}

TOutputFile::TOutputFile(const std::filesystem::path& fileName)
    : fileName_(fileName), tempFileName_(TempNameFor(fileName)) {
  stream_ = std::make_unique<TFileStream>(tempFileName_, FileOpenMode::Create);
}

TOutputFile::~TOutputFile() {
  if (committed_)
    return;
  stream_.reset();
  ::unlink(tempFileName_.c_str());
}

TStream& TOutputFile::Stream() {
  if (committed_)
    TV_PROGRAMMING_ERROR("OutputFile.Stream: already committed.");
  return *stream_;
}

void TOutputFile::Commit() {
  if (committed_)
    TV_PROGRAMMING_ERROR("OutputFile.Commit: already committed.");
  stream_->Sync();
  stream_->Close();
  ReplaceFile(tempFileName_, fileName_);
  committed_ = true;
  stream_.reset();
}
