// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/zip/DeflateStream.h"

#include <zlib.h>

#include <cstring>

#include "tech/MiscUtils/Errors.h"

namespace {
// Compresses everything written to it with zlib and passes the result on to a destination stream
// in blocks of at most 64 KiB. Write and Finish both go through Pump, which works on one zlib
// state and one reused output buffer. Write may leave data waiting inside zlib, so the tail
// reaches the destination only through Finish, which also bars further writes. The destructor
// releases zlib's state and flushes nothing.
constexpr int32_t kOutputBlock = 65536;
constexpr int kMemoryLevel = 8;
const char kCompressionError[] = "Compression error.";
} // namespace

struct TDeflateStream::TState {
  z_stream z;
};

TDeflateStream::TDeflateStream(TStream* destination, int level, int windowBits)
    : destination_(destination), state_(std::make_unique<TState>()), output_(kOutputBlock) {
  TV_ASSERT(destination != nullptr);
  // Zeroed allocator fields (zalloc, zfree, opaque) make zlib use its default memory functions.
  std::memset(&state_->z, 0, sizeof(state_->z));
  if (deflateInit2(&state_->z, level, Z_DEFLATED, windowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw ETavoError(kCompressionError);
}

TDeflateStream::~TDeflateStream() {
  deflateEnd(&state_->z);
}

// Runs deflate over the pending input and writes every full (or, when
// finishing, every remaining) output block to the destination.
void TDeflateStream::Pump(int flush) {
  z_stream& z = state_->z;
  for (;;) {
    z.next_out = output_.data();
    z.avail_out = kOutputBlock;
    const int rc = deflate(&z, flush);
    // Z_BUF_ERROR is let through: it only means there was nothing left to do, as when the previous
    // round filled its block exactly. That round then produces 0 bytes and ends the loop.
    if (rc == Z_STREAM_ERROR)
      throw ETavoError(kCompressionError);
    const auto produced = static_cast<int32_t>(kOutputBlock - static_cast<int32_t>(z.avail_out));
    destination_->WriteBuffer(output_.data(), produced);
    // When finishing, only Z_STREAM_END proves that the tail is out. Otherwise a block with room
    // left and no waiting input means zlib has nothing more to give for now.
    if (flush == Z_FINISH) {
      if (rc == Z_STREAM_END)
        return;
    } else if (z.avail_in == 0 && z.avail_out != 0) {
      return;
    }
  }
}

int32_t TDeflateStream::Write(const void* buffer, int32_t count) {
  if (finished_)
    TV_PROGRAMMING_ERROR("DeflateStream.Write: the stream is finished.");
  if (count <= 0)
    return 0;
  z_stream& z = state_->z;
  // zlib only reads through next_in; its type lacks const.
  z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(buffer));
  z.avail_in = static_cast<uInt>(count);
  Pump(Z_NO_FLUSH);
  // Counts uncompressed bytes, not those sent to the destination.
  position_ += count;
  return count;
}

void TDeflateStream::Finish() {
  if (finished_)
    TV_PROGRAMMING_ERROR("DeflateStream.Finish: the stream is finished.");
  state_->z.avail_in = 0;
  Pump(Z_FINISH);
  finished_ = true;
}

int64_t TDeflateStream::Seek(int64_t offset, SeekOrigin origin) {
  if (offset != 0 || origin != SeekOrigin::Current)
    TV_PROGRAMMING_ERROR("DeflateStream.Seek: only the position can be asked for.");
  return position_;
}

int32_t TDeflateStream::Read(void*, int32_t) {
  TV_PROGRAMMING_ERROR("DeflateStream.Read: the stream is write-only.");
}

int64_t TDeflateStream::Size() {
  TV_PROGRAMMING_ERROR("DeflateStream.Size: not supported.");
}

void TDeflateStream::SetSize(int64_t) {
  TV_PROGRAMMING_ERROR("DeflateStream.SetSize: not supported.");
}
