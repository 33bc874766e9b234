// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/GiftWriter.h"

#include <optional>
#include <string_view>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qbank/BankText.h"
#include "mod/qbank/BankWriting.h"
#include "mod/qbank/GiftReader.h"
#include "mod/qbank/HtmlPaper.h"
#include "mod/qbank/QuestionReport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// The text with the characters GIFT gives a meaning escaped: a line feed is
// "\n", "->" is written "-\>" so that it divides no pair, and an answer's
// leading "%" starts no weight.
std::string Escape(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      continue;
    } else if (std::string_view("~=#{}:\\").find(c) != std::string_view::npos ||
               (c == '>' && i > 0 && utf8[i - 1] == '-') || (c == '%' && i == 0) ||
               (c == '[' && i == 0) || (c == '/' && i == 0)) {
      // Position decides for some characters: "%", "[" and "/" are escaped only at the start and
      // ">" only after "-", so "a->b" gives "a-\>b" while "50%" stays as it is.
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
      // Other control characters are left out. The unsigned cast keeps the bytes of multi-byte
      // UTF-8 characters, which are negative where char is signed.
      out += c;
    }
  }
  return out;
}

// True when the paper holds a picture, "<" or "&", which plain text would lose or leave open to
// misreading. A null paper, such as the missing left side of a pair, needs no HTML.
bool NeedsHtml(const TPaper* paper) {
  if (paper == nullptr)
    return false;
  for (int i = 0; i < paper->Count(); ++i) {
    const TPaperObject& object = *paper->Objects(i);
    if (dynamic_cast<const TGPO*>(&object) != nullptr)
      return true;
    if (const auto* run = dynamic_cast<const TTPO*>(&object);
        run != nullptr && run->Text().find_first_of("<&") != AnsiString::npos)
      return true;
  }
  return false;
}

// Collects the whole file in out_ and is good for one Write, which moves that text out. Entry sets
// html_ for each question before Text reads it, so the order of steps inside Entry matters.
class TGiftWriter {
public:
  explicit TGiftWriter(TQuestionReport& report) : report_(report) {}

  std::string Write(const TtvTest& test) {
    ForEachCategory(test, [&](const TtvSection& section, const std::string& path) {
      if (section.QuestionCount() == 0)
        return;
      out_ += "$CATEGORY: " + path + "\n\n";
      for (int i = 0; i < section.QuestionCount(); ++i)
        Question(*section.Questions(i));
    });
    // out_ is a member, so without std::move it would be copied.
    return std::move(out_);
  }

private:
  void Question(const TQuestion& question) {
    // The number goes up before the entry is made, so a question that gives no entry still uses
    // one up. End follows in both cases.
    std::optional<TBankEntry> entry = MakeBankEntry(question, ++number_, report_);
    if (entry)
      Entry(*entry);
    report_.End();
  }

  // The paper as GIFT text: HTML when the question is written in HTML, its
  // pictures as data addresses; else plain text.
  std::string Text(const TPaper& paper) {
    // Escape runs over the finished HTML, so the "=" of attributes and base64 padding and the ":"
    // of data addresses are escaped too and do not read as GIFT marks.
    if (html_)
      return Escape(PaperToHtml(paper,
                                [](std::string_view format, std::string_view bytes) {
                                  return std::string("data:image/") +
                                         (format == "JPEGImage" ? "jpeg" : "png") + ";base64," +
                                         EncodeBase64(bytes);
                                },
                                {}));
    // Stays 0, because Entry picks HTML as soon as one of the question's papers has a picture.
    int pictures = 0;
    return Escape(PaperToPlainText(paper, pictures));
  }

