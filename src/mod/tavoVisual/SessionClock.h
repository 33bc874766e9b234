// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clock a session reads: the tick count that the student window's
// remaining time runs on, and the date and time that a result is registered
// with. Windows and connectors take it as a reference, so a test drives a
// time limit by moving its own clock instead of waiting.
#include <cstdint>

class TSessionClock {
public:
  virtual ~TSessionClock() = default;
  // Milliseconds from any fixed point; never goes back.
  virtual int64_t TickCount() const = 0;
  // Local date and time in days since 30 December 1899 (the fraction is the time of day).
  virtual double Now() const = 0;
};

// The clock of the computer.
const TSessionClock& SystemSessionClock();

// Local date and time (days since 30 December 1899) of a moment in
// milliseconds since 1 January 1970 UTC, as the computer's time zone sees it.
double LocalDateTimeOfEpochMs(int64_t epochMs);
