// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up of the test model's core: registers the test, the stored question,
// the section, the modifier and alterant lists and the two evaluation models
// (with the paper and stored-object modules they build on). Calling it again
// does nothing.
void tavoBase_Abstract_Register();
