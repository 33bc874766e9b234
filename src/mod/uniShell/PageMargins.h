// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page margins of printing, in millimetres, kept for the running program
// only: 15 mm on each side at start. The page setup changes them and printing
// reads them. Only the main thread may touch them (another thread is a
// programming error).

void GetPageMargins(double& top, double& left, double& bottom, double& right);
void SetPageMargins(double top, double left, double bottom, double right);
