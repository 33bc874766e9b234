// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a ZIP archive into an empty seekable stream that stays the caller's:
// members one after another, each stored, deflated, or raw (already deflated by
// the caller, with a known size and CRC-32), then the central directory. The
// local headers are completed last, by seeking back; until Finish the stream
// holds no valid archive.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tech/MiscUtils/Stream.h"
#include "tech/zip/ZipEntry.h"

class TOutputFilterStream;
class TDeflateStream;

class TZipWriter {
public:
  explicit TZipWriter(TStream* output);
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // An ordinary member: stored (data unchanged) or deflated. A name longer
  // than 65535 bytes fails with "File name is too long.".
  void BeginEntry(std::string_view name, bool stored);
  // A member whose bytes, written by the caller, are already raw deflate data
  // of the given uncompressed size and CRC-32.
  void BeginRawEntry(std::string_view name, int64_t uncompressedSize, uint32_t crc);
  // Where the open member's bytes go.
  TStream* EntryStream();
  // Completes the open member; beyond 2^31-1 bytes fails with "File is too big.".
  void EndEntry();
  // Writes the central directory and the end record, then the local headers.
  // The output's position is left inside the archive, not at its end.
  void Finish();

private:
  void StartEntry(std::string_view name);
  void CheckPosition();

  TStream* output_; // not owned
  std::vector<TZipEntry> entries_;
  bool entryOpen_ = false;
  bool raw_ = false;
  bool stored_ = false;
  bool finished_ = false;
  int64_t rawSize_ = 0; // raw members: the given uncompressed size
  uint32_t crc_ = 0;    // running, or given for raw members
  std::unique_ptr<TDeflateStream> deflater_;
  std::unique_ptr<TOutputFilterStream> counter_;
};
