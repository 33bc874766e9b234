// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

void ReserveStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    // The lowest free number is the closed stream's own.
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool StandardOutputWritten() {
  // The error flag stays set, so a write that failed earlier counts too.
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}
