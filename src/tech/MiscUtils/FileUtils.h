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
