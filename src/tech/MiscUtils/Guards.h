// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Guards of recursion and of the single user-interface thread.

// Fails with "Превышена допустимая глубина вложенности." when less than 640 KiB
// of the current thread's stack remain. Every recursive walk calls it first, so
// deeply nested data ends in this error instead of a stack overflow.
void CheckNestingDepth();
// The bytes of stack left below the caller in the current thread.
long RemainingStackBytes();
// A programming error when called from a thread other than the main one.
void CheckMainThread();
