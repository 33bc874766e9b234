// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/zip/ZipWriter.h"

#include <zlib.h>

#include <string>

#include "tech/MiscUtils/Errors.h"
#include "tech/zip/DeflateStream.h"
#include "tech/zip/OutputFilterStream.h"

using namespace zip;

namespace {
// Appends members one after another behind zeroed local headers, keeps each one's name, offset,
// CRC-32 and sizes in entries_, and turns those records into headers in Finish. A member takes
// BeginEntry or BeginRawEntry, writes to EntryStream, then EndEntry; Finish comes once, with no
// member open. An ordinary member's bytes pass the counter, which feeds the running CRC, then the
// deflater if there is one, then the output; raw bytes go straight to the output. Positions are
// checked against kMaxSize before they are narrowed to 32 bits.
constexpr uint16_t kVersion = 20;
// Years since 1980 sit above four bits of month and five of day: 20 << 9 | 1 << 5 | 1 = 0x2821.
constexpr uint16_t kDate2000 = 0x2821; // 1 January 2000, MS-DOS form; time 0
constexpr uint32_t kArchiveAttribute = 0x20;
constexpr size_t kMaxNameLength = 65535;
} // namespace

TZipWriter::TZipWriter(TStream* output) : output_(output) {
  TV_ASSERT(output != nullptr);
  // Header offsets are recorded as absolute stream positions, so the archive has to begin at
  // position 0.
  TV_ASSERT(output->Size() == 0);
}

// Defined here because the unique_ptr members need the complete stream types, which the header
// only declares.
TZipWriter::~TZipWriter() = default;

void TZipWriter::CheckPosition() {
  if (output_->Position() > kMaxSize)
    throw ETavoError("File is too big.");
}

void TZipWriter::StartEntry(std::string_view name) {
  TV_ASSERT(!entryOpen_);
  TV_ASSERT(!finished_);
  if (name.size() > kMaxNameLength)
    throw ETavoError("File name is too long.");
  CheckPosition();
  TZipEntry& entry = entries_.emplace_back();
  entry.Name = AnsiString(name);
  entry.LocalHeaderOffset = static_cast<uint32_t>(output_->Position());
  // Reserves the header's exact space; CRC and sizes are not known until the member ends.
  const char placeholder[kLocalHeaderSize] = {};
  output_->WriteBuffer(placeholder, kLocalHeaderSize);
  output_->WriteBytes(name);
  CheckPosition();
  entry.DataStart = output_->Position();
}

void TZipWriter::BeginEntry(std::string_view name, bool stored) {
  StartEntry(name);
  raw_ = false;
  stored_ = stored;
  crc_ = crc32(0, nullptr, 0);
  TStream* target = output_;
  if (!stored) {
    deflater_ = std::make_unique<TDeflateStream>(output_);
    target = deflater_.get();
  }
  counter_ = std::make_unique<TOutputFilterStream>(target);
  // The counter stands before the deflater, so both the CRC and its Position() refer to
  // uncompressed bytes.
  counter_->OnWrite = [this](TOutputFilterStream&, const void* buffer, int32_t count) {
    crc_ = crc32(crc_, static_cast<const Bytef*>(buffer), static_cast<uInt>(count));
  };
  entryOpen_ = true;
}

void TZipWriter::BeginRawEntry(std::string_view name, int64_t uncompressedSize, uint32_t crc) {
  TV_ASSERT(uncompressedSize >= 0);
  StartEntry(name);
  raw_ = true;
  stored_ = false;
  rawSize_ = uncompressedSize;
  crc_ = crc;
  entryOpen_ = true;
}

TStream* TZipWriter::EntryStream() {
  TV_ASSERT(entryOpen_);
  if (raw_)
    return output_;
  return counter_.get();
}

void TZipWriter::EndEntry() {
  TV_ASSERT(entryOpen_);
  const int64_t uncompressedSize = raw_ ? rawSize_ : counter_->Position();
  // The counter writes into the deflater, so it goes first; the deflater must then finish before
  // the output position can give CompressedSize.
  counter_.reset();
  if (deflater_) {
    deflater_->Finish();
    deflater_.reset();
  }
  entryOpen_ = false;
  if (uncompressedSize > kMaxSize)
    throw ETavoError("File is too big.");
  CheckPosition();
  TZipEntry& entry = entries_.back();
  entry.VersionMadeBy = kVersion;
  entry.VersionNeeded = kVersion;
  entry.Flags = 0;
  entry.Method = raw_ || !stored_ ? kMethodDeflated : kMethodStored;
  entry.ModificationTime = 0;
  entry.ModificationDate = kDate2000;
  entry.Crc32 = crc_;
  entry.CompressedSize = static_cast<uint32_t>(output_->Position() - entry.DataStart);
  entry.UncompressedSize = static_cast<uint32_t>(uncompressedSize);
  entry.NameLength = static_cast<uint16_t>(entry.Name.size());
  entry.ExtraLength = 0;
  entry.CommentLength = 0;
  entry.DiskNumberStart = 0;
  entry.InternalAttributes = 0;
  entry.ExternalAttributes = kArchiveAttribute;
}

void TZipWriter::Finish() {
  TV_ASSERT(!entryOpen_);
  TV_ASSERT(!finished_);
  CheckPosition();
  const int64_t directoryOffset = output_->Position();
  // The whole directory in one write; its records are small and many.
  std::string directory;
  for (const TZipEntry& entry : entries_) {
    char record[kCentralHeaderSize];
    entry.EncodeCentralHeader(record);
    directory.append(record, kCentralHeaderSize);
    directory.append(entry.Name);
  }
  output_->WriteBytes(directory);
  CheckPosition();

  char end[kEndRecordSize] = {};
  PutU32(end, kEndRecordSignature);
  PutU16(end + 8, static_cast<uint16_t>(entries_.size()));
  PutU16(end + 10, static_cast<uint16_t>(entries_.size()));
  PutU32(end + 12, static_cast<uint32_t>(output_->Position() - directoryOffset));
  PutU32(end + 16, static_cast<uint32_t>(directoryOffset));
  output_->WriteBuffer(end, kEndRecordSize);
  CheckPosition();

  // Going backwards fills in the first member's header last, so the stream begins with zeros until
  // the other headers are in place.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    char local[kLocalHeaderSize];
    it->EncodeLocalHeader(local);
    output_->SetPosition(it->LocalHeaderOffset);
    output_->WriteBuffer(local, kLocalHeaderSize);
  }
  finished_ = true;
}
