// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/Bag/BagShallowStream.h"

#include <algorithm>

#include "tech/MiscUtils/Errors.h"

namespace {

constexpr int32_t kWindow = 16384; // small enough to stay in the nearest cache

// Buffers of streams that are gone, for the next ones: a session clones one
// question after another, and each clone would otherwise grow a buffer of its
// own from nothing. Per thread; two, for the pair a comparison uses.
constexpr size_t kSpareBuffers = 2;
// At 1 MiB per buffer and two buffers, a thread holds on to 2 MiB at most between streams.
constexpr size_t kLargestSpareBuffer = 1 << 20;
thread_local std::vector<std::string> spareBuffers;

} // namespace

// Takes the buffer that was handed in last, so nested or successive streams on a thread reuse each
// other's memory.
TBagShallowStream::TBagShallowStream(bool takesReferences) : takesReferences_(takesReferences) {
  if (!spareBuffers.empty()) {
    owned_ = std::move(spareBuffers.back());
    spareBuffers.pop_back();
    // Clearing drops the earlier stream's bytes but keeps the capacity; otherwise the old content
    // would stay in front and the buffer would grow with each reuse.
    owned_.clear();
  }
}

TBagShallowStream::~TBagShallowStream() {
  // A string without a heap buffer has nothing worth keeping, so its capacity is compared with
  // that of an empty string first.
  if (owned_.capacity() > std::string().capacity() && owned_.capacity() <= kLargestSpareBuffer &&
      spareBuffers.size() < kSpareBuffers) {
    // push_back may have to allocate, and an exception that left a destructor would end the
    // program.
    try {
      spareBuffers.push_back(std::move(owned_));
    } catch (...) {
      // Without room for it the buffer is simply freed.
    }
  }
}

// Returns the index of the segment that holds the position, which must lie before the end. The
// last one used is tried first; otherwise upper_bound finds the first segment that starts after
// the position, and the one before it is the answer. With starts 0, 100 and 5100, position 100
// yields index 2, less one: segment 1.
size_t TBagShallowStream::SegmentAt(int64_t position) {
  TV_ASSERT(position >= 0 && position < size_);
  const TSegment& last = segments_[lastSegment_];
  if (position < last.start || position >= last.start + last.length) {
    auto at = std::upper_bound(segments_.begin(), segments_.end(), position,
                               [](int64_t p, const TSegment& s) { return p < s.start; });
    lastSegment_ = static_cast<size_t>(at - segments_.begin()) - 1;
  }
  return lastSegment_;
}

int32_t TBagShallowStream::Read(void* buffer, int32_t count) {
  if (count < 0)
    TV_PROGRAMMING_ERROR("BagShallowStream.Read: negative count.");
  // Reading past the end gives a short count, not an error: with size 100 and position 90, a
  // request for 20 returns 10, and at the end it returns 0.
  const auto total = static_cast<int32_t>(std::clamp<int64_t>(size_ - position_, 0, count));
  auto* out = static_cast<char*>(buffer);
  for (int32_t left = total; left > 0;) {
    const TSegment& segment = segments_[SegmentAt(position_)];
    const int64_t offset = position_ - segment.start;
    const auto piece = static_cast<int32_t>(std::min<int64_t>(left, segment.length - offset));
    if (segment.source == nullptr) {
      std::memcpy(out, owned_.data() + (segment.ownedStart + offset), static_cast<size_t>(piece));
    } else {
      // The referenced stream's own position is left as it was.
      const int64_t kept = segment.source->Position();
      // A reference covers its source from the first byte, so the offset in the segment is also
      // the position in the source.
      segment.source->SetPosition(offset);
      segment.source->ReadBuffer(out, piece);
      segment.source->SetPosition(kept);
    }
    out += piece;
    left -= piece;
    position_ += piece;
  }
  return total;
}

