// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncCounter.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace {
// Replaces the C library's fsync and fdatasync within the program; the count is atomic as threads
// may sync at once.
std::atomic<int64_t> calls{0};
} // namespace

int64_t SyncCalls() {
  return calls.load();
}

extern "C" int fsync(int fd) {
  ++calls;
  // Calling fsync by name would recurse.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
  ++calls;
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
