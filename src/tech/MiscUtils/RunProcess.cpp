// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/RunProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include "tech/MiscUtils/Errors.h"

extern char** environ;

namespace {

constexpr int32_t kBlock = 4096;

class TFd {
public:
  TFd() = default;
  ~TFd() { Close(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int& Ref() { return fd_; }
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

private:
  int fd_ = -1;
};

// Writing into a pipe whose reader has gone raises SIGPIPE, which would end this
// program. While a child runs the signal is blocked on this thread, and one that
// became pending is consumed before the old mask returns.
class TSigPipeBlock {
public:
  TSigPipeBlock() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~TSigPipeBlock() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    const timespec zero{0, 0};
    while (sigtimedwait(&set, nullptr, &zero) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  const sigset_t& OldMask() const { return old_; }

private:
  sigset_t old_;
};

// Kills and reaps the child unless it was reaped normally.
class TChild {
public:
  explicit TChild(pid_t pid) : pid_(pid) {}
  ~TChild() {
    if (pid_ <= 0)
      return;
    ::kill(pid_, SIGKILL);
    Wait();
  }
  int Wait() {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    pid_ = 0;
    if (WIFEXITED(status))
      return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
      return 128 + WTERMSIG(status);
    return -1;
  }

private:
  pid_t pid_;
};

class TSpawnSetup {
public:
  TSpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~TSpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
};

// Raises this process's soft stack limit to `bytes` for its lifetime, so
// that a child started meanwhile inherits it. Threads starting children at the
// same time take turns, so that each restores the limit it found.
class TInheritedStackLimit {
public:
  explicit TInheritedStackLimit(uint64_t bytes) {
    if (bytes == 0)
      return;
    lock_ = std::unique_lock<std::mutex>(Mutex());
    if (::getrlimit(RLIMIT_STACK, &old_) != 0 || old_.rlim_cur == RLIM_INFINITY)
      return;
    rlimit raised = old_;
    raised.rlim_cur = std::max<rlim_t>(old_.rlim_cur, std::min<rlim_t>(old_.rlim_max, bytes));
    changed_ = raised.rlim_cur != old_.rlim_cur && ::setrlimit(RLIMIT_STACK, &raised) == 0;
  }
  ~TInheritedStackLimit() {
    if (changed_)
      ::setrlimit(RLIMIT_STACK, &old_);
  }
  TInheritedStackLimit(const TInheritedStackLimit&) = delete;
  TInheritedStackLimit& operator=(const TInheritedStackLimit&) = delete;

private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  std::unique_lock<std::mutex> lock_;
  rlimit old_{};
  bool changed_ = false;
};

} // namespace

int RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               TStream& input, TStream& output, const TChildProcessOptions& options) {
  TFd inRead, inWrite, outRead, outWrite;
  {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
      throw ETavoError("CreatePipe failed.");
    inRead.Ref() = in[0];
    inWrite.Ref() = in[1];
    if (::pipe2(out, O_CLOEXEC) != 0)
      throw ETavoError("CreatePipe failed.");
    outRead.Ref() = out[0];
    outWrite.Ref() = out[1];
  }
  // Our ends are non-blocking, so that one poll loop serves both directions.
  if (::fcntl(inWrite.Get(), F_SETFL, O_NONBLOCK) != 0 ||
      ::fcntl(outRead.Get(), F_SETFL, O_NONBLOCK) != 0)
    throw ETavoError("CreatePipe failed.");

  TSigPipeBlock sigpipe;
  TSpawnSetup setup;
  // The child gets the pipes as its standard input and output and nothing else
  // of ours beyond standard error; it starts with our old signal mask and with
  // SIGPIPE at its default.
  if (posix_spawn_file_actions_adddup2(&setup.actions, inRead.Get(), 0) != 0 ||
      posix_spawn_file_actions_adddup2(&setup.actions, outWrite.Get(), 1) != 0 ||
      (!options.ErrorFile.empty() &&
       posix_spawn_file_actions_addopen(&setup.actions, 2, options.ErrorFile.c_str(),
                                        O_WRONLY | O_CREAT | O_TRUNC, 0600) != 0) ||
      posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0)
    throw ETavoError("DuplicateHandle failed.");
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  if (posix_spawnattr_setsigmask(&setup.attr, &sigpipe.OldMask()) != 0 ||
      posix_spawnattr_setsigdefault(&setup.attr, &defaults) != 0 ||
      posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) != 0)
    throw ETavoError("CreateProcess failed.");

  std::vector<char*> argv;
  std::string path = program.native();
  argv.push_back(path.data());
  std::vector<std::string> args = arguments;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  {
    const TInheritedStackLimit stack(options.StackLimit);
    if (posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, argv.data(), environ) != 0)
      throw ETavoError("CreateProcess failed.");
  }
  TChild child(pid);
  inRead.Close();
  outWrite.Close();

  char inBuffer[kBlock];
  int32_t inLength = 0, inOffset = 0;
  bool inputDone = false;
  char outBuffer[kBlock];
  while (outRead.Get() >= 0) {
    if (!inputDone && inOffset == inLength) {
      inLength = input.Read(inBuffer, kBlock);
      inOffset = 0;
      if (inLength <= 0) {
        inputDone = true;
        inWrite.Close();
      }
    }
    pollfd fds[2];
    nfds_t count = 0;
    fds[count++] = {outRead.Get(), POLLIN, 0};
    if (!inputDone)
      fds[count++] = {inWrite.Get(), POLLOUT, 0};
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR)
        continue;
      throw ETavoError("CreatePipe failed.");
    }
    if (!inputDone && fds[1].revents) {
      const ssize_t n = ::write(inWrite.Get(), inBuffer + inOffset, size_t(inLength - inOffset));
      if (n > 0) {
        inOffset += int32_t(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        // The program stopped reading (EPIPE): the rest of the input is not wanted.
        inputDone = true;
        inWrite.Close();
      }
    }
    if (fds[0].revents) {
      const ssize_t n = ::read(outRead.Get(), outBuffer, kBlock);
      if (n > 0) {
        output.WriteBuffer(outBuffer, int32_t(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        outRead.Close();
      }
    }
  }
  inWrite.Close();
  return child.Wait();
}
