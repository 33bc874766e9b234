// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Label expressions select questions by their labels: words (with the wildcards
// "*" and "?") combined by juxtaposition (and), "|" (or), "-" (not) and
// parentheses. 'algebra -hard | geometry' means (algebra and not hard) or geometry.
#include <memory>
#include <string_view>
#include <vector>

#include "mod/tavoBase/predicates/Labels.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/VersionedObject.h"

// A label expression that cannot be parsed.
class EParseError : public ETavoError {
public:
  using ETavoError::ETavoError;
};

// The whole label matches the whole pattern, "*" standing for any run of
// characters and "?" for exactly one; other characters compare exactly (callers
// upper-case both). A character of code 0 in either never matches.
bool LabelMatchesPattern(std::string_view pattern, std::string_view label);

namespace LabelExpr {

// The parsed form: a tree evaluated against the labels of one question.
class TLabelNode {
public:
  virtual ~TLabelNode() = default;
  virtual bool Matches(const TLabelProvider& labels) const = 0;
};

// A word of the expression; matches when some label fits it as a pattern.
class TTextNode : public TLabelNode {
public:
  explicit TTextNode(std::string_view word); // kept in upper case
  const AnsiString& Word() const { return word_; }
  bool Matches(const TLabelProvider& labels) const override;

private:
  AnsiString word_;
};

class TNotNode : public TLabelNode {
public:
  explicit TNotNode(std::unique_ptr<TLabelNode> operand);
  const TLabelNode& Operand() const { return *operand_; }
  bool Matches(const TLabelProvider& labels) const override;

private:
  std::unique_ptr<TLabelNode> operand_;
};

// Two or more operands, evaluated in order until the result is known.
class TCompositeNode : public TLabelNode {
public:
  void Add(std::unique_ptr<TLabelNode> operand);
  int Count() const { return static_cast<int>(operands_.size()); }
  const TLabelNode& Operand(int index) const;

protected:
  std::vector<std::unique_ptr<TLabelNode>> operands_;
};

class TAndNode : public TCompositeNode {
public:
  bool Matches(const TLabelProvider& labels) const override;
};

class TOrNode : public TCompositeNode {
public:
  bool Matches(const TLabelProvider& labels) const override;
};

class TLabelToken {
public:
  virtual ~TLabelToken() = default;
};
class TOpeningParenthesisToken : public TLabelToken {};
class TClosingParenthesisToken : public TLabelToken {};
class TNotToken : public TLabelToken {};
class TOrToken : public TLabelToken {};
class TTextToken : public TLabelToken {
public:
  explicit TTextToken(std::string_view text) : text_(text) {}
  const AnsiString& Text() const { return text_; }

private:
  AnsiString text_;
};

// Splits an expression into tokens. Blanks separate tokens; "(", ")", "-" and
// "|" are tokens of their own even inside a word, so 'a-b' is a, -, b.
class TLabelTokenizer {
public:
  explicit TLabelTokenizer(std::string_view text) : text_(text) {}
  // Produces the next token and makes it current; nullptr at the end of the text.
  const TLabelToken* Next();
  const TLabelToken* Current() const { return current_.get(); }

private:
  std::string_view text_;
  size_t position_ = 0;
  std::unique_ptr<TLabelToken> current_;
};

// Parses a whole expression. Fails with EParseError: "Превышена допустимая длина
// выражения (%d)." for a text longer than the limit (checked before the
// syntax), "Ошибочное выражение: \"%s\"." for any syntax error.
std::unique_ptr<TLabelNode> Parse(std::string_view text);

} // namespace LabelExpr

class TLabelExpression : public TSolidInterfacedObject, public IStorable {
public:
  TLabelExpression() = default;
  explicit TLabelExpression(std::string_view text) : text_(text) {}

  const AnsiString& Text() const { return text_; }
  // Drops the parsed form when the text changes.
  void SetText(std::string_view text);
  static int MaxLength() { return 200; }

  // Parses on first use; parse errors propagate.
  bool Matches(const TLabelProvider& labels) const;
  // False instead of a parse error.
  bool IsValid() const;

  void Assign(const TLabelExpression& source);
  void Clear();

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  const LabelExpr::TLabelNode& Parsed() const;

  AnsiString text_;
  mutable std::unique_ptr<LabelExpr::TLabelNode> parsed_; // built on first use
};

TV_CLASS_REF(TLabelExpression, TSolidInterfacedObject);

// Start-up of the label expressions: registers TLabelExpression so that stored
// data can name it ("LabelExpression"). Calling it again does nothing.
void tavoBase_LabelExpression_Register();
