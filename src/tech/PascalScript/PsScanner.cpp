// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/PascalScript/PsScanner.h"

#include <charconv>
#include <cstring>
#include <unordered_map>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Only ASCII letters and the underscore form identifiers. Any other alphabet is accepted just
// inside strings and comments; elsewhere such a byte ends in the error at the bottom of Next.
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int HexValue(char c) {
  if (IsDigit(c))
    return c - '0';
  // The caller must have checked IsHexDigit. Setting bit 0x20 makes the letter lower case, so 'B'
  // and 'b' both give 11.
  return (c | 0x20) - 'a' + 10;
}

// The key must be in upper case, because lookups use the spelling that PsKey produces.
struct TKeyword {
  const char* key;
  TPsTok tok;
};

const TKeyword kKeywords[] = {
    {"AND", TPsTok::kwAnd},
    {"ARRAY", TPsTok::kwArray},
    {"BEGIN", TPsTok::kwBegin},
    {"CASE", TPsTok::kwCase},
    {"CONST", TPsTok::kwConst},
    {"DIV", TPsTok::kwDiv},
    {"DO", TPsTok::kwDo},
    {"DOWNTO", TPsTok::kwDownto},
    {"ELSE", TPsTok::kwElse},
    {"END", TPsTok::kwEnd},
    {"EXCEPT", TPsTok::kwExcept},
    {"FILE", TPsTok::kwFile},
    {"FINALLY", TPsTok::kwFinally},
    {"FOR", TPsTok::kwFor},
    {"FUNCTION", TPsTok::kwFunction},
    {"GOTO", TPsTok::kwGoto},
    {"IF", TPsTok::kwIf},
    {"IN", TPsTok::kwIn},
    {"LABEL", TPsTok::kwLabel},
    {"MOD", TPsTok::kwMod},
    {"NIL", TPsTok::kwNil},
    {"NOT", TPsTok::kwNot},
    {"OF", TPsTok::kwOf},
    {"OR", TPsTok::kwOr},
    {"PACKED", TPsTok::kwPacked},
    {"PROCEDURE", TPsTok::kwProcedure},
    {"PROGRAM", TPsTok::kwProgram},
    {"RAISE", TPsTok::kwRaise},
    {"RECORD", TPsTok::kwRecord},
    {"REPEAT", TPsTok::kwRepeat},
    {"SET", TPsTok::kwSet},
    {"SHL", TPsTok::kwShl},
    {"SHR", TPsTok::kwShr},
    {"STRING", TPsTok::kwString},
    {"THEN", TPsTok::kwThen},
    {"TO", TPsTok::kwTo},
    {"TRY", TPsTok::kwTry},
    {"TYPE", TPsTok::kwType},
    {"UNTIL", TPsTok::kwUntil},
    {"USES", TPsTok::kwUses},
    {"VAR", TPsTok::kwVar},
    {"WHILE", TPsTok::kwWhile},
    {"WITH", TPsTok::kwWith},
    {"XOR", TPsTok::kwXor},
};

const std::unordered_map<std::string, TPsTok>& KeywordTable() {
  // Built on the first call and kept for the life of the process.
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string, TPsTok>();
    for (const auto& k : kKeywords)
      (*t)[k.key] = k.tok;
    return t;
  }();
  return *table;
}

} // namespace

AnsiString PsKey(std::string_view ident) {
  AnsiString key(ident);
  // Folds ASCII letters only; bytes of other alphabets are left as they are, so they compare
  // case-sensitively.
  for (char& c : key)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
  return key;
}

