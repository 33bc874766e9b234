// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"
#include "tech/MiscUtils/TextUtils.h"

namespace fs = std::filesystem;

AnsiString PathToAnsi(const fs::path& path) {
  const std::string& native = path.native();
  if (IsValidUtf8(native)) {
    try {
      return Utf8ToAnsi(native);
    } catch (const ETavoError&) {
    }
  }
  // Convert what can be converted, character by character.
  AnsiString out;
  size_t i = 0;
  while (i < native.size()) {
    const auto b = static_cast<unsigned char>(native[i]);
    size_t length = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 1;
    if (i + length > native.size())
      length = 1;
    const std::string_view piece = std::string_view(native).substr(i, length);
    try {
      out += IsValidUtf8(piece) ? Utf8ToAnsi(piece) : AnsiString("?");
    } catch (const ETavoError&) {
      out += '?';
    }
    i += length;
  }
  return out;
}

fs::path AnsiToPath(std::string_view text) {
  return fs::path(AnsiToUtf8(text));
}

AnsiString SystemErrorText(int error) {
  // The texts of the failures a user meets with files; the system's own texts
  // are English unless its Russian messages are installed.
  static const struct {
    int Code;
    const char* Text;
  } kTexts[] = {
      {ENOENT, "нет такого файла или папки"},
      {ENOTDIR, "часть пути не является папкой"},
      {EISDIR, "это папка"},
      {EEXIST, "файл уже существует"},
      {EACCES, "нет прав доступа"},
      {EPERM, "операция не разрешена"},
      {EROFS, "файловая система доступна только для чтения"},
      {ENOSPC, "нет места на диске"},
      {EDQUOT, "превышена дисковая квота"},
      {EFBIG, "файл слишком велик"},
      {ENAMETOOLONG, "слишком длинное имя файла"},
      {ELOOP, "слишком много символических ссылок"},
      {EIO, "ошибка ввода-вывода"},
      {EMFILE, "открыто слишком много файлов"},
      {ENFILE, "открыто слишком много файлов"},
      {ENOMEM, "недостаточно памяти"},
      {ETXTBSY, "файл занят запущенной программой"},
      {EBUSY, "файл или устройство заняты"},
      {EBADF, "файл не открыт для этой операции"},
      {ENXIO, "устройство недоступно"},
      {ENODEV, "устройство недоступно"},
  };
  for (const auto& entry : kTexts)
    if (entry.Code == error)
      return Ansi(entry.Text);
  return Format(Ansi("системная ошибка %d"), {error});
}

bool CreateFolders(const fs::path& folder) {
  std::error_code error;
  const bool made = fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    // A file of that name is in the way rather than a part of the path.
    std::error_code ignored;
    const int reason = fs::exists(fs::symlink_status(folder, ignored)) ? EEXIST
                       : error                                         ? error.value()
                                                                       : ENOTDIR;
    throw ETavoError(Format(Ansi("Не удалось создать папку \"%s\": %s."),
                            {PathToAnsi(folder), SystemErrorText(reason)}));
  }
  return made;
}

void SyncFolder(const fs::path& folder) {
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (::fsync(fd) != 0)
      error = errno;
    ::close(fd);
  }
  // EINVAL: a file system without syncing of folders, where a rename is
  // durable (or not) by its own rules.
  if (error != 0 && error != EINVAL)
    throw ETavoError(Format(Ansi("Ошибка записи в папку \"%s\": %s."),
                            {PathToAnsi(name), SystemErrorText(error)}));
}

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool DeleteFileForce(const fs::path& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0)
    return false;
  if (S_ISDIR(st.st_mode))
    return false;
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
    ::chmod(name.c_str(), st.st_mode | S_IWUSR);
  return ::unlink(name.c_str()) == 0;
}

fs::path GetTempDirectory() {
  // The limit of 260 characters keeps the paths built inside it usable on the
  // file systems of the machines our files travel to.
  constexpr size_t kMaxPath = 260;
  const char* env = std::getenv("TMPDIR");
  std::string dir = env && *env ? env : "/tmp";
  while (dir.size() > 1 && dir.back() == '/')
    dir.pop_back();
  if (dir.empty() || dir.size() > kMaxPath)
    throw ETavoError(Ansi("Не найден каталог для временных файлов."));
  std::error_code error;
  fs::create_directories(dir, error);
  if (error || !fs::is_directory(dir, error))
    throw ETavoError(Format(Ansi("Ошибка при создании каталога для временных файлов \"%s\"."),
                            {PathToAnsi(dir)}));
  return fs::path(dir);
}

