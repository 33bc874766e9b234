// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The integer arrays of the question states and alterants of the item kinds:
// an INT "Length(<name>)" with the count, then one INT "<name>[<i>]" per
// element. They are read back with ReadIntegerArray (tech/Bag/BagArrays.h).
#include <cstdint>
#include <string_view>
#include <vector>

class TBagWriter;

void WriteIntegerArray(TBagWriter& writer, std::string_view name,
                       const std::vector<int32_t>& values);

// The indices 0 ... size - 1 that `values` holds, each at most once, -1
// allowed anywhere: the shape every mapping of the item kinds must have.
bool IsPartialInjection(const std::vector<int32_t>& values, int32_t size);
