// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolRun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

// Starts a program with posix_spawnp and gathers its two output streams through a pair of pipes
// until both are closed, then waits for it and takes its exit code. RunTool does the whole cycle,
// with Drain as its single read step, and ToolInstalled lets callers ask beforehand whether a
// program can be found.
extern char** environ;

namespace {

// Appends what the descriptor has now to `into`; false at its end.
bool Drain(int fd, std::string& into) {
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }
  // An interrupted read counts as "not finished" and is tried again; end of file and other errors
  // finish the stream.
  return n < 0 && errno == EINTR;
}

} // namespace

TToolResult RunTool(const std::vector<std::string>& argv,
                    const std::vector<std::string>& extraEnv) {
  TToolResult result;
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps the pipe ends themselves out of the tool; the copies made by dup2 as
  // descriptors 1 and 2 do survive the exec.
  if (pipe2(outPipe, O_CLOEXEC) != 0)
    return result;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp, args;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  // The spawn call takes non-const char pointers, so they point into a private copy that must
  // outlive the call.
  std::vector<std::string> argCopy = argv;
  for (auto& a : argCopy)
    args.push_back(a.data());
  args.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write ends before reading, or the pipes would never report their
  // end.
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc == 0) {
    // Both streams are read together so that neither pipe fills up and stalls the tool.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.Out, &result.Err};
    int open = 2;
    while (open > 0) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR)
          continue;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
          if (!Drain(fds[i].fd, *sinks[i])) {
            // poll skips negative descriptors, so a finished stream no longer wakes the loop.
            fds[i].fd = -1;
            --open;
          }
        }
      }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
      result.ExitCode = WEXITSTATUS(status);
  }
  close(outPipe[0]);
  close(errPipe[0]);
  return result;
}

bool ToolInstalled(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path)
    return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0)
      return true;
  }
  return false;
}
