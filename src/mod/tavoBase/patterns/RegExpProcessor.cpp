// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/patterns/RegExpProcessor.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"

namespace {

struct TCompileErrorText {
  int code;
  const char* text; // UTF-8
};

// The conditions authors are told about. PCRE2 reports finer conditions than
// these; each is put under the condition that describes it for an author.
// Conditions PCRE2 does not have (a "*" or "+" over an empty operand, nested
// quantifiers as such, junk at the end) are simply never reported.
constexpr TCompileErrorText kCompileErrorTexts[] = {
    {PCRE2_ERROR_NULL_PATTERN, "Не задано выражение"},
    {PCRE2_ERROR_PATTERN_TOO_LARGE, "Слишком длинное выражение"},
    {PCRE2_ERROR_PATTERN_STRING_TOO_LONG, "Слишком длинное выражение"},
    {PCRE2_ERROR_TOO_MANY_CAPTURES, "Слишком много скобок"},
    {PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP, "Слишком много скобок"},
    {PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS, "Ошибка расстановки скобок"},
    {PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS, "Скобки расставлены неверно"},
    {PCRE2_ERROR_INVALID_HEXADECIMAL, "Ошибка в записи шестнадцатеричного числа"},
    {PCRE2_ERROR_MISSING_OCTAL_OR_HEX_DIGITS, "Ошибка в записи шестнадцатеричного числа"},
    {PCRE2_ERROR_CODE_POINT_TOO_BIG, "Ошибка в записи шестнадцатеричного числа"},
    {PCRE2_ERROR_CLASS_RANGE_ORDER, "Ошибочный диапазон"},
    {PCRE2_ERROR_CLASS_INVALID_RANGE, "Ошибочный диапазон"},
    {PCRE2_ERROR_END_BACKSLASH, "Символ \\ недопустим в конце выражения"},
    {PCRE2_ERROR_MISSING_SQUARE_BRACKET, "Ошибка расстановки квадратных скобок"},
    {PCRE2_ERROR_QUANTIFIER_INVALID, "Отсутствует аргумент повторителя"},
    // "(*" is a quantifier without argument to authors, not an unknown verb.
    {PCRE2_ERROR_VERB_UNKNOWN, "Отсутствует аргумент повторителя"},
    {PCRE2_ERROR_ALPHA_ASSERTION_UNKNOWN, "Отсутствует аргумент повторителя"},
    {PCRE2_ERROR_QUANTIFIER_TOO_BIG, "Число слишком велико"},
    {PCRE2_ERROR_SUBPATTERN_NUMBER_TOO_BIG, "Число слишком велико"},
    {PCRE2_ERROR_OCTAL_BYTE_TOO_BIG, "Число слишком велико"},
    {PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER, "В повторителе {n,m} n не должно превосходить m"},
    {PCRE2_ERROR_MISSING_COMMENT_CLOSING, "Незавершенный комментарий"},
    {PCRE2_ERROR_PATTERN_TOO_COMPLICATED, "Слишком сложное выражение"},
    {PCRE2_ERROR_INVALID_AFTER_PARENS_QUERY, "Недопустимый модификатор"},
    {PCRE2_ERROR_INVALID_HYPHEN_IN_OPTIONS, "Недопустимый модификатор"},
};

// Characters of code page 1251 before a byte offset of its UTF-8 form: every
// byte that does not continue a sequence starts a character.
int CharactersBefore(std::string_view utf8, size_t offset) {
  offset = std::min(offset, utf8.size());
  return static_cast<int>(std::count_if(utf8.begin(), utf8.begin() + offset, [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

} // namespace

struct TRegExpProcessor::TCompiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* matchData = nullptr;
  pcre2_match_context* matchContext = nullptr;
  std::string input; // the last input in UTF-8; its allocation is reused
  bool isJitCompiled = false;
  ~TCompiled() {
    pcre2_match_context_free(matchContext);
    pcre2_match_data_free(matchData);
    pcre2_code_free(code);
  }
};

TRegExpProcessor::TRegExpProcessor() = default;
TRegExpProcessor::~TRegExpProcessor() = default;

AnsiString TRegExpProcessor::CompileErrorText(int errorCode) {
  for (const TCompileErrorText& entry : kCompileErrorTexts)
    if (entry.code == errorCode)
      return Ansi(entry.text);
  return Format(Ansi("Внутренняя ошибка (код %d)"), {errorCode});
}

void TRegExpProcessor::Compile(std::string_view expression, bool isCaseSensitive, int authorLength,
                               int authorOffset) {
  compiled_.reset();
  compiledOnce_ = true;
  // NUL cannot be typed into an answer or an expression; an expression holding
  // one comes from damaged data and accepts nothing.
  if (expression.find('\0') != std::string_view::npos)
    return;

  // In the dialect authors write, a quantifier at the start of a group has
  // nothing to repeat; PCRE2 would read the group's "(" and the author's "*"
  // as a verb, or "(?" as options, and report something the author never wrote.
  const size_t start = authorOffset >= 2 ? size_t(authorOffset - 1) : 0;
  if (start > 0 && authorLength > 0 && start < expression.size() && expression[start - 1] == '(' &&
      std::string_view("*+?").find(expression[start]) != std::string_view::npos)
    throw ETavoError(CompileErrorText(PCRE2_ERROR_QUANTIFIER_INVALID) + Ansi(" (позиция 1)"));

  const std::string utf8 = AnsiToUtf8(expression);
  // \C could stop a match inside a multi-byte character; the program never
  // needs it, so the engine refuses it like any other unknown construct.
  uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;
  if (!isCaseSensitive)
    options |= PCRE2_CASELESS;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  auto compiled = std::make_unique<TCompiled>();
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), options,
                                 &errorCode, &errorOffset, nullptr);
  if (!compiled->code) {
    // The engine's 1-based position, moved into the author's expression and
    // kept inside it.
    const int position = CharactersBefore(utf8, errorOffset) + 1;
    // A class the author left open takes in what follows the author's
    // expression and fails on it (an escape such as "\Z" is no class member).
    if (errorCode == PCRE2_ERROR_ESCAPE_INVALID_IN_CLASS &&
        int64_t(position) >= int64_t(authorOffset) + authorLength)
      errorCode = PCRE2_ERROR_MISSING_SQUARE_BRACKET;
    const int64_t inAuthor =
        std::max<int64_t>(1, std::min<int64_t>(int64_t(position) - authorOffset + 1, authorLength));
    throw ETavoError(CompileErrorText(errorCode) + Format(Ansi(" (позиция %d)"), {inAuthor}));
  }
  // Matched machine code for the answers to come; where the engine has no
  // compiler for this machine, the interpreter does the same work.
  compiled->isJitCompiled = pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE) == 0;
  compiled->matchData = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
  compiled->matchContext = pcre2_match_context_create(nullptr);
  if (!compiled->matchData || !compiled->matchContext)
    throw std::bad_alloc();
  pcre2_set_match_limit(compiled->matchContext, kMatchLimit);
  pcre2_set_depth_limit(compiled->matchContext, kDepthLimit);
  pcre2_set_heap_limit(compiled->matchContext, kHeapLimitKiB);
  compiled_ = std::move(compiled);
}

