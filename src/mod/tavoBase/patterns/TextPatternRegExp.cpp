// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/patterns/TextPatternRegExp.h"

#include <algorithm>
#include <climits>

#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

TRegExpTextPattern::TRegExpTextPattern() = default;
TRegExpTextPattern::~TRegExpTextPattern() = default;

void TRegExpTextPattern::SetRegExp(std::string_view regExp) {
  if (regExp_ == regExp)
    return;
  regExp_ = regExp;
  // The compiled matcher belongs to the old expression and would go on judging answers by it. The
  // new one is not compiled here, so a faulty expression is accepted now and fails in Match.
  matcher_.reset();
  Changed();
}

void TRegExpTextPattern::SetQuality(float quality) {
  CheckPatternQuality(quality, "RegExpTextPattern");
  if (quality_ == quality)
    return;
  quality_ = quality;
  Changed();
}

void TRegExpTextPattern::SetIsCaseSensitive(bool value) {
  if (isCaseSensitive_ == value)
    return;
  isCaseSensitive_ = value;
  matcher_.reset();
  Changed();
}

void TRegExpTextPattern::SetPreprocessSpaces(bool value) {
  if (preprocessSpaces_ == value)
    return;
  // The two space options change only how Match prepares the answer, not the compiled expression,
  // so matcher_ stays valid.
  preprocessSpaces_ = value;
  Changed();
}

void TRegExpTextPattern::SetNormalizeSentence(bool value) {
  if (normalizeSentence_ == value)
    return;
  normalizeSentence_ = value;
  Changed();
}

AnsiString TRegExpTextPattern::FullExpression(std::string_view regExp) {
  // The group makes the anchors hold for every alternative: "a|b" without it would read "\Aa|b\Z"
  // and accept "ax". It also becomes group 1, which moves the author's groups up by one: "(a)\1"
  // turns into "\A((a)\2)\Z".
  const AnsiString full = "\\A(" + AnsiString(regExp) + ")\\Z";
  AnsiString result;
  result.reserve(full.size());
  bool inComment = false;
  for (size_t i = 0; i < full.size(); ++i) {
    const char c = full[i];
    if (inComment) {
      // Comment text is copied unchanged up to the first ")", so the "\1" in "(?#see \1)" keeps
      // its digit.
      inComment = c != ')';
      result += c;
    } else if (c == '(' && full.compare(i + 1, 2, "?#") == 0) {
      inComment = true;
      result += "(?#";
      // Skips "?#", which is already copied; the loop's own step then moves to the first character
      // of the comment.
      i += 2;
    } else if (c == '\\' && i + 1 < full.size()) {
      // A backslash and the character after it are one unit, so that the
      // digit in "\\1" (a backslash, then "1") is never taken for a reference.
      char next = full[++i];
      // Raised by one, this reference would need two digits, while the scan handles a single digit
      // after the backslash.
      if (next == '9')
        throw ETavoError(Ansi("Ссылка \"\\9\" не поддерживается."));
      if (next >= '1' && next <= '8')
        ++next;
      result += c;
      result += next;
    } else {
      result += c;
    }
  }
  return result;
}

namespace {

// Whether preparing the answer would change nothing: most answers are typed
// without stray spaces, and they are matched as they are, without a copy.
bool IsPrepared(std::string_view answer, bool normalize) {
  if (!normalize)
    return answer.find(' ') == std::string_view::npos;
  return answer.empty() || (answer.front() != ' ' && answer.back() != ' ' &&
                            answer.find("  ") == std::string_view::npos);
}

} // namespace

float TRegExpTextPattern::Match(std::string_view answer) const {
  // Declared outside the block because answer becomes a view of it and is still read by Exec
  // below.
  AnsiString prepared;
  if (preprocessSpaces_ && !IsPrepared(answer, normalizeSentence_)) {
    prepared = normalizeSentence_ ? NormalizeSpaces(answer) : RemoveChar(answer, ' ');
    answer = prepared;
  }
  try {
    // Compiling inside the try gives compile errors, the refusal of "\9" included, the same prefix
    // as matching errors. A failed compilation leaves matcher_ empty, so the next call tries again
    // and reports the error again.
    if (!matcher_) {
      // The length is that of the author's expression, not of the wrapped one, and is capped to
      // fit an int. Together with kExpressionOffset it marks the author's part: "\A(" takes three
      // characters, so that part begins at 4.
      const int length = static_cast<int>(std::min<size_t>(regExp_.size(), INT_MAX));
      matcher_ = CreateRegExpProcessor(FullExpression(regExp_), isCaseSensitive_, length,
                                       kExpressionOffset);
    }
    // An accepted answer with quality 0 looks like a rejected one, so a composite goes on to its
    // next pattern.
    return matcher_->Exec(answer) ? quality_ : 0;
  } catch (const ETavoError& e) {
    throw ETavoError(Format(Ansi("Ошибка обработки регулярного выражения: %s"), {e.Message()}));
  }
}

int TRegExpTextPattern::ReplaceText(std::string_view find, std::string_view replace) {
  // The replacement works on the raw expression, so it can also hit characters with a special
  // meaning, such as ".". SetRegExp then drops the compiled matcher.
  TReplaceResult result = ReplaceAll(regExp_, find, replace, false);
  if (result.Count > 0)
    SetRegExp(result.Text);
  return result.Count;
}

void TRegExpTextPattern::SetDefaults() {
  TModifyGuard bracket(*this);
  SetQuality(1);
  SetPreprocessSpaces(true);
  SetNormalizeSentence(true);
}

bool TRegExpTextPattern::HasDefaultOptions() const {
  return !isCaseSensitive_ && preprocessSpaces_ && normalizeSentence_;
}

void TRegExpTextPattern::SaveData(TBagWriter& writer) {
  TTextPattern::SaveData(writer);
  // The write order is the read order of LoadData.
  writer.WriteVersion(2);
  writer.WriteString(regExp_, "RegExp");
  writer.WriteSingle(quality_, "Quality");
  writer.WriteBoolean(isCaseSensitive_, "IsCaseSensitive");
  writer.WriteBoolean(preprocessSpaces_, "PreprocessSpaces");
  writer.WriteBoolean(normalizeSentence_, "NormalizeSentence");
}

void TRegExpTextPattern::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  TTextPattern::LoadData(reader);
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  SetRegExp(reader.ReadString());
  SetQuality(reader.ReadSingle());
  // Older data ends after the quality, and the short-circuit keeps the option reads from
  // happening. Such a pattern ignores case and takes the answer as typed; its NormalizeSentence
  // has no effect until PreprocessSpaces is turned on.
  const bool hasOptions = version >= 2;
  SetIsCaseSensitive(hasOptions && reader.ReadBoolean());
  SetPreprocessSpaces(hasOptions && reader.ReadBoolean());
  SetNormalizeSentence(hasOptions ? reader.ReadBoolean() : true);
}
