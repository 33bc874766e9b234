// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/FastMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "tech/MiscUtils/Errors.h"

// Keeps a byte stream in a list of chunks, all full except perhaps the last, so that one division
// turns a position into a chunk and an offset. SetSize and Write change the length through Resize,
// which keeps size_, lastUsed_ and the chunk count in step. Read and Write copy piece by piece
// across chunk borders and advance position_, which Seek may leave past the end. Trim cuts the
// last chunk to its used bytes, and the next growth in Resize brings it back to full size.
void TFastMemoryStream::Resize(int64_t newSize, bool zeroNewBytes) {
  if (newSize < 0 || newSize > kMaxSize)
    TV_PROGRAMMING_ERROR("FastMemoryStream.SetSize: size out of range.");
  if (newSize == size_)
    return;
  if (newSize == 0) {
    chunks_.clear();
    lastCapacity_ = lastUsed_ = 0;
    size_ = 0;
    return;
  }
  const auto newChunks = static_cast<size_t>((newSize + kChunkSize - 1) / kChunkSize);
  // Always 1 to kChunkSize, since size 0 was handled above: 32760 bytes give one chunk with 32760
  // used, 32761 give two chunks with 1 used in the last.
  const auto newLastUsed = static_cast<int32_t>(newSize - int64_t(newChunks - 1) * kChunkSize);
  if (newSize < size_) {
    // Whole chunks go from the end; the chunk that becomes the last one was
    // full before, so it has a full allocation.
    if (newChunks < chunks_.size()) {
      chunks_.resize(newChunks);
      lastCapacity_ = kChunkSize;
    }
    lastUsed_ = newLastUsed;
    size_ = newSize;
    return;
  }
  // Growing: first the spare room of the last chunk (brought back to a full
  // allocation if it was trimmed), then new chunks.
  if (!chunks_.empty()) {
    if (lastCapacity_ < kChunkSize) {
      // Bytes past lastUsed_ come out zero here, so this branch needs no look at zeroNewBytes.
      auto full = std::make_unique<char[]>(kChunkSize); // value-initialised: zeros
      std::memcpy(full.get(), chunks_.back().get(), static_cast<size_t>(lastUsed_));
      chunks_.back() = std::move(full);
      lastCapacity_ = kChunkSize;
    } else if (zeroNewBytes) {
      // The spare room may hold old content left by a shrink, or bytes never initialised, so it is
      // cleared up to the end of the chunk.
      std::memset(chunks_.back().get() + lastUsed_, 0, static_cast<size_t>(kChunkSize - lastUsed_));
    }
  }
  // At least doubling the capacity keeps many small writes from moving the chunk pointers each
  // time.
  if (chunks_.capacity() < newChunks)
    chunks_.reserve(std::max(newChunks, chunks_.capacity() * 2));
  while (chunks_.size() < newChunks) {
    chunks_.push_back(zeroNewBytes ? std::make_unique<char[]>(kChunkSize)
                                   : std::make_unique_for_overwrite<char[]>(kChunkSize));
  }
  lastCapacity_ = kChunkSize;
  lastUsed_ = newLastUsed;
  size_ = newSize;
}

void TFastMemoryStream::SetSize(int64_t newSize) {
  Resize(newSize, true);
  if (position_ > size_)
    position_ = size_;
}

int32_t TFastMemoryStream::Read(void* buffer, int32_t count) {
  if (count < 0)
    TV_PROGRAMMING_ERROR("FastMemoryStream.Read: negative count.");
  if (position_ >= size_ || count == 0)
    return 0;
  // Taking the minimum before the cast keeps the result within count, so it fits 32 bits.
  const auto total = static_cast<int32_t>(std::min<int64_t>(count, size_ - position_));
  auto* out = static_cast<char*>(buffer);
  int32_t left = total;
  while (left > 0) {
    const auto chunk = static_cast<size_t>(position_ / kChunkSize);
    const auto offset = static_cast<int32_t>(position_ % kChunkSize);
    const int32_t piece = std::min(left, kChunkSize - offset);
    std::memcpy(out, chunks_[chunk].get() + offset, static_cast<size_t>(piece));
    out += piece;
    left -= piece;
    position_ += piece;
  }
  return total;
}

int32_t TFastMemoryStream::Write(const void* buffer, int32_t count) {
  if (count < 0)
    TV_PROGRAMMING_ERROR("FastMemoryStream.Write: negative count.");
  if (position_ >= kMaxSize)
    return 0;
  // The sum is formed in 64 bits, so it cannot overflow before it is cut to kMaxSize.
  const int64_t end = std::min<int64_t>(position_ + count, kMaxSize);
  // A zero count ends here, so it never extends the stream even when the position is past the end.
  if (end <= position_)
    return 0;
  // The gap must be zeroed first; the second Resize then adds only bytes that the loop below
  // overwrites, which is why it may skip the zeroing.
  if (position_ > size_)
    Resize(position_, true);
  if (end > size_)
    Resize(end, false);
  const auto total = static_cast<int32_t>(end - position_);
  const auto* in = static_cast<const char*>(buffer);
  int32_t left = total;
  while (left > 0) {
    const auto chunk = static_cast<size_t>(position_ / kChunkSize);
    const auto offset = static_cast<int32_t>(position_ % kChunkSize);
    const int32_t piece = std::min(left, kChunkSize - offset);
    std::memcpy(chunks_[chunk].get() + offset, in, static_cast<size_t>(piece));
    in += piece;
    left -= piece;
    position_ += piece;
  }
  return total;
}

int64_t TFastMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  const int64_t target = SeekTarget(offset, origin, position_, size_);
  if (target < 0)
    TV_PROGRAMMING_ERROR("FastMemoryStream.Seek: negative position.");
  position_ = target;
  return position_;
}

void TFastMemoryStream::Trim() {
  if (chunks_.empty() || lastCapacity_ == lastUsed_)
    return;
  auto exact = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(lastUsed_));
  std::memcpy(exact.get(), chunks_.back().get(), static_cast<size_t>(lastUsed_));
  chunks_.back() = std::move(exact);
  lastCapacity_ = lastUsed_;
}

AnsiString TFastMemoryStream::ToString() const {
  AnsiString out;
  out.reserve(static_cast<size_t>(size_));
  for (size_t i = 0; i < chunks_.size(); ++i) {
    // The last chunk may have more allocated than used, so its length comes from lastUsed_.
    const int32_t used = i + 1 == chunks_.size() ? lastUsed_ : kChunkSize;
    out.append(chunks_[i].get(), static_cast<size_t>(used));
  }
  return out;
}

void TFastMemoryStream::SaveToStream(TStream& target) const {
  for (size_t i = 0; i < chunks_.size(); ++i) {
    const int32_t used = i + 1 == chunks_.size() ? lastUsed_ : kChunkSize;
    target.WriteBuffer(chunks_[i].get(), used);
  }
}
