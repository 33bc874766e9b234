// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/MoodleReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "mod/paper/Paper.h"
#include "mod/qbank/BankBuilder.h"
#include "mod/qbank/BankKinds.h"
#include "mod/qbank/BankText.h"
#include "mod/qbank/BankXml.h"
#include "mod/qbank/HtmlPaper.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Turns each question element of a Moodle XML document into a question of the program, or into a
// reported skip. ReadMoodleXml gets the nodes in a callback from ParseBankXml; a category goes to
// the builder's SetCategory, and each other question is read by a short-lived
// TMoodleQuestionReader. Its Read puts all work between BeginQuestion and EndQuestion: Make
// chooses a maker by type, the maker fills in the answers, then the question text and the shared
// properties are added. A maker refuses by throwing ETavoError, which Read turns into a skip, so
// the import goes on with the next question.
constexpr std::string_view kPluginFile = "@@PLUGINFILE@@/";

// strtod takes the longest numeric prefix, so "50abc" gives 50. Text without a number, infinity
// and NaN give `otherwise`; Ordering relies on this, because a NaN among its sort keys would break
// the ordering std::sort requires.
double Number(const std::string& text, double otherwise) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() || !std::isfinite(value) ? otherwise : value;
}

// An element that holds only indentation counts as empty, so it is not reported as a loss.
bool HasText(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
}

// The kinds the program has no question for, with their names for the report.
const char* UnsupportedKindName(std::string_view type) {
  // Built on the first call and kept; a type that is not listed gives null, by which Make tells a
  // known but unsupported kind from an unknown one.
  static const std::map<std::string_view, const char*> names = {
      {"essay", "эссе"},
      {"multianswer", "вложенные ответы (Cloze)"},
      {"calculated", "вычисляемый вопрос"},
      {"calculatedsimple", "простой вычисляемый вопрос"},
      {"calculatedmulti", "вычисляемый вопрос с выбором"},
      {"randomsamatch", "случайный вопрос на соответствие"},
      {"random", "случайный вопрос"},
      {"gapselect", "выбор пропущенных слов"},
      {"ddwtos", "перетаскивание в текст"},
      {"ddimageortext", "перетаскивание на изображение"},
      {"ddmarker", "перетаскивание маркеров"},
  };
  const auto found = names.find(type);
  return found == names.end() ? nullptr : found->second;
}

// Keeps references only: the builder and the node must outlive the reader, which holds because it
// is used as a temporary inside the parser's callback.
class TMoodleQuestionReader {
public:
  TMoodleQuestionReader(TBankBuilder& builder, const TBankXmlNode& node)
      : builder_(builder), node_(node) {}

  void Read() {
    const std::string type = node_.Attribute("type");
    // Opened before Make runs, since the makers already report drops and these belong to this
    // question.
    builder_.BeginQuestion(builder_.Text(node_.ChildText("name")));
    std::unique_ptr<TPaperQuestion> question;
    try {
      question = Make(type);
      if (question) {
        ReadText(node_.Child("questiontext"), question->Formulation());
        Common(*question);
      }
    } catch (const ETavoError& e) {
      // The exception may come from ReadText or Common after Make has succeeded, so the
      // half-filled question is thrown away and EndQuestion receives null. Exceptions of other
      // types are not caught here and end the import.
      builder_.Skip(e.Message());
      question.reset();
    }
    builder_.EndQuestion(std::move(question));
  }

private:
  // Types are compared exactly, letter case included. A type without a maker ends in a throw,
  // never in a null result from here.
  std::unique_ptr<TPaperQuestion> Make(const std::string& type) {
    if (type == "multichoice")
      return Choice();
    if (type == "truefalse")
      return TrueFalse();
    if (type == "shortanswer")
      return ShortAnswer();
    if (type == "numerical")
      return Numerical();
    if (type == "matching")
      return Matching();
    if (type == "ordering")
      return Ordering();
    if (type == "description")
      throw ETavoError(Ansi("описание без вопроса"));
    if (const char* name = UnsupportedKindName(type))
      throw ETavoError(Format(Ansi("вид вопроса \"%s\" не поддерживается"), {Ansi(name)}));
    throw ETavoError(Format(Ansi("неизвестный вид вопроса \"%s\""), {builder_.Text(type)}));
  }

