// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/zip/InflateStream.h"

#include <zlib.h>

#include <cstring>

#include "tech/MiscUtils/Errors.h"

namespace {
constexpr int32_t kInputBlock = 65536;
const char kDecompressionError[] = "Decompression error.";
} // namespace

struct TInflateStream::TState {
  z_stream z;
};

TInflateStream::TInflateStream(TStream* source, int windowBits)
    : source_(source), state_(std::make_unique<TState>()), input_(kInputBlock) {
  TV_ASSERT(source != nullptr);
  std::memset(&state_->z, 0, sizeof(state_->z));
  if (inflateInit2(&state_->z, windowBits) != Z_OK)
    throw ETavoError(kDecompressionError);
}

TInflateStream::~TInflateStream() {
  inflateEnd(&state_->z);
}

int32_t TInflateStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || finished_)
    return 0;
  z_stream& z = state_->z;
  z.next_out = static_cast<Bytef*>(buffer);
  z.avail_out = static_cast<uInt>(count);
  while (z.avail_out > 0) {
    // zlib may still hold output when every input byte has been taken in (the
    // rest of a long match, or bits already in its buffer), so it is asked
    // first; only when it cannot go on with what it has is more input fetched.
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      finished_ = true;
      break;
    }
    if (rc == Z_OK)
      continue;
    // Z_BUF_ERROR: no progress was possible with the input at hand. Anything
    // else, or no progress while input is waiting, is damaged data.
    if (rc != Z_BUF_ERROR || z.avail_in != 0)
      throw ETavoError(kDecompressionError);
    const int32_t got = source_->Read(input_.data(), kInputBlock);
    // The source ended inside the deflate stream.
    if (got <= 0)
      throw ETavoError(kDecompressionError);
    z.next_in = input_.data();
    z.avail_in = static_cast<uInt>(got);
  }
  const auto done = static_cast<int32_t>(count - static_cast<int32_t>(z.avail_out));
  position_ += done;
  return done;
}

int64_t TInflateStream::Seek(int64_t offset, SeekOrigin origin) {
  if (offset != 0 || origin != SeekOrigin::Current)
    TV_PROGRAMMING_ERROR("InflateStream.Seek: only the position can be asked for.");
  return position_;
}

int32_t TInflateStream::Write(const void*, int32_t) {
  TV_PROGRAMMING_ERROR("InflateStream.Write: the stream is read-only.");
}

int64_t TInflateStream::Size() {
  TV_PROGRAMMING_ERROR("InflateStream.Size: not supported.");
}

void TInflateStream::SetSize(int64_t) {
  TV_PROGRAMMING_ERROR("InflateStream.SetSize: the stream is read-only.");
}
