// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/GiftReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qbank/BankBuilder.h"
#include "mod/qbank/BankKinds.h"
#include "mod/qbank/BankText.h"
#include "mod/qbank/HtmlPaper.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Decimal.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Reads questions in the GIFT format and builds them through the bank builder. ReadGift cuts the
// text into blocks at blank lines outside braces, gathering tags from comments and passing
// category lines on; each non-blank block gets its own TGiftQuestionReader. That reader splits off
// title, text and answers, and MakeQuestion infers the kind from the look of the answers. Pieces
// stay raw views into the block until used, because escapes must still be there while separators
// are searched for. A kind that can't be made throws ETavoError, which Read turns into a skipped
// question, so reading goes on.
constexpr size_t npos = std::string_view::npos;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The first position at or after `from` where `what` starts outside an
// escape ("\x" is one character).
size_t FindUnescaped(std::string_view text, std::string_view what, size_t from = 0) {
  // An escape takes two characters, so in "\\=" the backslash is the escaped one and the "=" still
  // counts as a separator.
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text.substr(i).starts_with(what))
      return i;
  }
  return npos;
}

// Escapes resolved: "\n" is a line break, "\" before any other character
// stands for that character.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

enum class TTextFormat { Auto, Html, Plain, Markdown };

// Text is a view into the block being read, so an answer must not outlive that block.
struct TGiftAnswer {
  bool Correct = false;         // written with "="
  std::optional<double> Weight; // "%N%"
  std::string_view Text;        // raw, trimmed
  bool Feedback = false;
};

// The answers of a block: each starts at an unescaped "=" or "~"; "#" starts
// its feedback.
std::vector<TGiftAnswer> SplitAnswers(std::string_view block) {
  std::vector<TGiftAnswer> answers;
  size_t i = 0;
  while (i < block.size()) {
    // npos is the largest size_t, so the minimum picks whichever marker exists, and is npos only
    // if both are absent. Anything before the first marker is passed over.
    const size_t start = std::min(FindUnescaped(block, "=", i), FindUnescaped(block, "~", i));
    if (start == npos)
      break;
    size_t end = start + 1;
    // Steps over an escape as a pair, so "=2\=2" is one answer. A backslash at the very end would
    // carry the position past the block, hence the clamp that follows.
    while (end < block.size() && block[end] != '=' && block[end] != '~')
      end += block[end] == '\\' ? 2 : 1;
    end = std::min(end, block.size());
    TGiftAnswer answer;
    answer.Correct = block[start] == '=';
    std::string_view body = block.substr(start + 1, end - start - 1);
    // Feedback is cut off before the weight is read, so a percent sign inside feedback is not
    // taken for a weight.
    const size_t hash = FindUnescaped(body, "#");
    if (hash != npos) {
      answer.Feedback = !Trim(body.substr(hash + 1)).empty();
      body = body.substr(0, hash);
    }
    body = Trim(body);
    if (body.starts_with('%')) {
      const size_t close = body.find('%', 1);
      if (close != npos) {
        const std::string number(body.substr(1, close - 1));
        char* parsed = nullptr;
        const double weight = std::strtod(number.c_str(), &parsed);
        // The weight counts only if everything between the signs is a finite number: "%50%Москва"
        // gives 50 and "Москва", while "%abc%" stays part of the text. Negative weights are
        // accepted.
        if (!number.empty() && parsed == number.c_str() + number.size() && std::isfinite(weight)) {
          answer.Weight = weight;
          body = Trim(body.substr(close + 1));
        }
      }
    }
    answer.Text = body;
    answers.push_back(answer);
    i = end;
  }
  return answers;
}

// Reads one block. BeginQuestion and EndQuestion are called as a pair on the ordinary paths, with
// a null question when it was skipped.
class TGiftQuestionReader {
public:
  TGiftQuestionReader(TBankBuilder& builder, const AnsiStringList& tags)
      : builder_(builder), tags_(tags) {}

