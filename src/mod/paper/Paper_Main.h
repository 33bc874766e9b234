// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up of the paper module: registers the paper and its objects, so that
// stored data can name them ("Paper", "TPO", "LPO", "GPO"). Calling it again
// does nothing.
void Paper_Main_Register();