  void Entry(TBankEntry& entry) {
    if (entry.Type == TBankEntry::TType::Ordering) {
      // The closest GIFT has: each item matched with its place.
      report_.Drop(Ansi("вопрос на порядок записан как соответствие элементов и их номеров"));
      for (size_t i = 0; i < entry.Items.size(); ++i)
        entry.Pairs.push_back({entry.Items[i], std::to_string(i + 1)});
      // The change comes before the scan for html_ below, which then finds the items among the
      // pairs. Items A and B become "A -> 1" and "B -> 2".
      entry.Type = TBankEntry::TType::Matching;
    }
    if (entry.Weight != 1)
      report_.Drop(Ansi("вес вопроса"));
    if (entry.CaseSensitive)
      report_.Drop(Ansi("учёт регистра букв"));
    // One "[html]" mark serves the whole question, so a single picture or "<" in an option or a
    // left side turns all its papers to HTML.
    html_ = NeedsHtml(entry.Text);
    for (const TBankEntry::TOption& option : entry.Options)
      html_ = html_ || NeedsHtml(option.Content);
    for (const TBankEntry::TPair& pair : entry.Pairs)
      html_ = html_ || NeedsHtml(pair.Left);

    if (!entry.Tags.empty()) {
      out_ += "//";
      for (const std::string& tag : entry.Tags)
        out_ += " [tag:" + tag + "]";
      out_ += "\n";
    }
    out_ += "::" + Escape(entry.Name) + "::";
    if (html_)
      out_ += "[html]";
    std::string text = Text(*entry.Text);
    // A blank in the sentence is the place of the missing word.
    std::string after;
    // Only a single blank with more than spaces after it is split: "The _____ is red" gives "The
    // {...} is red". A blank at the end stays in the text and the answers follow it. The second
    // search starts one character on, so six underscores count as two blanks and are not split.
    const size_t blank = text.find(kGiftBlank);
    if (blank != std::string::npos && text.find(kGiftBlank, blank + 1) == std::string::npos &&
        text.find_first_not_of(' ', blank + kGiftBlank.size()) != std::string::npos &&
        entry.Type != TBankEntry::TType::Matching) {
      after = text.substr(blank + kGiftBlank.size());
      text.resize(blank);
    }
    out_ += text;
    out_ += text.empty() || text.back() == ' ' ? "{" : " {";
    Answers(entry);
    out_ += after.empty() || after.front() == ' ' ? "}" : "} ";
    out_ += after;
    out_ += "\n\n";
  }

  void Answers(const TBankEntry& entry) {
    switch (entry.Type) {
    case TBankEntry::TType::TrueFalse:
      out_ += entry.TrueValue ? "TRUE" : "FALSE";
      break;
    case TBankEntry::TType::Choice:
      for (const TBankEntry::TOption& option : entry.Options) {
        // With one right answer "=" marks it and "~" the others. With several, each option starts
        // with "~" and its weight alone tells right from wrong.
        if (entry.Single)
          out_ += option.Percent >= 100 ? "\n=" : "\n~";
        else
          out_ += "\n~%" + PercentText(option.Percent) + "%";
        out_ += Text(*option.Content);
      }
      out_ += "\n";
      break;
    case TBankEntry::TType::ShortAnswer:
      for (const TBankTextAnswer& answer : entry.Answers)
        out_ += "\n=" + Percent(answer.Percent) + Escape(answer.Text);
      out_ += "\n";
      break;
    case TBankEntry::TType::Numerical:
      out_ += "#";
      // The bare ":" divides value from tolerance, so 3.14 with tolerance 0.01 ends in
      // "3.14:0.01".
      for (const TBankTextAnswer& answer : entry.Answers)
        out_ += "\n=" + Percent(answer.Percent) + answer.Text + ":" + answer.Tolerance;
      out_ += "\n";
      break;
    case TBankEntry::TType::Matching:
      // A pair without a left side keeps the arrow, "= -> right". The arrow itself is not escaped,
      // unlike one inside either side.
      for (const TBankEntry::TPair& pair : entry.Pairs)
        out_ += "\n=" + (pair.Left != nullptr ? Text(*pair.Left) : std::string()) + " -> " +
                Escape(pair.Right);
      out_ += "\n";
      break;
    // Entry has already turned this type into Matching, so nothing is written here.
    case TBankEntry::TType::Ordering:
      break;
    }
  }

  static std::string Percent(double percent) {
    // A full weight is left out, since "=" alone means 100 percent.
    return percent >= 100 ? std::string() : "%" + PercentText(percent) + "%";
  }

  TQuestionReport& report_;
  std::string out_;
  int number_ = 0;
  bool html_ = false;
};

} // namespace

std::string WriteGift(const TtvTest& test, TQuestionReport& report) {
  return TGiftWriter(report).Write(test);
}
