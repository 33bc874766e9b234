// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/IntegerArrays.h"

#include <charconv>
#include <limits>

#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"

// Writes an integer array as its count followed by separately named elements, and checks that a
// list of indices uses each one at most once.
void WriteIntegerArray(TBagWriter& writer, std::string_view name,
                       const std::vector<int32_t>& values) {
  TV_ASSERT(values.size() <= size_t(std::numeric_limits<int32_t>::max()));
  AnsiString field = "Length(";
  field.append(name).append(")");
  writer.WriteInteger(static_cast<int32_t>(values.size()), field);
  // The element names are made here rather than through Format: session
  // copies save arrays of hundreds of elements many times a second.
  field.assign(name).append("[");
  // The part kept for every element: for "Answer" it is the 7 characters "Answer[", and element 12
  // becomes "Answer[12]".
  const size_t prefix = field.size();
  for (size_t i = 0; i < values.size(); ++i) {
    // A 64-bit index has at most 20 digits, so the conversion cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    field.resize(prefix);
    field.append(digits, end).append("]");
    writer.WriteInteger(values[i], field);
  }
}

// With size 3, {2, -1, 0} passes, {1, 1} fails at the second 1 and {3} is out of range. An empty
// list passes for any size from 0 up.
bool IsPartialInjection(const std::vector<int32_t>& values, int32_t size) {
  if (size < 0)
    return false;
  std::vector<bool> seen(static_cast<size_t>(size), false);
  for (const int32_t value : values) {
    if (value == -1)
      continue;
    if (value < 0 || value >= size || seen[static_cast<size_t>(value)])
      return false;
    seen[static_cast<size_t>(value)] = true;
  }
  return true;
}
