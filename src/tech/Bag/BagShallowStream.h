// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A memory stream for blocks that live only while their object does: cloning
// and comparing. The bytes of the binary fields an object declares its own
// (TBagWriter::WriteOwnBinary) are not copied into it; it keeps a reference to
// the object's memory stream instead, so a clone copies a picture once (from
// the original into the clone) and a comparison reads each picture in place.
//
// A referenced stream must exist and stay unchanged as long as this stream is
// read. That holds for a part of the saved object while the object is left
// alone (a clone is a new object; a comparison changes nothing); it does not
// hold for a stream made while saving, which is why sharing is declared by the
// object, nor when an object is loaded from its own data, which is why
// assigning uses a stream that takes no references.
//
// The bytes written here are kept in one contiguous buffer, so that the Bag
// reader and writer can take and put the small values of a block without a
// virtual call each (Append, ReadDirect).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tech/MiscUtils/FastMemoryStream.h"

class TBagShallowStream : public TStream {
public:
  // A stream that takes no references holds every byte itself.
  explicit TBagShallowStream(bool takesReferences = true);
  ~TBagShallowStream() override;
  TBagShallowStream(const TBagShallowStream&) = delete;
  TBagShallowStream& operator=(const TBagShallowStream&) = delete;

  bool TakesReferences() const { return takesReferences_; }

  int32_t Read(void* buffer, int32_t count) override;
  // Overwriting is allowed in the bytes written here, not in referenced ones.
  int32_t Write(const void* buffer, int32_t count) override;
  // Only positions within the content (0 ... size) are allowed.
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return size_; }

  int64_t CurrentPosition() const { return position_; }

  // WriteBuffer, without a virtual call when the bytes go at the end.
  void Append(const void* bytes, int32_t count) {
    if (position_ == size_ && ownedTail_ && count >= 0 &&
        size_ + count <= TFastMemoryStream::kMaxSize) {
      owned_.append(static_cast<const char*>(bytes), static_cast<size_t>(count));
      segments_.back().length += count;
      position_ = size_ += count;
      return;
    }
    WriteBuffer(bytes, count);
  }
  // ReadBuffer for bytes that lie together in this stream's own buffer; false
  // (and nothing read) for any others.
  bool ReadDirect(void* buffer, int32_t count) {
    if (segments_.empty() || count < 0)
      return false;
    const TSegment& segment = segments_[lastSegment_];
    if (segment.source != nullptr || position_ < segment.start ||
        position_ + count > segment.start + segment.length)
      return false;
    std::memcpy(buffer, owned_.data() + (segment.ownedStart + (position_ - segment.start)),
                static_cast<size_t>(count));
    position_ += count;
    return true;
  }
  // The bytes from the position to the end of the run of this stream's own
  // bytes it lies in, or nullptr (available untouched) where there are none
  // to be had that way. Skip moves the position on within them.
  const char* Window(int64_t& available) const {
    if (segments_.empty())
      return nullptr;
    const TSegment& segment = segments_[lastSegment_];
    if (segment.source != nullptr || position_ < segment.start ||
        position_ >= segment.start + segment.length)
      return nullptr;
    available = segment.start + segment.length - position_;
    return owned_.data() + (segment.ownedStart + (position_ - segment.start));
  }
  void Skip(int64_t count) { position_ += count; }
  // Overwrites count bytes at `position` and leaves the position where it was.
  void Patch(int64_t position, const void* bytes, int32_t count) {
    if (!segments_.empty() && count >= 0) {
      const TSegment& segment = segments_[lastSegment_];
      if (segment.source == nullptr && position >= segment.start &&
          position + count <= segment.start + segment.length) {
        std::memcpy(owned_.data() + (segment.ownedStart + (position - segment.start)), bytes,
                    static_cast<size_t>(count));
        return;
      }
    }
    PatchElsewhere(position, bytes, count);
  }

  // Adds the whole content of `source` at the end, where the position must be.
  // A stream that takes no references copies the bytes instead.
  void WriteReference(TFastMemoryStream& source);

  // Copies count bytes from the position to the target's position and moves on
  // (a short content is a read error). A referenced content taken whole goes
  // to the target in one copy.
  void CopyTo(TStream& target, int64_t count);
  // Same size and the same bytes. Referenced contents are compared where they
  // are, without copying them first.
  bool SameContent(TBagShallowStream& other);

private:
  struct TSegment {
    int64_t start; // position of the segment in this stream
    int64_t length;
    TFastMemoryStream* source; // referenced stream, or nullptr: bytes of owned_
    int64_t ownedStart;        // where its bytes are in owned_
  };
  size_t SegmentAt(int64_t position);
  void PatchElsewhere(int64_t position, const void* bytes, int32_t count);
  // Compares the next count bytes with `bytes` and moves on.
  bool MatchNext(const char* bytes, int64_t count);

  bool takesReferences_;
  std::vector<TSegment> segments_; // in order, without gaps
  std::string owned_;              // the bytes written here, in order
  bool ownedTail_ = false;         // the last segment holds bytes of owned_
  size_t lastSegment_ = 0;         // reads and writes mostly go on where they were
  // The pieces of the referenced content of one segment, for comparing in place.
  struct TSpan {
    int64_t start;
    int32_t size;
    const char* data;
  };
  std::vector<TSpan> spans_;
  size_t spansSegment_ = SIZE_MAX;
  int64_t position_ = 0;
  int64_t size_ = 0;
};
