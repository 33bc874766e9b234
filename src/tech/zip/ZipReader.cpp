// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/zip/ZipReader.h"

#include <zlib.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/zip/InflateStream.h"
#include "tech/zip/InputFilterStream.h"

using namespace zip;

namespace {
// Reads a ZIP archive from its end: the constructor checks the end record, loads the central
// directory and works out how far each member may reach. Opening a member positions the shared
// input at its data and stacks streams over it: a limiter for the compressed bytes, an inflater if
// deflated, and a counter that keeps the CRC-32. Closing drains and verifies that chain, then
// frees it. Since the chain reads from the input's current position, nothing else may move the
// input while a member is open.
constexpr int32_t kDrainBlock = 4096;

[[noreturn]] void Damaged() {
  throw ETavoError(Ansi("Файл поврежден или имеет неизвестный формат."));
}

void Check(bool condition) {
  if (!condition)
    Damaged();
}
} // namespace

TZipReader::TZipReader(TStream* input) : input_(input) {
  TV_ASSERT(input != nullptr);
  const int64_t size = input_->Size();
  Check(size >= kEndRecordSize && size <= kMaxSize);

  char end[kEndRecordSize];
  // The end record is looked for only in the last 22 bytes, which is why the comment length at
  // offset 20 must be 0.
  input_->SetPosition(size - kEndRecordSize);
  input_->ReadBuffer(end, kEndRecordSize);
  const uint32_t directorySize = GetU32(end + 12);
  const uint32_t directoryOffset = GetU32(end + 16);
  Check(GetU32(end) == kEndRecordSignature);
  Check(GetU16(end + 4) == 0 && GetU16(end + 6) == 0);
  // Entries on this disk must equal entries in total, as they do in a one-disk archive.
  Check(GetU16(end + 8) == GetU16(end + 10));
  // Added in 64 bits, since two 32-bit values could wrap around and pass.
  Check(int64_t(directoryOffset) + int64_t(directorySize) <= size - kEndRecordSize);
  Check(GetU16(end + 20) == 0);
  directoryOffset_ = directoryOffset;
  // An archive of 100,000 bytes would get 10,000,000 and is raised to the 64 MiB floor; 5,000,000
  // bytes give 500,000,000; 20,000,000 bytes are cut to the 1 GiB ceiling.
  inflationLimit_ = std::min(kInflationCeiling, std::max(kInflationFloor, kInflationRatio * size));

  // The directory's size has been checked against the archive's, so reading it
  // whole allocates no more than the archive holds.
  std::string directory(directorySize, '\0');
  input_->SetPosition(directoryOffset_);
  input_->ReadBuffer(directory.data(), static_cast<int32_t>(directorySize));
  const char* p = directory.data();
  int64_t left = directorySize;
  while (left > 0) {
    TZipEntry& entry = entries_.emplace_back();
    // Each length is checked against what is left before p moves over it, so p never passes the
    // end of the directory.
    Check(left >= kCentralHeaderSize);
    entry.DecodeCentralHeader(p);
    Check(entry.Signature == kCentralHeaderSignature);
    p += kCentralHeaderSize;
    left -= kCentralHeaderSize;
    Check(entry.NameLength <= left);
    entry.Name.assign(p, entry.NameLength);
    p += entry.NameLength;
    left -= entry.NameLength;
    const int64_t skipped = int64_t(entry.ExtraLength) + entry.CommentLength;
    Check(skipped <= left);
    p += skipped;
    left -= skipped;
  }

  // Members laid over one another (several directory records sharing data) are
  // refused here: each member needs at least its header and its compressed
  // bytes before the next one starts.
  std::vector<size_t> order(entries_.size());
  // Sorting indices instead of entries keeps entries_ in directory order, so one index serves
  // entries_, bounds_ and inflatedOnce_.
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return entries_[a].LocalHeaderOffset < entries_[b].LocalHeaderOffset;
  });
  bounds_.assign(entries_.size(), directoryOffset_);
  for (size_t i = 0; i < order.size(); ++i) {
    const TZipEntry& entry = entries_[order[i]];
    const int64_t bound =
        i + 1 < order.size() ? int64_t(entries_[order[i + 1]].LocalHeaderOffset) : directoryOffset_;
    // With members at 0 and 100, the first may have up to 70 compressed bytes (0 + 30 + 70 = 100).
    // Two records with the same offset fail, because the first would have no room even for its
    // header. The local name and extra field are not known yet; Open includes them.
    Check(int64_t(entry.LocalHeaderOffset) + kLocalHeaderSize + entry.CompressedSize <= bound);
    bounds_[order[i]] = bound;
  }
  inflatedOnce_.assign(entries_.size(), false);
}

TZipReader::~TZipReader() {
  FreeChain();
}

const AnsiString& TZipReader::EntryName(int index) const {
  TV_ASSERT(index >= 0 && index < EntryCount());
  return entries_[static_cast<size_t>(index)].Name;
}

// Searches in a circle from the last hit, so looking up the same member again succeeds at once.
// With 5 entries and lastFound_ 3 the order is 3, 4, 0, 1, 2. An empty archive never reaches the
// modulo.
int TZipReader::IndexOfEntry(std::string_view name) {
  const int count = EntryCount();
  for (int step = 0; step < count; ++step) {
    const int i = (lastFound_ + step) % count;
    if (AnsiCompareText(entries_[static_cast<size_t>(i)].Name, name) == 0) {
      lastFound_ = i;
      return i;
    }
  }
  return -1;
}

