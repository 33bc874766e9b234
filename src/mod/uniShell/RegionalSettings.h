#pragma once
// The program's own regional settings. The program writes its numbers with a
// "." as decimal separator whatever the desktop's language, while the desktop
// library takes the user's locale for the C library at start: this puts the
// number formats of the C library back, so that the program's own number
// texts (session figures, script values, pattern qualities) read and write
// the same on every machine. Qt's own dialogs speak Russian when the
// translations of Qt are installed.
void ApplyRegionalSettings();