  void Read(std::string_view block) {
    std::string_view rest = Trim(block);
    std::string title;
    if (rest.starts_with("::")) {
      // The search starts at 2, past the opening "::", which would otherwise be found as its own
      // end. Without a closing "::" the whole block is kept as text.
      const size_t end = FindUnescaped(rest, "::", 2);
      if (end != npos) {
        title = Unescape(rest.substr(2, end - 2));
        rest = Trim(rest.substr(end + 2));
      }
    }
    const size_t open = FindUnescaped(rest, "{");
    // Without a title the question is named by the start of its text.
    if (Trim(title).empty())
      title = Unescape(rest.substr(0, std::min(open, rest.size())));
    builder_.BeginQuestion(builder_.Text(Trim(title)));
    const size_t close = open == npos ? npos : FindUnescaped(rest, "}", open + 1);
    // The question has already begun in the builder, so the reason is recorded and the question
    // closed before leaving.
    if (open == npos || close == npos) {
      builder_.Skip(open == npos ? Ansi("текст без ответов (описание)")
                                 : Ansi("нет закрывающей скобки \"}\""));
      builder_.EndQuestion(nullptr);
      return;
    }
    std::string_view before = Trim(rest.substr(0, open));
    const std::string_view after = Trim(rest.substr(close + 1));
    format_ = TTextFormat::Auto;
    for (const auto& [marker, format] :
         {std::pair{"[html]", TTextFormat::Html}, std::pair{"[plain]", TTextFormat::Plain},
          std::pair{"[markdown]", TTextFormat::Markdown}, std::pair{"[moodle]", TTextFormat::Auto}})
      if (before.starts_with(marker)) {
        format_ = format;
        before = Trim(before.substr(std::string_view(marker).size()));
      }
    if (format_ == TTextFormat::Markdown)
      builder_.Drop(Ansi("разметка Markdown (текст взят как есть)"));
    std::string_view answers = Trim(rest.substr(open + 1, close - open - 1));
    // Has to be cut off before the answers are split: a single "#" starts answer feedback, so the
    // general one would be taken for that of the last answer.
    const size_t general = FindUnescaped(answers, "####");
    if (general != npos) {
      if (!Trim(answers.substr(general + 4)).empty())
        builder_.Drop(Ansi("общий отзыв"));
      answers = Trim(answers.substr(0, general));
    }
    std::unique_ptr<TPaperQuestion> question;
    try {
      question = MakeQuestion(answers);
    } catch (const ETavoError& e) {
      // The messages thrown by the kind methods serve as the reason for skipping. Errors of other
      // types are not caught here and end the reading.
      builder_.Skip(e.Message());
      question.reset();
    }
    if (question) {
      // The missing word stands as a blank in the middle of the sentence.
      AddText(after.empty()
                  ? std::string(before)
                  : std::string(before) + " " + std::string(kGiftBlank) + " " + std::string(after),
              question->Formulation());
      for (const AnsiString& tag : tags_)
        builder_.AddLabel(*question, tag);
    }
    builder_.EndQuestion(std::move(question));
  }

private:
  // Escapes are resolved first, so a line break written as "\n" and a real one are treated alike.
  // Plain and Markdown texts are set as lines with no mark-up read; the other two formats go
  // through the HTML reader.
  void AddText(std::string_view raw, TPaper& paper) {
    const std::string text = Unescape(raw);
    if (format_ == TTextFormat::Html) {
      AppendHtml(text, paper, builder_, {});
      return;
    }
    if (format_ == TTextFormat::Auto) {
      // Mark-up as in HTML, and every line break of the file kept.
      std::string html;
      for (char c : text)
        html += c == '\n' ? std::string("<br>") : std::string(1, c);
      AppendHtml(html, paper, builder_, {});
      return;
    }
    SetPaperLines(paper, builder_.Text(text));
  }

  // The order of the tests decides: empty braces, then a leading "#" for numbers, then a lone true
  // or false word, and only then the list. In the list, "=a -> 1 =b -> 2" is matching, "=Париж
  // ~Лондон" a choice, and "=4 =четыре" a short answer.
  std::unique_ptr<TPaperQuestion> MakeQuestion(std::string_view answers) {
    if (answers.empty())
      throw ETavoError(Ansi("эссе (ответ в свободной форме) не поддерживается"));
    if (answers.starts_with('#'))
      return Numerical(answers.substr(1));
    // The cut-down copy is used for the true-or-false test only; the split below works on the full
    // answers.
    std::string_view word = answers;
    const size_t hash = FindUnescaped(word, "#");
    if (hash != npos) {
      builder_.Drop(Ansi("отзывы к ответам"));
      word = Trim(word.substr(0, hash));
    }
    for (const auto& [spelling, value] : {std::pair{"T", true}, std::pair{"TRUE", true},
                                          std::pair{"F", false}, std::pair{"FALSE", false}})
      if (SameTextAnsi(word, spelling))
        return TrueFalse(value);
    const std::vector<TGiftAnswer> list = SplitAnswers(answers);
    if (list.empty())
      throw ETavoError(Ansi("в фигурных скобках нет ответов"));
    bool matching = true, choice = false;
    for (const TGiftAnswer& answer : list) {
      // One answer without an arrow, or one marked "~", rules out matching for the whole question.
      matching = matching && answer.Correct && FindUnescaped(answer.Text, "->") != npos;
      choice = choice || !answer.Correct;
      if (answer.Feedback)
        builder_.Drop(Ansi("отзывы к ответам"));
    }
    if (matching)
      return Matching(list);
    if (choice)
      return Choice(list);
    return ShortAnswer(list);
  }

