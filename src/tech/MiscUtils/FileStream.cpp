/*
 * Maps the stream operations onto system calls on one owned descriptor. The position is kept by
 * the system, not in the object, so reads, writes and seeks all move the same file offset. Calls
 * go through Fd(), which rejects a closed file, and system failures become user messages through
 * FailRead and FailWrite, except a failed seek, which counts as a programming error. After Close
 * the object stays alive but holds no descriptor.
 */
#include "tech/MiscUtils/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"

TFileStream::TFileStream(const std::filesystem::path& name, FileOpenMode mode) : name_(name) {
  int flags = O_CLOEXEC;
  switch (mode) {
  case FileOpenMode::Read:
    flags |= O_RDONLY;
    break;
  case FileOpenMode::ReadWrite:
    flags |= O_RDWR;
    break;
  case FileOpenMode::Create:
    flags |= O_RDWR | O_CREAT | O_TRUNC;
    break;
  }
  // A signal can interrupt the opening before anything is opened, so it is simply tried again.
  do {
    fd_ = ::open(name.c_str(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  // Saved at once, because the calls below may change errno before the message is built.
  int error = fd_ < 0 ? errno : 0;
  // A folder opens for reading like a file and fails only at the first read;
  // it is refused here, with the reason a user understands.
  struct stat st {};
  if (fd_ >= 0 && mode == FileOpenMode::Read && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    // Marks the opening as failed, so the code below throws with EISDIR. The descriptor has to be
    // closed by hand, since the destructor does not run when a constructor throws.
    fd_ = -1;
    error = EISDIR;
  }
  if (fd_ >= 0)
    return;
  if (mode == FileOpenMode::Create)
    throw ETavoError(CreateFailure(name, error));
  throw ETavoError(Format(Ansi("Не удалось открыть файл \"%s\": %s."),
                          {PathToAnsi(name), SystemErrorText(error)}));
}

AnsiString TFileStream::CreateFailure(const std::filesystem::path& name, int error) {
  return Format(Ansi("Не удалось создать файл \"%s\": %s."),
                {PathToAnsi(name), SystemErrorText(error)});
}

TFileStream::TFileStream(int fd, std::filesystem::path name) : fd_(fd), name_(std::move(name)) {
  TV_ASSERT(fd >= 0);
}

TFileStream::~TFileStream() {
  // A close error is dropped here, as a destructor must not throw; a caller that needs to know of
  // a late write error calls Close first.
  if (fd_ >= 0)
    ::close(fd_);
}

int TFileStream::Fd() const {
  if (fd_ < 0)
    TV_PROGRAMMING_ERROR("FileStream: the file is closed.");
  return fd_;
}

void TFileStream::FailRead(int error) const {
  throw ETavoError(
      Format(Ansi("Ошибка чтения файла \"%s\": %s."), {PathToAnsi(name_), SystemErrorText(error)}));
}

void TFileStream::FailWrite(int error) const {
  throw ETavoError(Format(Ansi("Ошибка записи в файл \"%s\": %s."),
                          {PathToAnsi(name_), SystemErrorText(error)}));
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
  if (count < 0)
    TV_PROGRAMMING_ERROR("FileStream.Read: negative count.");
  auto* out = static_cast<char*>(buffer);
  int32_t done = 0;
  // The system may deliver fewer bytes than asked for, so reading goes on until the count is
  // complete or the file ends. A result below `count` therefore means the end of the file.
  while (done < count) {
    const ssize_t n = ::read(Fd(), out + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      FailRead(errno);
    if (n == 0)
      break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
  if (count < 0)
    TV_PROGRAMMING_ERROR("FileStream.Write: negative count.");
  const auto* in = static_cast<const char*>(buffer);
  int32_t done = 0;
  // A partial write continues with the rest, so the result is `count` or an exception. After a
  // failure the bytes already written stay in the file.
  while (done < count) {
    const ssize_t n = ::write(Fd(), in + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR)
      continue;
    // Nothing written without an error: the disk is full.
    if (n <= 0)
      FailWrite(n < 0 ? errno : ENOSPC);
    done += static_cast<int32_t>(n);
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Beginning ? SEEK_SET
                     : origin == SeekOrigin::Current ? SEEK_CUR
                                                     : SEEK_END;
  const off_t result = ::lseek(Fd(), static_cast<off_t>(offset), whence);
  if (result < 0)
    TV_PROGRAMMING_ERROR("FileStream.Seek: invalid position.");
  return static_cast<int64_t>(result);
}

int64_t TFileStream::Size() {
  struct stat st {};
  if (::fstat(Fd(), &st) != 0)
    FailRead(errno);
  return static_cast<int64_t>(st.st_size);
}

void TFileStream::SetSize(int64_t newSize) {
  if (newSize < 0)
    TV_PROGRAMMING_ERROR("FileStream.SetSize: negative size.");
  int result;
  do {
    result = ::ftruncate(Fd(), static_cast<off_t>(newSize));
  } while (result != 0 && errno == EINTR);
  if (result != 0)
    FailWrite(errno);
  // Truncating does not move the file offset. Left beyond the new end, it would make the next
  // write leave a gap of zeros.
  if (Position() > newSize)
    Seek(newSize, SeekOrigin::Beginning);
}

void TFileStream::Sync() {
  if (::fsync(Fd()) != 0)
    FailWrite(errno);
}

void TFileStream::Close() {
  if (fd_ < 0)
    return;
  const int fd = fd_;
  // Cleared before closing, so that neither the destructor nor a second Close closes a descriptor
  // number the system may have given to another file by then.
  fd_ = -1;
  // The descriptor is gone after close() even when it reports an error, so it
  // is never retried.
  if (::close(fd) != 0 && errno != EINTR)
    FailWrite(errno);
}
