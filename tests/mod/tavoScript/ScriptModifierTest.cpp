// SPDX-License-Identifier: GPL-3.0-or-later
// The script modifier on session copies of a text-input question: the
// placeholders it replaces, what it records, the replay of the record, the
// kept compiled script and the stored form.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoScript/tavoScript_Main.h"
#include "mod/tavoScript/tvmodScript.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The text goes from UTF-8 to the program's Ansi code page before it is split. Each '\n' starts a
// new script line, which is what the row numbers in the expected error messages count, from 1.
AnsiStringList Lines(const char* utf8Script) {
  AnsiStringList lines;
  SplitByChar(Ansi(utf8Script), '\n', lines);
  return lines;
}

// The modifier comes back holding only its text. A script that doesn't compile is therefore not
// reported here but later, when the modifier is applied.
std::unique_ptr<TtvmodScript> Script(const char* utf8Script) {
  auto modifier = std::make_unique<TtvmodScript>();
  modifier->SetScript(Lines(utf8Script));
  return modifier;
}

// A text-input question with this formulation and one basic pattern.
std::unique_ptr<TSimpleQuestion> Question(const char* utf8Formulation,
                                          const char* utf8Pattern = "") {
  // InitializeNew has to run before Patterns(0) is used, and the cast below is unchecked: it
  // relies on the first pattern of a new question being a TBasicTextPattern.
  auto question = std::make_unique<TSimpleQuestion>();
  question->Formulation().SetPlainText(Ansi(utf8Formulation));
  question->InitializeNew();
  static_cast<TBasicTextPattern*>(question->RightAnswer().Patterns(0))
      ->SetCriterionText(Ansi(utf8Pattern));
  return question;
}

std::string Saved(TSolidInterfacedObject& object) {
  TFastMemoryStream stream;
  SaveObject(object, stream);
  return stream.ToString();
}

// Writing leaves the stream's position at its end, so it is set back to 0 before LoadObject reads
// the whole block into a default-made object.
template <class T> std::unique_ptr<T> Loaded(const std::string& block) {
  TFastMemoryStream stream;
  stream.Write(block.data(), static_cast<int32_t>(block.size()));
  stream.SetPosition(0);
  auto object = std::make_unique<T>();
  LoadObject(stream, stream.Size(), *object);
  return object;
}

// The recorded variables as "name=value text", or "none" without a record.
std::string Recorded(const TtvAlterantList& alterants) {
  // "none" survives only if no TtvaltVars is in the list. A record without variables would give an
  // empty text instead, so the two cases can be told apart.
  std::string out = "none";
  for (int i = 0; i < alterants.Count(); ++i) {
    const auto* vars = dynamic_cast<const TtvaltVars*>(alterants.Items(i));
    // Records of other kinds, such as the spawn record, are passed over.
    if (vars == nullptr)
      continue;
    out.clear();
    for (int k = 0; k < vars->VarList().Count(); ++k)
      out += (k ? " " : "") + vars->VarList().Items(k).Name() + "=" +
             AnsiToUtf8(vars->VarList().Items(k).ValueText());
  }
  return out;
}

// SetUp runs before each test, so both registrations are repeated within one process and have to
// bear that.
class ScriptModifierTest : public ::testing::Test {
protected:
  void SetUp() override {
    tavoBase_Simple_Register();
    tavoScript_Register();
  }
};

} // namespace