  std::unique_ptr<TPaperQuestion> TrueFalse(bool value) {
    auto question = std::make_unique<TTestQuestion>();
    SetPaperLines(question->AddAnswer().Content(), Ansi("Верно"));
    SetPaperLines(question->AddAnswer().Content(), Ansi("Неверно"));
    // Option 0 is "Верно" and option 1 "Неверно", so the index follows from the order in which
    // they were added.
    question->TestState().Add(value ? 0 : 1);
    return question;
  }

  std::unique_ptr<TPaperQuestion> Choice(const std::vector<TGiftAnswer>& list) {
    auto question = std::make_unique<TTestQuestion>();
    std::vector<double> weights;
    for (const TGiftAnswer& answer : list) {
      AddText(answer.Text, question->AddAnswer().Content());
      // A written weight wins over the marker: "~%50%А ~%50%Б ~%-100%В" gives 50, 50 and -100.
      // Without weights "=" stands for 100 and "~" for 0. The weights must stay in step with the
      // options, as they are matched by position.
      weights.push_back(answer.Weight.value_or(answer.Correct ? 100 : 0));
    }
    SetChoiceWeights(*question, weights, builder_);
    return question;
  }

  std::unique_ptr<TPaperQuestion> ShortAnswer(const std::vector<TGiftAnswer>& list) {
    auto question = std::make_unique<TSimpleQuestion>();
    for (const TGiftAnswer& answer : list) {
      // Only "=" answers come here, so a missing weight means full points. Weights above 100 are
      // capped, which keeps the quality between 0 and 1; answers worth nothing are left out.
      const double weight = answer.Weight.value_or(100);
      if (weight <= 0)
        continue;
      AddBankTextAnswer(*question, builder_.Text(Unescape(answer.Text)),
                        static_cast<float>(std::min(weight, 100.0) / 100), false);
    }
    if (question->RightAnswer().Count() == 0)
      throw ETavoError(Ansi("нет верного ответа"));
    return question;
  }

  std::unique_ptr<TPaperQuestion> Matching(const std::vector<TGiftAnswer>& list) {
    std::vector<TBankPair> pairs;
    for (const TGiftAnswer& answer : list) {
      // The arrow is there: MakeQuestion picks this method only when each answer has one.
      const size_t arrow = FindUnescaped(answer.Text, "->");
      const std::string_view left = Trim(answer.Text.substr(0, arrow));
      TBankPair pair;
      // An item with nothing to show is no item: its answer is a distractor.
      auto read = std::make_shared<TPaper>();
      AddText(left, *read);
      // FillLeft stays unset for an empty left side. Otherwise the closure shares ownership of the
      // paper, which therefore outlives this turn of the loop.
      if (read->HasContent())
        pair.FillLeft = [read](TPaper& paper) { paper.Assign(*read); };
      pair.Right = builder_.Text(NormalizeSpaces(Unescape(answer.Text.substr(arrow + 2))));
      pairs.push_back(std::move(pair));
    }
    return MakeMatchingQuestion(pairs);
  }

  // "N", "N:E" or "A..B".
  void AddNumber(TSimpleQuestion& question, std::string_view value, float quality) {
    const std::string text = Unescape(Trim(value));
    // Looked for before the colon. A range becomes its middle and half its width: "1..5" is stored
    // as 3 with a tolerance of 2. Since the width is taken as an absolute value, "5..1" gives the
    // same.
    const size_t range = text.find("..");
    if (range != std::string::npos) {
      const auto low = ParseDecimal(Trim(std::string_view(text).substr(0, range)));
      const auto high = ParseDecimal(Trim(std::string_view(text).substr(range + 2)));
      if (!low || !high)
        throw ETavoError(Format(Ansi("Неверное число: \"%s\"."), {builder_.Text(text)}));
      const double a = std::strtod(DecimalToStr(*low).c_str(), nullptr);
      const double b = std::strtod(DecimalToStr(*high).c_str(), nullptr);
      AddBankNumberAnswer(question, FormatDecimal((a + b) / 2, 15, '.'),
                          FormatDecimal(std::abs(b - a) / 2, 15, '.'), quality);
      return;
    }
    const size_t colon = text.find(':');
    // Without a colon, substr up to npos takes the whole text and the tolerance is "0";
    // "3.14:0.01" splits into 3.14 and 0.01.
    AddBankNumberAnswer(question, builder_.Text(Trim(std::string_view(text).substr(0, colon))),
                        colon == std::string::npos
                            ? AnsiString("0")
                            : builder_.Text(Trim(std::string_view(text).substr(colon + 1))),
                        quality);
  }

