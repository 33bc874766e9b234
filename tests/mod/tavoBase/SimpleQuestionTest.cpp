// SPDX-License-Identifier: GPL-3.0-or-later
// The text-input question: scoring under both models, the session copy and
// its replay, the student copy, text replacement and the stored forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// One pattern of a table row; the options default to those of a new pattern.
struct TPatternSpec {
  // Chooses the pattern class. For a regular expression the numbers, wildcards and precision
  // fields are ignored.
  bool regExp = false;
  const char* text = "";
  float quality = 1;
  bool spaces = true;    // AreSpacesConsidered / PreprocessSpaces
  bool numbers = true;   // IsNumberAware
  bool wildcards = true; // AreWildcardsSupported
  // Passed on as text; "0" asks for numeric equality, so 3,140 still matches 3.14 but 3.141 does
  // not.
  const char* precision = "0";
  bool caseSensitive = false;
};

std::unique_ptr<TTextPattern> MakePattern(const TPatternSpec& row) {
  if (row.regExp) {
    auto pattern = std::make_unique<TRegExpTextPattern>();
    // The defaults go in first, because the setters after them must have the last word.
    pattern->SetDefaults();
    pattern->SetRegExp(Ansi(row.text));
    pattern->SetQuality(row.quality);
    pattern->SetPreprocessSpaces(row.spaces);
    pattern->SetIsCaseSensitive(row.caseSensitive);
    return pattern;
  }
  auto pattern = std::make_unique<TBasicTextPattern>();
  pattern->SetDefaults();
  pattern->SetCriterionText(Ansi(row.text));
  pattern->SetQuality(row.quality);
  pattern->SetAreSpacesConsidered(row.spaces);
  pattern->SetIsNumberAware(row.numbers);
  pattern->SetAreWildcardsSupported(row.wildcards);
  pattern->SetPrecision(row.precision);
  pattern->SetIsCaseSensitive(row.caseSensitive);
  return pattern;
}

// Builds the question without InitializeNew, so it holds exactly the given patterns in the given
// order. The order counts: the session copy shows the first pattern.
std::unique_ptr<TSimpleQuestion> Simple(const std::vector<TPatternSpec>& patterns,
                                        const char* formulation = "") {
  auto question = std::make_unique<TSimpleQuestion>();
  question->Formulation().SetPlainText(Ansi(formulation));
  for (const TPatternSpec& row : patterns)
    question->RightAnswer().Add(MakePattern(row));
  return question;
}

// Goes through SetAnswer, so its limits on length and characters apply to the test answers too.
std::unique_ptr<TSimpleQuestionState> Typed(const char* utf8Answer) {
  auto state = std::make_unique<TSimpleQuestionState>();
  state->SetAnswer(Ansi(utf8Answer));
  return state;
}

// The reference is good just as long as the owning pointer. Where a temporary is passed in, it
// must be used within the same expression.
TSimpleQuestion& AsSimple(const std::unique_ptr<TQuestion>& question) {
  auto* simple = dynamic_cast<TSimpleQuestion*>(question.get());
  EXPECT_NE(simple, nullptr);
  return *simple;
}

template <class T> std::unique_ptr<T> Loaded(const std::string& block) {
  TFastMemoryStream stream;
  stream.Write(block.data(), static_cast<int32_t>(block.size()));
  // Writing leaves the position at the end, so it has to go back before the load. Ending at the
  // stream's size again proves that the whole block was consumed.
  stream.SetPosition(0);
  auto object = std::make_unique<T>();
  LoadObject(stream, stream.Size(), *object);
  EXPECT_EQ(stream.Position(), stream.Size());
  return object;
}

// The block of `question` as a program writing `ownVersion` of the kind's
// part wrote it: the framework's fields as they are, then the version alone.
std::string OldBlock(TSimpleQuestion& question, uint16_t ownVersion) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "SimpleQuestion");
  // The qualified call bypasses the override of the simple question, so no pattern list gets into
  // the block. The state and the evaluation model do, as the test of older versions reads them
  // back.
  question.TPaperQuestion::SaveData(writer);
  writer.WriteVersion(ownVersion);
  writer.Commit();
  return stream.ToString();
}

class SimpleQuestionTest : public ::testing::Test {
protected:
  // Runs before each test, so registering the same classes again in one process has to be
  // harmless.
  void SetUp() override { tavoBase_Simple_Register(); }
};

} // namespace