bool TRegExpProcessor::Exec(std::string_view input) {
  TV_ASSERT(compiledOnce_);
  if (!compiled_ || input.find('\0') != std::string_view::npos)
    return false;
  // The conversion always gives valid UTF-8 (every byte of the code page has a
  // character), so the engine need not check it again.
  const std::string utf8 = AnsiToUtf8(input);
  const int rc =
      pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), 0,
                  PCRE2_NO_UTF_CHECK, compiled_->matchData, compiled_->matchContext);
  if (rc >= 0)
    return true;
  switch (rc) {
  case PCRE2_ERROR_NOMATCH:
    return false;
  case PCRE2_ERROR_MATCHLIMIT:
  case PCRE2_ERROR_DEPTHLIMIT:
  case PCRE2_ERROR_HEAPLIMIT:
  case PCRE2_ERROR_NOMEMORY:
  case PCRE2_ERROR_JIT_STACKLIMIT:
    throw ETavoError(Ansi("Слишком сложное выражение"));
  default:
    throw ETavoError(Format(Ansi("Внутренняя ошибка (код %d)"), {rc}));
  }
}

std::unique_ptr<TAbstractRegExpProcessor> CreateRegExpProcessor(std::string_view expression,
                                                                bool isCaseSensitive,
                                                                int authorLength,
                                                                int authorOffset) {
  auto processor = CreateRegisteredObject<TAbstractRegExpProcessor>("RegExpProcessor");
  processor->Compile(expression, isCaseSensitive, authorLength, authorOffset);
  return processor;
}