  std::unique_ptr<TPaperQuestion> Numerical(std::string_view block) {
    auto question = std::make_unique<TSimpleQuestion>();
    block = Trim(block);
    // A bare value is the single answer and earns full points; markers are needed only for several
    // answers or for weights.
    if (!block.starts_with('=') && !block.starts_with('~')) {
      std::string_view value = block;
      const size_t hash = FindUnescaped(value, "#");
      if (hash != npos) {
        builder_.Drop(Ansi("отзывы к ответам"));
        value = value.substr(0, hash);
      }
      AddNumber(*question, value, 1);
      return question;
    }
    for (const TGiftAnswer& answer : SplitAnswers(block)) {
      if (answer.Feedback)
        builder_.Drop(Ansi("отзывы к ответам"));
      // An unweighted "~" is worth 0 and so is not stored. If nothing is left, the question is
      // refused below, since no number would be right.
      const double weight = answer.Weight.value_or(answer.Correct ? 100 : 0);
      if (weight > 0)
        AddNumber(*question, answer.Text, static_cast<float>(std::min(weight, 100.0) / 100));
    }
    if (question->RightAnswer().Count() == 0)
      throw ETavoError(Ansi("нет верного ответа"));
    return question;
  }

  // Both are borrowed from ReadGift, whose flush makes the reader as a temporary and clears the
  // tags only after Read has returned.
  TBankBuilder& builder_;
  const AnsiStringList& tags_;
  TTextFormat format_ = TTextFormat::Auto;
};

// "[tag:name]" marks of a comment, in UTF-8.
void CollectTags(std::string_view comment, AnsiStringList& tags) {
  // "// [tag:алгебра] [tag: 7 класс ]" gives "алгебра" and "7 класс": 5 is the length of the
  // opening mark and blanks around the name are trimmed. A mark with no closing bracket ends the
  // search.
  for (size_t i = comment.find("[tag:"); i != npos; i = comment.find("[tag:", i + 1)) {
    const size_t end = comment.find(']', i);
    if (end == npos)
      break;
    tags.emplace_back(Trim(comment.substr(i + 5, end - i - 5)));
  }
}

} // namespace

void ReadGift(std::string_view text, TBankBuilder& builder) {
  text = WithoutByteOrderMark(text);
  // Checked once for the whole text, before any question reaches the builder, so a file in another
  // encoding leaves nothing half read.
  if (!IsValidUtf8(text))
    throw ETavoError(Ansi("Текст файла не в кодировке UTF-8."));
  std::string block;
  AnsiStringList tags;
  int depth = 0; // unescaped "{" not closed yet
  // Tags are cleared along with the block, even an empty one: they belong to the block they stand
  // with, and a blank line between a comment and a question discards them.
  const auto flush = [&] {
    if (!Trim(block).empty())
      TGiftQuestionReader(builder, tags).Read(block);
    block.clear();
    tags.clear();
  };
  size_t start = 0;
  // The comparison includes the end, so a text ending in a line break yields one more, empty line.
  // A last line without a break sets the start to one past the size, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    start = end + 1;
    const std::string_view trimmed = Trim(line);
    // Comments, blank lines and categories are recognised only outside braces; within an answer
    // block such lines belong to the question and are kept.
    if (depth == 0 && trimmed.starts_with("//")) {
      CollectTags(trimmed, tags);
      continue;
    }
    if (depth == 0 && trimmed.empty()) {
      flush();
      continue;
    }
    if (depth == 0 && trimmed.starts_with("$CATEGORY:")) {
      // The question gathered so far must be finished first, or it would land in the new category.
      // The 10 below is the length of "$CATEGORY:".
      flush();
      builder.SetCategory(builder.Text(Trim(trimmed.substr(10))));
      continue;
    }
    // Counts braces with the same escape rule as FindUnescaped, so "\{" in a text opens nothing. A
    // stray "}" is ignored, which keeps the depth from going below zero.
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\')
        ++i;
      else if (line[i] == '{')
        ++depth;
      else if (line[i] == '}' && depth > 0)
        --depth;
    }
    block += line;
    block += '\n';
  }
  // The last question need not be followed by a blank line, so whatever is still gathered is read
  // here.
  flush();
}
