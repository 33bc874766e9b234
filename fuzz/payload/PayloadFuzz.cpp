// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes read as a player reads its own file. The first byte chooses
// how much of the layout the input has to get right:
//   0  the input is the whole file;
//   1  the input is the compressed payload, put into a file with the right
//      marker, length and digest;
//   2  the input is the payload before compression, read directly.
// Without the second and third forms the digest would stop nearly every input
// before the inflater and the object readers.
//
// Reading either succeeds or fails with a data error. What succeeds stays
// within the layout's limits and reads back equal after being written again.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoExeExporter/ExePayload.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/crypt/RipeMD160.h"

namespace {

std::string Wrap(const std::string& compressed) {
  std::string file = "PLAYER" + std::string(ExePayload::Marker()) + compressed;
  const auto length = static_cast<uint32_t>(16 + compressed.size());
  file += {char(length), char(length >> 8), char(length >> 16), char(length >> 24)};
  return file + TRipeMD160::Digest(file);
}

bool IsNestingError(const ETavoError& error) {
  return error.Message() == Ansi("Превышена допустимая глубина вложенности.");
}

void Check(const ExePayload::TContent& content) {
  if (content.Title.size() > size_t(ExePayload::TitleLimit) || !content.Test || !content.Profile ||
      content.Test->IsLoading() || content.Test->IsModifying())
    std::abort();
  try {
    content.Test->RootSection().FlatQuestionCount();
    TFastMemoryStream again;
    ExePayload::Build(content.Title, *content.Test, *content.Profile, again);
    again.SetPosition(0);
    ExePayload::TContent reread = ExePayload::Parse(again);
    if (reread.Title != content.Title || !ObjectsEqual(*reread.Test, *content.Test) ||
        !ObjectsEqual(*reread.Profile, *content.Profile))
      std::abort();
  } catch (const ETavoError& error) {
    // Only the nesting guard may stop the walks of what was loaded.
    if (!IsNestingError(error))
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoStartup_RegisterScripts();
  if (size == 0)
    return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 3) {
    case 0: {
      TFastStringStream file(input);
      Check(ExePayload::Read(file));
      break;
    }
    case 1: {
      TFastStringStream file(Wrap(input));
      Check(ExePayload::Read(file));
      break;
    }
    default: {
      TFastStringStream payload(input);
      Check(ExePayload::Parse(payload));
      break;
    }
    }
  } catch (const ETavoError&) {
  }
  return 0;
}
