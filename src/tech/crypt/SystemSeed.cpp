// SPDX-License-Identifier: GPL-3.0-or-later
// The seed text of the program-wide generator. This program's choice for Linux:
// the monotonic clock stands for the performance counter, the file systems of
// "/" and "/tmp" for the fixed drives, sysinfo for the memory status record, the
// boot-time clock for the tick count, and a UUID made from getrandom for the
// GUID; the time of day is written as days since 30 December 1899.
#include <sys/random.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "tech/MiscUtils/Errors.h"
#include "tech/crypt/SecureRandom.h"

namespace {

AnsiString Decimal(uint64_t value) {
  return std::to_string(value);
}

uint64_t ClockNanoseconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

AnsiString Hex(const uint8_t* bytes, size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  AnsiString text;
  for (size_t i = 0; i < count; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

AnsiString DiskSpace() {
  AnsiString text;
  for (const char* path : {"/", "/tmp"}) {
    struct statvfs fs {};
    if (statvfs(path, &fs) != 0)
      continue;
    text += Decimal(uint64_t(fs.f_bavail) * fs.f_frsize);
    text += '/';
    text += Decimal(uint64_t(fs.f_blocks) * fs.f_frsize);
    text += '.';
  }
  return text;
}

// A record of 32 bytes in the shape of a memory status: its length, the memory
// load in percent and six memory figures in bytes, each as 32 bits, least
// significant byte first. Figures above 4 GiB keep their low 32 bits, which are
// the ones that change.
AnsiString MemoryStatus() {
  struct sysinfo info {};
  sysinfo(&info);
  const uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
  const uint64_t total = uint64_t(info.totalram) * unit;
  const uint64_t free = uint64_t(info.freeram) * unit;
  const uint64_t fields[8] = {32,
                              total == 0 ? 0 : 100 - free * 100 / total,
                              total,
                              free,
                              (uint64_t(info.totalram) + info.totalswap) * unit,
                              (uint64_t(info.freeram) + info.freeswap) * unit,
                              uint64_t(info.sharedram) * unit,
                              uint64_t(info.bufferram) * unit};
  uint8_t record[32];
  for (int f = 0; f < 8; ++f)
    for (int b = 0; b < 4; ++b)
      record[4 * f + b] = static_cast<uint8_t>(fields[f] >> (8 * b));
  return Hex(record, sizeof(record));
}

// A version 4 UUID in the text form of a GUID: upper-case, with braces.
AnsiString NewGuid() {
  uint8_t bytes[16];
  size_t got = 0;
  while (got < sizeof(bytes)) {
    const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      throw ETavoError("Can't create GUID.");
    got += static_cast<size_t>(n);
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  AnsiString text = "{";
  size_t at = 0;
  for (const size_t group : {4u, 2u, 2u, 2u, 6u}) {
    if (at > 0)
      text += '-';
    text += Hex(bytes + at, group);
    at += group;
  }
  text += '}';
  return text;
}

// The local date and time as a number of days since 30 December 1899, with
// the time of day as its fraction.
AnsiString DateTimeText() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  const double seconds = double(ts.tv_sec) + double(local.tm_gmtoff) + double(ts.tv_nsec) / 1e9;
  const double days = seconds / 86400.0 + 25569.0;
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof(text), days, std::chars_format::general, 15);
  return AnsiString(text, result.ptr);
}

} // namespace

AnsiString SystemSeedText() {
  AnsiString text = Decimal(ClockNanoseconds(CLOCK_MONOTONIC)) + ".";
  text += DiskSpace();
  text += MemoryStatus() + ".";
  text += Decimal(ClockNanoseconds(CLOCK_BOOTTIME) / 1000000) + ".";
  text += Decimal(uint64_t(getpid())) + "." + Decimal(uint64_t(gettid())) + ".";
  text += NewGuid() + ".";
  text += DateTimeText() + ".";
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  text += Decimal(ClockNanoseconds(CLOCK_MONOTONIC));
  return text;
}
