// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/LabelExpression.h"
#include "mod/tavoBase/patterns/Wildcard.h"

#include <algorithm>
#include <mutex>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"

bool LabelMatchesPattern(std::string_view pattern, std::string_view label) {
  // The argument order is reversed: the pattern comes first here but second in WildcardMatch.
  return WildcardMatch(label, pattern);
}

namespace LabelExpr {

TTextNode::TTextNode(std::string_view word) : word_(AnsiUpperCase(word)) {}

bool TTextNode::Matches(const TLabelProvider& labels) const {
  // A question without labels fits no word, not even "*", so "-*" selects exactly the questions
  // that have no labels. word_ is already in upper case; only the labels are converted here.
  for (int i = 0, n = labels.Count(); i < n; ++i)
    if (LabelMatchesPattern(word_, AnsiUpperCase(labels.Label(i))))
      return true;
  return false;
}

TNotNode::TNotNode(std::unique_ptr<TLabelNode> operand) : operand_(std::move(operand)) {
  TV_ASSERT(operand_);
}

bool TNotNode::Matches(const TLabelProvider& labels) const {
  CheckNestingDepth();
  return !operand_->Matches(labels);
}

void TCompositeNode::Add(std::unique_ptr<TLabelNode> operand) {
  // Operands are never null, which lets the Matches methods call them unchecked.
  TV_ASSERT(operand);
  operands_.push_back(std::move(operand));
}

const TLabelNode& TCompositeNode::Operand(int index) const {
  TV_ASSERT(index >= 0 && index < Count());
  return *operands_[index];
}

bool TAndNode::Matches(const TLabelProvider& labels) const {
  CheckNestingDepth();
  // Stops at the first operand that fails. Without operands the result would be true, and false in
  // TOrNode, but the parser builds both nodes with at least two.
  for (const auto& operand : operands_)
    if (!operand->Matches(labels))
      return false;
  return true;
}

bool TOrNode::Matches(const TLabelProvider& labels) const {
  CheckNestingDepth();
  for (const auto& operand : operands_)
    if (operand->Matches(labels))
      return true;
  return false;
}

namespace {

bool EndsWord(char c) {
  // These must be the blank and the characters with a case of their own in Next. One listed only
  // here would give an empty word there and never be passed; one with a case only there would not
  // end a word.
  return c == ' ' || c == '(' || c == ')' || c == '-' || c == '|';
}

} // namespace

// Replacing current_ destroys the previous token, so a caller must copy what it needs from a token
// before the next call. Only code 32 is skipped; a tab becomes part of a word.
const TLabelToken* TLabelTokenizer::Next() {
  while (position_ < text_.size() && text_[position_] == ' ')
    ++position_;
  if (position_ == text_.size()) {
    current_.reset();
    return nullptr;
  }
  switch (text_[position_]) {
  case '(':
    current_ = std::make_unique<TOpeningParenthesisToken>();
    break;
  case ')':
    current_ = std::make_unique<TClosingParenthesisToken>();
    break;
  case '-':
    current_ = std::make_unique<TNotToken>();
    break;
  case '|':
    current_ = std::make_unique<TOrToken>();
    break;
  default: {
    size_t end = position_;
    while (end < text_.size() && !EndsWord(text_[end]))
      ++end;
    current_ = std::make_unique<TTextToken>(text_.substr(position_, end - position_));
    position_ = end;
    // Returns directly because position_ is already past the word; the step after the switch would
    // swallow the character that ended it.
    return current_.get();
  }
  }
  ++position_;
  return current_.get();
}

namespace {

template <class T> bool Is(const TLabelToken* token) {
  // At the end of the text the token is null and the cast gives null, so the end belongs to no
  // token class and needs no test of its own.
  return dynamic_cast<const T*>(token) != nullptr;
}

// Recursive descent over the tokenizer's current token.
class TLabelParser {
public:
  explicit TLabelParser(std::string_view text) : text_(text), tokens_(text) {}

  std::unique_ptr<TLabelNode> Run() {
    // Loads the first token. From here on each rule starts at the current token and leaves the
    // first one it did not use as current. An empty text has no token, so Primary fails and the
    // empty expression is a syntax error.
    tokens_.Next();
    auto result = Expression();
    if (tokens_.Current())
      Fail(); // a surplus token, such as a stray ")"
    return result;
  }

private:
  [[noreturn]] void Fail() {
    throw EParseError(Format(Ansi("Ошибочное выражение: \"%s\"."), {text_}));
  }

  // expression := or-group
  std::unique_ptr<TLabelNode> Expression() {
    // Parentheses are the only way the grammar nests, and each pair passes through here, so this
    // one check covers the depth of the whole parse.
    CheckNestingDepth();
    return OrGroup();
  }

