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
// assigning goes through a real copy.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tech/MiscUtils/FastMemoryStream.h"

class TBagShallowStream : public TStream {
public:
  int32_t Read(void* buffer, int32_t count) override;
  // Overwriting is allowed in the bytes written here, not in referenced ones.
  int32_t Write(const void* buffer, int32_t count) override;
  // Only positions within the content (0 ... size) are allowed.
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return size_; }

  // Adds the whole content of `source` at the end, where the position must be.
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
  // Compares the next count bytes with `bytes` and moves on.
  bool MatchNext(const char* bytes, int64_t count);

  std::vector<TSegment> segments_; // in order, without gaps
  TFastMemoryStream owned_;
  size_t lastSegment_ = 0; // reads and writes mostly go on where they were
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
