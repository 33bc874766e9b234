// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The basic text pattern: literal text compared word by word, with options for
// letter case, spaces, the wildcards "*" and "?" and numbers compared exactly
// within a tolerance.
#include <string_view>

#include "mod/tavoBase/patterns/TextPattern.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Decimal.h"

class TBasicTextPattern : public TTextPattern {
public:
  const AnsiString& CriterionText() const { return criterionText_; }
  void SetCriterionText(std::string_view text);
  float Quality() const { return quality_; }
  // Fails with "BasicTextPattern.SetQuality: Invalid argument: \"%g\"." outside 0..1.
  void SetQuality(float quality);
  bool IsCaseSensitive() const { return isCaseSensitive_; }
  void SetIsCaseSensitive(bool value);
  bool IsNumberAware() const { return isNumberAware_; }
  void SetIsNumberAware(bool value);
  bool AreWildcardsSupported() const { return areWildcardsSupported_; }
  void SetAreWildcardsSupported(bool value);
  bool AreSpacesConsidered() const { return areSpacesConsidered_; }
  void SetAreSpacesConsidered(bool value);
  // The tolerance of numbers, as the author wrote it. Fails with
  // "BasicTextPattern.SetPrecision: Invalid argument: \"%s\"." for a text that
  // is not a decimal number or is negative.
  const AnsiString& Precision() const { return precision_; }
  void SetPrecision(std::string_view precision);

  float Match(std::string_view answer) const override;
  AnsiString GetText() const override { return criterionText_; }
  int ReplaceText(std::string_view find, std::string_view replace) override;
  void SetDefaults() override;
  bool HasDefaultOptions() const override;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  bool MatchWord(std::string_view answer, std::string_view pattern) const;

  AnsiString criterionText_;
  float quality_ = 0;
  bool isCaseSensitive_ = false;
  bool isNumberAware_ = false;
  bool areWildcardsSupported_ = false;
  bool areSpacesConsidered_ = false;
  AnsiString precision_ = "0";
  TFixedPointDecimal tolerance_; // precision_ parsed
};

TV_CLASS_REF(TBasicTextPattern, TTextPattern);

// The check of a pattern's quality: `owner` names the class in the message
// "<owner>.SetQuality: Invalid argument: \"%g\".".
void CheckPatternQuality(float quality, std::string_view owner);