AnsiString PsTokenText(TPsTok kind) {
  switch (kind) {
  case TPsTok::Eof:
    return Ansi("конец текста");
  case TPsTok::Ident:
    return Ansi("идентификатор");
  case TPsTok::IntLit:
    return Ansi("целое число");
  case TPsTok::RealLit:
    return Ansi("вещественное число");
  case TPsTok::StrLit:
    return Ansi("строка");
  case TPsTok::Plus:
    return "\"+\"";
  case TPsTok::Minus:
    return "\"-\"";
  case TPsTok::Star:
    return "\"*\"";
  case TPsTok::Slash:
    return "\"/\"";
  case TPsTok::Eq:
    return "\"=\"";
  case TPsTok::NotEq:
    return "\"<>\"";
  case TPsTok::Less:
    return "\"<\"";
  case TPsTok::Greater:
    return "\">\"";
  case TPsTok::LessEq:
    return "\"<=\"";
  case TPsTok::GreaterEq:
    return "\">=\"";
  case TPsTok::Assign:
    return "\":=\"";
  case TPsTok::Colon:
    return "\":\"";
  case TPsTok::Semicolon:
    return "\";\"";
  case TPsTok::Comma:
    return "\",\"";
  case TPsTok::Dot:
    return "\".\"";
  case TPsTok::DotDot:
    return "\"..\"";
  case TPsTok::LParen:
    return "\"(\"";
  case TPsTok::RParen:
    return "\")\"";
  case TPsTok::LBracket:
    return "\"[\"";
  case TPsTok::RBracket:
    return "\"]\"";
  case TPsTok::Caret:
    return "\"^\"";
  case TPsTok::At:
    return "\"@\"";
  default:
    break;
  }
  // Keywords are found by a linear search, so a new table entry gets its message text without a
  // change here.
  for (const auto& k : kKeywords)
    if (k.tok == kind)
      return "\"" + AnsiLowerCase(k.key) + "\"";
  return "?";
}

TPsScanner::TPsScanner(std::string_view source) : src_(source) {}

// Reading past the end gives '\0', which lets callers look ahead freely. A zero byte in the source
// looks the same, so loops that must notice the end compare pos_ with the size.
char TPsScanner::Peek(size_t ahead) const {
  return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0';
}

void TPsScanner::Advance() {
  if (pos_ >= src_.size())
    return;
  // Columns count bytes from 1, and only '\n' starts a new line; a '\r' before it takes up a
  // column.
  if (src_[pos_] == '\n') {
    ++line_;
    col_ = 1;
  } else {
    ++col_;
  }
  ++pos_;
}

void TPsScanner::Fail(int line, int col, const AnsiString& description) const {
  // This does not return, and callers rely on it: the code after a failed check assumes that the
  // check held.
  throw TPsSyntaxError{line, col, description};
}

void TPsScanner::SkipBlanksAndComments() {
  for (;;) {
    if (pos_ >= src_.size())
      return;
    char c = src_[pos_];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      Advance();
    } else if (c == '/' && Peek(1) == '/') {
      // The line break is left in place and consumed as a blank on the next round.
      while (pos_ < src_.size() && src_[pos_] != '\n')
        Advance();
    } else if (c == '{') {
      // The start is remembered so that an unclosed comment is reported where it opens, not at the
      // end of the text. Comments do not nest: the first closing mark ends them.
      int line = line_, col = col_;
      while (pos_ < src_.size() && src_[pos_] != '}')
        Advance();
      if (pos_ >= src_.size())
        Fail(line, col, Ansi("Незавершённый комментарий"));
      Advance();
    } else if (c == '(' && Peek(1) == '*') {
      int line = line_, col = col_;
      // Both opening characters are consumed before the search, so "(*)" does not count as closed.
      Advance();
      Advance();
      while (pos_ < src_.size() && !(src_[pos_] == '*' && Peek(1) == ')'))
        Advance();
      if (pos_ >= src_.size())
        Fail(line, col, Ansi("Незавершённый комментарий"));
      Advance();
      Advance();
    } else {
      return;
    }
  }
}

