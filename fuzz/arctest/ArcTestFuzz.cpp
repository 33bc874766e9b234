// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the stored form of an archived work (kept by a storage,
// carried between programs) or, when the first byte is odd, of a student
// result; the rest of the bytes are the object data block. Every question
// kind and standard modifier is registered, so that the states and alterants
// inside get past their class names.
//
// Reading either succeeds or fails with a data error. What was read must give
// a path for its first and last section headers, and save and load back to an
// equal object (the archived work through a new packed block).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "mod/tavoBase/archive/tvArcTest.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

template <class T> void CheckRoundTrip(const T& object) {
  auto copy = std::make_unique<T>();
  AssignObject(object, *copy);
  if (!ObjectsEqual(object, *copy))
    std::abort();
}

void CheckArc(const TtvArcTest& arc) {
  const TtvArcHeader& header = arc.Header();
  const int count = header.SectionHeaderCount();
  if (count > 0) {
    header.SectionPath(0);
    header.SectionPath(count - 1);
  }
  if (arc.IsModifying())
    std::abort();
  CheckRoundTrip(arc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoStartup_RegisterModel();
  if (size == 0)
    return 0;
  const bool result = data[0] & 1;
  TFastStringStream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    if (result) {
      TtvStudentSessionResult loaded;
      LoadObject(stream, stream.Size(), loaded);
      CheckRoundTrip(loaded);
    } else {
      TtvArcTest loaded;
      LoadObject(stream, stream.Size(), loaded);
      CheckArc(loaded);
    }
  } catch (const ETavoError&) {
  }
  return 0;
}