TEST_F(SimpleQuestionTest, NewQuestionGetsOnePatternOfDefaultOptions) {
  EXPECT_NE(CreateRegisteredObject<TtvAlterant>("tvaltSpawnSimpleQuestion"), nullptr);
  auto question = CreateRegisteredObject<TQuestion>("SimpleQuestion");
  TSimpleQuestion& simple = AsSimple(question);
  EXPECT_EQ(simple.RightAnswer().Count(), 0);
  // The pattern comes from InitializeNew and not from creation: a freshly created object has none.
  question->InitializeNew();
  ASSERT_EQ(simple.RightAnswer().Count(), 1);
  auto* first = dynamic_cast<TBasicTextPattern*>(simple.RightAnswer().Patterns(0));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->HasDefaultOptions());
  EXPECT_EQ(first->Quality(), 1.0f);

  // A marker refuses a negative pattern index as a programming error, not as an error for the
  // user.
  EXPECT_PROGRAMMING_ERROR(TSimpleQuestionAnswerMarker("m", -1));
  EXPECT_EQ(TSimpleQuestionAnswerMarker("m", 3).PatternIndex(), 3);
}

TEST_F(SimpleQuestionTest, AnswerIsCheckedAndSignalsRealChanges) {
  TSimpleQuestionState state;
  TChangeCounter listener;
  state.AddListener(&listener);
  // Exactly the longest accepted answer; setting it a second time changes nothing and so signals
  // nothing.
  const std::string longest(200, 'x');
  state.SetAnswer(longest);
  state.SetAnswer(longest);
  EXPECT_EQ(listener.count, 1);
  EXPECT_TAVO_ERROR(state.SetAnswer(std::string(201, 'y')),
                    "Превышена допустимая длина ответа (200).");
  // The explicit length of 3 keeps the zero character inside the string; a plain literal would end
  // at "a". Both refused answers must leave the old text and the signal count as they were.
  EXPECT_TAVO_ERROR(state.SetAnswer(std::string("a\0b", 3)), "Недопустимый символ в ответе.");
  EXPECT_EQ(state.Answer(), longest);
  EXPECT_EQ(listener.count, 1);
  // The listener is declared after the state and is destroyed first, so it must be detached before
  // the state could be left with a dangling pointer.
  state.RemoveListener(&listener);
}