void TPsScanner::ReadNumber(TPsToken& tok) {
  size_t start = pos_;
  if (Peek() == '$') {
    Advance();
    if (!IsHexDigit(Peek()))
      Fail(tok.line, tok.col, Ansi("Ошибка в записи числа"));
    uint64_t v = 0;
    int digits = 0;
    while (IsHexDigit(Peek())) {
      // Leading zeros are not counted. Sixteen significant digits fill 64 bits exactly, so v
      // cannot overflow, and $FFFFFFFFFFFFFFFF is stored as -1.
      if (v != 0 || HexValue(Peek()) != 0)
        ++digits;
      if (digits > 16)
        Fail(tok.line, tok.col, Ansi("Слишком большая целая константа"));
      v = v * 16 + HexValue(Peek());
      Advance();
    }
    tok.kind = TPsTok::IntLit;
    tok.ival = static_cast<int64_t>(v);
    return;
  }
  while (IsDigit(Peek()))
    Advance();
  bool real = false;
  // The digit after the point is required so that the range "1..5" reads as 1, ".." and 5.
  if (Peek() == '.' && IsDigit(Peek(1))) {
    real = true;
    Advance();
    while (IsDigit(Peek()))
      Advance();
  }
  // The exponent is taken only when a digit really follows. In "1e" the letter is left unread and
  // then rejected by the letter test below.
  if ((Peek() == 'e' || Peek() == 'E') &&
      (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
    real = true;
    Advance();
    if (Peek() == '+' || Peek() == '-')
      Advance();
    while (IsDigit(Peek()))
      Advance();
  }
  std::string_view text = src_.substr(start, pos_ - start);
  if (IsLetter(Peek()))
    Fail(tok.line, tok.col, Ansi("Ошибка в записи числа"));
  if (real) {
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
      // Underflow reads as zero; overflow is an error.
      bool tiny = false;
      // Only an exponent can contain a minus here, as a leading sign is a token of its own.
      // Without an exponent, npos + 1 wraps to 0 and the whole text is searched, which finds none.
      for (char c : text.substr(text.find_first_of("eE") + 1))
        if (c == '-')
          tiny = true;
      if (!tiny)
        Fail(tok.line, tok.col, Ansi("Слишком большая вещественная константа"));
      v = 0;
    } else if (res.ec != std::errc()) {
      Fail(tok.line, tok.col, Ansi("Ошибка в записи числа"));
    }
    tok.kind = TPsTok::RealLit;
    tok.rval = v;
    return;
  }
  int64_t v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // The text is known to be all digits, so the only possible failure is a value above the int64_t
  // maximum.
  if (res.ec != std::errc())
    Fail(tok.line, tok.col, Ansi("Слишком большая целая константа"));
  tok.kind = TPsTok::IntLit;
  tok.ival = v;
}

// string_literal = { "'" { char | "''" } "'" | "#" number | "#$" hex }
void TPsScanner::ReadString(TPsToken& tok) {
  // Quoted pieces and character codes that touch each other form one token: 'a'#13#10'b' is a
  // single string of four characters. A blank between them ends it.
  tok.kind = TPsTok::StrLit;
  for (;;) {
    if (Peek() == '\'') {
      int line = line_, col = col_;
      Advance();
      for (;;) {
        // A quoted piece must close on its own line. The error points to its opening quote, which
        // may lie well after the start of the token.
        if (pos_ >= src_.size() || Peek() == '\n' || Peek() == '\r')
          Fail(line, col, Ansi("Незавершённая строка"));
        if (Peek() == '\'') {
          // Two quotes in a row stand for one, so 'it''s' yields it's, and the piece goes on.
          if (Peek(1) == '\'') {
            tok.text += '\'';
            Advance();
            Advance();
            continue;
          }
          Advance();
          break;
        }
        tok.text += Peek();
        Advance();
      }
    } else if (Peek() == '#') {
      int line = line_, col = col_;
      Advance();
      unsigned v = 0;
      bool any = false;
      if (Peek() == '$') {
        Advance();
        while (IsHexDigit(Peek())) {
          v = v * 16 + HexValue(Peek());
          // Checking at each digit rejects large codes before v could overflow; codes 0 to 255
          // each give one byte.
          if (v > 255)
            Fail(line, col, Ansi("Недопустимый код символа"));
          any = true;
          Advance();
        }
      } else {
        while (IsDigit(Peek())) {
          v = v * 10 + (Peek() - '0');
          if (v > 255)
            Fail(line, col, Ansi("Недопустимый код символа"));
          any = true;
          Advance();
        }
      }
      if (!any)
        Fail(line, col, Ansi("Недопустимый код символа"));
      tok.text += static_cast<char>(v);
    } else {
      return;
    }
  }
}

