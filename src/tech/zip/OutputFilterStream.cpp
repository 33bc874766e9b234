// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/zip/OutputFilterStream.h"

#include "tech/MiscUtils/Errors.h"

// Forwards writes to a destination stream, then counts and reports what was accepted. If the
// destination takes only part of a block, the position, OnWrite and the return value all use that
// smaller number.
TOutputFilterStream::TOutputFilterStream(TStream* destination) : destination_(destination) {
  TV_ASSERT(destination != nullptr);
}

int32_t TOutputFilterStream::Write(const void* buffer, int32_t count) {
  if (count <= 0)
    return 0;
  const int32_t done = destination_->Write(buffer, count);
  if (done <= 0)
    return 0;
  // Advanced before OnWrite runs, so a callback asking for the position gets the total including
  // its own block.
  position_ += done;
  if (OnWrite)
    OnWrite(*this, buffer, done);
  return done;
}

int64_t TOutputFilterStream::Seek(int64_t offset, SeekOrigin origin) {
  if (offset != 0 || origin != SeekOrigin::Current)
    TV_PROGRAMMING_ERROR("OutputFilterStream.Seek: only the position can be asked for.");
  return position_;
}

int32_t TOutputFilterStream::Read(void*, int32_t) {
  TV_PROGRAMMING_ERROR("OutputFilterStream.Read: the stream is write-only.");
}

int64_t TOutputFilterStream::Size() {
  TV_PROGRAMMING_ERROR("OutputFilterStream.Size: not supported.");
}

void TOutputFilterStream::SetSize(int64_t) {
  TV_PROGRAMMING_ERROR("OutputFilterStream.SetSize: not supported.");
}
