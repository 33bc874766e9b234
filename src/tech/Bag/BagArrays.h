// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Arrays of numbers in a block, written by their owning class as a count
// followed by the elements.
#include <cstdint>
#include <string_view>
#include <vector>

class TBagReader;
class TBagWriter;

// An INT count, then that many INT values; the reading side of an array whose
// owner wrote the count and values itself. A negative count, or one whose bytes
// do not fit in a signed 32-bit size, fails with "ReadIntegerArray: Invalid
// element count: %d.".
std::vector<int32_t> ReadIntegerArray(TBagReader& reader);

// An INT "Length(<name>)" with the count, then one SID "<name>[<i>]" per item.
void WriteSIDs(TBagWriter& writer, std::string_view name, const std::vector<int64_t>& ids);
// Fails with "ReadSIDs: Invalid SID count: %d." as ReadIntegerArray does.
std::vector<int64_t> ReadSIDs(TBagReader& reader);