// Each row goes the way of a real session: an authored question with a script modifier, then
// MakeSessionCopy, which runs the script and fills the list of alterants. The checks cover both
// places where placeholders are replaced, the formulation and the answer pattern.
TEST_F(ScriptModifierTest, ReplacesPlaceholdersAndRecordsWhatItUsed) {
  struct Case {
    const char* name;
    const char* script;
    const char* formulation;
    const char* pattern;
    const char* text;   // the copy's formulation
    const char* answer; // the copy's shown answer
    const char* recorded;
  };
  // Only variables whose placeholder occurs are recorded, in the order of their declaration:
  // "$(b)" in the formulation and "$(a)$(A)" in the pattern give "a=1 b=2", without z. Names match
  // in either case, and "$(c)", which names no variable, stays as it is. A value may bring in the
  // placeholder of a later variable: s is "[$(n)]" and n is 7, so the text becomes "[7]" while the
  // record keeps the raw "[$(n)]".
  const Case cases[] = {
      {"sum", "var a: Integer;\nbegin\n  a := 2 + 3;\nend.", "Сколько будет 2+3? $(a)", "",
       "Сколько будет 2+3? 5", "", "a=5"},
      {"unused variable", "var a, b, z: Integer;\nbegin a := 1; b := 2; z := 9; end.",
       "$(b) и $(c)", "$(a)$(A)", "2 и $(c)", "11", "a=1 b=2"},
      {"nothing used", "var a: Integer;\nbegin a := 1; end.", "без замен", "x", "без замен", "x",
       "none"},
      {"third of one", "var d: Double;\nbegin d := 1/3; end.", "d = $(d)", "$(d)", "d = 0,333",
       "0,333", "d=0,333"},
      {"half of the last decimal", "var f: Double;\nbegin f := 0.0625; end.", "f = $(f)", "",
       "f = 0,063", "", "f=0,063"},
      {"string and char", "var s: string; c: Char;\nbegin s := 'кот'; c := 'ы'; end.", "$(s)$(c)",
       "", "коты", "", "s=кот c=ы"},
      {"value holds a later placeholder",
       "var s: string; n: Integer;\nbegin s := '[$(n)]'; n := 7; end.", "$(s)", "", "[7]", "",
       "s=[$(n)] n=7"},
      {"other types left out", "var f: Boolean; a: array of Integer;\nbegin f := True; end.",
       "$(f)", "", "$(f)", "", "none"},
      {"texts the script formats",
       "var s, h, t: string;\nbegin\n  s := Format('%d из %d, %.1f%%', [3, 4, 75.25]);\n"
       "  h := IntToHex(Max(200, 255), 4); t := AnsiUpperCase(TrimRight(FormatFloat('0.0 кг ', "
       "2.25)));\nend.",
       "$(s); $(h)", "$(t)", "3 из 4, 75,3%; 00FF", "2,3 КГ", "s=3 из 4, 75,3% h=00FF t=2,3 КГ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto authored = Question(c.formulation, c.pattern);
    authored->Modifiers().Add(Script(c.script));
    TtvAlterantList alterants;
    std::unique_ptr<TQuestion> copy = authored->MakeSessionCopy(alterants);
    // The cast to a reference throws if the copy is not a TSimpleQuestion, so the row can't go on
    // with a wrong type.
    auto& simple = dynamic_cast<TSimpleQuestion&>(*copy);
    EXPECT_EQ(AnsiToUtf8(copy->GetText()), c.text);
    EXPECT_EQ(AnsiToUtf8(simple.RightAnswer().GetText()), c.answer);
    EXPECT_EQ(Recorded(alterants), c.recorded);
    // The spawn record comes first and the variables' record, if any, last.
    EXPECT_EQ(alterants.Count(), std::string(c.recorded) == "none" ? 1 : 2);
    // For the "sum" row the list is the spawn record at 0 and the variables at 1; for "nothing
    // used" it is the spawn record alone.
    EXPECT_NE(dynamic_cast<TtvaltSpawnSimpleQuestion*>(alterants.Items(0)), nullptr);
  }
}

// A stored session must show the same question again although the script draws random numbers. The
// test saves the record of one copy, applies it to a fresh clone of the authored question and
// expects an object equal to that copy.
TEST_F(ScriptModifierTest, RecordRebuildsTheCopyWithoutTheScript) {
  auto authored = Question("Сложите $(x) и $(y)", "$(sum)");
  authored->Modifiers().Add(
      Script("var x, y, sum: Integer;\nbegin\n  x := Random(1000000); y := Random(1000000);\n"
             "  sum := x + y;\nend."));
  TtvAlterantList alterants;
  std::unique_ptr<TQuestion> copy = authored->MakeSessionCopy(alterants);
  // The record is saved as bytes, so the replay below depends only on what the stored form keeps
  // and shares nothing with the list in memory.
  const std::string stored = Saved(alterants);

  // Another run draws other numbers; the stored record gives the first copy again.
  std::vector<std::string> texts;
  for (int run = 0; run < 3; ++run) {
    TtvAlterantList again;
    texts.push_back(AnsiToUtf8(authored->MakeSessionCopy(again)->GetText()));
  }
  // The three new texts are compared with one another. Each shows two numbers out of a million
  // values, so three equal texts by chance are practically impossible, while one repeated pair
  // would still pass.
  EXPECT_FALSE(texts[0] == texts[1] && texts[1] == texts[2]);
  std::unique_ptr<TtvAlterantList> replay = Loaded<TtvAlterantList>(stored);
  // The clone still has its placeholders. ApplyAll gets the owning pointer itself and works
  // through the records, without running the script that would draw new numbers.
  std::unique_ptr<TQuestion> rebuilt = authored->CloneQuestion();
  replay->ApplyAll(rebuilt);
  EXPECT_TRUE(ObjectsEqual(*rebuilt, *copy));
  EXPECT_EQ(rebuilt->GetText(), copy->GetText());
  // The shown answer is the sum of the two numbers shown.
  auto& simple = dynamic_cast<TSimpleQuestion&>(*copy);
  // The offsets are counted in the Ansi text, where " и " takes three bytes. For "Сложите 12 и 30"
  // the first stoll starts behind the opening word and stops at the space after 12, and the second
  // reads 30.
  const AnsiString text = copy->GetText();
  const int64_t x = std::stoll(text.substr(Ansi("Сложите ").size()));
  const int64_t y = std::stoll(text.substr(text.find(Ansi(" и ")) + 3));
  // With 12 and 30 the answer must be "42": the formulation and the pattern were filled from one
  // and the same run of the script.
  EXPECT_EQ(simple.SimpleState().Answer(), std::to_string(x + y));
}

// Compile errors and run errors both have to come out of MakeSessionCopy as ETavoError, so that no
// copy is returned with unreplaced placeholders.
TEST_F(ScriptModifierTest, FaultyScriptsStopTheCopy) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"begin\n  Error('bad');\nend.", "Ошибка выполнения сценария:\r\nbad"},
      {"begin\n  x := 1;\nend.", nullptr},
      {"uses Math;\nbegin end.",
       "Ошибка компиляции сценария:\r\nСтрока 1, столбец 6: Модуль \"Math\" не найден."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    auto authored = Question("$(x)");
    authored->Modifiers().Add(Script(c.script));
    TtvAlterantList alterants;
    try {
      authored->MakeSessionCopy(alterants);
      ADD_FAILURE() << "no error";
    } catch (const ETavoError& e) {
      // rfind with position 0 can match only at the very start, so a result of 0 means "begins
      // with".
      if (c.message != nullptr)
        EXPECT_EQ(e.MessageUtf8(), c.message);
      else
        EXPECT_EQ(e.MessageUtf8().rfind("Ошибка компиляции сценария:\r\nСтрока 2, столбец 3: ", 0),
                  0u)
            << e.MessageUtf8();
    }
  }
}