  // A text element of the bank (<questiontext>, <answer>, <subquestion>) with
  // the pictures it carries.
  void ReadText(const TBankXmlNode* element, TPaper& paper) {
    if (element == nullptr)
      return;
    const TBankXmlNode* textNode = element->Child("text");
    const std::string text = textNode != nullptr ? textNode->Text : std::string();
    const std::string format = element->Attribute("format");
    // Both formats bypass the HTML reader, so a "<b>" in them stays as literal characters, and
    // their file elements are not looked at. Any other format, a missing one included, is read as
    // HTML below.
    if (format == "plain_text" || format == "markdown") {
      if (format == "markdown")
        builder_.Drop(Ansi("разметка Markdown (текст взят как есть)"));
      SetPaperLines(paper, builder_.Text(text));
      return;
    }
    // Decoded pictures by file name; of two files with one name the later wins. The transparent
    // comparator lets the lookup search by string_view. The lookup returns pointers into this map,
    // so they are valid only until ReadText returns.
    std::map<std::string, std::string, std::less<>> files;
    for (const auto& child : element->Children)
      if (child->Name == "file") {
        try {
          // The right side of the assignment is evaluated first, so when decoding throws no entry
          // is made for the name and the lookup answers null instead of giving empty bytes.
          files[child->Attribute("name")] = DecodeBase64(child->Text);
        } catch (const ETavoError&) {
          builder_.Drop(Ansi("рисунки с повреждёнными данными"));
        }
      }
    const auto lookup = [&](std::string_view source) -> const std::string* {
      // Only addresses with the placeholder prefix name an embedded file: "@@PLUGINFILE@@/a.png"
      // is searched as "a.png", while a web address gives null.
      if (!source.starts_with(kPluginFile))
        return nullptr;
      const auto found = files.find(source.substr(kPluginFile.size()));
      return found == files.end() ? nullptr : &found->second;
    };
    // Line feeds carry meaning in this format but are mere white space in HTML, so they become
    // breaks first: "a", line feed, "b" is read as "a<br>b".
    if (format == "moodle_auto_format") {
      std::string html;
      for (char c : text)
        html += c == '\n' ? std::string("<br>") : std::string(1, c);
      AppendHtml(html, paper, builder_, lookup);
    } else {
      AppendHtml(text, paper, builder_, lookup);
    }
  }

  void Feedback(const TBankXmlNode& answer) {
    if (HasText(answer.ChildText("feedback")))
      builder_.Drop(Ansi("отзывы к ответам"));
  }

  // Runs after the maker, for all kinds alike. Only the weight and the labels reach the question;
  // the other elements are checked just to report their loss.
  void Common(TPaperQuestion& question) {
    if (HasText(node_.ChildText("generalfeedback")))
      builder_.Drop(Ansi("общий отзыв"));
    for (const char* combined :
         {"correctfeedback", "partiallycorrectfeedback", "incorrectfeedback"})
      if (HasText(node_.ChildText(combined)))
        builder_.Drop(Ansi("отзывы о верном и неверном ответе"));
    // A missing or unreadable penalty reads as 0 and is not reported.
    if (Number(node_.ChildText("penalty"), 0) > 0)
      builder_.Drop(Ansi("штраф за повторные попытки"));
    if (node_.Child("hint") != nullptr)
      builder_.Drop(Ansi("подсказки"));
    // Without the element the question keeps the weight it was made with; an element with
    // unreadable text sets 1.
    if (const TBankXmlNode* grade = node_.Child("defaultgrade"))
      builder_.SetWeight(question, Number(grade->Text, 1));
    if (const TBankXmlNode* tags = node_.Child("tags"))
      for (const auto& tag : tags->Children)
        if (tag->Name == "tag")
          builder_.AddLabel(question,
                            tag->ChildText("text").empty() ? tag->Text : tag->ChildText("text"));
  }

  // In document order. The pointers refer to children owned by the node and must not be kept
  // beyond it.
  std::vector<const TBankXmlNode*> Answers() const {
    std::vector<const TBankXmlNode*> answers;
    for (const auto& child : node_.Children)
      if (child->Name == "answer")
        answers.push_back(child.get());
    return answers;
  }

  std::unique_ptr<TPaperQuestion> Choice() {
    auto question = std::make_unique<TTestQuestion>();
    std::vector<double> weights;
    for (const TBankXmlNode* answer : Answers()) {
      ReadText(answer, question->AddAnswer().Content());
      // One weight per answer, pushed in the same order, so weights[i] belongs to answer i; a
      // missing fraction counts as 0.
      weights.push_back(Number(answer->Attribute("fraction"), 0));
      Feedback(*answer);
    }
    if (question->AnswerCount() == 0)
      throw ETavoError(Ansi("нет вариантов ответа"));
    SetChoiceWeights(*question, weights, builder_);
    return question;
  }

  std::unique_ptr<TPaperQuestion> TrueFalse() {
    auto question = std::make_unique<TTestQuestion>();
    // The positions are fixed, 0 for true and 1 for false, and the loop below marks the right
    // answer by these indexes.
    SetPaperLines(question->AddAnswer().Content(), Ansi("Верно"));
    SetPaperLines(question->AddAnswer().Content(), Ansi("Неверно"));
    for (const TBankXmlNode* answer : Answers()) {
      Feedback(*answer);
      // The bound admits a full mark written as 99.999 but no partial one. A full-mark answer
      // whose text is not "true" counts as false.
      if (Number(answer->Attribute("fraction"), 0) >= 99.99)
        question->TestState().Add(
            AsciiLowerCase(NormalizeSpaces(answer->ChildText("text"))) == "true" ? 0 : 1);
    }
    // Banks that give full marks to both answers fail here just as those that give them to
    // neither.
    if (question->TestState().Count() != 1)
      throw ETavoError(Ansi("нет верного ответа"));
    return question;
  }

