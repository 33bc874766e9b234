// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/LabelExpression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Labels given in UTF-8, handed out in code page 1251 as a question would.
class TListLabels : public TLabelProvider {
public:
  // Not explicit, so that the tables below can write a label list as plain braces, with {} for no
  // labels at all.
  TListLabels(std::initializer_list<const char*> utf8) {
    for (const char* label : utf8)
      labels_.push_back(Ansi(label));
  }
  int Count() const override { return static_cast<int>(labels_.size()); }
  // at() throws on an index out of range instead of reading past the list, so a matcher that runs
  // too far fails the test.
  AnsiString Label(int index) const override { return labels_.at(index); }

private:
  std::vector<AnsiString> labels_;
};

// The tree in a compact written form: words as they are held, -x, and(...), or(...).
std::string Show(const LabelExpr::TLabelNode& node) {
  using namespace LabelExpr;
  // Show() calls itself for each operand, so the resulting string gives the exact shape of the
  // tree and one comparison checks all of it.
  if (auto text = dynamic_cast<const TTextNode*>(&node))
    return AnsiToUtf8(text->Word());
  if (auto neg = dynamic_cast<const TNotNode*>(&node))
    return "-" + Show(neg->Operand());
  auto composite = dynamic_cast<const TCompositeNode*>(&node);
  // A node of an unknown kind prints as "?", which no expected string contains.
  if (!composite)
    return "?";
  // Any composite that is not an "and" prints as "or", so a third kind of composite would need its
  // own branch here.
  std::string out = dynamic_cast<const TAndNode*>(&node) ? "and(" : "or(";
  for (int i = 0; i < composite->Count(); ++i)
    out += (i ? "," : "") + Show(composite->Operand(i));
  return out + ")";
}

} // namespace

TEST(Labels, Rule) {
  struct Case {
    const char* label;
    bool valid;
  };
  // The signs of the expression language (hyphen, parentheses, bar, star, question mark) are
  // refused in labels, since a label holding one could not be written as a plain word. Space, tab
  // and \x1f are refused too, while \x7f passes.
  const Case cases[] = {
      {"topic1", true}, {"Тема_2", true}, {"easy", true},  {"a.b,c!", true}, {"a b", false},
      {"a-b", false},   {"a*", false},    {"x?", false},   {"", false},      {"(a", false},
      {"a)", false},    {"a|b", false},   {"a\tb", false}, {"\x7f", true},   {"a\x1f", false},
  };
  for (const Case& c : cases) {
    AnsiString label = Ansi(c.label);
    EXPECT_EQ(IsValidLabel(label), c.valid) << c.label;
    if (c.valid) {
      // CheckLabel has to agree with IsValidLabel on each row: silent for a valid label, an error
      // quoting the label otherwise.
      EXPECT_NO_THROW(CheckLabel(label)) << c.label;
    } else {
      EXPECT_TAVO_ERROR(CheckLabel(label),
                        std::string("Недопустимая метка вопроса: \"") + c.label + "\".");
    }
  }
}

TEST(LabelExpression, WildcardComparison) {
  struct Case {
    std::string pattern, label;
    bool match;
  };
  // A star stands for any run of characters, even none, and a question mark for exactly one: A?C
  // takes ABC but neither AC nor ABBC. The last two rows pass an explicit length of 2 to keep the
  // zero byte, which a plain literal would lose. A zero byte prevents a match even between equal
  // strings.
  const Case cases[] = {
      {"ALG*", "ALGEBRA", true},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},
      {"A?C", "ABBC", false},
      {"", "", true},
      {"", "A", false},
      {"A", "", false},
      {"*", "", true},
      {"***", "ANY", true},
      {"A*B*C", "AXXBYYC", true},
      {"A*B*C", "AXXBYY", false},
      {"*AB", "AAAB", true},
      {"A*A", "A", false},
      {"*?", "", false},
      {"?*", "X", true},
      {"ABC", "ABC", true},
      {"ABC", "ABD", false},
      {"ABC", "abc", false}, // callers put both in upper case
      {"*X*", "AXB", true},
      {"*", std::string("A\0", 2), false},
      {std::string("A\0", 2), std::string("A\0", 2), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LabelMatchesPattern(c.pattern, c.label), c.match) << c.pattern << " / " << c.label;
}

TEST(LabelExpression, WildcardComparisonStaysPolynomial) {
  // A pattern with many stars against a long label that almost fits: naive
  // backtracking would take exponential time here.
  std::string pattern, label(5000, 'A');
  // Gives fifty times "*A" and then "B". The label is all A, so everything fits except the last
  // character, and a matcher that retries each star would try a huge number of splits.
  for (int i = 0; i < 50; ++i)
    pattern += "*A";
  pattern += "B";
  EXPECT_FALSE(LabelMatchesPattern(pattern, label));
  // One B at the end of the label is enough, which shows that the failure above came from the last
  // character alone.
  EXPECT_TRUE(LabelMatchesPattern(pattern, label + "B"));
}

