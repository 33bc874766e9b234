// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/SessionClock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {

// One clock gives two separate readings: milliseconds since its timer started, and the local date
// and time as fractional days.
class TSystemSessionClock final : public TSessionClock {
public:
  TSystemSessionClock() { timer_.start(); }
  int64_t TickCount() const override { return timer_.elapsed(); }
  double Now() const override {
    return LocalDateTimeOfEpochMs(QDateTime::currentMSecsSinceEpoch());
  }

private:
  QElapsedTimer timer_;
};

// 1 January 1970 counted from 30 December 1899.
constexpr double kUnixEpochDays = 25569;
constexpr double kMsPerDay = 86400000.0;

} // namespace

const TSessionClock& SystemSessionClock() {
  static const TSystemSessionClock clock;
  return clock;
}

double LocalDateTimeOfEpochMs(int64_t epochMs) {
  const QDateTime moment = QDateTime::fromMSecsSinceEpoch(epochMs);
  // The UTC offset is in seconds and belongs to that moment, so daylight saving is respected. Noon
  // UTC on the first day with an offset of 21600 gives 25569.75.
  const int64_t localMs = epochMs + int64_t(moment.offsetFromUtc()) * 1000;
  return kUnixEpochDays + double(localMs) / kMsPerDay;
}