void ClearDirectory(const fs::path& directory, bool keep) {
  CheckNestingDepth();
  const AnsiString shown = PathToAnsi(directory);
  DIR* listing = ::opendir(directory.c_str());
  if (!listing)
    throw ETavoError(Format("Error %d on clearing directory %s (point #1)", {errno, shown}));
  // The names are gathered first so that deleting never disturbs the listing.
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (!entry)
      break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  const int listError = errno;
  ::closedir(listing);
  if (listError != 0)
    throw ETavoError(Format("Error %d on clearing directory %s (point #3)", {listError, shown}));
  for (const auto& name : names) {
    const fs::path item = directory / name;
    struct stat st {};
    if (::lstat(item.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      ClearDirectory(item, false);
    } else if (!DeleteFileForce(item)) {
      throw ETavoError(Format("Error %d on clearing directory %s, file %s (point #2)",
                              {errno, shown, PathToAnsi(name)}));
    }
  }
  if (!keep && ::rmdir(directory.c_str()) != 0)
    throw ETavoError(Format("Error %d on clearing directory %s (point #4)", {errno, shown}));
}

std::unique_ptr<TFileStream> CreateFileExclusive(const fs::path& name) {
  // The lock is the flock of the file, so an existing lock file is opened and
  // emptied rather than deleted first: deleting a file that another process
  // holds locked would let both processes believe they own the lock.
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      ClearDirectory(name, false);
    if (S_ISLNK(st.st_mode))
      ::unlink(name.c_str());
  }
  for (;;) {
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    const auto fail = [&](int error) -> std::unique_ptr<TFileStream> {
      throw ETavoError(Format("Can't create file \"%s\": error %d.", {PathToAnsi(name), error}));
    };
    if (fd < 0)
      return fail(errno);
    auto stream = std::make_unique<TFileStream>(fd, name);
    int result;
    do {
      result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      if (errno == EWOULDBLOCK)
        return nullptr;
      return fail(errno);
    }
    // Someone may have replaced the file between our open and our lock; the lock
    // counts only on the file that still has the name.
    struct stat locked {
    }, current{};
    if (::fstat(fd, &locked) != 0)
      return fail(errno);
    if (::stat(name.c_str(), &current) != 0 || current.st_ino != locked.st_ino ||
        current.st_dev != locked.st_dev)
      continue;
    if (::ftruncate(fd, 0) != 0)
      return fail(errno);
    return stream;
  }
}

std::unique_ptr<TFileStream> WaitCreateFileExclusive(const fs::path& name) {
  for (;;) {
    if (auto stream = CreateFileExclusive(name))
      return stream;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

namespace {
bool IsReservedDeviceName(std::string_view base) {
  static const char* const kNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",  "COM2",
                                       "COM3", "COM4", "COM5", "COM6", "COM7",  "COM8",
                                       "COM9", "LPT1", "LPT2", "LPT3", "LPT4",  "LPT5",
                                       "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$"};
  const AnsiString upper = AnsiUpperCase(base);
  for (const char* name : kNames)
    if (upper == name)
      return true;
  return false;
}
} // namespace

// The names go onto USB sticks and into the Windows machines of students too,
// so they follow the strictest common rules: no characters forbidden there, no
// final dot, no device names.
AnsiString MakeValidFileName(std::string_view text) {
  AnsiString name = NormalizeSpaces(text.substr(0, std::min<size_t>(text.size(), 254)));
  if (name.empty())
    return "_";
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32) {
      c = '_';
      continue;
    }
    switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      c = '_';
      break;
    default:
      break;
    }
  }
  if (name.back() == '.')
    name.back() = '_';
  const size_t dot = name.find('.');
  AnsiString base = dot == AnsiString::npos ? name : name.substr(0, dot);
  AnsiString extension = dot == AnsiString::npos ? AnsiString() : name.substr(dot);
  if (!base.empty() && base.back() == ' ') {
    base.pop_back();
    extension.insert(extension.begin(), ' ');
  }
  if (IsReservedDeviceName(base))
    return base + "_" + extension;
  return name;
}
