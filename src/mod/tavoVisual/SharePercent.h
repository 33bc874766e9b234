// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The percentage a share (0 to 1, single precision as results store it) is
// shown as: rounded to the nearest integer, ties to even. The student window,
// the result window and the stand-alone program's exit code all round this
// way, so the exit code tells the total the student was shown.
#include <cmath>

inline int SharePercent(float share) {
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<int>(std::nearbyint(double(share) * 100));
}
