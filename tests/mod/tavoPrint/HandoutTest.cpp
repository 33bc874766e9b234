// SPDX-License-Identifier: GPL-3.0-or-later
// The student handout as a class gets it: variants drawn by the profile,
// nothing on the students' pages that tells an answer, and keys that say
// what the model scores as correct.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <typeinfo>

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include "PrintSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoPrint/Handout.h"
#include "mod/tavoPrint/HandoutHtml.h"
#include "mod/tavoScript/tvmodScript.h"
#include "tech/MiscUtils/CodePage.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(const QString& text) {
  return text.toStdString();
}

int LetterIndex(const QString& letter) {
  for (int i = 0; i < 1000; ++i)
    if (ItemLetter(i) == letter)
      return i;
  ADD_FAILURE() << "no item letter " << Utf8(letter);
  return -1;
}

// "1 - б; 2 - а" as the pairs (slot, entry) of its parts' text.
std::vector<std::pair<QString, QString>> KeyPairs(const QString& key) {
  std::vector<std::pair<QString, QString>> pairs;
  for (const QString& part : key.split(QStringLiteral("; "))) {
    const QStringList sides = part.split(QStringLiteral(" - "));
    EXPECT_EQ(sides.size(), 2) << Utf8(key);
    if (sides.size() == 2)
      pairs.emplace_back(sides[0], sides[1]);
  }
  return pairs;
}

// What a student gives who writes exactly the key onto the copy's page.
std::unique_ptr<TQuestionState> StateFromKey(const TQuestion& copy, const QString& key) {
  std::unique_ptr<TQuestionState> state = copy.QuestionClass().CreateState();
  if (auto* choice = dynamic_cast<TTestQuestionState*>(state.get())) {
    std::vector<int32_t> indices;
    if (key != QStringLiteral("-"))
      for (const QString& letter : key.split(QStringLiteral(", ")))
        indices.push_back(LetterIndex(letter));
    choice->SetIndices(indices);
  } else if (auto* input = dynamic_cast<TSimpleQuestionState*>(state.get())) {
    input->SetAnswer(Utf8ToAnsi(Utf8(key)));
  } else if (auto* classify = dynamic_cast<TArrangeQuestionState*>(state.get())) {
    std::vector<int32_t> answer;
    for (const auto& [item, category] : KeyPairs(key)) {
      EXPECT_EQ(LetterIndex(item), int(answer.size()));
      answer.push_back(category.toInt() - 1);
    }
    classify->SetAnswer(answer);
  } else {
    // Matching and ordering: each numbered slot with its letter.
    std::vector<int32_t> answer;
    for (const auto& [slot, item] : KeyPairs(key)) {
      EXPECT_EQ(slot.toInt(), int(answer.size()) + 1);
      answer.push_back(LetterIndex(item));
    }
    static_cast<TIntegerAnswerState&>(*state).SetAnswer(answer);
  }
  return state;
}

std::string Beginning(const TQuestion& copy) {
  const std::string text = Squeezed(AnsiToUtf8(copy.GetText()));
  return text.substr(0, text.find(' ', 20));
}

// The lines of the pages between their header and footer, and the header's
// variant line of each page.
struct TPrintedText {
  std::vector<std::string> Headers;
  std::vector<std::vector<std::string>> Bodies;
};

TPrintedText Printed(const fs::path& pdf) {
  TPrintedText printed;
  for (const std::string& page : PdfPageTexts(pdf)) {
    std::vector<std::string> lines;
    std::stringstream stream(page);
    for (std::string line; std::getline(stream, line);)
      if (!Squeezed(line).empty())
        lines.push_back(Squeezed(line));
    // The layout draws a paragraph that the page end splits on both pages,
    // clipped: its hidden part can come before the header in the text.
    const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("sample Вариант") || line.starts_with("sample Ответы");
    });
    EXPECT_GE(lines.end() - header, 3);
    if (lines.end() - header < 3)
      continue;
    printed.Headers.push_back(*header);
    printed.Bodies.emplace_back(header + 1, lines.end() - 1);
  }
  return printed;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines)
    all += line + "\n";
  return all;
}

// What the author wrote for the program alone: the scripts.
std::vector<std::string> AuthorTexts(const TtvTest& test) {
  std::vector<std::string> texts;
  const TtvSection& root = test.RootSection();
  const auto addScripts = [&](const TtvModifierList& modifiers) {
    for (int i = 0; i < modifiers.Count(); ++i)
      if (const auto* script = dynamic_cast<const TtvmodScript*>(modifiers.Items(i)))
        for (const AnsiString& line : script->Script())
          if (Squeezed(AnsiToUtf8(line)).size() > 3)
            texts.push_back(Squeezed(AnsiToUtf8(line)));
  };
  std::vector<TtvSection*> sections;
  const_cast<TtvSection&>(root).CollectSections(sections, true);
  for (const TtvSection* section : sections)
    addScripts(section->Modifiers());
  for (int i = 0; i < root.FlatQuestionCount(); ++i) {
    const TQuestion& question = *root.FlatQuestions(i);
    addScripts(question.Modifiers());
  }
  return texts;
}