TEST_F(ScriptModifierTest, EndlessScriptStopsAfterTheLimit) {
  // Apply takes the question through a pointer to the base class, so the pointer is converted
  // first; a std::unique_ptr<TSimpleQuestion> variable can't be passed in its place.
  auto question = std::unique_ptr<TQuestion>(Question("$(i)"));
  auto modifier = Script("var i: Integer;\nbegin\n  repeat i := i + 1; until False;\nend.");
  TtvAlterantList alterants;
  // The short limit is passed as the third argument; the call further down leaves it out and so
  // gets the default.
  EXPECT_TAVO_ERROR(modifier->Apply(question, alterants, 50),
                    "Превышено допустимое время выполнения сценария.");
  // The limit of a real session: about five seconds, then the same message.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TAVO_ERROR(modifier->Apply(question, alterants),
                    "Превышено допустимое время выполнения сценария.");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The lower bound shows that the script was not cut off early. The upper one is four times the
  // limit, which leaves room for a slow or busy machine.
  EXPECT_GE(elapsed, std::chrono::milliseconds(TtvScriptVM::kTimeLimitMs));
  EXPECT_LT(elapsed, std::chrono::milliseconds(4 * TtvScriptVM::kTimeLimitMs));
  // Both stopped runs left the list empty and the placeholder in place, so a failed Apply has no
  // partial effect.
  EXPECT_EQ(alterants.Count(), 0);
  EXPECT_EQ(question->GetText(), "$(i)");
}

