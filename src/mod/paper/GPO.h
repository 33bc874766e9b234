// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of a paper: the image as displayed and, optionally, the clipboard
// data it was pasted from (kept so that it can be pasted again in its richer
// form), compressed.
//
// Both are never changed in place, only replaced, so pictures that show the
// same image (one member of a test file used by many questions) can keep one
// copy of it between them (ShareData, ShareSource).
#include <cstdint>
#include <memory>
#include <string_view>

#include "mod/paper/PaperObject.h"
#include "tech/MiscUtils/FastMemoryStream.h"

class TGPO : public TPaperObject {
public:
  // The longest name of a picture format ("PNGObject", "JPEGImage", ...).
  static constexpr int32_t kMaxFormatNameLength = 100;

  // The picture as displayed: the format name as a string (32-bit length, then
  // the bytes), then the encoded image. A stored picture never has empty Data.
  const TFastMemoryStream& Data() const { return *data_; }
  bool HasData() const { return data_->Size() > 0; }
  // Data becomes the format name and the rest of the stream from its position;
  // a name over 100 bytes is a programming error; on failure Data is left empty.
  void SetData(std::string_view formatName, TStream& image);
  // Data becomes the other picture's, kept once for both.
  void ShareData(const TGPO& other);
  // Both fail on an empty Data with a programming error.
  AnsiString GetDataFormat() const;
  AnsiString GetData(TStream& image) const; // returns the format name

  // Empty, or the clipboard format the picture was pasted from.
  const AnsiString& SourceFormat() const { return sourceFormat_; }
  void SetSourceFormat(std::string_view format);

  bool HasSourceData() const { return source_ != nullptr; }
  void SetSourceData(std::string_view bytes);
  // Fails with "CRC error on decompressing source data." when the inflated
  // bytes do not have SourceCrc32, and "Decompression error." on a corrupt stream.
  AnsiString GetSourceData() const;
  uint32_t SourceCrc32() const { return sourceCrc32_; }
  int32_t SourceSize() const { return sourceSize_; }

  // The compressed source as it is, for the test file's picture members; an
  // absent source is first created as the compressed form of no bytes.
  void WriteCompressedSource(TStream& target);
  int64_t CompressedSourceSize();
  // Takes the compressed bytes from the stream's position to its end as they
  // are, with the size and CRC-32 of what they inflate to (not checked here).
  void SetCompressedSource(TStream& compressed, int32_t size, uint32_t crc32);
  // The source (not its format) becomes the other picture's, kept once for both.
  void ShareSource(const TGPO& other);

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  std::unique_ptr<TPaperObject> Create() const override { return std::make_unique<TGPO>(); }
  // A student copy keeps the picture but not where it came from.
  void StripAuthorData() override;
  bool HasContent() const override { return true; }
  int Length() const override { return 1; }
  AnsiString GetPlainText() const override { return " "; }

private:
  void EnsureSource();

  std::shared_ptr<TFastMemoryStream> data_ = std::make_shared<TFastMemoryStream>();
  AnsiString sourceFormat_;
  std::shared_ptr<TFastMemoryStream> source_; // raw deflate; none when absent
  uint32_t sourceCrc32_ = 0;
  int32_t sourceSize_ = 0;
};

TV_CLASS_REF(TGPO, TPaperObject);
