// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/Bag/BagArrays.h"

#include <limits>

#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Reads a count of elements of elementSize bytes and checks that they are there
// before anything is allocated for them.
int32_t ReadCount(TBagReader& reader, int32_t elementSize, std::string_view message) {
  const int32_t count = reader.ReadInteger();
  // Dividing the limit instead of multiplying the count keeps the test itself from overflowing:
  // with 8-byte elements the largest count accepted is 2147483647 / 8 = 268435455.
  if (count < 0 || count > std::numeric_limits<int32_t>::max() / elementSize)
    throw ETavoError(Format(message, {count}));
  // The count's own four bytes are already consumed, so three SIDs need 24 more bytes here.
  reader.Need(int64_t(count) * elementSize);
  return count;
}

} // namespace

std::vector<int32_t> ReadIntegerArray(TBagReader& reader) {
  const int32_t count = ReadCount(reader, 4, "ReadIntegerArray: Invalid element count: %d.");
  std::vector<int32_t> values(static_cast<size_t>(count));
  for (int32_t& value : values)
    value = reader.ReadInteger();
  return values;
}

void WriteSIDs(TBagWriter& writer, std::string_view name, const std::vector<int64_t>& ids) {
  // The count is stored as a signed 32-bit number; a longer list would get a count that no longer
  // matches its elements.
  TV_ASSERT(ids.size() <= size_t(std::numeric_limits<int32_t>::max()));
  writer.WriteInteger(static_cast<int32_t>(ids.size()), Format("Length(%s)", {name}));
  for (size_t i = 0; i < ids.size(); ++i)
    writer.WriteSID(ids[i], Format("%s[%d]", {name, i}));
}

std::vector<int64_t> ReadSIDs(TBagReader& reader) {
  // A count of zero passes both checks and gives an empty vector.
  const int32_t count = ReadCount(reader, 8, "ReadSIDs: Invalid SID count: %d.");
  std::vector<int64_t> ids(static_cast<size_t>(count));
  for (int64_t& id : ids)
    id = reader.ReadSID();
  return ids;
}