TEST_F(ScriptModifierTest, CompiledScriptFollowsTheText) {
  auto modifier = Script("var v: Integer;\nbegin v := 1; end.");
  // Each run needs a new question, because Apply replaces the placeholder in the one it gets. The
  // modifier is captured by reference, so the lambda sees later changes of its script.
  auto run = [&modifier] {
    auto question = std::unique_ptr<TQuestion>(Question("$(v)"));
    TtvAlterantList alterants;
    modifier->Apply(question, alterants, 1000);
    return question->GetText();
  };
  // The second call with an unchanged script must give the same text as the first, also when it
  // uses the kept compiled script.
  EXPECT_EQ(run(), "1");
  EXPECT_EQ(run(), "1");
  modifier->SetScript(Lines("var v: Integer;\nbegin v := 2; end."));
  EXPECT_EQ(run(), "2");
  // Reading the modifier drops what was compiled from the old text too.
  auto other = Script("var v: Integer;\nbegin v := 3; end.");
  TFastMemoryStream stream;
  SaveObject(*other, stream);
  stream.SetPosition(0);
  // The block is read into the modifier that has already run the script with 2. If the compiled
  // form outlived the reading, the next run would still give "2" instead of "3".
  LoadObject(stream, stream.Size(), *modifier);
  EXPECT_EQ(run(), "3");
}

TEST_F(ScriptModifierTest, ModifierClassAndStoredForms) {
  auto created = CreateRegisteredObject<TtvModifier>("tvmodScript");
  auto* modifier = dynamic_cast<TtvmodScript*>(created.get());
  // An ASSERT, since the lines below use the pointer and must not be reached with null.
  ASSERT_NE(modifier, nullptr);
  EXPECT_EQ(modifier->Script(), (AnsiStringList{"begin", "", "end."}));
  EXPECT_EQ(AnsiToUtf8(modifier->Title()), "Сценарий");
  EXPECT_EQ(modifier->EditorClassName(), "tvmodScriptForm");
  // The new modifier's script runs and changes nothing.
  auto question = std::unique_ptr<TQuestion>(Question("$(x)"));
  TtvAlterantList alterants;
  modifier->Apply(question, alterants);
  // Apply is called directly here, without MakeSessionCopy, so there is no spawn record either and
  // the list stays empty.
  EXPECT_EQ(alterants.Count(), 0);

  modifier->SetScript({"var x: Integer;", "begin x := 4; end."});
  auto loaded = Loaded<TtvmodScript>(Saved(*modifier));
  EXPECT_TRUE(ObjectsEqual(*loaded, *modifier));
  EXPECT_EQ(loaded->Script(), modifier->Script());

  // Version 1 kept one more boolean after the lines.
  TFastMemoryStream stream;
  TBagWriter writer(stream, "tvmodScript");
  writer.WriteVersion(1);
  writer.WriteVersion(1);
  writer.WriteStrings(AnsiStringList{"begin", "end."}, "Script");
  writer.WriteBoolean(true, "Old");
  writer.Commit();
  // The extra boolean must neither stop the loading nor show up in the script: just the two lines
  // come back.
  EXPECT_EQ(Loaded<TtvmodScript>(stream.ToString())->Script(), (AnsiStringList{"begin", "end."}));

  // A variables' record also works by itself, with no modifier or script near it. After a round
  // trip through its stored form it fills "$(K)" from the variable "k", again in either case, with
  // 0.5 written as "0,5".
  TtvaltVars record;
  auto var = std::make_unique<TtvVar>();
  var->SetName("k");
  var->SetDoubleValue(0.5);
  record.VarList().Add(std::move(var));
  auto again = Loaded<TtvaltVars>(Saved(record));
  EXPECT_TRUE(ObjectsEqual(*again, record));
  auto target = std::unique_ptr<TQuestion>(Question("k = $(K)"));
  again->Apply(target);
  EXPECT_EQ(target->GetText(), "k = 0,5");
}
