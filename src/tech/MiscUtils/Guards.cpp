// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/Guards.h"

#include <pthread.h>
#include <unistd.h>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

namespace {

constexpr long kStackReserve = 655360;

// The lowest address of this thread's stack (stacks grow down on every
// platform we build for), measured once per thread.
const char* StackLimit() {
  thread_local const char* limit = [] {
    pthread_attr_t attr;
    void* address = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstack(&attr, &address, &size);
      pthread_attr_destroy(&attr);
    }
    return static_cast<const char*>(address);
  }();
  return limit;
}

} // namespace

long RemainingStackBytes() {
  const char* limit = StackLimit();
  // An unknown stack (no answer from the system) never stops recursion.
  if (!limit)
    return kStackReserve * 1024;
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  return static_cast<long>(here - limit);
}

void CheckNestingDepth() {
  if (RemainingStackBytes() < kStackReserve)
    throw ETavoError(Ansi("Превышена допустимая глубина вложенности."));
}

void CheckMainThread() {
  // On Linux the main thread's id is the process id.
  if (::gettid() != ::getpid())
    TV_PROGRAMMING_ERROR("CheckMainThread: not the main thread.");
}
