// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an author's script, or as the stored form of a script
// modifier or of its record of variables, applied to a session copy of a
// text-input question whose texts hold placeholders. The first byte chooses:
// 0 the rest is the script text (lines split at LF); 1 a stored tvmodScript;
// 2 a stored tvaltVars. Scripts run under a limit of 100 ms.
//
// Compiling, running and applying either succeed or fail with a data error;
// a copy made by the modifier is rebuilt exactly from its alterant list, and
// what loads saves and loads back to an equal object.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoScript/tavoScript_Main.h"
#include "mod/tavoScript/tvmodScript.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

constexpr int kTimeLimitMs = 100;

std::unique_ptr<TSimpleQuestion> Authored() {
  auto question = std::make_unique<TSimpleQuestion>();
  question->Formulation().SetPlainText("$(a) + $(b) = $(s)? $(x)$(c)");
  question->InitializeNew();
  static_cast<TBasicTextPattern*>(question->RightAnswer().Patterns(0))->SetCriterionText("$(s)");
  return question;
}

template <class T> bool Load(std::string_view bytes, T& object) {
  TFastStringStream stream{std::string(bytes)};
  try {
    LoadObject(stream, stream.Size(), object);
  } catch (const ETavoError&) {
    if (object.IsModifying())
      std::abort();
    return false;
  }
  if (object.IsModifying() || !ObjectsEqual(*CloneObject(object), object))
    std::abort();
  return true;
}

// The modifier's copy, then the same copy from its record alone.
void ApplyModifier(TtvmodScript& modifier) {
  std::unique_ptr<TSimpleQuestion> authored = Authored();
  std::unique_ptr<TQuestion> copy = authored->CloneQuestion();
  TtvAlterantList alterants;
  try {
    modifier.Apply(copy, alterants, kTimeLimitMs);
  } catch (const ETavoError&) {
    return;
  }
  std::unique_ptr<TQuestion> rebuilt = authored->CloneQuestion();
  try {
    alterants.ApplyAll(rebuilt);
  } catch (const ETavoError&) {
    std::abort(); // what worked once must work again
  }
  if (!ObjectsEqual(*rebuilt, *copy))
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoBase_Simple_Register();
  tavoScript_Register();
  if (size == 0)
    return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
  case 0: {
    AnsiStringList lines;
    SplitByChar(rest, '\n', lines);
    TtvmodScript modifier;
    modifier.SetScript(lines);
    ApplyModifier(modifier);
    break;
  }
  case 1: {
    TtvmodScript modifier;
    if (Load(rest, modifier))
      ApplyModifier(modifier);
    break;
  }
  default: {
    TtvaltVars record;
    if (!Load(rest, record))
      break;
    std::unique_ptr<TQuestion> question = Authored();
    try {
      record.Apply(question);
    } catch (const ETavoError&) {
    }
    break;
  }
  }
  return 0;
}
