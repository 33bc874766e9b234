// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own regional settings. The program speaks Russian whatever
// the desktop's language: Qt's own dialogs (the file dialogs' captions,
// columns, dates and sizes) are Russian, and the program's numbers keep a "."
// as decimal separator.

// Before the application object is made: the environment the process reads
// its languages and formats from says Russian (Qt reads the desktop's locale
// from it once, at start), while the character type of the user's session
// stays what it was.
void UseRussianEnvironment();

// After the application object is made: the default locale is Russian, Qt's
// own texts are translated (from Qt's Russian translations when they are
// installed), and the number formats of the C library are put back to the
// "C" ones that the desktop library replaced with the user's: the program's
// own number texts (session figures, script values, pattern qualities) read
// and write the same on every machine.
void ApplyRegionalSettings();
