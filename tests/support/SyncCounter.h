// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How often the program has written a file through to the disk. A test
// program that uses it gets fsync and fdatasync of its own, which count each
// call and pass it on to the system, whoever makes it.
#include <cstdint>

int64_t SyncCalls();
