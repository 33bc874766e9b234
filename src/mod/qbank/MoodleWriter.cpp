// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/MoodleWriter.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "mod/qbank/BankText.h"
#include "mod/qbank/BankWriting.h"
#include "mod/qbank/HtmlPaper.h"
#include "mod/qbank/QuestionReport.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Builds a Moodle XML bank as one string, out_, to which the methods append in document order.
// Write walks the sections and puts a category element before each section's questions, so
// position alone ties a question to its category. For each question MakeBankEntry gives a
// TBankEntry, or nothing when it is left out; Entry writes the parts common to all kinds, switches
// on the type for the rest and ends with the tags. Html writes papers together with their
// pictures, PlainAnswer writes short texts.
constexpr std::string_view kPluginFile = "@@PLUGINFILE@@/";

// Where char is signed, bytes from 0x80 up are negative; without the cast every non-ASCII UTF-8
// character would be taken for a control character and removed.
bool IsXmlControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// XML character data: markup characters as references (as in HTML), control
// characters XML cannot hold left out.
void AppendXmlText(std::string& out, std::string_view utf8) {
  // Text without control characters, the common case, is escaped directly without a copy.
  if (std::none_of(utf8.begin(), utf8.end(), IsXmlControl)) {
    AppendEscapedHtml(out, utf8);
    return;
  }
  std::string kept;
  std::remove_copy_if(utf8.begin(), utf8.end(), std::back_inserter(kept), IsXmlControl);
  AppendEscapedHtml(out, kept);
}

class TMoodleWriter {
public:
  explicit TMoodleWriter(TQuestionReport& report) : report_(report) {}

  std::string Write(const TtvTest& test) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
    ForEachCategory(test, [&](const TtvSection& section, const std::string& path) {
      // A section that only groups other sections gets no category of its own. One with neither
      // questions nor subsections still does, so it is not lost.
      if (section.QuestionCount() == 0 && section.SectionCount() > 0)
        return;
      out_ += "  <question type=\"category\">\n    <category>\n      <text>";
      AppendXmlText(out_, path);
      out_ += "</text>\n    </category>\n  </question>\n";
      for (int i = 0; i < section.QuestionCount(); ++i)
        Question(*section.Questions(i));
    });
    out_ += "</quiz>\n";
    // Moves the buffer out, and number_ is not reset, so one writer serves one call of Write.
    return std::move(out_);
  }

