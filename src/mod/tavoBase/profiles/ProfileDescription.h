// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-paragraph Russian description of a test profile shown to the author:
// up to three lines (questions and conduct; results shown at the end; the mark
// scale), each starting with four blanks.
#include "tech/MiscUtils/AnsiString.h"

class TtvWorkConfiguration;
class TtvStudentResultPolicy;
class TtvMarkScale;

// Appends the lines for a profile with these parts; `modifierTitles` are the
// display titles of the profile's modifiers in list order.
void DescribeProfile(const TtvWorkConfiguration& configuration,
                     const TtvStudentResultPolicy& policy, const TtvMarkScale& scale,
                     const AnsiStringList& modifierTitles, AnsiStringList& lines);
