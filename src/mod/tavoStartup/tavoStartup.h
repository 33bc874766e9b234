// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up registrations of the modules, in one place and in one fixed
// order, for every program. A program calls the functions of what it links,
// in the order below, before it does anything else; each may be called again
// and then does nothing.
//
// The three live in separate files, so that a program that links only the
// model (the basic player) does not pull in the script engine.

// The stored objects, paper, the test model with its five question kinds,
// modifiers, labels, predicates, profiles, results and archived results.
void tavoStartup_RegisterModel();
// The script modifier and its engine.
void tavoStartup_RegisterScripts();
// The players that the EXE export chooses from.
void tavoStartup_RegisterExport();
