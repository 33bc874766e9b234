// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/GPO.h"

#include "mod/paper/Paper.h"
#include "mod/paper/SourceDeflate.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/StreamUtils.h"

// Keeps a displayed image and its optional compressed source in two shared streams, and moves both
// to and from bags. Setters fill a new stream and then swap the pointer, so another picture
// sharing the old stream keeps what it had. Data is a length-prefixed format name followed by the
// image, and the getters split it again in that order. The source travels with the size and CRC-32
// of its uncompressed bytes, which must be replaced along with it because reading it back depends
// on both. Replacing any of this ends in Changed().
void TGPO::SetData(std::string_view formatName, TStream& image) {
  if (formatName.size() > static_cast<size_t>(kMaxFormatNameLength))
    TV_PROGRAMMING_ERROR("GPO.SetData: the format name is longer than 100 bytes");
  auto data = std::make_shared<TFastMemoryStream>();
  try {
    WriteLengthString(*data, formatName);
    CopyStream(image, *data);
  } catch (...) {
    // A new empty stream takes the place of the old data instead of the old stream being cleared,
    // since other pictures may still hold that one.
    data_ = std::make_shared<TFastMemoryStream>();
    Changed();
    throw;
  }
  data_ = std::move(data);
  Changed();
}

void TGPO::ShareData(const TGPO& other) {
  data_ = other.data_;
  Changed();
}

AnsiString TGPO::GetDataFormat() const {
  AnsiString bytes = data_->ToString();
  if (bytes.empty())
    TV_PROGRAMMING_ERROR("GPO.GetDataFormat: the picture has no data");
  // Reading from a private copy leaves the position of the shared stream alone.
  TFastStringStream data(std::move(bytes));
  return ReadBoundedString(data, kMaxFormatNameLength);
}

AnsiString TGPO::GetData(TStream& image) const {
  AnsiString bytes = data_->ToString();
  if (bytes.empty())
    TV_PROGRAMMING_ERROR("GPO.GetData: the picture has no data");
  TFastStringStream data(std::move(bytes));
  AnsiString format = ReadBoundedString(data, kMaxFormatNameLength);
  // Reading the name has left the position at the first image byte, so the copy carries the image
  // without its prefix.
  CopyStream(data, image);
  return format;
}

void TGPO::SetSourceFormat(std::string_view format) {
  if (sourceFormat_ == format)
    return;
  sourceFormat_ = AnsiString(format);
  Changed();
}

void TGPO::SetSourceData(std::string_view bytes) {
  auto source = std::make_shared<TFastMemoryStream>();
  source->WriteBytes(PaperSource::Deflate(bytes));
  source->Trim();
  source_ = std::move(source);
  // The checksum and the size describe the bytes before compression, as GetSourceData compares
  // them with the inflated result.
  sourceCrc32_ = PaperSource::Crc32(bytes);
  sourceSize_ = static_cast<int32_t>(bytes.size());
  Changed();
}

AnsiString TGPO::GetSourceData() const {
  // An absent source reads as no bytes, the same result as a source made from empty input.
  if (!source_)
    return AnsiString();
  AnsiString bytes = PaperSource::Inflate(source_->ToString(), sourceSize_);
  if (PaperSource::Crc32(bytes) != sourceCrc32_)
    throw ETavoError("CRC error on decompressing source data.");
  return bytes;
}

// Turns an absent source into a compressed empty one; afterwards HasSourceData() is true.
// Changed() is not called, because the source still reads as no bytes. The CRC-32 of no bytes is
// 0, so the fields agree with the new stream.
void TGPO::EnsureSource() {
  if (source_)
    return;
  source_ = std::make_shared<TFastMemoryStream>();
  source_->WriteBytes(PaperSource::Deflate(""));
  sourceCrc32_ = 0;
  sourceSize_ = 0;
}

void TGPO::WriteCompressedSource(TStream& target) {
  EnsureSource();
  source_->SaveToStream(target);
}

// Not const, because asking for the size may create the empty source. The result counts compressed
// bytes, unlike SourceSize().
int64_t TGPO::CompressedSourceSize() {
  EnsureSource();
  return source_->Size();
}

