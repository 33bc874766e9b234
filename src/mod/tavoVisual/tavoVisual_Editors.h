// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up registration of the profile editors: the commands that open a
// test's profiles and the editor forms of the modifiers. Only the editor
// program calls it (after tavoVisual_Register); the student program has no
// use for them. Calling it again does nothing.
void tavoVisual_RegisterEditors();
