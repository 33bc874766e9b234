// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up registration of the session and profile windows: the viewers
// of the question kinds, the run command and the profile editors. A program
// that links the module calls it once after the model's registrations; calling
// it again does nothing.
void tavoVisual_Register();
