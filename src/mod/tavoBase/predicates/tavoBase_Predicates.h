// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up of the question predicates: registers every predicate class and
// every verifier with their class-info (with the five question kinds and the
// label expressions they build on). Calling it again does nothing.
void tavoBase_Predicates_Register();
