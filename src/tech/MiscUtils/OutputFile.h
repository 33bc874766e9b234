// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Safe saving: everything is written into a temporary file beside the target,
// which replaces the target only on Commit. A save that fails or is abandoned
// leaves the target as it was.
//
// Every output file has a temporary of its own: the target's name followed by
// "~tavo<process id>-<8 hexadecimal digits>.$$$" (the target's part shortened
// when the whole would be too long a name). It is created exclusively, so it
// never writes through an entry that is already there (a user's file, a
// link) and never shares its file with another writer, in this process or in
// another copy of the program; the writer holds a lock (flock) on it. A
// temporary left behind by a copy of the program that was killed is removed
// by the first output file that a later one makes in that folder, once the
// process of its name is gone and nobody holds its lock.
//
// A name that is a symbolic link is written where the link points (link
// after link): the temporary is made beside that file and replaces it, and
// the link stays. A file that is read-only (see IsReadOnlyFile) is not
// replaced unless the caller says so, having asked the user.
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "tech/MiscUtils/FileStream.h"

class TOutputFile {
public:
  enum class Kind {
    Document, // readable and writable as the umask allows
    Program,  // also executable as the umask allows
  };
  enum class ReadOnlyTarget {
    Refuse,  // fail, naming the file
    Replace, // the user agreed; the new file keeps the old one's permissions
  };
  enum class FolderSync {
    Now,   // Commit syncs the folder
    Later, // the caller calls SyncFolder once after its last file
  };

  // Creates the temporary file. When a file is replaced, the new one keeps its
  // permissions (a program gets the execute bits where it is readable, as far
  // as the umask allows them); when the old file's group cannot be kept, the
  // group loses its access. Fails with "Не удалось создать файл \"%s\": %s."
  // naming the target, with the reason (a folder in the way is "это папка", a
  // name the file system cannot hold "слишком длинное имя файла", a FIFO or a
  // device "это не обычный файл"); a read-only
  // file refused fails with "Не удалось сохранить файл \"%s\": файл доступен
  // только для чтения.".
  explicit TOutputFile(const std::filesystem::path& fileName, Kind kind = Kind::Document,
                       ReadOnlyTarget readOnly = ReadOnlyTarget::Refuse);
  // Without Commit: closes and deletes the temporary file.
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // The stream's messages name the target, never the temporary.
  TStream& Stream();
  const std::filesystem::path& FileName() const { return fileName_; }
  const std::filesystem::path& TempFileName() const { return tempFileName_; }
  bool Committed() const { return committed_; }

  // Starts writing the content to the disk without waiting for it, so that
  // the Commits of many files that follow wait for the disk together.
  void StartWriteBack();
  // Writes the content through to the disk now (one sync), for a caller that
  // syncs several files at once; Commit then does not sync it again. Nothing
  // may be written after it.
  void WriteThrough();
  // Writes the temporary file through to the disk (unless WriteThrough did),
  // closes it and moves it over the target, then syncs the folder unless told
  // Later. A failure of the move gives the message of ReplaceFile. Committing
  // twice is a programming error.
  void Commit(FolderSync folderSync = FolderSync::Now);

  // Whether a file name (without folder) is that of an output file's
  // temporary.
  static bool IsTemporaryName(std::string_view name);

private:
  std::filesystem::path fileName_;
  std::filesystem::path writtenName_; // fileName_ with its links followed
  std::filesystem::path tempFileName_;
  std::unique_ptr<TFileStream> stream_;
  bool writtenThrough_ = false;
  bool committed_ = false;
};

// Whether the file is a regular file that is not to be replaced without asking:
// nobody has the right to write it (mode 0444), or this user has not. False
// for a missing file (links are followed).
bool IsReadOnlyFile(const std::filesystem::path& fileName);

// Files written one after the other into one folder (the pictures of a page).
// Each is handed over complete and its writing to the disk starts at once;
// they are committed in groups, their syncs made at the same time by a few
// threads, so that the disk takes many of them in one go instead of one after
// the other. Each file is still synced once before it replaces its target,
// and the folder once, by Finish. Files handed over are committed even when
// the caller fails later: the destructor commits what is left, quietly.
class TOutputFileGroup {
public:
  explicit TOutputFileGroup(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~TOutputFileGroup();
  TOutputFileGroup(const TOutputFileGroup&) = delete;
  TOutputFileGroup& operator=(const TOutputFileGroup&) = delete;

  void Add(std::unique_ptr<TOutputFile> file);
  // Commits the files not committed yet and syncs the folder.
  void Finish();

private:
  void CommitPending();

  std::filesystem::path folder_;
  std::vector<std::unique_ptr<TOutputFile>> pending_;
  bool added_ = false;
};

// Moves oldName to newName, replacing newName, and writes the change through to
// the disk (the file, then the folder of newName). Fails with "Ошибка при
// перемещении файла.\r\n\r\nСтарое имя: \"%s\".\r\nНовое имя: \"%s\".\r\nКод
// ошибки: %d.".
void ReplaceFile(const std::filesystem::path& oldName, const std::filesystem::path& newName);
