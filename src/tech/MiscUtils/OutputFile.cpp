// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMark = "~tavo";
constexpr std::string_view kTempEnd = ".$$$";
// The files a group keeps open until it commits them together, and the
// threads that sync them: enough for the disk to take many syncs at once,
// few enough for the open files of a program.
constexpr size_t kGroupSize = 128;
constexpr size_t kSyncThreads = 8;

fs::path FolderOf(const fs::path& file) {
  const fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

[[noreturn]] void FailMove(const fs::path& oldName, const fs::path& newName, int error) {
  throw ETavoError(Format(Ansi("Ошибка при перемещении файла.\r\n\r\nСтарое имя: \"%s\".\r\n"
                               "Новое имя: \"%s\".\r\nКод ошибки: %d."),
                          {PathToAnsi(oldName), PathToAnsi(newName), error}));
}

[[noreturn]] void FailCreate(const fs::path& fileName, int error) {
  throw ETavoError(TFileStream::CreateFailure(fileName, error));
}

// Across file systems there is no replacing move: the content is copied over
// the target and the source removed.
void CopyAcross(const fs::path& oldName, const fs::path& newName) {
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

// The move itself, without syncing anything.
void MoveOver(const fs::path& oldName, const fs::path& newName) {
  if (::rename(oldName.c_str(), newName.c_str()) == 0)
    return;
  const int error = errno;
  if (error != EXDEV)
    FailMove(oldName, newName, error);
  CopyAcross(oldName, newName);
}

// The process id in a temporary's name, or 0 when the name is none.
pid_t TemporaryOwner(std::string_view name) {
  if (name.size() <= kTempEnd.size() || name.substr(name.size() - kTempEnd.size()) != kTempEnd)
    return 0;
  name.remove_suffix(kTempEnd.size());
  const size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos)
    return 0;
  std::string_view rest = name.substr(mark + kTempMark.size());
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() - dash - 1 != 8)
    return 0;
  long long pid = 0;
  for (const char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9')
      return 0;
    pid = pid * 10 + (c - '0');
  }
  for (const char c : rest.substr(dash + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return 0;
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporaries of the folder whose writers are gone: the process
// of the name does not exist here and nobody holds the file's lock (the lock
// also keeps the temporaries of another machine sharing the folder). Each
// folder is looked through once per run of the program.
void RemoveStaleTemporaries(const fs::path& folder) {
  static std::mutex mutex;
  static std::set<std::string> done;
  {
    std::error_code ignored;
    const std::lock_guard<std::mutex> guard(mutex);
    if (!done.insert(fs::absolute(folder, ignored).lexically_normal().native()).second)
      return;
  }
  DIR* listing = ::opendir(folder.c_str());
  if (!listing)
    return;
  const int folderFd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner == 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
      continue;
    const int fd =
        ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
      ::unlinkat(folderFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(listing);
}

uint32_t RandomTag() {
  static std::atomic<uint32_t> counter{0};
  uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != sizeof value)
    value = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() *
                                  2654435761u);
  return value ^ counter.fetch_add(0x9E3779B9u);
}

// The target's name with the mark, the process and the tag, within nameMax
// bytes: the target's part is cut at a whole UTF-8 character.
std::string TemporaryName(const std::string& target, size_t nameMax) {
  char tail[64];
  std::snprintf(tail, sizeof tail, "%.*s%d-%08x%.*s", int(kTempMark.size()), kTempMark.data(),
                int(::getpid()), unsigned(RandomTag()), int(kTempEnd.size()), kTempEnd.data());
  const std::string suffix = tail;
  size_t keep = target.size();
  if (keep + suffix.size() > nameMax) {
    keep = nameMax > suffix.size() ? nameMax - suffix.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(target[keep]) & 0xC0) == 0x80)
      --keep;
  }
  return target.substr(0, keep) + suffix;
}

// Where a write to `name` lands: the name itself, or the file its symbolic
// link points to, link after link. The replacement happens there, so that the
// link stays a link. Too many links in a row fail as the system's ELOOP.
fs::path FollowLinks(const fs::path& name) {
  fs::path target = name;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return target;
    if (links >= 40)
      FailCreate(name, ELOOP);
    std::error_code error;
    const fs::path next = fs::read_symlink(target, error);
    if (error)
      FailCreate(name, error.value());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// The permissions of the file being replaced, passed on to the new one (open).
void KeepPermissions(int fd, TOutputFile::Kind kind, const struct stat& replaced) {
  struct stat created {};
  if (::fstat(fd, &created) != 0)
    return;
  mode_t mode = replaced.st_mode & 0777;
  if (kind == TOutputFile::Kind::Program)
    mode |= ((mode & 0444) >> 2) & (created.st_mode & 0111);
  // A group that cannot be kept gets no access: the file must never become
  // readable to people who could not read the one it replaces.
  if (replaced.st_gid != created.st_gid &&
      ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0)
    mode &= ~mode_t(070);
  ::fchmod(fd, mode);
}

} // namespace

