// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/Guards.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

#include "TestSupport.h"

namespace {

struct TDescent {
  bool stopped = false;
  int depth = 0; // levels that passed the guard
  std::string message;
  long remainingAtStart = 0;
};

// Recurses with at least 1 KiB of stack per level until the guard stops it.
void Descend(int depth, TDescent& result) {
  CheckNestingDepth();
  result.depth = depth + 1;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth < (1 << 30))
    Descend(depth + 1, result);
  frame[1] = frame[0];
}

void* DescendOnThread(void* arg) {
  auto* result = static_cast<TDescent*>(arg);
  result->remainingAtStart = RemainingStackBytes();
  try {
    Descend(0, *result);
  } catch (const ETavoError& e) {
    result->stopped = true;
    result->message = e.MessageUtf8();
  }
  return nullptr;
}

TDescent RunWithStack(size_t stackBytes) {
  TDescent result;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stackBytes);
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attr, DescendOnThread, &result), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return result;
}

} // namespace

TEST(Guards, DeepRecursionStopsWithTheMessageBeforeTheStackEnds) {
  // The thread's own measurement must match the stack it was given, and the
  // guard must end the descent with its message (an overflow would crash).
  for (size_t stack : {size_t(512) << 10, size_t(2) << 20, size_t(16) << 20}) {
    const TDescent r = RunWithStack(stack);
    EXPECT_TRUE(r.stopped) << stack;
    EXPECT_EQ(r.message, "Превышена допустимая глубина вложенности.");
    EXPECT_LE(r.remainingAtStart, long(stack));
    EXPECT_GT(r.remainingAtStart, long(stack) - (64 << 10));
  }
  // With less than 640 KiB at hand the very first call fails; with much more
  // the guard lets deep recursion through.
  EXPECT_EQ(RunWithStack(size_t(512) << 10).depth, 0);
  EXPECT_GT(RunWithStack(size_t(16) << 20).depth, 1000);
  TDescent main;
  main.remainingAtStart = RemainingStackBytes();
  EXPECT_GT(main.remainingAtStart, 640 << 10);
  EXPECT_NO_THROW(CheckNestingDepth());
}

TEST(Guards, MainThreadCheck) {
  EXPECT_NO_THROW(CheckMainThread());
  bool failed = false;
  std::thread([&] {
    try {
      CheckMainThread();
    } catch (const EProgrammingError&) {
      failed = true;
    }
  }).join();
  EXPECT_TRUE(failed);
}
