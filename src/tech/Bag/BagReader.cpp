// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/Bag/BagReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "tech/Bag/BagEncoding.h"
#include "tech/Bag/BagShallowStream.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

using namespace bag_detail;

// The size is only an upper limit for the block; the header tells how much of it the block really
// takes.
TBagReader::TBagReader(TStream& stream, int64_t size) : TBagProcessor(stream) {
  if (size < 0)
    TV_PROGRAMMING_ERROR(Format("BagReader: negative block size %d.", {size}));
  ReadHeader(size);
}

// The parent must be open and without another child before the shared stream moves. Its remaining
// data bounds the nested block, and it adopts the child only once the header has proved sound, so
// a header that fails never becomes the parent's open child.
TBagReader::TBagReader(TBagReader& parent) : TBagProcessor(parent, TNested()) {
  parent.CheckReadable();
  ReadHeader(parent.Remaining());
  parent.AdoptChild(*this);
}

void TBagReader::ReadHeader(int64_t size) {
  // A sound header that lies whole in the memory of a clone or comparison is
  // taken from there at once; anything else is read field by field below,
  // from the same place, which also gives every failure its exact message.
  int64_t available = 0;
  const char* bytes = shallow_ != nullptr ? shallow_->Window(available) : nullptr;
  const int64_t room = std::min(available, size);
  // Sixteen bytes is the header with an empty class name: the mark, the name length, the total
  // size and the data size, four bytes each.
  if (bytes != nullptr && room >= 16 && std::memcmp(bytes, kBlockMagic, 4) == 0) {
    const auto* header = reinterpret_cast<const uint8_t*>(bytes);
    const auto length = static_cast<int32_t>(GetLE(header + 4, 4));
    // Keeps the two size fields behind the name inside the window before they are read.
    if (length >= 0 && length <= room - 16) {
      const auto total = static_cast<int32_t>(GetLE(header + 8 + length, 4));
      const auto data = static_cast<int32_t>(GetLE(header + 12 + length, 4));
      // The same limits as in the slow path. The total counts its bytes from the data size field
      // on, hence at least 4. With size 100 and a 5-letter name, 17 bytes precede that field, so
      // the total may be at most 100 - 12 - 5 = 83.
      if (total >= 4 && total <= size - 12 - length && data >= 0 && data <= total - 4) {
        className_.assign(bytes + 8, static_cast<size_t>(length));
        totalSize_ = total;
        dataSize_ = data;
        shallow_->Skip(16 + length);
        dataStart_ = StreamPosition();
        state_ = kStateOpen;
        return;
      }
    }
  }
  // The header is read through a byte budget, so that it never reads past the
  // bytes the block may occupy.
  int64_t left = size;
  const auto take = [&left](int64_t count) {
    if (count > left)
      throw ETavoError(
          Format("Insufficient data: %d byte(s) needed, %d available.", {count, left}));
    left -= count;
  };
  const auto takeInt32 = [&] {
    uint8_t bytes[4];
    take(4);
    Get(bytes, 4);
    return static_cast<int32_t>(GetLE(bytes, 4));
  };
  char magic[4];
  take(4);
  Get(magic, 4);
  if (std::memcmp(magic, kBlockMagic, 4) != 0)
    throw ETavoError("Incorrect object data block.");
  const int32_t length = takeInt32();
  if (length < 0)
    throw ETavoError(Format("Invalid string size: %d.", {length}));
  // The name length is charged to the budget before the string grows, so a damaged length fails
  // without a large allocation.
  take(length);
  className_.resize(static_cast<size_t>(length));
  Get(className_.data(), length);
  totalSize_ = takeInt32();
  if (totalSize_ < 4)
    throw ETavoError(Format("Read error: bad total size %d (less than %d).", {totalSize_, 4}));
  // By now the budget has paid for everything up to and including the total size field, so what is
  // left is exactly the room the total may claim.
  if (totalSize_ > left)
    throw ETavoError(
        Format("Read error: bad total size %d (greater than %d).", {totalSize_, left}));
  dataSize_ = takeInt32();
  if (dataSize_ < 0 || dataSize_ > totalSize_ - 4)
    throw ETavoError(
        Format("Read error: data size %d is out of range 0...%d.", {dataSize_, totalSize_ - 4}));
  dataStart_ = StreamPosition();
  state_ = kStateOpen;
}

TBagReader::~TBagReader() = default;

int32_t TBagReader::Remaining() const {
  // The stream position is the one truth shared with nested readers: after a
  // nested block the parent simply stands behind it.
  const int64_t consumed = StreamPosition() - dataStart_;
  // The clamp keeps the result within 0...dataSize_ even if the shared stream was moved outside
  // the data, which also makes the narrowing cast lossless.
  return static_cast<int32_t>(std::clamp<int64_t>(dataSize_ - consumed, 0, dataSize_));
}

void TBagReader::CheckReadable() const {
  if (state_ != kStateOpen)
    TV_PROGRAMMING_ERROR(Format("BagReader: reading in state %d.", {int(state_)}));
  CheckNoOpenChild();
}

// Only checks; nothing is consumed. The limit is the data part of the block, so bytes between its
// end and the block's end are never read as values.
void TBagReader::Need(int64_t count) const {
  const int32_t remaining = Remaining();
  if (count > remaining)
    throw ETavoError(
        Format("Insufficient data when reading \"%s\": %d byte(s) needed, %d available.",
               {className_, count, remaining}));
}

