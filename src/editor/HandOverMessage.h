// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message that a second start of the editor sends to the copy already
// running: a tag saying what it asks for and its bytes (for "open a file", the
// file's full path in the file system's encoding, without a terminating zero).
// On the wire: "TAVO", the tag and the byte count (4 bytes each, least
// significant first), then the bytes.
#include <cstdint>
#include <string>
#include <string_view>

// The tag of the message that asks the running copy to open a file.
constexpr uint32_t kOpenFileTag = 0xF6447612;
// More than any path of the file system; a longer message is refused before
// anything is allocated for it.
constexpr uint32_t kMaxHandOverBytes = 64 * 1024;

// The byte the running copy answers a whole message with, once it has taken
// it; a start that does not get it says that its file was not handed over.
constexpr char kHandOverTaken = '\x06';

std::string EncodeHandOverMessage(uint32_t tag, std::string_view data);

enum class THandOverParse {
  Incomplete, // more bytes are needed
  Complete,   // tag and data are set
  Invalid     // not a message of the editor: the connection is dropped
};
// Reads the message at the start of `received`.
THandOverParse ParseHandOverMessage(std::string_view received, uint32_t& tag, std::string& data);
