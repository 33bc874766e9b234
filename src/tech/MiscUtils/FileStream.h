// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stream over an open file of the system (a POSIX file descriptor it owns).
#include <filesystem>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Stream.h"

enum class FileOpenMode {
  Read,      // an existing file, read only
  ReadWrite, // an existing file, read and write
  Create,    // created, or truncated when it exists; read and write
};

class TFileStream : public TStream {
public:
  // An existing file is opened only when it is a regular file: a folder, a
  // FIFO, a device or a socket is refused without waiting for it. Fails with
  // "Не удалось открыть файл \"%s\": %s." ("это папка", "это не обычный
  // файл" or the system's reason) or,
  // for Create, "Не удалось создать файл \"%s\": %s." (the name, the reason
  // of SystemErrorText).
  TFileStream(const std::filesystem::path& name, FileOpenMode mode);
  // The failure of creating a file: "Не удалось создать файл \"%s\": %s."
  // (the name, the reason of SystemErrorText).
  static AnsiString CreateFailure(const std::filesystem::path& name, int error);
  // Takes ownership of an open descriptor; `name` is the file the messages
  // name.
  TFileStream(int fd, std::filesystem::path name);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Failures of the system raise "Ошибка чтения файла \"%s\": %s." and
  // "Ошибка записи в файл \"%s\": %s." (the name, the reason).
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;

  // Writes the file's data through to the disk.
  void Sync();
  // Closes the file; a failure (a late write error) raises the write error.
  // Closing twice does nothing.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Handle() const { return fd_; }
  const std::filesystem::path& FileName() const { return name_; }

private:
  int Fd() const;
  [[noreturn]] void FailRead(int error) const;
  [[noreturn]] void FailWrite(int error) const;

  int fd_ = -1;
  std::filesystem::path name_;
};
