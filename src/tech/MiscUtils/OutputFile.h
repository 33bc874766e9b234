#pragma once
// Safe saving: everything is written into a temporary file beside the target
// (the target's name with the extension ".$$$"), which replaces the target only
// on Commit. A save that fails or is abandoned leaves the target as it was.
#include <filesystem>
#include <memory>

#include "tech/MiscUtils/FileStream.h"

class TOutputFile {
public:
  // Creates (or truncates) the temporary file.
  explicit TOutputFile(const std::filesystem::path& fileName);
  // Without Commit: closes and deletes the temporary file.
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  TStream& Stream();
  const std::filesystem::path& FileName() const { return fileName_; }
  const std::filesystem::path& TempFileName() const { return tempFileName_; }
  bool Committed() const { return committed_; }

  // Writes the temporary file through to the disk, closes it and moves it over
  // the target with ReplaceFile. Committing twice is a programming error.
  void Commit();

  static std::filesystem::path TempNameFor(const std::filesystem::path& fileName);

private:
  std::filesystem::path fileName_;
  std::filesystem::path tempFileName_;
  std::unique_ptr<TFileStream> stream_;
  bool committed_ = false;
};

// Moves oldName to newName, replacing newName, and writes the change through to
// the disk (the folder of newName is synced too). Fails with "Ошибка при
// перемещении файла.\r\n\r\nСтарое имя: \"%s\".\r\nНовое имя: \"%s\".\r\nКод
// ошибки: %d.".
void ReplaceFile(const std::filesystem::path& oldName, const std::filesystem::path& newName);
