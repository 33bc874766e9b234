// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory stream of the whole program (Bag blocks, pictures, export payloads,
// clipboard data). The content lives in separately allocated chunks of
// kChunkSize bytes, so that growing never moves or copies what is already there.
#include <cstdint>
#include <memory>
#include <vector>

#include "tech/MiscUtils/Stream.h"

class TFastMemoryStream : public TStream {
public:
  // Not 32768: a chunk plus the allocator's header stays within 32 KiB.
  static constexpr int32_t kChunkSize = 32760;
  static constexpr int64_t kMaxSize = 0x7FFFFFFF;

  TFastMemoryStream() = default;
  TFastMemoryStream(const TFastMemoryStream&) = delete;
  TFastMemoryStream& operator=(const TFastMemoryStream&) = delete;

  int32_t Read(void* buffer, int32_t count) override;
  // Writing beyond the end first extends the stream with zero bytes; a write
  // that would pass kMaxSize stops there and returns the shorter count.
  int32_t Write(const void* buffer, int32_t count) override;
  // A negative resulting position is a programming error; positions beyond the
  // end are allowed (a later write extends the stream).
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return size_; }
  // New bytes are zero. A position beyond the new end moves to the end.
  void SetSize(int64_t newSize) override;

  // Shrinks the allocation of the last chunk to its used size; for streams that
  // are filled once and then kept.
  void Trim();
  void Clear() { SetSize(0); }

  // The whole content as a byte string, independent of the position.
  AnsiString ToString() const;
  // Copies the whole content into target (independent of the position).
  void SaveToStream(TStream& target) const;
  // Calls visit(bytes, count) for each piece of the content in order, without
  // copying it (for comparing contents in place). The bytes stay valid until
  // the stream next changes.
  template <class Visit> void VisitContent(Visit&& visit) const {
    for (size_t i = 0; i < chunks_.size(); ++i)
      visit(static_cast<const char*>(chunks_[i].get()),
            i + 1 == chunks_.size() ? lastUsed_ : kChunkSize);
  }

  // Shape of the storage, for tests and diagnostics.
  int32_t ChunkCount() const { return static_cast<int32_t>(chunks_.size()); }
  int32_t LastChunkCapacity() const { return lastCapacity_; }
  int32_t LastChunkUsed() const { return lastUsed_; }

private:
  // Makes the stream newSize bytes long; new bytes are zeroed only if asked.
  void Resize(int64_t newSize, bool zeroNewBytes);

  std::vector<std::unique_ptr<char[]>> chunks_;
  int32_t lastCapacity_ = 0; // allocated bytes of the last chunk
  int32_t lastUsed_ = 0;     // used bytes of the last chunk (>= 1 when there are chunks)
  int64_t size_ = 0;
  int64_t position_ = 0;
};
