#include "tech/Bag/BagWriter.h"

#include <algorithm>
#include <bit>
#include <limits>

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

void AppendInt32(AnsiString& out, int32_t value) {
  uint8_t bytes[4];
  PutLE(bytes, static_cast<uint32_t>(value), 4);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

int32_t CheckedLength(size_t length) {
  if (length > size_t(std::numeric_limits<int32_t>::max()))
    TV_PROGRAMMING_ERROR("BagWriter: a value longer than 2 GiB cannot be stored.");
  return static_cast<int32_t>(length);
}

} // namespace

TBagWriter::TBagWriter(TStream& stream, std::string_view className) : TBagProcessor(stream) {
  Start(className);
}

TBagWriter::TBagWriter(TStream& stream, std::string_view className, bool compact)
    : TBagProcessor(stream), compact_(compact) {
  Start(className);
}

TBagWriter::~TBagWriter() = default;

void TBagWriter::Start(std::string_view className) {
  className_ = AnsiString(className);
  AnsiString header(kBlockMagic, 4);
  AppendInt32(header, CheckedLength(className.size()));
  header.append(className);
  header.append(8, '\0'); // the places of T and D
  stream_->WriteBytes(header);
  dataStart_ = stream_->Position();
  state_ = kStateOpen;
}

void TBagWriter::CheckWritable() const {
  if (state_ != kStateOpen)
    throw ETavoError(Format("BagWriter: Bad state %d.", {int(state_)}));
  CheckNoOpenChild();
}

void TBagWriter::AddEntry(const char* kind, std::initializer_list<std::string_view> strings) {
  CheckWritable();
  const int64_t offset = stream_->Position() - dataStart_;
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

void TBagWriter::WriteFixed(uint64_t value, int size) {
  uint8_t bytes[8];
  PutLE(bytes, value, size);
  stream_->WriteBuffer(bytes, size);
}

void TBagWriter::WriteLength(size_t length) {
  WriteFixed(static_cast<uint32_t>(CheckedLength(length)), 4);
}

void TBagWriter::WriteVersion(uint16_t version) {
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
  WriteLength(value.size());
  stream_->WriteBytes(value);
}

void TBagWriter::WriteStrings(const AnsiStringList* list, std::string_view name) {
  AddElement("STS", name);
  if (list == nullptr) {
    WriteLength(0);
    return;
  }
  AnsiString bytes;
  AppendInt32(bytes, CheckedLength(list->size()));
  for (const AnsiString& s : *list) {
    AppendInt32(bytes, CheckedLength(s.size()));
    bytes.append(s);
  }
  stream_->WriteBytes(bytes);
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
  WriteFixed(std::bit_cast<uint64_t>(value), 8);
}

void TBagWriter::WriteBinary(TStream& data, std::string_view name) {
  WriteBinaryField(data, name, false);
}

void TBagWriter::WriteOwnBinary(TFastMemoryStream& data, std::string_view name) {
  WriteBinaryField(data, name, true);
}

void TBagWriter::WriteBinaryField(TStream& data, std::string_view name, bool own) {
  AddElement("BIN", name);
  const int64_t size = data.Size();
  if (size > std::numeric_limits<int32_t>::max())
    TV_PROGRAMMING_ERROR("BagWriter: a value longer than 2 GiB cannot be stored.");
  WriteFixed(static_cast<uint32_t>(size), 4);
  if (auto* memory = dynamic_cast<TFastMemoryStream*>(&data)) {
    auto* shallow = own ? dynamic_cast<TBagShallowStream*>(stream_) : nullptr;
    if (shallow != nullptr && size >= kShallowMinimum)
      shallow->WriteReference(*memory);
    else
      memory->SaveToStream(*stream_); // straight from its chunks
    return;
  }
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

std::unique_ptr<TBagWriter> TBagWriter::BeginObject(std::string_view className,
                                                    std::string_view name) {
  AddEntry(kObjectKind, {name});
  std::unique_ptr<TBagWriter> child(new TBagWriter(*stream_, className, compact_));
  AdoptChild(*child);
  return child;
}

void TBagWriter::Commit() {
  if (state_ != kStateOpen)
    throw ETavoError(Format("BagWriter.Commit: Bad state %d.", {int(state_)}));
  CheckNoOpenChild();
  state_ = kStateCommitted;
  const int64_t dataEnd = stream_->Position();
  if (!compact_) {
    AnsiString head(kDirectoryMagic, 4);
    AppendInt32(head, entryCount_);
    stream_->WriteBytes(head);
    stream_->WriteBytes(directory_);
  }
  const int64_t end = stream_->Position();
  const int64_t total = end - dataStart_ + 4;
  if (total > std::numeric_limits<int32_t>::max())
    throw ETavoError(Format("BagWriter.Commit: Object data block too large: %d bytes.", {total}));
  AnsiString sizes;
  AppendInt32(sizes, static_cast<int32_t>(total));
  AppendInt32(sizes, static_cast<int32_t>(dataEnd - dataStart_));
  stream_->SetPosition(dataStart_ - 8);
  stream_->WriteBytes(sizes);
  stream_->SetPosition(end);
  directory_.clear();
  directory_.shrink_to_fit();
  ReleaseParent();
}
