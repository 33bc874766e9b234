// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/PageMargins.h"

#include <thread>

#include "tech/MiscUtils/Errors.h"

namespace {

// Static initialisation runs on the main thread, before any other starts.
const std::thread::id mainThread = std::this_thread::get_id();

struct TPageMargins {
  double top = 15;
  double left = 15;
  double bottom = 15;
  double right = 15;
};

// Created on the first call and then shared by the getter and the setter.
TPageMargins& Margins() {
  static TPageMargins margins;
  return margins;
}

} // namespace

// The order is top, left, bottom, right, unlike QMarginsF, which starts with left.
void GetPageMargins(double& top, double& left, double& bottom, double& right) {
  TV_ASSERT(std::this_thread::get_id() == mainThread);
  const TPageMargins& m = Margins();
  top = m.top;
  left = m.left;
  bottom = m.bottom;
  right = m.right;
}

void SetPageMargins(double top, double left, double bottom, double right) {
  TV_ASSERT(std::this_thread::get_id() == mainThread);
  // The braces fill the fields in declaration order, so reordering TPageMargins would silently
  // swap margins. Values are stored as given; RunPageSetup limits them beforehand.
  Margins() = {top, left, bottom, right};
}