TEST(LabelExpression, Tokenizer) {
  using namespace LabelExpr;
  // The surplus parenthesis is deliberate: the tokenizer only splits the text, and judging the
  // syntax is left to the parser.
  TLabelTokenizer tokens(" a-b(c |d)) ");
  std::string seen;
  // Next() returns null at the end of the text, which ends the loop.
  while (const TLabelToken* token = tokens.Next()) {
    if (auto word = dynamic_cast<const TTextToken*>(token))
      seen += "[" + word->Text() + "]";
    else if (dynamic_cast<const TNotToken*>(token))
      seen += "-";
    else if (dynamic_cast<const TOrToken*>(token))
      seen += "|";
    else if (dynamic_cast<const TOpeningParenthesisToken*>(token))
      seen += "(";
    else if (dynamic_cast<const TClosingParenthesisToken*>(token))
      seen += ")";
    // Current() has to give the very token that Next() just returned, without moving on.
    EXPECT_EQ(tokens.Current(), token);
  }
  // Spaces separate words and produce no token of their own, and a hyphen ends a word even without
  // a space: "a-b" is three tokens.
  EXPECT_EQ(seen, "[a]-[b]([c]|[d]))");
  EXPECT_EQ(tokens.Current(), nullptr);
}

TEST(LabelExpression, ParsedForm) {
  struct Case {
    const char* text;
    const char* tree;
  };
  // Minus binds tightest, then words side by side, then the bar. So "a | b c | d" becomes
  // or(A,and(B,C),D), with the alternatives in one flat list. Parentheses around a single word
  // leave no node, but a group stays nested: "(a b) (c | d)" is not merged into one "and". Words
  // are held in upper case, Cyrillic included.
  const Case cases[] = {
      {"a", "A"},
      {"тема", "ТЕМА"},
      {"a b | c", "or(and(A,B),C)"},
      {"a | b c | d", "or(A,and(B,C),D)"},
      {"-(a | b)", "-or(A,B)"},
      {"-a b", "and(-A,B)"},
      {"a-b", "and(A,-B)"},
      {"((a))", "A"},
      {"(a b) (c | d)", "and(and(A,B),or(C,D))"},
      {"alg* a?c", "and(ALG*,A?C)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(*LabelExpr::Parse(Ansi(c.text))), c.tree) << c.text;
}

TEST(LabelExpression, Matches) {
  struct Case {
    const char* text;
    TListLabels labels;
    bool match;
  };
  // A word has to fit a whole label, so "тема" does not find "ТЕМАТИКА", and the order of the
  // labels doesn't matter. With no labels a plain word or "*" fails because there is nothing to
  // fit, while a negation such as -(a | b) holds for the same reason.
  const Case cases[] = {
      {"algebra -hard", {"ALGEBRA"}, true},
      {"algebra -hard", {"algebra", "hard"}, false},
      {"algebra -hard", {"hard"}, false},
      {"a b | c", {"c"}, true},
      {"a b | c", {"a"}, false},
      {"a b | c", {"b", "a"}, true},
      {"-(a | b)", {"c"}, true},
      {"-(a | b)", {}, true},
      {"-(a | b)", {"B"}, false},
      {"alg*", {"Algebra"}, true},
      {"a?c", {"abc"}, true},
      {"a?c", {"ac"}, false},
      {"a?c", {"abbc"}, false},
      {"ТЕМА", {"тема"}, true},
      {"тема", {"ТЕМАТИКА"}, false},
      {"*", {}, false},
      {"*", {"x"}, true},
      {"-a -b", {"c"}, true},
      {"-a -b", {"b"}, false},
  };
  for (const Case& c : cases) {
    TLabelExpression expression(Ansi(c.text));
    EXPECT_EQ(expression.Matches(c.labels), c.match) << c.text;
  }
}

TEST(LabelExpression, SyntaxErrorsNameTheWholeText) {
  // Operands missing on either side of a sign, a doubled minus, unbalanced or empty parentheses
  // and blank text are all errors. None of them is quietly read as an expression that matches
  // everything or nothing.
  const char* texts[] = {"(a", "a)",  "--a", "|a",         "a |", "   ", "",
                         "()", "a -", "-",   "a (b | ) c", "a)b", "(a))"};
  for (const char* text : texts) {
    // Constructing with a bad text does not throw. The error comes out of Matches(), while
    // IsValid() reports it as a plain false.
    TLabelExpression expression(text);
    std::string message = std::string("Ошибочное выражение: \"") + text + "\".";
    EXPECT_TAVO_ERROR(expression.Matches(TListLabels{"a"}), message);
    EXPECT_FALSE(expression.IsValid()) << text;
    try {
      LabelExpr::Parse(text);
      // Reached only if Parse() did not throw. An exception of a type other than EParseError is
      // not caught here and fails the test as well.
      ADD_FAILURE() << text;
    } catch (const EParseError&) {
    }
  }
}

TEST(LabelExpression, LengthLimitComesBeforeTheSyntax) {
  EXPECT_EQ(TLabelExpression::MaxLength(), 200);
  // The text is both too long and unbalanced, so the message shows which check ran first.
  TLabelExpression longBad(std::string(201, '('));
  EXPECT_TAVO_ERROR(longBad.Matches(TListLabels{}), "Превышена допустимая длина выражения (200).");
  EXPECT_FALSE(longBad.IsValid());
  // A well-formed word of 201 characters: Parse() applies the limit itself, so calling it directly
  // does not get round it.
  EXPECT_THROW(LabelExpr::Parse(std::string(201, 'a')), EParseError);

  // 200 characters, a hundred levels of parentheses deep, are accepted.
  std::string deep = std::string(99, '(') + "ab" + std::string(99, ')');
  // 99 + 2 + 99 characters put the text exactly on the limit.
  ASSERT_EQ(deep.size(), 200u);
  TLabelExpression atLimit(deep);
  EXPECT_TRUE(atLimit.IsValid());
  // The parentheses add nothing to the meaning, so the whole text works like the single word "ab".
  EXPECT_TRUE(atLimit.Matches(TListLabels{"AB"}));
}

TEST(LabelExpression, ParsedFormFollowsTheText) {
  TLabelExpression expression("a");
  EXPECT_TRUE(expression.IsValid());
  EXPECT_TRUE(expression.Matches(TListLabels{"a"}));
  // Matches() has already run on "a", so the parsed form of the old text has to be dropped here,
  // or the next check would still find "a".
  expression.SetText("b");
  EXPECT_EQ(expression.Text(), "b");
  EXPECT_FALSE(expression.Matches(TListLabels{"a"}));
  expression.SetText("(b");
  EXPECT_FALSE(expression.IsValid());
  EXPECT_THROW(expression.Matches(TListLabels{"b"}), EParseError);
  // A failed parse must not stick: a good text after a bad one makes the expression usable again.
  expression.SetText("b");
  EXPECT_TRUE(expression.IsValid());
  EXPECT_TRUE(expression.Matches(TListLabels{"b"}));
}

TEST(LabelExpression, StoredForm) {
  tavoBase_LabelExpression_Register();
  TLabelExpression source(Ansi("тема -сложно"));
  TFastMemoryStream stream;
  SaveObject(source, stream);

  // Saving leaves the stream at its end, so it is rewound before each reading.
  stream.SetPosition(0);
  TBagReader reader(stream, stream.Size());
  EXPECT_EQ(reader.ClassName(), "LabelExpression");
  EXPECT_EQ(reader.ReadVersion(), 1);
  EXPECT_EQ(reader.ReadString(), source.Text());
  // The text is the last thing in the block; a field added to the format would show here as unread
  // bytes.
  EXPECT_EQ(reader.Remaining(), 0);

  // Loading replaces the text and with it the parsed form.
  TLabelExpression target("x");
  // Matching before the load makes the target parse "x" first, so a stale parsed form would be
  // noticed after it.
  EXPECT_TRUE(target.Matches(TListLabels{"x"}));
  stream.SetPosition(0);
  LoadObject(stream, stream.Size(), target);
  EXPECT_EQ(target.Text(), source.Text());
  EXPECT_FALSE(target.Matches(TListLabels{"x"}));
  EXPECT_TRUE(target.Matches(TListLabels{"Тема"}));

  auto clone = CloneObject(source);
  EXPECT_EQ(clone->Text(), source.Text());
  TLabelExpression assigned("y");
  assigned.Assign(source);
  EXPECT_TRUE(ObjectsEqual(assigned, source));
  assigned.Clear();
  EXPECT_EQ(assigned.Text(), "");
  // A cleared expression is not valid and needs a new text before it can be matched.
  EXPECT_FALSE(assigned.IsValid());

  TFastMemoryStream newer;
  {
    // The block is well formed apart from its version, so the version alone can cause the failure
    // below.
    TBagWriter writer(newer, "LabelExpression");
    writer.WriteVersion(2);
    writer.WriteString("a", "Text");
    writer.Commit();
  }
  newer.SetPosition(0);
  EXPECT_TAVO_ERROR(LoadObject(newer, newer.Size(), target), kNewerFormat);
}
