// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an author's pattern and a student's answer, or as a stored
// composite pattern. Layout: one byte of options, two bytes (little-endian)
// giving the length of the expression, the expression, then the answer.
// Option bit 7 reads the bytes after the options byte as a stored composite
// instead, then scores the answer "42" with it.
//
// Compiling and matching must either give a quality in 0..1 or fail with a
// data error, always within the engine's limits; a loaded composite must save
// and load back to an equal one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mod/tavoBase/patterns/TextPattern.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/patterns/Wildcard.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

void CheckQuality(float quality) {
  if (!(quality >= 0 && quality <= 1))
    std::abort();
}

void MatchRegExp(std::string_view expression, std::string_view answer, uint8_t options) {
  TRegExpTextPattern pattern;
  pattern.SetRegExp(expression);
  pattern.SetQuality(1);
  pattern.SetIsCaseSensitive(options & 1);
  pattern.SetPreprocessSpaces(options & 2);
  pattern.SetNormalizeSentence(options & 4);
  try {
    CheckQuality(pattern.Match(answer));
    // The kept matcher must give the same result as the fresh one.
    const float first = pattern.Match(answer);
    if (pattern.Match(answer) != first)
      std::abort();
  } catch (const ETavoError&) {
  }
}

void MatchBasic(std::string_view criterion, std::string_view answer, uint8_t options) {
  TBasicTextPattern pattern;
  pattern.SetCriterionText(criterion);
  pattern.SetQuality(0.5f);
  pattern.SetIsCaseSensitive(options & 1);
  pattern.SetIsNumberAware(options & 8);
  pattern.SetAreWildcardsSupported(options & 16);
  pattern.SetAreSpacesConsidered(options & 32);
  // The answer's first word as the tolerance, when it is one.
  try {
    pattern.SetPrecision(answer.substr(0, answer.find(' ')));
  } catch (const ETavoError&) {
  }
  CheckQuality(pattern.Match(answer));
  WildcardMatch(answer, criterion);
}

void LoadComposite(std::string_view bytes) {
  TFastMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.Seek(0, SeekOrigin::Beginning);
  TCompositeTextPattern composite;
  try {
    LoadObject(stream, stream.Size(), composite);
  } catch (const ETavoError&) {
    return;
  }
  auto copy = CloneObject(composite);
  if (!ObjectsEqual(composite, *copy))
    std::abort();
  try {
    CheckQuality(composite.Match("42"));
  } catch (const ETavoError&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoBase_Simple_RegisterPatterns();
  if (size < 1)
    return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const uint8_t options = data[0];
  if (options & 0x80) {
    LoadComposite(bytes.substr(1));
    return 0;
  }
  if (size < 3)
    return 0;
  const size_t length = std::min<size_t>(data[1] | (size_t(data[2]) << 8), size - 3);
  const std::string_view expression = bytes.substr(3, length);
  const std::string_view answer = bytes.substr(3 + length);
  MatchRegExp(expression, answer, options);
  MatchBasic(expression, answer, options);
  return 0;
}
