// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/zip/InputFilterStream.h"

#include <algorithm>

#include "tech/MiscUtils/Errors.h"

namespace {
// Passes reads through to a source stream, cutting them at an optional limit and showing each
// delivered block to OnRead. Skip turns forward seeks into reads, so limit, callback and position
// treat skipped bytes like any others. The source's own position is used as it stands and is never
// set here.
constexpr int32_t kSkipBlock = 4096;
}

TInputFilterStream::TInputFilterStream(TStream* source, int64_t limit)
    : source_(source), limit_(limit) {
  TV_ASSERT(source != nullptr);
  TV_ASSERT(limit >= -1);
}

int32_t TInputFilterStream::Read(void* buffer, int32_t count) {
  if (count <= 0)
    return 0;
  // With limit 100 and position 90, a request for 4096 bytes becomes 10; the next one becomes 0
  // and ends the stream.
  if (limit_ >= 0)
    count = static_cast<int32_t>(std::min<int64_t>(count, limit_ - position_));
  if (count <= 0)
    return 0;
  const int32_t done = source_->Read(buffer, count);
  if (done <= 0)
    return 0;
  // position_ still marks the start of the block while OnRead runs.
  if (OnRead)
    OnRead(*this, buffer, done);
  position_ += done;
  return done;
}

void TInputFilterStream::Skip(int64_t count) {
  char block[kSkipBlock];
  while (count > 0) {
    const auto piece = static_cast<int32_t>(std::min<int64_t>(count, kSkipBlock));
    ReadBuffer(block, piece);
    count -= piece;
  }
}

int64_t TInputFilterStream::Seek(int64_t offset, SeekOrigin origin) {
  // Offset 0 from the current position skips nothing, which makes it the position query.
  if (origin == SeekOrigin::Current && offset >= 0)
    Skip(offset);
  else if (origin == SeekOrigin::Beginning && offset >= position_)
    Skip(offset - position_);
  else
    TV_PROGRAMMING_ERROR("InputFilterStream.Seek: only forward seeks are possible.");
  return position_;
}

int32_t TInputFilterStream::Write(const void*, int32_t) {
  TV_PROGRAMMING_ERROR("InputFilterStream.Write: the stream is read-only.");
}

// The size of a filtered view is not known without reading it; asking for it
// is a misuse like any other seek backwards.
int64_t TInputFilterStream::Size() {
  TV_PROGRAMMING_ERROR("InputFilterStream.Size: not supported.");
}

void TInputFilterStream::SetSize(int64_t) {
  TV_PROGRAMMING_ERROR("InputFilterStream.SetSize: the stream is read-only.");
}