void ReplaceFile(const fs::path& oldName, const fs::path& newName) {
  // The content must be on the disk before the name points at it, or a crash
  // right after the rename could leave an empty target.
  const int fd = ::open(oldName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  MoveOver(oldName, newName);
  SyncFolder(FolderOf(newName));
}

bool TOutputFile::IsTemporaryName(std::string_view name) {
  return TemporaryOwner(name) != 0;
}

bool IsReadOnlyFile(const fs::path& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  // Nobody may write it (which the superuser could, but should not unasked),
  // or this user may not.
  return (st.st_mode & 0222) == 0 ||
         (::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES);
}

TOutputFile::TOutputFile(const fs::path& fileName, Kind kind, ReadOnlyTarget readOnly)
    : fileName_(fileName), writtenName_(FollowLinks(fileName)) {
  const fs::path folder = FolderOf(writtenName_);
  RemoveStaleTemporaries(folder);
  struct stat target {};
  const bool replacing = ::lstat(writtenName_.c_str(), &target) == 0;
  if (replacing && S_ISDIR(target.st_mode))
    FailCreate(fileName, EISDIR);
  // A FIFO, a device or a socket is never replaced by a file (the superuser
  // would otherwise turn /dev/null into one).
  if (replacing && !S_ISREG(target.st_mode))
    throw ETavoError(Format(Ansi("Не удалось создать файл \"%s\": это не обычный файл."),
                            {PathToAnsi(fileName)}));
  if (replacing && readOnly == ReadOnlyTarget::Refuse && IsReadOnlyFile(writtenName_))
    throw ETavoError(Format(Ansi("Не удалось сохранить файл \"%s\": файл доступен только для "
                                 "чтения."),
                            {PathToAnsi(fileName)}));
  const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::string name = writtenName_.filename().native();
  if (name.size() > static_cast<size_t>(nameMax > 0 ? nameMax : NAME_MAX))
    FailCreate(fileName, ENAMETOOLONG);

  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tempFileName_ =
        writtenName_.parent_path() / TemporaryName(name, nameMax > 0 ? nameMax : NAME_MAX);
    fd = ::open(tempFileName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                kind == Kind::Program ? 0777 : 0666);
    if (fd < 0 && errno != EINTR && (errno != EEXIST || attempt >= 100))
      FailCreate(fileName, errno);
  }
  // Without locks (some network file systems) the process id alone keeps the
  // file from other copies' clean-up.
  ::flock(fd, LOCK_EX | LOCK_NB);
  if (replacing && S_ISREG(target.st_mode))
    KeepPermissions(fd, kind, target);
  stream_ = std::make_unique<TFileStream>(fd, fileName);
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

void TOutputFile::StartWriteBack() {
  if (committed_)
    TV_PROGRAMMING_ERROR("OutputFile.StartWriteBack: already committed.");
  // Only a hint: whatever fails here fails again, and is reported, in Commit.
  ::sync_file_range(stream_->Handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TOutputFile::WriteThrough() {
  if (committed_ || writtenThrough_)
    TV_PROGRAMMING_ERROR("OutputFile.WriteThrough: already written through.");
  stream_->Sync();
  writtenThrough_ = true;
}

void TOutputFile::Commit(FolderSync folderSync) {
  if (committed_)
    TV_PROGRAMMING_ERROR("OutputFile.Commit: already committed.");
  if (!writtenThrough_)
    stream_->Sync();
  struct stat written {
  }, named{};
  const bool statted = ::fstat(stream_->Handle(), &written) == 0;
  stream_->Close();
  // Only this writer's own file may become the target: one that somebody
  // removed or put in its place is not.
  if (!statted || ::lstat(tempFileName_.c_str(), &named) != 0 || named.st_dev != written.st_dev ||
      named.st_ino != written.st_ino)
    FailMove(tempFileName_, writtenName_, ENOENT);
  MoveOver(tempFileName_, writtenName_);
  committed_ = true;
  stream_.reset();
  if (folderSync == FolderSync::Now)
    SyncFolder(FolderOf(writtenName_));
}

TOutputFileGroup::~TOutputFileGroup() {
  try {
    Finish();
  } catch (...) {
    // The failure that ended the caller is the one reported.
  }
}

void TOutputFileGroup::Add(std::unique_ptr<TOutputFile> file) {
  file->StartWriteBack();
  pending_.push_back(std::move(file));
  added_ = true;
  if (pending_.size() >= kGroupSize)
    CommitPending();
}

void TOutputFileGroup::CommitPending() {
  std::vector<std::unique_ptr<TOutputFile>> files;
  files.swap(pending_);
  std::vector<std::exception_ptr> errors(files.size());
  std::atomic<size_t> next{0};
  const auto sync = [&] {
    for (size_t i; (i = next++) < files.size();) {
      try {
        files[i]->WriteThrough();
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> threads;
    for (size_t t = 1; t < std::min(kSyncThreads, files.size()); ++t)
      threads.emplace_back(sync);
    sync();
  }
  // Committed in the order they came; a failure abandons the rest.
  for (size_t i = 0; i < files.size(); ++i) {
    if (errors[i])
      std::rethrow_exception(errors[i]);
    files[i]->Commit(TOutputFile::FolderSync::Later);
  }
}

void TOutputFileGroup::Finish() {
  CommitPending();
  if (added_) {
    added_ = false;
    SyncFolder(folder_);
  }
}