// Under the lax model an accepted answer earns the quality of a pattern, so partial credit is
// possible. Under the dichotomic one the rows give 1 for full quality and 0 for 0.75, 0.5 or 0.25.
TEST_F(SimpleQuestionTest, ScoresUnderBothModels) {
  struct Case {
    const char* name;
    std::vector<TPatternSpec> patterns;
    const char* answer;
    float lax, strict;
  };
  const TPatternSpec twoPlusTwo{.text = "2 + 2"};
  // The precision includes its edge on both sides: 3.13 and 3,15 lie 0.01 away and are accepted,
  // 3.16 lies 0.02 away and is not. The comma and the point both serve as decimal separator.
  const TPatternSpec pi{.text = "3.14", .precision = "0.01"};
  const TPatternSpec piExact{.text = "3.14"};
  // "Московия" fits just the second pattern and earns 0.5, whereas "москва" fits both and earns
  // the full 1.
  const std::vector<TPatternSpec> twoQualities{{.text = "Москва"},
                                               {.text = "моск*", .quality = 0.5f}};
  // Spaces split the text into pieces, so "2+2" is one piece against the three of "2 + 2" and
  // fails unless spaces are ignored. "010" equals "10" as a number but not as text once number
  // awareness is off. A star may stand for no characters, as in "1*" against "1", yet a lone "*"
  // still needs a piece to match. Regular expressions must cover the whole answer, so "кошкам"
  // fails.
  const Case cases[] = {
      {"runs of spaces", {twoPlusTwo}, "2   +  2", 1, 1},
      {"outer spaces", {twoPlusTwo}, " 2 + 2 ", 1, 1},
      {"pieces differ", {twoPlusTwo}, "2+2", 0, 0},
      {"spaces ignored, none", {{.text = "2 + 2", .spaces = false}}, "2+2", 1, 1},
      {"spaces ignored, some", {{.text = "2 + 2", .spaces = false}}, "2 + 2", 1, 1},
      {"within precision above", {pi}, "3,15", 1, 1},
      {"within precision below", {pi}, "3.13", 1, 1},
      {"beyond precision", {pi}, "3.16", 0, 0},
      {"equal number", {piExact}, "3,140", 1, 1},
      {"signed number", {piExact}, "+3.14", 1, 1},
      {"other number", {piExact}, "3.141", 0, 0},
      {"wildcard no number", {{.text = "1*"}}, "10", 1, 1},
      {"wildcard on one", {{.text = "1*"}}, "1", 1, 1},
      {"number leading zero", {{.text = "10"}}, "010", 1, 1},
      {"number fraction", {{.text = "10"}}, "10,0", 1, 1},
      {"numbers off", {{.text = "10", .numbers = false}}, "010", 0, 0},
      {"question mark folded", {{.text = "м?р"}}, "МИР", 1, 1},
      {"question mark", {{.text = "м?р"}}, "мор", 1, 1},
      {"question mark needs one", {{.text = "м?р"}}, "мр", 0, 0},
      {"wildcards off", {{.text = "м?р", .wildcards = false}}, "мир", 0, 0},
      {"case sensitive", {{.text = "Мир", .caseSensitive = true}}, "мир", 0, 0},
      {"empty against empty", {{.text = ""}}, "", 1, 1},
      {"empty against spaces", {{.text = ""}}, "   ", 1, 1},
      {"star needs a piece", {{.text = "*"}}, "", 0, 0},
      {"both accept", twoQualities, "москва", 1, 1},
      {"second only", twoQualities, "Московия", 0.5f, 0},
      {"neither", twoQualities, "Париж", 0, 0},
      {"quality 0 never decides",
       {{.text = "a", .quality = 0}, {.text = "a", .quality = 0.25f}},
       "a",
       0.25f,
       0},
      {"no patterns", {}, "", 0, 0},
      {"regexp folded", {{.regExp = true, .text = "кот|кошка"}}, "Кошка", 1, 1},
      {"regexp whole answer", {{.regExp = true, .text = "кот|кошка"}}, "кошкам", 0, 0},
      {"regexp renumbered", {{.regExp = true, .text = "(a)\\1"}}, "aa", 1, 1},
      {"regexp partial", {{.regExp = true, .text = "\\d+", .quality = 0.75f}}, "42", 0.75f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto question = Simple(c.patterns);
    auto state = Typed(c.answer);
    // Scored first with the model the question is built with; the strict model then replaces it on
    // the same question, so the order of the two checks matters.
    EXPECT_FLOAT_EQ(question->Evaluate(*state), c.lax);
    question->SetEvaluationModel(std::make_unique<TevmDichotomic>());
    EXPECT_FLOAT_EQ(question->Evaluate(*state), c.strict);
  }
}

TEST_F(SimpleQuestionTest, EvaluationFailures) {
  auto question = Simple({{.text = "x"}});
  // A plain base state, which the question must refuse with an error instead of scoring it as
  // wrong.
  TQuestionState foreign;
  EXPECT_TAVO_ERROR(question->Evaluate(foreign), "Incompatible question state.");
  EXPECT_FALSE(question->IsStateCompatible(foreign));

  // The faulty reference is not noticed while the pattern is built, but when an answer gets that
  // far. "a" is turned down by the first pattern and reaches the second, "no" is not.
  auto badRegExp = Simple({{.text = "no"}, {.regExp = true, .text = "(a)\\9"}});
  EXPECT_TAVO_ERROR(badRegExp->Evaluate(*Typed("a")),
                    "Ошибка обработки регулярного выражения: Ссылка \"\\9\" не поддерживается.");
  // A pattern before the faulty one that accepts decides without it.
  EXPECT_FLOAT_EQ(badRegExp->Evaluate(*Typed("no")), 1);

  // A question without a model cannot score at all, which counts as a programming error even for
  // an answer that fits.
  question->SetEvaluationModel(nullptr);
  EXPECT_PROGRAMMING_ERROR(question->Evaluate(*Typed("x")));
}

TEST_F(SimpleQuestionTest, SessionCopyShowsTheFirstPatternAndReplays) {
  auto authored = Simple({{.text = "Волга"}, {.regExp = true, .text = "в[оа]лга", .quality = 0.5f}},
                         "Самая длинная река Европы?");
  // A tag other than 0, so that the 0 found on the student copy can come from stripping alone.
  authored->SetTag(7);
  TtvAlterantList alterants;
  std::unique_ptr<TQuestion> copy = authored->MakeSessionCopy(alterants);
  // Making the copy records one alterant, and that record is all a replay needs besides the
  // authored question.
  ASSERT_EQ(alterants.Count(), 1);
  EXPECT_NE(dynamic_cast<TtvaltSpawnSimpleQuestion*>(alterants.Items(0)), nullptr);
  // The first pattern's text becomes the answer in the copy's state, while the authored question
  // keeps its empty one. The copy still holds both patterns: "валга" fits just the expression and
  // earns 0.5.
  EXPECT_EQ(AnsiToUtf8(AsSimple(copy).SimpleState().Answer()), "Волга");
  EXPECT_EQ(authored->SimpleState().Answer(), "");
  EXPECT_FLOAT_EQ(copy->Evaluate(*Typed("валга")), 0.5f);

  // The stored alterant list rebuilds the same copy from a fresh clone.
  std::unique_ptr<TtvAlterantList> stored = Loaded<TtvAlterantList>(SaveBytes(alterants));
  std::unique_ptr<TQuestion> rebuilt = authored->CloneQuestion();
  stored->ApplyAll(rebuilt);
  EXPECT_TRUE(ObjectsEqual(*rebuilt, *copy));

  // The student copy keeps the formulation and nothing that gives the answer away.
  std::unique_ptr<TQuestion> student = copy->CloneQuestion();
  student->StripForStudent();
  TSimpleQuestion& stripped = AsSimple(student);
  EXPECT_EQ(stripped.RightAnswer().Count(), 0);
  EXPECT_EQ(stripped.SimpleState().Answer(), "");
  EXPECT_EQ(stripped.EvaluationModel(), nullptr);
  EXPECT_EQ(stripped.Tag(), 0);
  EXPECT_EQ(AnsiToUtf8(stripped.GetText()), "Самая длинная река Европы?");
  // The stripped question has neither patterns nor a model, so its state is scored by the session
  // copy. Case is folded by default, hence "волга" earns 1.
  stripped.SimpleState().SetAnswer(Ansi("волга"));
  EXPECT_FLOAT_EQ(copy->Evaluate(stripped.State()), 1);
}

TEST_F(SimpleQuestionTest, SessionCopyOfUnusualPatternLists) {
  TtvAlterantList alterants;
  // Without patterns the copy shows an empty answer.
  EXPECT_EQ(AsSimple(Simple({})->MakeSessionCopy(alterants)).SimpleState().Answer(), "");
  // A first pattern longer than an answer may be cannot make a copy.
  const std::string longText(201, 'a');
  auto tooLong = Simple({});
  tooLong->RightAnswer().Add(MakePattern({.text = "b"}));
  tooLong->RightAnswer().Add(MakePattern({.text = "c"}));
  // The pattern itself accepts 201 characters; the limit of 200 belongs to the answer state, so
  // the failure comes when the copy is made. The cast holds because MakePattern built a basic
  // pattern here.
  static_cast<TBasicTextPattern*>(tooLong->RightAnswer().Patterns(0))->SetCriterionText(longText);
  EXPECT_TAVO_ERROR(tooLong->MakeSessionCopy(alterants),
                    "Превышена допустимая длина ответа (200).");
  // With "c" in front the copy succeeds, although the long pattern is still in the list: just the
  // first one is turned into an answer.
  tooLong->RightAnswer().Move(0, 1);
  EXPECT_EQ(AsSimple(tooLong->MakeSessionCopy(alterants)).SimpleState().Answer(), "c");
}

TEST_F(SimpleQuestionTest, ReplaceTextReachesEveryText) {
  // The capital X shows that the search ignores case. The escaped form in the second alternative
  // is different text and has to stay.
  auto question = Simple({{.text = "$(x) м"}, {.regExp = true, .text = "$(X)|\\$\\(x\\)"}},
                         "Длина $(x) и $(x)?");
  question->SimpleState().SetAnswer("$(x)");
  TChangeCounter listener;
  question->AddListener(&listener);
  // Two places in the formulation, one in the answer and one in each of the two patterns make 5.
  // The listener still hears of them as a single change.
  EXPECT_EQ(question->ReplaceTextChecked("$(x)", "12"), 5);
  EXPECT_EQ(listener.count, 1);
  question->RemoveListener(&listener);
  EXPECT_EQ(AnsiToUtf8(question->GetText()), "Длина 12 и 12?");
  EXPECT_EQ(question->SimpleState().Answer(), "12");
  EXPECT_EQ(AnsiToUtf8(question->RightAnswer().Patterns(0)->GetText()), "12 м");
  EXPECT_EQ(question->RightAnswer().Patterns(1)->GetText(), "12|\\$\\(x\\)");
  // Nothing is left to replace, since the escaped form does not count as a match.
  EXPECT_EQ(question->ReplaceText("$(x)", "1"), 0);
  // A replacement that makes the answer too long fails.
  EXPECT_TAVO_ERROR(question->ReplaceText("12", std::string(201, '1')),
                    "Превышена допустимая длина ответа (200).");
}

TEST_F(SimpleQuestionTest, StoredFormRoundTrips) {
  // Values other than the defaults, so that a field lost in saving would come back different and
  // fail the comparison.
  auto question = Simple({{.text = "5,5", .quality = 0.5f, .precision = "0.1"},
                          {.regExp = true, .text = "(?i)пять", .spaces = false}},
                         "Сколько?");
  question->SimpleState().SetAnswer(Ansi("пять с половиной"));
  question->SetEvaluationModel(std::make_unique<TevmDichotomic>());
  question->SetLabels({"a"});
  auto loaded = Loaded<TSimpleQuestion>(SaveBytes(*question));
  EXPECT_TRUE(ObjectsEqual(*loaded, *question));
  ASSERT_EQ(loaded->RightAnswer().Count(), 2);
  EXPECT_NE(dynamic_cast<TRegExpTextPattern*>(loaded->RightAnswer().Patterns(1)), nullptr);
  EXPECT_EQ(AnsiToUtf8(loaded->SimpleState().Answer()), "пять с половиной");
  // 5.45 is 0.05 from 5,5 and so within the precision of 0.1, but the pattern's quality is 0.5.
  // The loaded strict model turns that into 0, and the lax one set next gives 0.5.
  EXPECT_FLOAT_EQ(loaded->Evaluate(*Typed("5.45")), 0);
  loaded->SetEvaluationModel(std::make_unique<TevmLax>());
  EXPECT_FLOAT_EQ(loaded->Evaluate(*Typed("5.45")), 0.5f);
}

TEST_F(SimpleQuestionTest, OlderVersionsKeptTheAnswerInTheState) {
  struct Case {
    uint16_t version;
    bool withModel;
  };
  // Whatever model was stored, a question this old comes back with the lax one, unless it had
  // none; then it stays without.
  for (const Case c : {Case{0, true}, Case{1, true}, Case{1, false}}) {
    SCOPED_TRACE(c.version);
    // This pattern is not written to the block, so finding it after loading would mean the answer
    // was not taken from the state.
    auto old = Simple({{.text = "ignored"}});
    old->SimpleState().SetAnswer(Ansi("сорок два"));
    old->SetEvaluationModel(c.withModel ? std::make_unique<TevmDichotomic>() : nullptr);
    auto loaded = Loaded<TSimpleQuestion>(OldBlock(*old, c.version));
    ASSERT_EQ(loaded->RightAnswer().Count(), 1);
    auto* pattern = dynamic_cast<TBasicTextPattern*>(loaded->RightAnswer().Patterns(0));
    ASSERT_NE(pattern, nullptr);
    // The old answer is turned into one basic pattern with default options and quality 1, and it
    // also stays in the state.
    EXPECT_EQ(AnsiToUtf8(pattern->CriterionText()), "сорок два");
    EXPECT_TRUE(pattern->HasDefaultOptions());
    EXPECT_EQ(pattern->Quality(), 1.0f);
    EXPECT_EQ(AnsiToUtf8(loaded->SimpleState().Answer()), "сорок два");
    if (c.withModel)
      EXPECT_NE(dynamic_cast<TevmLax*>(loaded->EvaluationModel()), nullptr);
    else
      EXPECT_EQ(loaded->EvaluationModel(), nullptr);
  }
}

TEST_F(SimpleQuestionTest, ReadingRefusesNewerAndBadData) {
  auto question = Simple({{.text = "x"}});
  EXPECT_TAVO_ERROR(Loaded<TSimpleQuestion>(OldBlock(*question, 3)), kNewerFormat);

  struct Case {
    uint16_t version;
    std::string answer;
    const char* message;
  };
  // The first row has a valid answer, so its version alone can cause the refusal. The other two
  // have a readable version and show that loading applies the same limits as SetAnswer, with the
  // same messages.
  const Case cases[] = {
      {2, "a", kNewerFormat},
      {1, std::string(201, 'a'), "Превышена допустимая длина ответа (200)."},
      {1, std::string("a\0", 2), "Недопустимый символ в ответе."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The block is put together by hand, because a state object would refuse to hold the two bad
    // answers in the first place.
    TFastMemoryStream stream;
    TBagWriter writer(stream, "SimpleQuestionState");
    // Two versions go in before the answer; the first stays at 1 and the second is the one under
    // test.
    writer.WriteVersion(1);
    writer.WriteVersion(c.version);
    writer.WriteString(c.answer, "Answer");
    writer.Commit();
    EXPECT_TAVO_ERROR(Loaded<TSimpleQuestionState>(stream.ToString()), c.message);
  }
}