void TPsScanner::ReadIdent(TPsToken& tok) {
  size_t start = pos_;
  while (IsLetter(Peek()) || IsDigit(Peek()))
    Advance();
  // The text keeps the spelling of the source. The upper-case form is used just for the keyword
  // lookup.
  tok.text.assign(src_.substr(start, pos_ - start));
  const auto& table = KeywordTable();
  auto it = table.find(PsKey(tok.text));
  tok.kind = it == table.end() ? TPsTok::Ident : it->second;
}

TPsToken TPsScanner::Next() {
  SkipBlanksAndComments();
  TPsToken tok;
  // Taken after the blanks, so the position is that of the token itself.
  tok.line = line_;
  tok.col = col_;
  // At the end the token is returned as constructed. Nothing is consumed, so further calls give
  // the same result.
  if (pos_ >= src_.size())
    return tok;
  char c = Peek();
  if (IsLetter(c)) {
    ReadIdent(tok);
    return tok;
  }
  // A "$" without a hexadecimal digit is not taken as a number and ends as an invalid character.
  if (IsDigit(c) || (c == '$' && IsHexDigit(Peek(1)))) {
    ReadNumber(tok);
    return tok;
  }
  if (c == '\'' || c == '#') {
    ReadString(tok);
    return tok;
  }
  auto one = [&](TPsTok kind) {
    Advance();
    tok.kind = kind;
    return tok;
  };
  auto two = [&](TPsTok kind) {
    Advance();
    Advance();
    tok.kind = kind;
    return tok;
  };
  switch (c) {
  case '+':
    return one(TPsTok::Plus);
  case '-':
    return one(TPsTok::Minus);
  case '*':
    return one(TPsTok::Star);
  case '/':
    return one(TPsTok::Slash);
  case '=':
    return one(TPsTok::Eq);
  // The two-character operators are tried first, otherwise "<=" would be read as "<" and "=".
  case '<':
    if (Peek(1) == '>')
      return two(TPsTok::NotEq);
    if (Peek(1) == '=')
      return two(TPsTok::LessEq);
    return one(TPsTok::Less);
  case '>':
    if (Peek(1) == '=')
      return two(TPsTok::GreaterEq);
    return one(TPsTok::Greater);
  case ':':
    if (Peek(1) == '=')
      return two(TPsTok::Assign);
    return one(TPsTok::Colon);
  case ';':
    return one(TPsTok::Semicolon);
  case ',':
    return one(TPsTok::Comma);
  case '.':
    if (Peek(1) == '.')
      return two(TPsTok::DotDot);
    return one(TPsTok::Dot);
  case '(':
    return one(TPsTok::LParen);
  case ')':
    return one(TPsTok::RParen);
  case '[':
    return one(TPsTok::LBracket);
  case ']':
    return one(TPsTok::RBracket);
  case '^':
    return one(TPsTok::Caret);
  case '@':
    return one(TPsTok::At);
  default:
    break;
  }
  // Through unsigned char, bytes above 127 are reported as 128 to 255 and not as negative numbers.
  unsigned char uc = static_cast<unsigned char>(c);
  Fail(tok.line, tok.col, Format(Ansi("Недопустимый символ (код %d)"), {int(uc)}));
}