  std::unique_ptr<TPaperQuestion> ShortAnswer() {
    auto question = std::make_unique<TSimpleQuestion>();
    const bool caseSensitive = Number(node_.ChildText("usecase"), 0) != 0;
    for (const TBankXmlNode* answer : Answers()) {
      Feedback(*answer);
      const double weight = Number(answer->Attribute("fraction"), 0);
      // Answers worth nothing or less are not stored. The percentage becomes a share of at most 1:
      // 50 gives 0.5 and 150 is cut to 1.
      if (weight > 0)
        AddBankTextAnswer(*question, builder_.Text(answer->ChildText("text")),
                          static_cast<float>(std::min(weight, 100.0) / 100), caseSensitive);
    }
    if (question->RightAnswer().Count() == 0)
      throw ETavoError(Ansi("нет верного ответа"));
    return question;
  }

  std::unique_ptr<TPaperQuestion> Numerical() {
    auto question = std::make_unique<TSimpleQuestion>();
    for (const TBankXmlNode* answer : Answers()) {
      Feedback(*answer);
      const double weight = Number(answer->Attribute("fraction"), 0);
      const AnsiString value = NormalizeSpaces(builder_.Text(answer->ChildText("text")));
      // "*" stands for any other input and has no number to compare with, so it is passed over
      // even with a positive weight.
      if (weight <= 0 || value == "*")
        continue;
      const AnsiString tolerance = NormalizeSpaces(builder_.Text(answer->ChildText("tolerance")));
      AddBankNumberAnswer(*question, value, tolerance.empty() ? AnsiString("0") : tolerance,
                          static_cast<float>(std::min(weight, 100.0) / 100));
    }
    if (const TBankXmlNode* units = node_.Child("units");
        units != nullptr && !units->Children.empty())
      builder_.Drop(Ansi("единицы измерения"));
    if (question->RightAnswer().Count() == 0)
      throw ETavoError(Ansi("нет верного ответа"));
    return question;
  }

  std::unique_ptr<TPaperQuestion> Matching() {
    std::vector<TBankPair> pairs;
    for (const auto& child : node_.Children) {
      if (child->Name != "subquestion")
        continue;
      TBankPair pair;
      const TBankXmlNode* sub = child.get();
      // Read once, copied into the item: reading reports what it drops.
      auto read = std::make_shared<TPaper>();
      ReadText(sub, *read);
      // Without content on the left FillLeft stays unset and the pair has only its right side.
      // Otherwise the lambda shares ownership of the paper, which therefore outlives this loop and
      // can be copied from more than once.
      if (read->HasContent())
        pair.FillLeft = [read](TPaper& paper) { paper.Assign(*read); };
      pair.Right = NormalizeSpaces(builder_.Text(sub->ChildText("answer")));
      pairs.push_back(std::move(pair));
    }
    return MakeMatchingQuestion(pairs);
  }

  std::unique_ptr<TPaperQuestion> Ordering() {
    std::vector<std::pair<double, const TBankXmlNode*>> items;
    for (const TBankXmlNode* answer : Answers())
      items.emplace_back(Number(answer->Attribute("fraction"), 0), answer);
    // The items in their order: by the number each carries when they all
    // carry different ones, else as written.
    std::vector<double> orders;
    for (const auto& [order, answer] : items)
      orders.push_back(order);
    // Sorting brings equal numbers together, so adjacent_find detects any duplicate. Fractions 2,
    // 1, 3 reorder the items; 1, 1, 2, or no fractions at all (each read as 0), leave two or more
    // items as written.
    std::sort(orders.begin(), orders.end());
    if (std::adjacent_find(orders.begin(), orders.end()) == orders.end())
      std::stable_sort(items.begin(), items.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    auto question = std::make_unique<TSequenceQuestion>();
    for (const auto& [order, answer] : items) {
      Feedback(*answer);
      ReadText(answer, question->Sequence().Add(std::make_unique<TContentItem>())->Content());
    }
    if (question->Sequence().Count() == 0)
      throw ETavoError(Ansi("нет элементов"));
    return question;
  }

  TBankBuilder& builder_;
  const TBankXmlNode& node_;
};

} // namespace

void ReadMoodleXml(std::string_view document, TBankBuilder& builder) {
  ParseBankXml(WithoutByteOrderMark(document), [&](const TBankXmlNode& node) {
    if (node.Name != "question")
      return;
    if (node.Attribute("type") == "category") {
      builder.SetCategory(builder.Text(NormalizeSpaces(node.ChildText("category"))));
      return;
    }
    TMoodleQuestionReader(builder, node).Read();
  });
}
