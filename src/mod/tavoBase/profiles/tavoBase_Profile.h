// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up of the test profiles: registers the profile, its parts, the profile
// collection and what they store or create by name (the label expression, the
// standard modifiers). Calling it again does nothing.
void tavoBase_Profile_Register();
