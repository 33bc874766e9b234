// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a GIFT text file (the plain-text question format of learning
// platforms) into the questions of a test.
#include <string_view>

class TBankBuilder;

// Reads every question of the UTF-8 text (with or without a byte order mark)
// into the builder, which reports what is not carried. Invalid UTF-8 fails
// with the conversion's message.
void ReadGift(std::string_view text, TBankBuilder& builder);

// The blank that stands for the missing word of a sentence.
inline constexpr std::string_view kGiftBlank = "_____";