private:
  void Question(const TQuestion& question) {
    // The number grows for questions that are left out too, so the report's numbers follow the
    // place in the test.
    const std::optional<TBankEntry> entry = MakeBankEntry(question, ++number_, report_);
    if (entry)
      Entry(*entry);
    // Needed with or without an entry. End asserts that a question is open and nothing here calls
    // Begin, so MakeBankEntry has to open it.
    report_.End();
  }

  static const char* TypeName(TBankEntry::TType type) {
    switch (type) {
    case TBankEntry::TType::Choice:
      return "multichoice";
    case TBankEntry::TType::TrueFalse:
      return "truefalse";
    case TBankEntry::TType::ShortAnswer:
      return "shortanswer";
    case TBankEntry::TType::Numerical:
      return "numerical";
    case TBankEntry::TType::Matching:
      return "matching";
    case TBankEntry::TType::Ordering:
      return "ordering";
    }
    // Reached only by a value outside the enumeration. A new type needs a case here and in the
    // switch of Entry.
    return "";
  }

  void Entry(const TBankEntry& entry) {
    out_ += "  <question type=\"";
    out_ += TypeName(entry.Type);
    out_ += "\">\n    <name>\n      <text>";
    AppendXmlText(out_, entry.Name);
    out_ += "</text>\n    </name>\n";
    Html("questiontext", *entry.Text, "    ");
    out_ += "    <generalfeedback format=\"html\">\n      <text></text>\n    </generalfeedback>\n";
    out_ += "    <defaultgrade>" + std::to_string(entry.Weight) + "</defaultgrade>\n";
    out_ += "    <penalty>0</penalty>\n    <hidden>0</hidden>\n";
    switch (entry.Type) {
    case TBankEntry::TType::Choice:
      out_ += entry.Single ? "    <single>true</single>\n" : "    <single>false</single>\n";
      out_ += "    <shuffleanswers>true</shuffleanswers>\n"
              "    <answernumbering>abc</answernumbering>\n";
      for (const TBankEntry::TOption& option : entry.Options)
        Html("answer", *option.Content, "    ", PercentText(option.Percent));
      break;
    case TBankEntry::TType::TrueFalse:
      // The two fractions mirror each other: a true statement gives 100 to "true" and 0 to
      // "false". The reader recognises the answers by these words.
      PlainAnswer(entry.TrueValue ? "100" : "0", "true");
      PlainAnswer(entry.TrueValue ? "0" : "100", "false");
      break;
    case TBankEntry::TType::ShortAnswer:
      out_ += entry.CaseSensitive ? "    <usecase>1</usecase>\n" : "    <usecase>0</usecase>\n";
      for (const TBankTextAnswer& answer : entry.Answers)
        PlainAnswer(PercentText(answer.Percent), answer.Text);
      break;
    case TBankEntry::TType::Numerical:
      for (const TBankTextAnswer& answer : entry.Answers)
        PlainAnswer(PercentText(answer.Percent), answer.Text,
                    "      <tolerance>" + answer.Tolerance + "</tolerance>\n");
      break;
    case TBankEntry::TType::Matching:
      out_ += "    <shuffleanswers>true</shuffleanswers>\n";
      for (const TBankEntry::TPair& pair : entry.Pairs) {
        // The answer has to stand inside the subquestion, after its text and files, so it is made
        // first and handed to Html as `inner`.
        std::string answer = "      <answer>\n        <text>";
        AppendXmlText(answer, pair.Right);
        answer += "</text>\n      </answer>\n";
        if (pair.Left != nullptr) {
          Html("subquestion", *pair.Left, "    ", {}, answer);
        } else {
          // A pair without a left side is written with an empty text, which the reader turns back
          // into a pair with only a right side.
          out_ += "    <subquestion format=\"html\">\n      <text></text>\n" + answer +
                  "    </subquestion>\n";
        }
      }
      break;
    case TBankEntry::TType::Ordering:
      out_ += "    <layouttype>VERTICAL</layouttype>\n    <selecttype>ALL</selecttype>\n"
              "    <selectcount>0</selectcount>\n"
              "    <gradingtype>ABSOLUTE_POSITION</gradingtype>\n";
      // For this kind the fraction carries the position, not a percentage: three items get 1, 2
      // and 3, and the reader sorts by these numbers.
      for (size_t i = 0; i < entry.Items.size(); ++i)
        Html("answer", *entry.Items[i], "    ", std::to_string(i + 1));
      break;
    }
    if (!entry.Tags.empty()) {
      out_ += "    <tags>\n";
      for (const std::string& tag : entry.Tags) {
        out_ += "      <tag>\n        <text>";
        AppendXmlText(out_, tag);
        out_ += "</text>\n      </tag>\n";
      }
      out_ += "    </tags>\n";
    }
    out_ += "  </question>\n";
  }

  // `text` is escaped here, but `fraction` and `more` are written as they stand, so `more` must be
  // finished mark-up.
  void PlainAnswer(const std::string& fraction, const std::string& text,
                   const std::string& more = {}) {
    out_ +=
        "    <answer fraction=\"" + fraction + "\" format=\"moodle_auto_format\">\n      <text>";
    AppendXmlText(out_, text);
    out_ += "</text>\n" + more + "    </answer>\n";
  }

  // A text element in HTML with the pictures it shows as its files;
  // `fraction` makes it an answer, `inner` is written after its files.
  void Html(const char* element, const TPaper& paper, const char* indent,
            const std::string& fraction = {}, const std::string& inner = {}) {
    out_ += indent;
    out_ += "<";
    out_ += element;
    if (!fraction.empty())
      out_ += " fraction=\"" + fraction + "\"";
    out_ += " format=\"html\">\n";
    out_ += indent;
    // Nothing is escaped from here to the end of the section; this rests on what AppendPaperHtml
    // promises about its output.
    out_ += "  <text><![CDATA[";
    // AppendPaperHtml calls the sink while it is still writing into out_, so files written there
    // would land in the middle of the text. They are collected and written after it.
    std::vector<std::pair<std::string, std::string>> files;
    AppendPaperHtml(
        out_, paper,
        [&](std::string_view format, std::string_view bytes) {
          // Numbered by the files gathered so far: picture1, picture2 and so on. Numbers start
          // anew in each element, which is enough because the files belong to their element.
          std::string name =
              "picture" + std::to_string(files.size() + 1) + "." + PictureExtension(format);
          files.emplace_back(name, EncodeBase64(bytes));
          return name;
        },
        kPluginFile);
    out_ += "]]></text>\n";
    for (const auto& [name, base64] : files) {
      out_ += indent;
      out_ += "  <file name=\"" + name + "\" path=\"/\" encoding=\"base64\">";
      out_ += base64;
      out_ += "</file>\n";
    }
    out_ += inner;
    out_ += indent;
    out_ += "</";
    out_ += element;
    out_ += ">\n";
  }

  TQuestionReport& report_;
  std::string out_;
  int number_ = 0;
};

} // namespace

std::string WriteMoodleXml(const TtvTest& test, TQuestionReport& report) {
  return TMoodleWriter(report).Write(test);
}
