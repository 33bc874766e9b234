// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/Wildcard.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The pieces between spaces (code 32 only), empty pieces dropped.
std::vector<std::string_view> SplitAtSpaces(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start < text.size()) {
    // For "a  b" the pieces are "a" (0 to 1), then an empty one at 2 that is dropped, then "b" up
    // to the end. The pieces are views, so the text passed in must outlive them.
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos)
      end = text.size();
    if (end > start)
      pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

} // namespace

void CheckPatternQuality(float quality, std::string_view owner) {
  if (quality >= 0 && quality <= 1)
    return; // NaN fails here too
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(quality));
  throw ETavoError(AnsiString(owner) + Format(".SetQuality: Invalid argument: \"%s\".", {text}));
}

void TBasicTextPattern::SetCriterionText(std::string_view text) {
  if (criterionText_ == text)
    return;
  criterionText_ = text;
  Changed();
}

void TBasicTextPattern::SetQuality(float quality) {
  // The check runs before anything is stored, so a bad value throws with the old quality kept and
  // no change announced.
  CheckPatternQuality(quality, "BasicTextPattern");
  if (quality_ == quality)
    return;
  quality_ = quality;
  Changed();
}

void TBasicTextPattern::SetIsCaseSensitive(bool value) {
  if (isCaseSensitive_ == value)
    return;
  isCaseSensitive_ = value;
  Changed();
}

void TBasicTextPattern::SetIsNumberAware(bool value) {
  if (isNumberAware_ == value)
    return;
  isNumberAware_ = value;
  Changed();
}

void TBasicTextPattern::SetAreWildcardsSupported(bool value) {
  if (areWildcardsSupported_ == value)
    return;
  areWildcardsSupported_ = value;
  Changed();
}

void TBasicTextPattern::SetAreSpacesConsidered(bool value) {
  if (areSpacesConsidered_ == value)
    return;
  areSpacesConsidered_ = value;
  Changed();
}

void TBasicTextPattern::SetPrecision(std::string_view precision) {
  // Everything that can fail comes first; after that the text and its parsed form change together,
  // since MatchWord compares with tolerance_ while SaveData stores precision_. The comparison
  // below is between texts, so another spelling of the same number still counts as a change.
  std::optional<TFixedPointDecimal> tolerance = ParseDecimal(precision);
  if (!tolerance || tolerance->Negative)
    throw ETavoError(
        Format("BasicTextPattern.SetPrecision: Invalid argument: \"%s\".", {precision}));
  if (precision_ == precision)
    return;
  precision_ = precision;
  tolerance_ = std::move(*tolerance);
  Changed();
}

bool TBasicTextPattern::MatchWord(std::string_view answer, std::string_view pattern) const {
  // When both sides are decimal numbers, the numeric result is final and no text comparison
  // follows. If either side is not a number, for example a pattern with "*", the word is compared
  // as text.
  if (isNumberAware_) {
    std::optional<TFixedPointDecimal> a = ParseDecimal(answer);
    if (a) {
      std::optional<TFixedPointDecimal> p = ParseDecimal(pattern);
      if (p)
        return DecimalsWithin(*a, *p, tolerance_);
    }
  }
  if (!isCaseSensitive_) {
    // WildcardMatch compares byte for byte, so case is ignored by upper-casing both sides first.
    const AnsiString a = AnsiUpperCase(answer), p = AnsiUpperCase(pattern);
    return areWildcardsSupported_ ? WildcardMatch(a, p) : a == p;
  }
  return areWildcardsSupported_ ? WildcardMatch(answer, pattern) : answer == pattern;
}

float TBasicTextPattern::Match(std::string_view answer) const {
  // Without its spaces the whole answer is one word: "12 5" is compared as "125", and a "*" can
  // cover what were several words.
  if (!areSpacesConsidered_)
    return MatchWord(RemoveChar(answer, ' '), RemoveChar(criterionText_, ' ')) ? quality_ : 0;
  const std::vector<std::string_view> answerPieces = SplitAtSpaces(answer);
  const std::vector<std::string_view> patternPieces = SplitAtSpaces(criterionText_);
  // Pieces are compared pairwise, so a "*" never spans two words: the criterion "a *" has two
  // pieces and rejects "a b c", which has three. An empty answer and a criterion of spaces alone
  // both have none, and the answer then earns the quality.
  if (answerPieces.size() != patternPieces.size())
    return 0;
  for (size_t i = 0; i < answerPieces.size(); ++i)
    if (!MatchWord(answerPieces[i], patternPieces[i]))
      return 0;
  return quality_;
}

int TBasicTextPattern::ReplaceText(std::string_view find, std::string_view replace) {
  TReplaceResult result = ReplaceAll(criterionText_, find, replace, false);
  // Going through the setter announces the change. The count is returned even when the replacement
  // leaves the text as it was.
  if (result.Count > 0)
    SetCriterionText(result.Text);
  return result.Count;
}

void TBasicTextPattern::SetDefaults() {
  TModifyGuard bracket(*this);
  SetQuality(1);
  SetIsNumberAware(true);
  SetAreWildcardsSupported(true);
  SetAreSpacesConsidered(true);
}

bool TBasicTextPattern::HasDefaultOptions() const {
  // The quality plays no part here, and the precision is compared as text, not by value.
  return isNumberAware_ && areWildcardsSupported_ && areSpacesConsidered_ && !isCaseSensitive_ &&
         precision_ == "0";
}

void TBasicTextPattern::SaveData(TBagWriter& writer) {
  TTextPattern::SaveData(writer);
  // LoadData reads the fields by position, without their names, so the order here must stay the
  // same as there. A new field needs a higher version and a default for older data.
  writer.WriteVersion(2);
  writer.WriteString(criterionText_, "CriterionText");
  writer.WriteSingle(quality_, "Quality");
  writer.WriteBoolean(isCaseSensitive_, "IsCaseSensitive");
  writer.WriteBoolean(isNumberAware_, "IsNumberAware");
  writer.WriteBoolean(areWildcardsSupported_, "AreWildcardsSupported");
  writer.WriteBoolean(areSpacesConsidered_, "AreSpacesConsidered");
  writer.WriteString(precision_, "Precision");
}

void TBasicTextPattern::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  TTextPattern::LoadData(reader);
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  SetCriterionText(reader.ReadString());
  // Through the checked setters: a damaged file must not leave a pattern that
  // scores outside 0..1 or compares numbers against a tolerance that is none.
  SetQuality(reader.ReadSingle());
  SetIsCaseSensitive(reader.ReadBoolean());
  SetIsNumberAware(reader.ReadBoolean());
  SetAreWildcardsSupported(reader.ReadBoolean());
  SetAreSpacesConsidered(reader.ReadBoolean());
  // Data below version 2 holds no precision, so none may be read. "0" is set explicitly because
  // the object may already hold another precision.
  SetPrecision(version >= 2 ? reader.ReadString() : AnsiString("0"));
}
