// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/Bag/BagWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "tech/Bag/BagEncoding.h"
#include "tech/Bag/BagShallowStream.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/Format.h"

using namespace bag_detail;

namespace {

// Below this size a binary field is copied even into a shallow stream: the
// reference would cost more than the bytes.
constexpr int64_t kShallowMinimum = 4096;

// Stores the lowest byte first, whatever the machine's own order: 258 becomes 2, 1, 0, 0.
void AppendInt32(AnsiString& out, int32_t value) {
  uint8_t bytes[4];
  PutLE(bytes, static_cast<uint32_t>(value), 4);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

// Lengths and counts are stored in 32 bits and handled as signed values, so 2147483647 is the
// largest accepted. Casting without this check would store a wrong length.
int32_t CheckedLength(size_t length) {
  if (length > size_t(std::numeric_limits<int32_t>::max()))
    TV_PROGRAMMING_ERROR("BagWriter: a value longer than 2 GiB cannot be stored.");
  return static_cast<int32_t>(length);
}

// Directory buffers of finished blocks, so that the next blocks collect their
// entries without allocating (a clone or comparison writes a block per nested
// object). Per thread, as writers are; a few, and none of unusual size.
constexpr size_t kSpareDirectories = 16;
// Sixteen buffers of at most 64 KiB limit what a thread keeps to 1 MiB.
constexpr size_t kLargestSpareDirectory = 64 << 10;
thread_local std::vector<AnsiString> spareDirectories;
// What a string holds without a buffer of its own.
const size_t kInlineCapacity = AnsiString().capacity();

void TakeSpareDirectory(AnsiString& directory) {
  // Once the directory has a buffer of its own this test fails, so calling it for each entry costs
  // little.
  if (directory.capacity() == kInlineCapacity && !spareDirectories.empty()) {
    directory = std::move(spareDirectories.back());
    spareDirectories.pop_back();
  }
}

void ReturnSpareDirectory(AnsiString& directory) {
  // Compact writers, most of all, never had a buffer of their own.
  if (directory.capacity() == kInlineCapacity)
    return;
  if (directory.capacity() <= kLargestSpareDirectory &&
      spareDirectories.size() < kSpareDirectories) {
    // Emptied before it is stored, so the next block starts its directory without the entries of
    // this one.
    directory.clear();
    try {
      spareDirectories.push_back(std::move(directory));
    } catch (...) {
      // Without room for it the buffer is simply freed.
    }
  }
  // A moved-from string has an unspecified value; this makes it a plain empty one again.
  directory = AnsiString();
}

} // namespace

TBagWriter::TBagWriter(TStream& stream, std::string_view className) : TBagProcessor(stream) {
  Start(className);
}

// A nested block takes over the parent's compact setting, so below a compact writer the blocks
// start without directories too.
TBagWriter::TBagWriter(const TBagWriter& parent, std::string_view className)
    : TBagProcessor(parent, TNested()), compact_(parent.compact_) {
  Start(className);
}

// Catches the directory buffer of a block that was given up before Commit, for instance because a
// write threw.
TBagWriter::~TBagWriter() {
  ReturnSpareDirectory(directory_);
}

// Writes the header at once: magic and name length (8 bytes), the name, then 8 bytes for the
// sizes. With a name of five characters the data starts 21 bytes after the block does.
void TBagWriter::Start(std::string_view className) {
  className_.assign(className);
  // The magic and the name's length as one value: bytes put together one by
  // one and read back at once would stall the processor on every block.
  uint8_t head[8];
  PutLE(head,
        GetLE(reinterpret_cast<const uint8_t*>(kBlockMagic), 4) |
            uint64_t(static_cast<uint32_t>(CheckedLength(className.size()))) << 32,
        8);
  Put(head, 8);
  PutBytes(className);
  const uint8_t sizes[8] = {}; // the places of T and D
  Put(sizes, 8);
  // Directory offsets count from here, and Commit finds the two size fields in the 8 bytes before
  // it.
  dataStart_ = StreamPosition();
  state_ = kStateOpen;
}

void TBagWriter::Compact(bool compact) {
  // A directory turned on again after fields were skipped would lack those fields, so that switch
  // is refused. Turning it on again before any field was skipped is allowed.
  if (!compact && entriesSkipped_)
    TV_PROGRAMMING_ERROR("BagWriter.Compact: fields were written without directory entries.");
  compact_ = compact;
}

void TBagWriter::FailBadState() const {
  throw ETavoError(Format("BagWriter: Bad state %d.", {int(state_)}));
}

// An entry holds the kind, the number of strings, each string with its length, and the offset. For
// a first integer named "Age" that is 4 + 4 + (4 + 3) + (4 + 3) + 4 = 26 bytes.
void TBagWriter::AddDirectoryEntry(const char* kind,
                                   std::initializer_list<std::string_view> strings) {
  // The write methods add the entry before they put the value, so the current position is the
  // field's first byte. After a first integer field, the next field has offset 4.
  const int64_t offset = StreamPosition() - dataStart_;
  TakeSpareDirectory(directory_);
  directory_.append(kind, 4);
  AppendInt32(directory_, static_cast<int32_t>(strings.size()));
  for (std::string_view s : strings) {
    AppendInt32(directory_, CheckedLength(s.size()));
    directory_.append(s);
  }
  // A block too large for its offsets is refused by Commit.
  AppendInt32(directory_, static_cast<int32_t>(offset));
  ++entryCount_;
}

void TBagWriter::AddElement(std::string_view tag, std::string_view name) {
  AddEntry(kElementKind, {tag, name});
}

// Stores the low `size` bytes of the value; size must not exceed 8, the length of the buffer. An
// integer of -1 is made unsigned by its caller and becomes four bytes of 255.
void TBagWriter::WriteFixed(uint64_t value, int size) {
  uint8_t bytes[8];
  PutLE(bytes, value, size);
  Put(bytes, size);
}

void TBagWriter::WriteLength(size_t length) {
  WriteFixed(static_cast<uint32_t>(CheckedLength(length)), 4);
}

void TBagWriter::WriteVersion(uint16_t version) {
  // The version entry has one string, the tag; the other fields store a tag and a name, even an
  // empty one.
  AddEntry(kElementKind, {"FMT"});
  WriteFixed(version, 2);
}

void TBagWriter::WriteInteger(int32_t value, std::string_view name) {
  AddElement("INT", name);
  WriteFixed(static_cast<uint32_t>(value), 4);
}

void TBagWriter::WriteCardinal(uint32_t value, std::string_view name) {
  AddElement("CRD", name);
  WriteFixed(value, 4);
}

void TBagWriter::WriteString(std::string_view value, std::string_view name) {
  AddElement("STR", name);
  // The length goes first and no terminator follows, so a value may contain zero bytes.
  WriteLength(value.size());
  PutBytes(value);
}

void TBagWriter::WriteStrings(const AnsiStringList* list, std::string_view name) {
  AddElement("STS", name);
  // A missing list is stored just like an empty one, so a reader cannot tell them apart.
  if (list == nullptr) {
    WriteLength(0);
    return;
  }
  // Count, lengths and texts are gathered here and put in one go. The list "ab", "c" takes 4 + (4
  // + 2) + (4 + 1) = 15 bytes.
  AnsiString bytes;
  AppendInt32(bytes, CheckedLength(list->size()));
  for (const AnsiString& s : *list) {
    AppendInt32(bytes, CheckedLength(s.size()));
    bytes.append(s);
  }
  PutBytes(bytes);
}

void TBagWriter::WriteByte(uint8_t value, std::string_view name) {
  AddElement("BYT", name);
  WriteFixed(value, 1);
}

void TBagWriter::WriteWord(uint16_t value, std::string_view name) {
  AddElement("WRD", name);
  WriteFixed(value, 2);
}

void TBagWriter::WriteBoolean(bool value, std::string_view name) {
  AddElement("BLN", name);
  WriteFixed(value ? 1 : 0, 1);
}

void TBagWriter::WriteInt64(int64_t value, std::string_view name) {
  AddElement("I64", name);
  WriteFixed(static_cast<uint64_t>(value), 8);
}

void TBagWriter::WriteDouble(double value, std::string_view name) {
  AddElement("DBL", name);
  // The bit pattern is stored, not a converted number, so negative zero and NaN are kept as well.
  WriteFixed(std::bit_cast<uint64_t>(value), 8);
}

void TBagWriter::WriteSingle(float value, std::string_view name) {
  AddElement("SGL", name);
  WriteFixed(std::bit_cast<uint32_t>(value), 4);
}

void TBagWriter::WriteOID(int64_t value, std::string_view name) {
  AddElement("OID", name);
  WriteFixed(static_cast<uint64_t>(value), 8);
}

void TBagWriter::WriteSID(int64_t value, std::string_view name) {
  AddElement("SID", name);
  WriteFixed(static_cast<uint64_t>(value), 8);
}

void TBagWriter::WriteDateTime(double value, std::string_view name) {
  AddElement("DTM", name);
  // Stored exactly like a double; only the tag in the directory differs.
  WriteFixed(std::bit_cast<uint64_t>(value), 8);
}

void TBagWriter::WriteBinary(TStream& data, std::string_view name) {
  WriteBinaryField(data, name, false);
}

void TBagWriter::WriteOwnBinary(TFastMemoryStream& data, std::string_view name) {
  WriteBinaryField(data, name, true);
}

// Stores the size and then the whole content, wherever the data stream's position is. The two
// public methods differ only in `own`, which permits a reference in place of a copy.
void TBagWriter::WriteBinaryField(TStream& data, std::string_view name, bool own) {
  AddElement("BIN", name);
  const int64_t size = data.Size();
  // Checked before the cast below, which would cut a larger size down to its low 32 bits.
  if (size > std::numeric_limits<int32_t>::max())
    TV_PROGRAMMING_ERROR("BagWriter: a value longer than 2 GiB cannot be stored.");
  WriteFixed(static_cast<uint32_t>(size), 4);
  if (auto* memory = dynamic_cast<TFastMemoryStream*>(&data)) {
    // A reference needs the object's own data, a shallow target and enough bytes: 4096 may be
    // referenced, 4095 are copied. The bytes of the block are the same either way.
    if (own && shallow_ != nullptr && size >= kShallowMinimum)
      shallow_->WriteReference(*memory);
    else
      memory->SaveToStream(*stream_); // straight from its chunks
    return;
  }
  // Other streams are read from the beginning in pieces, and the caller's position is restored at
  // the end.
  const int64_t position = data.Position();
  data.SetPosition(0);
  char buffer[16384]; // small enough to stay in the processor's nearest cache
  for (int64_t left = size; left > 0;) {
    const auto piece = static_cast<int32_t>(std::min<int64_t>(left, sizeof buffer));
    data.ReadBuffer(buffer, piece);
    stream_->WriteBuffer(buffer, piece);
    left -= piece;
  }
  data.SetPosition(position);
}

// The entry in this writer's directory points at the child's header, which the child's constructor
// writes straight away. The child must be committed before this writer is.
std::unique_ptr<TBagWriter> TBagWriter::BeginObject(std::string_view className,
                                                    std::string_view name) {
  AddEntry(kObjectKind, {name});
  std::unique_ptr<TBagWriter> child(new TBagWriter(*this, className));
  // Linked only after its header was written, so a constructor that throws leaves no child
  // registered here.
  AdoptChild(*child);
  return child;
}

void TBagWriter::Commit() {
  if (state_ != kStateOpen)
    throw ETavoError(Format("BagWriter.Commit: Bad state %d.", {int(state_)}));
  CheckNoOpenChild();
  // Set before anything is written, so a Commit that fails part way cannot be run again on the
  // same block.
  state_ = kStateCommitted;
  // Taken before the directory is added, because D counts the data alone.
  const int64_t dataEnd = StreamPosition();
  if (!compact_) {
    uint8_t head[8];
    std::memcpy(head, kDirectoryMagic, 4);
    PutLE(head + 4, static_cast<uint32_t>(entryCount_), 4);
    Put(head, 8);
    PutBytes(directory_);
  }
  const int64_t end = StreamPosition();
  // T counts what follows its own field: the 4 bytes of D, the data and the directory. Ten data
  // bytes and one 26-byte entry give 4 + 10 + 8 + 26 = 48; a compact block with the same data
  // gives 14.
  const int64_t total = end - dataStart_ + 4;
  if (total > std::numeric_limits<int32_t>::max())
    throw ETavoError(Format("BagWriter.Commit: Object data block too large: %d bytes.", {total}));
  uint8_t sizes[8];
  // T fills the low half and D the high half, so one write of 8 bytes sets both.
  PutLE(sizes,
        static_cast<uint32_t>(total) | uint64_t(static_cast<uint32_t>(dataEnd - dataStart_)) << 32,
        8);
  if (shallow_ != nullptr) {
    shallow_->Patch(dataStart_ - 8, sizes, 8);
  } else {
    stream_->SetPosition(dataStart_ - 8);
    stream_->WriteBuffer(sizes, 8);
    // Back to the end of the block, since the parent's next field must follow it.
    stream_->SetPosition(end);
  }
  ReturnSpareDirectory(directory_);
  // Comes last, so the parent is not released before the sizes are in place.
  ReleaseParent();
}