  // or-group := and-group { "|" and-group }
  std::unique_ptr<TLabelNode> OrGroup() {
    // "|" binds more loosely than juxtaposition: in 'algebra -hard | geometry' AndGroup takes
    // algebra and -hard, stops at "|", and geometry becomes the second operand. A lone and-group
    // is returned without a wrapping node.
    auto first = AndGroup();
    if (!Is<TOrToken>(tokens_.Current()))
      return first;
    auto node = std::make_unique<TOrNode>();
    node->Add(std::move(first));
    while (Is<TOrToken>(tokens_.Current())) {
      tokens_.Next();
      node->Add(AndGroup());
    }
    return node;
  }

  static bool StartsOperand(const TLabelToken* token) {
    return Is<TNotToken>(token) || Is<TTextToken>(token) || Is<TOpeningParenthesisToken>(token);
  }

  // and-group := operand { operand }
  std::unique_ptr<TLabelNode> AndGroup() {
    auto first = Operand();
    // "|", ")" and the end of the text start no operand and so end the group.
    if (!StartsOperand(tokens_.Current()))
      return first;
    auto node = std::make_unique<TAndNode>();
    node->Add(std::move(first));
    while (StartsOperand(tokens_.Current()))
      node->Add(Operand());
    return node;
  }

  // operand := "-" primary | primary
  std::unique_ptr<TLabelNode> Operand() {
    if (!Is<TNotToken>(tokens_.Current()))
      return Primary();
    tokens_.Next();
    // "-" applies to a single primary: "-a b" means (not a) and b, and "--a" is an error because a
    // primary cannot begin with "-".
    return std::make_unique<TNotNode>(Primary());
  }

  // primary := word | "(" expression ")"
  std::unique_ptr<TLabelNode> Primary() {
    const TLabelToken* token = tokens_.Current();
    if (auto word = dynamic_cast<const TTextToken*>(token)) {
      // The node copies the word before Next destroys the token that holds it.
      auto node = std::make_unique<TTextNode>(word->Text());
      tokens_.Next();
      return node;
    }
    // Reached when an operand is missing, as in "a |" or "()".
    if (!Is<TOpeningParenthesisToken>(token))
      Fail();
    tokens_.Next();
    auto inner = Expression();
    if (!Is<TClosingParenthesisToken>(tokens_.Current()))
      Fail();
    tokens_.Next();
    return inner;
  }

  std::string_view text_;
  TLabelTokenizer tokens_;
};

} // namespace

std::unique_ptr<TLabelNode> Parse(std::string_view text) {
  // A text of exactly 200 characters still passes; 201 fails.
  if (text.size() > static_cast<size_t>(TLabelExpression::MaxLength()))
    throw EParseError(Format(Ansi("Превышена допустимая длина выражения (%d)."),
                             {TLabelExpression::MaxLength()}));
  return TLabelParser(text).Run();
}

} // namespace LabelExpr

void TLabelExpression::SetText(std::string_view text) {
  if (text_ == text)
    return;
  text_ = AnsiString(text);
  // The text is not checked here; a syntax error shows up at the next Matches or IsValid.
  parsed_.reset();
}

const LabelExpr::TLabelNode& TLabelExpression::Parsed() const {
  // If parsing throws, parsed_ stays empty and each later call fails in the same way. The returned
  // reference is valid only until the text changes.
  if (!parsed_)
    parsed_ = LabelExpr::Parse(text_);
  return *parsed_;
}

bool TLabelExpression::Matches(const TLabelProvider& labels) const {
  return Parsed().Matches(labels);
}

bool TLabelExpression::IsValid() const {
  try {
    // A successful check keeps the tree, so a following Matches does not parse again. Exceptions
    // other than EParseError pass through.
    Parsed();
    return true;
  } catch (const EParseError&) {
    return false;
  }
}

void TLabelExpression::Assign(const TLabelExpression& source) {
  AssignObject(source, *this);
}

void TLabelExpression::Clear() {
  Assign(TLabelExpression());
}

void TLabelExpression::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  // Only the text is stored; the tree is rebuilt from it on first use.
  writer.WriteString(text_, "Text");
}

void TLabelExpression::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
  SetText(reader.ReadString());
}

void tavoBase_LabelExpression_Register() {
  static std::once_flag once;
  // Simultaneous callers wait until the registration is finished. If it throws, the flag stays
  // unset and the next call tries again.
  std::call_once(once, [] {
    // Found by name only (stored inside profiles and search conditions); it has
    // no class-info of its own.
    TResourceModule module;
    module.Add("classinfo", "LabelExpression", "");
    ClassRegistry().RegisterClass(ClassRefOf<TLabelExpression>(), module);
  });
}