// The fixed-size values all come through here. The size must be at most 8, the length of the local
// buffer and of the returned integer.
uint64_t TBagReader::ReadFixed(int size) {
  CheckReadable();
  Need(size);
  int64_t available = 0;
  if (const char* bytes = shallow_ != nullptr ? shallow_->Window(available) : nullptr;
      bytes != nullptr && available >= size) {
    shallow_->Skip(size);
    return GetLE(reinterpret_cast<const uint8_t*>(bytes), size);
  }
  uint8_t bytes[8];
  stream_->ReadBuffer(bytes, size);
  return GetLE(bytes, size);
}

// The length is signed: the bytes FF FF FF FF give -1, which the callers reject before using it as
// a size.
int32_t TBagReader::ReadLength() {
  return static_cast<int32_t>(ReadFixed(4));
}

uint16_t TBagReader::ReadVersion() {
  return static_cast<uint16_t>(ReadFixed(2));
}
int32_t TBagReader::ReadInteger() {
  return static_cast<int32_t>(ReadFixed(4));
}
uint32_t TBagReader::ReadCardinal() {
  return static_cast<uint32_t>(ReadFixed(4));
}
uint8_t TBagReader::ReadByte() {
  return static_cast<uint8_t>(ReadFixed(1));
}
uint16_t TBagReader::ReadWord() {
  return static_cast<uint16_t>(ReadFixed(2));
}
bool TBagReader::ReadBoolean() {
  // Any nonzero byte counts as true.
  return ReadFixed(1) != 0;
}
int64_t TBagReader::ReadInt64() {
  return static_cast<int64_t>(ReadFixed(8));
}
double TBagReader::ReadDouble() {
  // The eight bytes are the double's own bit pattern, reinterpreted and not converted from an
  // integer.
  return std::bit_cast<double>(ReadFixed(8));
}
float TBagReader::ReadSingle() {
  return std::bit_cast<float>(static_cast<uint32_t>(ReadFixed(4)));
}
int64_t TBagReader::ReadOID() {
  return static_cast<int64_t>(ReadFixed(8));
}
int64_t TBagReader::ReadSID() {
  return static_cast<int64_t>(ReadFixed(8));
}
double TBagReader::ReadDateTime() {
  return std::bit_cast<double>(ReadFixed(8));
}

AnsiString TBagReader::ReadString() {
  const int32_t length = ReadLength();
  if (length < 0)
    throw ETavoError(Format("Invalid string size: %d.", {length}));
  // Must come before the allocation below, so that a damaged length cannot ask for up to 2 GB.
  Need(length);
  AnsiString s(static_cast<size_t>(length), '\0');
  Get(s.data(), length);
  return s;
}

void TBagReader::ReadStrings(AnsiStringList& list) {
  list.clear();
  try {
    const int32_t count = ReadLength();
    if (count < 0)
      throw ETavoError(Format("Invalid string count: %d.", {count}));
    // Every string takes at least its length field: a count the data cannot
    // hold fails at once instead of after reading what is there.
    Need(int64_t(count) * 4);
    for (int32_t i = 0; i < count; ++i)
      list.push_back(ReadString());
  } catch (...) {
    // A failure partway leaves the list empty, never half filled; its former contents are gone
    // either way.
    list.clear();
    throw;
  }
}

void TBagReader::ReadBinary(TStream& target) {
  const int32_t size = ReadLength();
  if (size < 0)
    throw ETavoError(Format("Invalid binary block size: %d.", {size}));
  Need(size);
  // The contents are appended to whatever the target holds. The size is checked first, so a bad
  // one fails before the target is touched.
  target.Seek(0, SeekOrigin::End);
  if (shallow_ != nullptr) {
    shallow_->CopyTo(target, size);
    return;
  }
  char buffer[16384]; // small enough to stay in the processor's nearest cache
  // A size of 40000 goes in pieces of 16384, 16384 and 7232 bytes; a size of zero copies nothing.
  for (int32_t left = size; left > 0;) {
    const int32_t piece = std::min<int32_t>(left, int32_t(sizeof buffer));
    stream_->ReadBuffer(buffer, piece);
    target.WriteBuffer(buffer, piece);
    left -= piece;
  }
}

// The returned reader is this one's open child: reading here fails until it is committed or
// destroyed. Commit it to continue behind the nested block, as destruction alone does not move the
// stream.
std::unique_ptr<TBagReader> TBagReader::OpenObject() {
  return std::make_unique<TBagReader>(*this);
}

// Reads only the nested header; committing then jumps over the contents, whatever they are.
void TBagReader::SkipObject() {
  TBagReader nested(*this);
  nested.Commit();
}

void TBagReader::Commit() {
  if (state_ != kStateOpen)
    throw ETavoError(Format("BagReader.Commit: Bad state %d.", {int(state_)}));
  CheckNoOpenChild();
  state_ = kStateCommitted;
  // The total includes the 4-byte data size field just before dataStart_, hence the 4 taken off:
  // data starting at 21 with a total of 24 ends the block at 41. Unread data and anything stored
  // after it are skipped.
  stream_->SetPosition(dataStart_ + totalSize_ - 4);
  // Lets the parent read on; its Remaining follows from the new stream position.
  ReleaseParent();
}
