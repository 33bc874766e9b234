// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The regular-expression text pattern: the whole answer, its spaces prepared
// first, must match the author's expression.
#include <memory>
#include <string_view>

#include "mod/tavoBase/patterns/RegExpProcessor.h"
#include "mod/tavoBase/patterns/TextPattern.h"
#include "tech/MiscUtils/AnsiString.h"

class TRegExpTextPattern : public TTextPattern {
public:
  TRegExpTextPattern();
  ~TRegExpTextPattern() override;

  const AnsiString& RegExp() const { return regExp_; }
  void SetRegExp(std::string_view regExp);
  float Quality() const { return quality_; }
  // Fails with "RegExpTextPattern.SetQuality: Invalid argument: \"%g\"." outside 0..1.
  void SetQuality(float quality);
  bool IsCaseSensitive() const { return isCaseSensitive_; }
  void SetIsCaseSensitive(bool value);
  // The two space options make three modes: PreprocessSpaces off leaves the
  // answer as typed ("exact"); with NormalizeSentence too, runs of spaces
  // become one space and the ends are trimmed ("normalize"); without it every
  // space is removed ("ignore").
  bool PreprocessSpaces() const { return preprocessSpaces_; }
  void SetPreprocessSpaces(bool value);
  bool NormalizeSentence() const { return normalizeSentence_; }
  void SetNormalizeSentence(bool value);

  // Errors of the expression fail with "Ошибка обработки регулярного
  // выражения: %s", the engine's message inserted.
  float Match(std::string_view answer) const override;
  AnsiString GetText() const override { return regExp_; }
  int ReplaceText(std::string_view find, std::string_view replace) override;
  void SetDefaults() override;
  bool HasDefaultOptions() const override;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

  // The author's expression inside "\A(" ... ")\Z", with each back-reference
  // \1 ... \8 raised by one for the group the wrapping adds (comment groups
  // left alone). Fails with "Ссылка \"\\9\" не поддерживается." on \9.
  static AnsiString FullExpression(std::string_view regExp);
  // The position of the author's expression inside the full one (1-based).
  static constexpr int kExpressionOffset = 4;

private:
  AnsiString regExp_;
  float quality_ = 0;
  bool isCaseSensitive_ = false;
  bool preprocessSpaces_ = false;
  bool normalizeSentence_ = false;
  // Compiled on first use and kept for the next answers; dropped whenever the
  // expression or the case option changes.
  mutable std::unique_ptr<TAbstractRegExpProcessor> matcher_;
};

TV_CLASS_REF(TRegExpTextPattern, TTextPattern);
