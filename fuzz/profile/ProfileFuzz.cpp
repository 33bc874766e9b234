// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a stored profile collection (kept beside a test, carried
// by the clipboard) or, when the first byte is odd, as a single profile (the
// profile inside an exported test or an archived result); the rest of the bytes
// are the object data block.
//
// Reading either succeeds or fails with a data error. What was read must
// describe itself, answer marks for any fraction, and save and load back to an
// equal object.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

void CheckProfile(const TtvTestProfile& profile) {
  AnsiStringList lines;
  profile.Describe(lines);
  if (lines.empty() || lines.size() > 3)
    std::abort();
  const TtvMarkScale& scale = profile.MarkScale();
  if (!TtvMarkScale::IsValidScale([&] {
        TMarkScaleItems items;
        scale.GetItems(items);
        return items;
      }()))
    std::abort();
  for (double fraction : {-1.0, 0.0, 0.5, 1.0, std::nan("")}) {
    const int index = scale.MarkIndexFor(fraction);
    if (index < -1 || index >= scale.Count() || (index == -1) != scale.IsEmpty())
      std::abort();
  }
  if (profile.Configuration().QuestionsPerSection() < 0 ||
      profile.Configuration().TimeLimitMinutes() < 0)
    std::abort();
}

template <class T> void CheckRoundTrip(const T& object) {
  auto copy = std::make_unique<T>();
  AssignObject(object, *copy);
  if (!ObjectsEqual(object, *copy))
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoBase_Profile_Register();
  if (size == 0)
    return 0;
  const bool single = data[0] & 1;
  TFastStringStream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    if (single) {
      TtvTestProfile profile;
      LoadObject(stream, stream.Size(), profile);
      CheckProfile(profile);
      CheckRoundTrip(profile);
    } else {
      TtvTestProfileCollection collection;
      LoadObject(stream, stream.Size(), collection);
      if (collection.IsModifying())
        std::abort();
      for (int i = 0; i < collection.Count(); ++i)
        CheckProfile(*collection.Profiles(i));
      CheckRoundTrip(collection);
    }
  } catch (const ETavoError&) {
  }
  return 0;
}
