#include "tech/Bag/BagShallowStream.h"

#include <algorithm>
#include <cstring>

#include "tech/MiscUtils/Errors.h"

namespace {

constexpr int32_t kWindow = 16384; // small enough to stay in the nearest cache

} // namespace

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
  const auto total = static_cast<int32_t>(std::clamp<int64_t>(size_ - position_, 0, count));
  auto* out = static_cast<char*>(buffer);
  for (int32_t left = total; left > 0;) {
    const TSegment& segment = segments_[SegmentAt(position_)];
    const int64_t offset = position_ - segment.start;
    const auto piece = static_cast<int32_t>(std::min<int64_t>(left, segment.length - offset));
    if (segment.source == nullptr) {
      owned_.SetPosition(segment.ownedStart + offset);
      owned_.ReadBuffer(out, piece);
    } else {
      // The referenced stream's own position is left as it was.
      const int64_t kept = segment.source->Position();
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
  int32_t left = count;
  // Overwriting: only bytes that were written here.
  while (left > 0 && position_ < size_) {
    const TSegment& segment = segments_[SegmentAt(position_)];
    if (segment.source != nullptr)
      TV_PROGRAMMING_ERROR("BagShallowStream.Write: overwriting referenced bytes.");
    const int64_t offset = position_ - segment.start;
    const auto piece = static_cast<int32_t>(std::min<int64_t>(left, segment.length - offset));
    owned_.SetPosition(segment.ownedStart + offset);
    owned_.WriteBuffer(in, piece);
    in += piece;
    left -= piece;
    position_ += piece;
  }
  if (left > 0) {
    if (size_ + left > TFastMemoryStream::kMaxSize)
      return count - left;
    const int64_t ownedEnd = owned_.Size();
    owned_.Seek(0, SeekOrigin::End);
    owned_.WriteBuffer(in, left);
    if (!segments_.empty() && segments_.back().source == nullptr &&
        segments_.back().ownedStart + segments_.back().length == ownedEnd)
      segments_.back().length += left;
    else
      segments_.push_back({size_, left, nullptr, ownedEnd});
    position_ += left;
    size_ = position_;
  }
  return count;
}

void TBagShallowStream::WriteReference(TFastMemoryStream& source) {
  TV_ASSERT(position_ == size_);
  const int64_t length = source.Size();
  if (length == 0)
    return;
  if (size_ + length > TFastMemoryStream::kMaxSize)
    throw ETavoError("Stream write error");
  segments_.push_back({size_, length, &source, 0});
  size_ += length;
  position_ = size_;
}

int64_t TBagShallowStream::Seek(int64_t offset, SeekOrigin origin) {
  const int64_t base = origin == SeekOrigin::Beginning ? 0
                       : origin == SeekOrigin::Current ? position_
                                                       : size_;
  const int64_t target = base + offset;
  if (target < 0 || target > size_)
    TV_PROGRAMMING_ERROR("BagShallowStream.Seek: position outside the content.");
  position_ = target;
  return position_;
}

void TBagShallowStream::CopyTo(TStream& target, int64_t count) {
  char buffer[kWindow];
  while (count > 0) {
    if (position_ >= size_)
      throw ETavoError("Stream read error");
    const TSegment& segment = segments_[SegmentAt(position_)];
    if (segment.source != nullptr && position_ == segment.start && count >= segment.length &&
        segment.source->Size() == segment.length) {
      segment.source->SaveToStream(target);
      position_ += segment.length;
      count -= segment.length;
      continue;
    }
    const auto piece = static_cast<int32_t>(std::min<int64_t>(count, kWindow));
    ReadBuffer(buffer, piece);
    target.WriteBuffer(buffer, piece);
    count -= piece;
  }
}

bool TBagShallowStream::MatchNext(const char* bytes, int64_t count) {
  char window[kWindow];
  while (count > 0) {
    if (position_ >= size_)
      return false;
    const size_t index = SegmentAt(position_);
    const TSegment& segment = segments_[index];
    const int64_t offset = position_ - segment.start;
    const int64_t piece = std::min(count, segment.length - offset);
    if (segment.source == nullptr) {
      owned_.SetPosition(segment.ownedStart + offset);
      for (int64_t done = 0; done < piece;) {
        const auto part = static_cast<int32_t>(std::min<int64_t>(piece - done, kWindow));
        owned_.ReadBuffer(window, part);
        if (std::memcmp(window, bytes + done, static_cast<size_t>(part)) != 0)
          return false;
        done += part;
      }
    } else {
      if (segment.source->Size() != segment.length)
        return false; // changed since it was saved: not the same content
      if (spansSegment_ != index) {
        spans_.clear();
        int64_t start = 0;
        segment.source->VisitContent([&](const char* data, int32_t size) {
          spans_.push_back({start, size, data});
          start += size;
        });
        spansSegment_ = index;
      }
      size_t at = static_cast<size_t>(
                      std::upper_bound(spans_.begin(), spans_.end(), offset,
                                       [](int64_t p, const TSpan& s) { return p < s.start; }) -
                      spans_.begin()) -
                  1;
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

bool TBagShallowStream::SameContent(TBagShallowStream& other) {
  spansSegment_ = SIZE_MAX; // referenced contents may have changed since the last time
  if (size_ != other.size_)
    return false;
  SetPosition(0);
  other.SetPosition(0);
  char theirs[kWindow];
  for (const TSegment& segment : other.segments_) {
    if (segment.source != nullptr) {
      if (segment.source->Size() != segment.length)
        return false;
      bool same = true;
      segment.source->VisitContent(
          [&](const char* data, int32_t size) { same = same && MatchNext(data, size); });
      if (!same)
        return false;
      other.position_ += segment.length;
      continue;
    }
    for (int64_t left = segment.length; left > 0;) {
      const auto piece = static_cast<int32_t>(std::min<int64_t>(left, kWindow));
      other.ReadBuffer(theirs, piece);
      if (!MatchNext(theirs, piece))
        return false;
      left -= piece;
    }
  }
  return true;
}