void TGPO::SetCompressedSource(TStream& compressed, int32_t size, uint32_t crc32) {
  auto source = std::make_shared<TFastMemoryStream>();
  CopyStream(compressed, *source);
  source->Trim();
  source_ = std::move(source);
  sourceSize_ = size;
  sourceCrc32_ = crc32;
  Changed();
}

void TGPO::ShareSource(const TGPO& other) {
  // The three fields go together: the stream with another picture's size or checksum would fail in
  // GetSourceData. An absent source is passed on as absent.
  source_ = other.source_;
  sourceSize_ = other.sourceSize_;
  sourceCrc32_ = other.sourceCrc32_;
  Changed();
}

void TGPO::StripAuthorData() {
  // This leaves a compressed empty source rather than none, so HasSourceData() stays true after
  // stripping.
  SetSourceData("");
  SetSourceFormat("");
}

void TGPO::SaveData(TBagWriter& writer) {
  if (!HasData())
    TV_PROGRAMMING_ERROR("GPO.SaveData: the picture has no data");
  TPaperObject::SaveData(writer);
  // LoadData reads the fields back in exactly this order, so a change to the order or the set of
  // fields needs a new version number and a branch for it there.
  writer.WriteVersion(2);
  // The picture's own streams: clones and comparisons may read them in place.
  writer.WriteOwnBinary(*data_, "Data");
  writer.WriteString(sourceFormat_, "SourceFormat");
  if (source_) {
    writer.WriteOwnBinary(*source_, "SourceData");
  } else {
    // Saving leaves the picture as it is: the empty source is made on the side.
    TFastMemoryStream empty;
    empty.WriteBytes(PaperSource::Deflate(""));
    writer.WriteBinary(empty, "SourceData");
  }
  // With no source both fields are still 0, which matches the empty stream written in its place.
  writer.WriteCardinal(sourceCrc32_, "SourceCrc32");
  writer.WriteInteger(sourceSize_, "SourceSize");
}

void TGPO::LoadData(TBagReader& reader) {
  TPaperObject::LoadData(reader);
  uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  // Everything is read into locals first, so a failure further down leaves the picture's own data
  // and source as they were; only the base class part has been loaded by then.
  auto data = std::make_shared<TFastMemoryStream>();
  reader.ReadBinary(*data);
  AnsiString sourceFormat = reader.ReadString();
  auto source = std::make_shared<TFastMemoryStream>();
  uint32_t crc32 = 0;
  int32_t size = 0;
  if (version >= 2) {
    reader.ReadBinary(*source);
    crc32 = reader.ReadCardinal();
    size = reader.ReadInteger();
  } else {
    // Older data kept the source as a zlib stream: without its 2-byte header
    // and 4-byte checksum it is the raw deflate form kept now.
    TFastMemoryStream zlib;
    reader.ReadBinary(zlib);
    if (zlib.Size() < 6)
      throw ETavoError("GPO.LoadData: Invalid zlib stream.");
    AnsiString bytes = zlib.ToString();
    // For a 20-byte stream this takes 14 bytes from offset 2, dropping the last 4. The check above
    // keeps the subtraction from wrapping below zero; exactly 6 bytes give an empty raw part.
    AnsiString raw = bytes.substr(2, bytes.size() - 6);
    // This older form brings no separate checksum and size fields, so both are worked out from the
    // raw data.
    PaperSource::Measure(raw, crc32, size);
    source->WriteBytes(raw);
  }
  // Stored data is outside input: a picture without data (or without a
  // readable format name in front of its image) is refused here, as damaged
  // data, instead of failing later when the picture is saved or shown.
  if (data->Size() == 0)
    throw ETavoError("GPO.LoadData: Picture data is missing.");
  // The name is read from the start purely as a check and its value is dropped; the second rewind
  // undoes the move that reading made.
  data->SetPosition(0);
  ReadBoundedString(*data, kMaxFormatNameLength);
  data->SetPosition(0);
  source->Trim();
  data_ = std::move(data);
  sourceFormat_ = std::move(sourceFormat);
  source_ = std::move(source);
  sourceCrc32_ = crc32;
  sourceSize_ = size;
  Changed();
}