class Handout : public testing::Test {
protected:
  void SetUp() override {
    document_ = LoadSample();
    profile_ = document_->Collection()->Profiles(0); // all questions, shuffled
  }
  std::unique_ptr<TtvTestDocument> document_;
  std::unique_ptr<TtvTestProfile> profile_;
};

TEST_F(Handout, PrintedVariantsFollowTheirPlansTellNoAnswerAndHaveTheirKeys) {
  const THandout handout(*document_->Test(), *profile_, 3, QStringLiteral("sample"));
  ASSERT_EQ(handout.VariantCount(), 3);
  TempDir temp;
  const fs::path students = fs::path(temp.Path()) / "students.pdf";
  const fs::path keys = fs::path(temp.Path()) / "keys.pdf";
  const QDateTime now = QDateTime::currentDateTime();
  WritePdfFile(TPrintPages(handout.StudentSource(false), TPrintPageSetup(), now), students);
  WritePdfFile(TPrintPages(handout.KeySource(), TPrintPageSetup(), now), keys);
  const TPrintedText student = Printed(students);
  const TPrintedText key = Printed(keys);
  ASSERT_EQ(key.Headers.size(), 3u) << "one key page per variant";

  // Each variant from a new page, with the title and "Вариант N" on its pages.
  std::vector<std::string> variantText(3);
  int variant = 0;
  for (size_t page = 0; page < student.Headers.size(); ++page) {
    const std::string& header = student.Headers[page];
    if (header != "sample Вариант " + std::to_string(variant + 1)) {
      ++variant;
      ASSERT_LT(variant, 3);
      ASSERT_EQ(header, "sample Вариант " + std::to_string(variant + 1)) << page;
    }
    if (variantText[variant].empty()) {
      EXPECT_EQ(student.Bodies[page].front(), "sample") << "the title opens a variant";
    }
    variantText[variant] += "\n" + Joined(student.Bodies[page]);
  }
  EXPECT_EQ(variant, 2);

  // What tells an answer: the author's scripts, the marks of the correct
  // options, weights, codes and labels, and every variant's keys.
  std::vector<std::string> forbidden = {"Вес:", "Код:", "Метки:", "Ответы", "●", "○"};
  for (const std::string& text : AuthorTexts(*document_->Test()))
    forbidden.push_back(text);
  std::set<std::string> kinds, draws;
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE("variant " + std::to_string(v + 1));
    const THandout::TVariant& drawn = handout.Variants(v);
    const std::string& text = variantText[v];
    EXPECT_THAT(text, testing::HasSubstr("Фамилия, имя: ___"));
    const std::vector<std::string>& keyLines = key.Bodies[v];
    ASSERT_EQ(keyLines.front(), "Ответы: Вариант " + std::to_string(v + 1));
    ASSERT_EQ(keyLines.size(), drawn.Copies.size() + 1);
    std::string draw;
    size_t at = 0;
    for (size_t q = 0; q < drawn.Copies.size(); ++q) {
      const TQuestion& copy = *drawn.Copies[q];
      kinds.insert(typeid(copy).name());
      // Question N of the pages is the plan's N-th, numbers of scripts and all.
      const std::string numbered = "\n" + std::to_string(q + 1) + ". " + Beginning(copy);
      const size_t found = text.find(numbered, at);
      ASSERT_NE(found, std::string::npos) << numbered;
      at = found + numbered.size();
      draw += numbered;
      // "N. KEY" on the key page: what the model scores as fully correct.
      const std::string prefix = std::to_string(q + 1) + ". ";
      ASSERT_THAT(keyLines[q + 1], testing::StartsWith(prefix));
      const QString answer = QString::fromStdString(keyLines[q + 1].substr(prefix.size()));
      EXPECT_EQ(answer, KeyText(copy));
      EXPECT_FLOAT_EQ(copy.Evaluate(*StateFromKey(copy, answer)), 1.0f) << numbered;
      if (answer.size() > 2)
        forbidden.push_back(answer.toStdString());
    }
    draws.insert(draw);
  }
  EXPECT_EQ(kinds.size(), 5u) << "the sample has every kind";
  EXPECT_EQ(draws.size(), 3u) << "each variant is a draw of its own";

  const std::string all = variantText[0] + variantText[1] + variantText[2];
  for (const std::string& text : forbidden)
    EXPECT_THAT(all, testing::Not(testing::HasSubstr(text)));
  // The lines and slots to write in are empty (the answers of typed
  // questions are numbers that the page shows elsewhere too).
  static const QRegularExpression kBlank(QStringLiteral("^(Ответ:|Порядок:)( (\\S+ - )?_+)+$"));
  int blanks = 0;
  std::stringstream lines(all);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("Ответ:") || line.starts_with("Порядок:")) {
      ++blanks;
      EXPECT_TRUE(kBlank.match(QString::fromStdString(line)).hasMatch()) << line;
    }
  EXPECT_GT(blanks, 3 * 4);

  PdfPageImages(students, 60, ShotsFolder(), "pdf-handout");
}

TEST(HandoutLetters, RunThroughTheAlphabetThenDouble) {
  const struct {
    int index;
    const char* letter;
  } cases[] = {{0, "а"}, {1, "б"}, {9, "к"}, {28, "я"}, {29, "аа"}, {30, "аб"}, {58, "ба"}};
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(ItemLetter(c.index)), c.letter) << c.index;
}

} // namespace
