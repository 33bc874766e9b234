#pragma once
// File operations of the program. Paths are std::filesystem::path in UTF-8;
// names shown in messages are converted to program text.
#include <filesystem>

#include "tech/MiscUtils/AnsiString.h"

// A path as program text for messages: characters outside code page 1251
// become "?" (a message must never fail because of the name it shows).
AnsiString PathToAnsi(const std::filesystem::path& path);
// Program text (code page 1251) as a path.
std::filesystem::path AnsiToPath(std::string_view text);