int32_t TBagShallowStream::Write(const void* buffer, int32_t count) {
  if (count < 0)
    TV_PROGRAMMING_ERROR("BagShallowStream.Write: negative count.");
  const auto* in = static_cast<const char*>(buffer);
  // A write may do both jobs: with size 100 and position 96, ten bytes overwrite the last four and
  // append six.
  int32_t left = count;
  // Overwriting: only bytes that were written here.
  while (left > 0 && position_ < size_) {
    const TSegment& segment = segments_[SegmentAt(position_)];
    if (segment.source != nullptr)
      TV_PROGRAMMING_ERROR("BagShallowStream.Write: overwriting referenced bytes.");
    const int64_t offset = position_ - segment.start;
    const auto piece = static_cast<int32_t>(std::min<int64_t>(left, segment.length - offset));
    std::memcpy(owned_.data() + (segment.ownedStart + offset), in, static_cast<size_t>(piece));
    in += piece;
    left -= piece;
    position_ += piece;
  }
  if (left > 0) {
    // Nothing is appended beyond the limit; the result then counts only the bytes that were
    // overwritten before.
    if (size_ + left > TFastMemoryStream::kMaxSize)
      return count - left;
    // Successive writes lengthen one segment, so that small values stay in a single run that
    // Append, ReadDirect and Window can serve.
    if (ownedTail_)
      segments_.back().length += left;
    else
      segments_.push_back({size_, left, nullptr, static_cast<int64_t>(owned_.size())});
    // This follows the push_back above, which takes the old size of owned_ as the new segment's
    // start. Appending may move the buffer, so a pointer from Window must not be used after a
    // write.
    owned_.append(in, static_cast<size_t>(left));
    ownedTail_ = true;
    position_ += left;
    size_ = position_;
  }
  return count;
}

// The slower half of Patch, for a range outside the segment used last. It looks for one segment of
// own bytes that holds the whole range.
void TBagShallowStream::PatchElsewhere(int64_t position, const void* bytes, int32_t count) {
  if (count == 0)
    return;
  if (position >= 0 && count > 0 && position + count <= size_) {
    const TSegment& segment = segments_[SegmentAt(position)];
    if (segment.source == nullptr && position + count <= segment.start + segment.length) {
      std::memcpy(owned_.data() + (segment.ownedStart + (position - segment.start)), bytes,
                  static_cast<size_t>(count));
      return;
    }
  }
  // A range that crosses segments or reaches past the end goes through the ordinary seek and
  // write, with the position put back afterwards.
  const int64_t kept = position_;
  SetPosition(position);
  WriteBuffer(bytes, count);
  SetPosition(kept);
}

void TBagShallowStream::WriteReference(TFastMemoryStream& source) {
  TV_ASSERT(position_ == size_);
  if (!takesReferences_) {
    source.SaveToStream(*this);
    return;
  }
  // The length is fixed here. CopyTo and MatchNext compare it with the source's size later to
  // notice that the source has changed.
  const int64_t length = source.Size();
  // An empty source adds no segment, so a run of own bytes is not split for nothing.
  if (length == 0)
    return;
  if (size_ + length > TFastMemoryStream::kMaxSize)
    throw ETavoError("Stream write error");
  segments_.push_back({size_, length, &source, 0});
  // Makes the next write start a new segment; otherwise it would lengthen the reference.
  ownedTail_ = false;
  size_ += length;
  position_ = size_;
}

int64_t TBagShallowStream::Seek(int64_t offset, SeekOrigin origin) {
  // The end itself is a valid target, since that is where appending happens. Anything outside is
  // refused, not clamped.
  const int64_t target = SeekTarget(offset, origin, position_, size_);
  if (target < 0 || target > size_)
    TV_PROGRAMMING_ERROR("BagShallowStream.Seek: position outside the content.");
  position_ = target;
  return position_;
}

