// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scanner of the script language: turns code page 1251 source text into
// tokens. Identifiers and keywords are case-insensitive; comments are { },
// (* *) and //; compiler directives {$...} are comments as well.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

enum class TPsTok : uint8_t {
  Eof,
  Ident,
  IntLit,
  RealLit,
  StrLit, // also a character literal: a string of length 1
  // operators and punctuation
  Plus,
  Minus,
  Star,
  Slash,
  Eq,
  NotEq,
  Less,
  Greater,
  LessEq,
  GreaterEq,
  Assign,
  Colon,
  Semicolon,
  Comma,
  Dot,
  DotDot,
  LParen,
  RParen,
  LBracket,
  RBracket,
  Caret,
  At,
  // reserved words
  kwAnd,
  kwArray,
  kwBegin,
  kwCase,
  kwConst,
  kwDiv,
  kwDo,
  kwDownto,
  kwElse,
  kwEnd,
  kwExcept,
  kwFile,
  kwFinally,
  kwFor,
  kwFunction,
  kwGoto,
  kwIf,
  kwIn,
  kwLabel,
  kwMod,
  kwNil,
  kwNot,
  kwOf,
  kwOr,
  kwPacked,
  kwProcedure,
  kwProgram,
  kwRaise,
  kwRecord,
  kwRepeat,
  kwSet,
  kwShl,
  kwShr,
  kwString,
  kwThen,
  kwTo,
  kwTry,
  kwType,
  kwUntil,
  kwUses,
  kwVar,
  kwWhile,
  kwWith,
  kwXor,
};

struct TPsToken {
  TPsTok kind = TPsTok::Eof; // what was read
  int line = 1;              // 1-based position of the first character
  int col = 1;
  AnsiString text;  // identifier as written, or the value of a string literal
  int64_t ival = 0; // integer literal value
  double rval = 0;  // real literal value
};

// Thrown by the scanner and the compiler; carries the position and the short
// description that the compile error reports.
struct TPsSyntaxError {
  int line;
  int col;
  AnsiString description;
};

class TPsScanner {
public:
  explicit TPsScanner(std::string_view source);
  // Reads the next token; fails with TPsSyntaxError on malformed input.
  TPsToken Next();

private:
  char Peek(size_t ahead = 0) const;
  void Advance();
  void SkipBlanksAndComments();
  [[noreturn]] void Fail(int line, int col, const AnsiString& description) const;
  void ReadNumber(TPsToken& tok);
  void ReadString(TPsToken& tok);
  void ReadIdent(TPsToken& tok);

  std::string_view src_; // the whole source text
  size_t pos_ = 0;       // next character to read
  int line_ = 1;         // position of pos_
  int col_ = 1;
};

// The spelling of a token kind for messages ("\";\"", "идентификатор").
AnsiString PsTokenText(TPsTok kind);
// Upper-cased ASCII form of an identifier, the key of every symbol lookup.
AnsiString PsKey(std::string_view ident);
