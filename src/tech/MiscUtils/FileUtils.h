// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File operations of the program. Paths are std::filesystem::path in UTF-8;
// names shown in messages are converted to program text.
#include <filesystem>
#include <memory>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/FileStream.h"

// A path as program text for messages: characters outside code page 1251
// become "?" (a message must never fail because of the name it shows).
AnsiString PathToAnsi(const std::filesystem::path& path);
// Program text (code page 1251) as a path.
std::filesystem::path AnsiToPath(std::string_view text);

// The system's reason for a failure, as the messages of the program give it
// ("нет места на диске"); a code without a text of its own gives "системная
// ошибка %d".
AnsiString SystemErrorText(int error);

// Makes the folder and its parents; true when the folder itself was made.
// Fails with "Не удалось создать папку \"%s\": %s." (the folder, the reason).
bool CreateFolders(const std::filesystem::path& folder);

// Writes the entries of the folder (new and renamed files) through to the
// disk. File systems that cannot sync a folder are accepted; other failures
// raise "Ошибка записи в папку \"%s\": %s.".
void SyncFolder(const std::filesystem::path& folder);

// Whether both names lead to one file (the same device and inode, links
// followed); false when either does not exist.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Makes the file writable, then deletes it; true on success.
bool DeleteFileForce(const std::filesystem::path& name);

// The folder for temporary files ($TMPDIR, else /tmp), without a trailing
// separator, created with its parents when missing. Fails with "Не найден
// каталог для временных файлов." when there is none or it is longer than 260
// characters, and with "Ошибка при создании каталога для временных файлов
// \"%s\"." when it cannot be created.
std::filesystem::path GetTempDirectory();

// Deletes every file of the folder and every subfolder with its content; unless
// keep is set, removes the folder itself too. Symbolic links are removed, never
// followed. Errors: "Error %d on clearing directory %s (point #1..#4)".
void ClearDirectory(const std::filesystem::path& directory, bool keep);

// An exclusive lock between processes on a lock file: the file is created (or
// opened and emptied) for reading and writing and locked with flock. Returns
// nullptr when another process holds the lock; other failures raise "Can't
// create file \"%s\": error %d.". Closing the stream releases the lock.
std::unique_ptr<TFileStream> CreateFileExclusive(const std::filesystem::path& name);
// Tries CreateFileExclusive every 20 ms until it succeeds.
std::unique_ptr<TFileStream> WaitCreateFileExclusive(const std::filesystem::path& name);

// A file name made from free text (a test title): see the rules in the source.
AnsiString MakeValidFileName(std::string_view text);