void TZipReader::Open(std::string_view name, bool raw) {
  TV_ASSERT(!entryOpen_);
  const int index = IndexOfEntry(name);
  if (index < 0)
    throw ETavoError(Format(Ansi("Файл \"%s\" не найден."), {name}));
  const TZipEntry& entry = entries_[static_cast<size_t>(index)];
  const int64_t bound = bounds_[static_cast<size_t>(index)];

  Check(entry.Method == kMethodStored || entry.Method == kMethodDeflated);
  Check(entry.DiskNumberStart == 0);
  Check(entry.UncompressedSize <= kMaxSize);
  Check(int64_t(entry.LocalHeaderOffset) <= directoryOffset_ - kLocalHeaderSize);
  char local[kLocalHeaderSize];
  input_->SetPosition(entry.LocalHeaderOffset);
  input_->ReadBuffer(local, kLocalHeaderSize);
  Check(GetU32(local) == kLocalHeaderSignature);
  // The lengths come from the local header, because its extra field may differ in length from the
  // one in the central directory.
  const int64_t dataStart =
      int64_t(entry.LocalHeaderOffset) + kLocalHeaderSize + GetU16(local + 26) + GetU16(local + 28);
  Check(dataStart <= bound);
  Check(dataStart + entry.CompressedSize <= bound);
  input_->SetPosition(dataStart);

  // Raw and stored members inflate nothing here and are not charged to the budget.
  if (!raw && entry.Method == kMethodDeflated && !inflatedOnce_[size_t(index)]) {
    if (inflated_ + int64_t(entry.UncompressedSize) > inflationLimit_)
      throw ETavoError(Format(Ansi("Файл \"%s\" распаковывается в слишком большой объём данных."),
                              {entry.Name}));
    inflated_ += int64_t(entry.UncompressedSize);
    inflatedOnce_[size_t(index)] = true;
  }

  // Starts at the input's current position, so the SetPosition to dataStart must come first.
  limiter_ = std::make_unique<TInputFilterStream>(input_, int64_t(entry.CompressedSize));
  if (!raw) {
    TStream* data = limiter_.get();
    if (entry.Method == kMethodDeflated) {
      inflater_ = std::make_unique<TInflateStream>(limiter_.get());
      data = inflater_.get();
    }
    // Limited to the declared size: a member that inflates beyond it is cut
    // there and refused on closing, so no reader is made to hold more.
    counter_ = std::make_unique<TInputFilterStream>(data, int64_t(entry.UncompressedSize));
    // With a null buffer zlib returns the starting value for a new checksum.
    crc_ = crc32(0, nullptr, 0);
    counter_->OnRead = [this](TInputFilterStream&, const void* buffer, int32_t count) {
      crc_ = crc32(crc_, static_cast<const Bytef*>(buffer), static_cast<uInt>(count));
    };
  }
  // Set last, so that an open that fails in a check above does not count as an open member.
  entryOpen_ = true;
  openRaw_ = raw;
  // The pointer stays valid because entries_ no longer grows after the constructor.
  openEntry_ = &entry;
}

void TZipReader::OpenEntry(std::string_view name) {
  Open(name, false);
}

bool TZipReader::OpenRawEntry(std::string_view name, int32_t& uncompressedSize, uint32_t& crc32) {
  TV_ASSERT(!entryOpen_);
  const int index = IndexOfEntry(name);
  if (index < 0)
    throw ETavoError(Format(Ansi("Файл \"%s\" не найден."), {name}));
  // Decided before Open, so a stored member leaves the reader closed and free for OpenEntry.
  if (entries_[static_cast<size_t>(index)].Method == kMethodStored)
    return false;
  Open(name, true);
  // The cast cannot overflow: Open has refused sizes above kMaxSize.
  uncompressedSize = static_cast<int32_t>(openEntry_->UncompressedSize);
  crc32 = openEntry_->Crc32;
  return true;
}

TStream* TZipReader::EntryStream() {
  TV_ASSERT(entryOpen_);
  // Only an ordinary open has a counter; a raw one reads straight from the limiter.
  if (counter_)
    return counter_.get();
  return limiter_.get();
}

void TZipReader::FreeChain() {
  // Released from the top down, since each stream holds a plain pointer to the one below it.
  counter_.reset();
  inflater_.reset();
  limiter_.reset();
  entryOpen_ = false;
  openEntry_ = nullptr;
}

void TZipReader::CloseEntry() {
  TV_ASSERT(entryOpen_);
  TV_ASSERT(openEntry_ != nullptr);
  // A raw member's CRC-32 covers the uncompressed data, which were never produced here, so there
  // is nothing to compare.
  if (openRaw_) {
    FreeChain();
    return;
  }
  // Frees the chain on every way out, including a throw while draining. The error message below is
  // built before this runs, while openEntry_ is still set.
  struct TCloser {
    TZipReader* reader;
    ~TCloser() { reader->FreeChain(); }
  } closer{this};
  char block[kDrainBlock];
  // Reading through the counter brings the bytes the caller left unread into crc_ as well.
  while (counter_->Read(block, kDrainBlock) > 0) {
  }
  // Reaching the declared size is not enough: the data below must end there too.
  const bool sizeRight = counter_->Position() == int64_t(openEntry_->UncompressedSize) &&
                         counter_->Source()->Read(block, 1) == 0;
  if (!sizeRight || crc_ != openEntry_->Crc32)
    throw ETavoError(Format(Ansi("Файл \"%s\" поврежден (ошибка CRC)."), {openEntry_->Name}));
}
