// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The matcher behind regular-expression text patterns. The pattern asks the
// class registry for the class registered as "RegExpProcessor", so the engine
// can be exchanged; TRegExpProcessor is the program's own, on PCRE2.
#include <cstdint>
#include <memory>
#include <string_view>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/VersionedObject.h"

class TAbstractRegExpProcessor : public TSolidInterfacedObject {
public:
  // Completes construction (the registry creates the object empty): compiles
  // `expression`. The author's own expression is the part of `expression` that
  // starts at the 1-based position `authorOffset` and has `authorLength`
  // characters; compile errors give their position inside it. A compile error
  // fails with ETavoError "<condition> (позиция N)".
  virtual void Compile(std::string_view expression, bool isCaseSensitive, int authorLength,
                       int authorOffset) = 0;
  // Whether the whole of `input` is accepted (the expression carries its own
  // anchors). A match that takes too long fails with ETavoError.
  virtual bool Exec(std::string_view input) = 0;
};

TV_CLASS_REF(TAbstractRegExpProcessor, TSolidInterfacedObject);

// A compiled matcher of the class registered as "RegExpProcessor".
std::unique_ptr<TAbstractRegExpProcessor> CreateRegExpProcessor(std::string_view expression,
                                                                bool isCaseSensitive,
                                                                int authorLength, int authorOffset);

// PCRE2 in UTF-8 mode with Unicode properties, so that Cyrillic letters fold
// case; expressions and inputs are code page 1251 and converted on the way in,
// error positions converted back to characters of code page 1251.
class TRegExpProcessor : public TAbstractRegExpProcessor {
public:
  TRegExpProcessor();
  ~TRegExpProcessor() override;

  void Compile(std::string_view expression, bool isCaseSensitive, int authorLength,
               int authorOffset) override;
  bool Exec(std::string_view input) override;

  // Matching is bounded: an author's expression can take exponential time on
  // a long answer ("(a+)+$"), and such a match fails instead of hanging.
  static constexpr uint32_t kMatchLimit = 1000000; // backtracking steps
  static constexpr uint32_t kDepthLimit = 10000;   // nested backtracking points
  static constexpr uint32_t kHeapLimitKiB = 16384; // memory of the backtracking frames

  // The text of a PCRE2 compile error code: one of the program's conditions,
  // or "Внутренняя ошибка (код N)".
  static AnsiString CompileErrorText(int errorCode);

private:
  struct TCompiled;
  std::unique_ptr<TCompiled> compiled_; // none: never matches (an expression with NUL)
  bool compiledOnce_ = false;           // Exec before Compile is a programming error
};

TV_CLASS_REF(TRegExpProcessor, TAbstractRegExpProcessor);
