// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up registration of the editors module: the question editors, the
// opener of the test editor and the navigator command that opens a test. A
// program that links the module calls it once after the model's
// registrations; calling it again does nothing.
void tavoBaseEditors_Register();
