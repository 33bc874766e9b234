// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the members of a ZIP archive (one disk, no archive comment, stored or
// raw-deflated members, sizes and offsets up to 2^31-1) from a seekable stream
// that stays the caller's. One member is open at a time; its CRC-32 is checked
// when it is closed, over all of its data whether the caller read them or not.
//
// What the deflated members may inflate to, together, is bounded: by a
// multiple of the archive's size (ordinary data shrink to a small part of
// their size at most), but never less than a floor that even a small archive
// of generous pictures stays within, and never more than a fixed ceiling. A
// member inflates to no more than its directory record says (beyond that it
// is damaged), so the bound is checked on opening, before anything is
// inflated; a member opened again does not count again.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tech/MiscUtils/Stream.h"
#include "tech/zip/ZipEntry.h"

class TInputFilterStream;
class TInflateStream;

class TZipReader {
public:
  static constexpr int64_t kInflationRatio = 100;
  static constexpr int64_t kInflationFloor = int64_t(64) << 20;
  static constexpr int64_t kInflationCeiling = int64_t(1) << 30;

  // Reads and checks the end record and the central directory; a damaged or
  // unsupported archive fails with "Файл поврежден или имеет неизвестный формат.".
  explicit TZipReader(TStream* input);
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  int EntryCount() const { return static_cast<int>(entries_.size()); }
  const AnsiString& EntryName(int index) const;
  // Letter case is ignored (code page 1251). -1 when there is no such member.
  int IndexOfEntry(std::string_view name);

  // Opens a member for reading its uncompressed data. A deflated member that
  // would take the archive's inflated data beyond the bound fails with
  // "Файл \"%s\" распаковывается в слишком большой объём данных.".
  void OpenEntry(std::string_view name);
  // For a deflated member: opens it for reading its compressed bytes as they
  // are, gives its uncompressed size and CRC-32, and returns true. For a stored
  // member it opens nothing and returns false.
  bool OpenRawEntry(std::string_view name, int32_t& uncompressedSize, uint32_t& crc32);
  // The open member's data: read-only, forward seeks only.
  TStream* EntryStream();
  // Finishes the open member. An ordinary member is read to its end first; a
  // wrong CRC-32 or size fails with "Файл \"%s\" поврежден (ошибка CRC).". The
  // member is closed even then.
  void CloseEntry();

private:
  void Open(std::string_view name, bool raw);
  void FreeChain();

  TStream* input_; // not owned
  int64_t directoryOffset_ = 0;
  std::vector<TZipEntry> entries_;
  // Per entry, the offset where the next member (or the directory) begins: the
  // member's header, name and data must end before it, so members never overlap.
  std::vector<int64_t> bounds_;
  int lastFound_ = 0; // where the next lookup starts
  int64_t inflationLimit_ = 0;
  int64_t inflated_ = 0;           // the uncompressed sizes of the deflated members opened
  std::vector<bool> inflatedOnce_; // per entry, counted in inflated_
  bool entryOpen_ = false;
  bool openRaw_ = false;
  const TZipEntry* openEntry_ = nullptr;
  uint32_t crc_ = 0;                            // of the data read so far
  std::unique_ptr<TInputFilterStream> limiter_; // the member's compressed bytes
  std::unique_ptr<TInflateStream> inflater_;    // deflated members, ordinary open
  std::unique_ptr<TInputFilterStream> counter_; // CRC-32, ordinary open
};