void TBagShallowStream::CopyTo(TStream& target, int64_t count) {
  while (count > 0) {
    if (position_ >= size_)
      throw ETavoError("Stream read error");
    const TSegment& segment = segments_[SegmentAt(position_)];
    // The shortcut needs the position at the segment's start, a count that covers all of it and a
    // source of unchanged size, because SaveToStream hands over the whole source.
    if (segment.source != nullptr && position_ == segment.start && count >= segment.length &&
        segment.source->Size() == segment.length) {
      segment.source->SaveToStream(target);
      position_ += segment.length;
      count -= segment.length;
      continue;
    }
    const int64_t offset = position_ - segment.start;
    if (segment.source == nullptr) {
      const auto piece = static_cast<int32_t>(std::min(count, segment.length - offset));
      target.WriteBuffer(owned_.data() + (segment.ownedStart + offset), piece);
      position_ += piece;
      count -= piece;
      continue;
    }
    // Part of a reference travels through the stack buffer: 40000 bytes go as 16384, 16384 and
    // 7232. ReadBuffer moves the position itself, so only the count is reduced here.
    const auto piece =
        static_cast<int32_t>(std::min<int64_t>({count, segment.length - offset, kWindow}));
    char buffer[kWindow];
    ReadBuffer(buffer, piece);
    target.WriteBuffer(buffer, piece);
    count -= piece;
  }
}

// The position advances after each matching piece, so after a mismatch it stands somewhere within
// the compared range. Running out of content counts as a mismatch.
bool TBagShallowStream::MatchNext(const char* bytes, int64_t count) {
  while (count > 0) {
    if (position_ >= size_)
      return false;
    const size_t index = SegmentAt(position_);
    const TSegment& segment = segments_[index];
    const int64_t offset = position_ - segment.start;
    const int64_t piece = std::min(count, segment.length - offset);
    if (segment.source == nullptr) {
      if (std::memcmp(owned_.data() + (segment.ownedStart + offset), bytes,
                      static_cast<size_t>(piece)) != 0)
        return false;
    } else {
      if (segment.source->Size() != segment.length)
        return false; // changed since it was saved: not the same content
      // The source's pieces are listed once per segment and then reused, because one reference may
      // be compared in many small calls.
      if (spansSegment_ != index) {
        spans_.clear();
        int64_t start = 0;
        segment.source->VisitContent([&](const char* data, int32_t size) {
          spans_.push_back({start, size, data});
          start += size;
        });
        spansSegment_ = index;
      }
      // Finds the span that holds the offset: with spans at 0, 1000 and 3000, offset 1000 belongs
      // to the second.
      size_t at = static_cast<size_t>(
                      std::upper_bound(spans_.begin(), spans_.end(), offset,
                                       [](int64_t p, const TSpan& s) { return p < s.start; }) -
                      spans_.begin()) -
                  1;
      // A piece may cross spans: with spans of 4096 bytes, 200 bytes at offset 4000 are compared
      // as 96 and then 104.
      for (int64_t done = 0; done < piece; ++at) {
        const TSpan& span = spans_[at];
        const int64_t within = offset + done - span.start;
        const int64_t part = std::min<int64_t>(piece - done, span.size - within);
        if (std::memcmp(span.data + within, bytes + done, static_cast<size_t>(part)) != 0)
          return false;
        done += part;
      }
    }
    bytes += piece;
    count -= piece;
    position_ += piece;
  }
  return true;
}

// Walks the other stream's segments and matches their bytes against this one, so the segment
// borders of the two need not agree. Both positions are moved; two empty streams are equal.
bool TBagShallowStream::SameContent(TBagShallowStream& other) {
  spansSegment_ = SIZE_MAX; // referenced contents may have changed since the last time
  if (size_ != other.size_)
    return false;
  SetPosition(0);
  other.SetPosition(0);
  for (const TSegment& segment : other.segments_) {
    if (segment.source != nullptr) {
      if (segment.source->Size() != segment.length)
        return false;
      bool same = true;
      // The visit is not stopped at a difference, but the short circuit skips the remaining
      // comparisons.
      segment.source->VisitContent(
          [&](const char* data, int32_t size) { same = same && MatchNext(data, size); });
      if (!same)
        return false;
    } else if (!MatchNext(other.owned_.data() + segment.ownedStart, segment.length)) {
      return false;
    }
    other.position_ += segment.length;
  }
  return true;
}
