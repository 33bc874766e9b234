// SPDX-License-Identifier: GPL-3.0-or-later
// The program's script engine as the script modifier uses it: the globals
// read back by type, the routines the program adds, and every failure with
// its message.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mod/tavoScript/tavoScript_Main.h"
#include "mod/tavoScript/tvPascalScriptVM.h"
#include "mod/tavoScript/tvVarList.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The script's lines from one text, a line per "\n".
AnsiStringList Lines(const char* utf8Script) {
  AnsiStringList lines;
  SplitByChar(Ansi(utf8Script), '\n', lines);
  return lines;
}

// Each test gets its own engine, made by its registered name, so the registration has to come
// before the creation. The tests use it through the base class TtvScriptVM only.
class ScriptVMTest : public ::testing::Test {
protected:
  void SetUp() override {
    tavoScript_Register();
    vm_ = CreateRegisteredObject<TtvScriptVM>("tvPascalScriptVM");
  }

  // Compiles and runs in one go. The compiled script is a temporary that lives until the end of
  // the full statement, which is long enough for Run. Errors of either step pass through to the
  // caller as exceptions.
  std::unique_ptr<TtvVarList> Run(const char* utf8Script,
                                  int timeLimitMs = TtvScriptVM::kTimeLimitMs) {
    auto vars = std::make_unique<TtvVarList>();
    vm_->Run(*vm_->Compile(Lines(utf8Script)), *vars, timeLimitMs);
    return vars;
  }

  // The value text of every variable, "name=text", in order.
  std::vector<std::string> Values(const char* utf8Script) {
    // ValueText is the form that placeholders get, so the expected texts have a decimal comma and
    // at most three decimals.
    std::unique_ptr<TtvVarList> vars = Run(utf8Script);
    std::vector<std::string> out;
    for (int i = 0; i < vars->Count(); ++i)
      out.push_back(vars->Items(i).Name() + "=" + AnsiToUtf8(vars->Items(i).ValueText()));
    return out;
  }

  std::unique_ptr<TtvScriptVM> vm_;
};

// A compiled script that no engine made, used to see how Run treats an object of a kind it doesn't
// know.
class TForeignScript : public TtvCompiledScript {};

} // namespace

// Integer types of every width come back as kInt64, all real types as kDouble, and strings and
// characters as kString. The Boolean, the record and the array have no variable type, so they are
// left out and the rows continue without a gap.
TEST_F(ScriptVMTest, GlobalsReadBackByType) {
  std::unique_ptr<TtvVarList> list =
      Run("type TRec = record a: Integer; end;\n"
          "var i8: ShortInt; u8: Byte; i16: SmallInt; u16: Word; i32: Integer;\n"
          "  u32: Cardinal; i64: Int64; flag: Boolean; sg: Single; db: Double;\n"
          "  ex: Extended; re: Real; rec: TRec; arr: array of Integer;\n"
          "  s: string; c: Char;\n"
          "begin\n"
          "  i8 := -5; u8 := 200; i16 := -300; u16 := 60000; i32 := -70000;\n"
          "  u32 := 4000000000; i64 := -9000000000; flag := True; sg := 0.5;\n"
          "  db := 1.25; ex := -2.5; re := db * 3; s := 'текст'; c := 'q';\n"
          "end.");
  const TtvVarList& vars = *list;
  struct Row {
    const char* name;
    uint8_t type;
    int64_t integer;
    double real;
    const char* text;
  };
  // The values lie where a wrong width or sign would show: 200 doesn't fit a signed byte, 60000 a
  // signed 16-bit number, 4000000000 a signed 32-bit one. The reals are exact in binary (1.25 * 3
  // = 3.75), so they can be compared for equality.
  const Row rows[] = {
      {"i8", TtvVar::kInt64, -5, 0, ""},           {"u8", TtvVar::kInt64, 200, 0, ""},
      {"i16", TtvVar::kInt64, -300, 0, ""},        {"u16", TtvVar::kInt64, 60000, 0, ""},
      {"i32", TtvVar::kInt64, -70000, 0, ""},      {"u32", TtvVar::kInt64, 4000000000, 0, ""},
      {"i64", TtvVar::kInt64, -9000000000, 0, ""}, {"sg", TtvVar::kDouble, 0, 0.5, ""},
      {"db", TtvVar::kDouble, 0, 1.25, ""},        {"ex", TtvVar::kDouble, 0, -2.5, ""},
      {"re", TtvVar::kDouble, 0, 3.75, ""},        {"s", TtvVar::kString, 0, 0, "текст"},
      {"c", TtvVar::kString, 0, 0, "q"},
  };
  // This has to stop the test on a mismatch, because the loop indexes rows by the count of the
  // variables.
  ASSERT_EQ(vars.Count(), static_cast<int>(std::size(rows)));
  for (int i = 0; i < vars.Count(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    const TtvVar& var = vars.Items(i);
    EXPECT_EQ(var.Name(), row.name);
    EXPECT_EQ(var.VarType(), row.type);
    // The fields that don't belong to the variable's type are checked too and must be zero or
    // empty.
    EXPECT_EQ(var.Int64Value(), row.integer);
    EXPECT_EQ(var.DoubleValue(), row.real);
    EXPECT_EQ(AnsiToUtf8(var.StringValue()), row.text);
  }
}

// The caller's list is filled beforehand; after the run it must hold x alone, so Run replaces the
// contents and doesn't append to them.
TEST_F(ScriptVMTest, RunStartsFromAnEmptyList) {
  TtvVarList vars;
  auto old = std::make_unique<TtvVar>();
  old->SetName("old");
  vars.Add(std::move(old));
  vm_->Run(*vm_->Compile(Lines("var x: Integer;\nbegin x := 1; end.")), vars);
  ASSERT_EQ(vars.Count(), 1);
  EXPECT_EQ(vars.Items(0).Name(), "x");
}

TEST_F(ScriptVMTest, RoutinesThatTheProgramAdds) {
  // inRange and floats start at 1 and CheckRandom sets them to 0 on a value out of range, so they
  // must be set before the call. The two Random(7) in one condition are separate draws, each
  // tested against one bound.
  const std::vector<std::string> values =
      Values("var r0, r1, inRange, floats: Integer; a, b, c, d, e, f, g, h, t1, t2, t3: string;\n"
             "  p, ex, l: Double; up, down, neg: Integer; rr: Real;\n"
             "procedure CheckRandom;\n"
             "var i: Integer; x: Extended;\n"
             "begin\n"
             "  for i := 1 to 2000 do begin\n"
             "    if (Random(7) < 0) or (Random(7) > 6) then inRange := 0;\n"
             "    x := RandomFloat;\n"
             "    if (x < 0) or (x >= 1) then floats := 0;\n"
             "  end;\n"
             "end;\n"
             "begin\n"
             "  r0 := Random(0); r1 := Random(1); inRange := 1; floats := 1;\n"
             "  CheckRandom;\n"
             "  a := FloatToString(2.5, 3); b := FloatToString(1/3, 2); c := FloatToString(2, 4);\n"
             "  d := FloatToString(-0.0001, 2); e := FloatToString(2.75, -1);\n"
             "  f := FloatToString(0.1, 25); g := FloatToString(-12.3456, 2);\n"
             "  h := FloatToString(1e15, 1);\n"
             // Halves of the decimal digits go up, also where the binary value
             // is exactly the half (2.5, 0.0625, 0.125).
             "  t1 := FloatToString(2.5, 0); t2 := FloatToString(-0.0625, 3);\n"
             "  t3 := FloatToString(0.125, 2);\n"
             "  p := Power(2, 10); ex := Exp(0); l := Ln(Exp(2));\n"
             "  up := Round(2.5); down := Round(-2.5); neg := Round(-2.4);\n"
             "  rr := 1.5;\n"
             "end.");
  // The list follows the order of the declarations. FloatToString drops trailing zeros (2 with 4
  // digits gives "2") and the sign of a result that rounds to zero (-0.0001 with 2 digits gives
  // "0"), and it takes -1 digits like 0, so 2.75 gives "3". Round moves halves away from zero: 2.5
  // becomes 3 and -2.5 becomes -3, not the even 2 and -2.
  const std::vector<std::string> expected = {
      "r0=0", "r1=0",      "inRange=1", "floats=1", "a=2,5",    "b=0,33",
      "c=2",  "d=0",       "e=3",       "f=0,1",    "g=-12,35", "h=1000000000000000",
      "t1=3", "t2=-0,063", "t3=0,13",   "p=1024",   "ex=1",     "l=2",
      "up=3", "down=-3",   "neg=-2",    "rr=1,5",
  };
  EXPECT_EQ(values, expected);
}

TEST_F(ScriptVMTest, RandomUsesEveryValueOfItsRange) {
  // The slots of the global array start at 0 and a drawn number sets its slot to 1, so the sum is
  // 5 only if each of 0 to 4 came up. Missing one in 500 even draws is practically impossible. The
  // array itself isn't read back, which leaves "all" as the only variable.
  const std::vector<std::string> values =
      Values("var seen: array[0..4] of Integer; all: Integer;\n"
             "procedure Draw;\n"
             "var i: Integer;\n"
             "begin\n"
             "  for i := 1 to 500 do seen[Random(5)] := 1;\n"
             "end;\n"
             "begin\n"
             "  Draw;\n"
             "  all := seen[0] + seen[1] + seen[2] + seen[3] + seen[4];\n"
             "end.");
  EXPECT_EQ(values, (std::vector<std::string>{"all=5"}));
}

TEST_F(ScriptVMTest, FailuresAndTheirMessages) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Compile errors give line and column, faults during the run only the line, and the script's own
  // Error just its text. An expected message that ends in a space is compared as a prefix. In "  x
  // := ;" the semicolon stands at column 8, where the expression is missing.
  const Case cases[] = {
      // A unit fails like any other compile error, at the unit's name.
      {"uses Windows;\nbegin end.",
       "Ошибка компиляции сценария:\r\nСтрока 1, столбец 6: Модуль \"Windows\" не найден."},
      {"program P;\nuses System,\n  SysUtils;\nbegin end.",
       "Ошибка компиляции сценария:\r\nСтрока 3, столбец 3: Модуль \"SysUtils\" не найден."},
      {"var x: Integer;\nbegin\n  x := ;\nend.",
       "Ошибка компиляции сценария:\r\nСтрока 3, столбец 8: "},
      {"begin\n  Error('bad');\nend.", "Ошибка выполнения сценария:\r\nbad"},
      {"var x, y: Integer;\nbegin\n  y := 0;\n  x := 1 div y;\nend.",
       "Ошибка выполнения сценария:\r\nСтрока 4: Деление на ноль."},
      {"var x: Double;\nbegin\n  x := Ln(0);\nend.",
       "Ошибка выполнения сценария:\r\nСтрока 3: Недопустимая операция с плавающей точкой."},
      {"var x: Double;\nbegin\n  x := Power(-8, 0.5);\nend.",
       "Ошибка выполнения сценария:\r\nСтрока 3: Недопустимая операция с плавающей точкой."},
      {"begin\n  while True do ;\nend.", "Превышено допустимое время выполнения сценария."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      // The limit of 100 ms is there for the endless loop in the last row, which would otherwise
      // take the full default time.
      Run(c.script, 100);
      ADD_FAILURE() << "no error";
    } catch (const ETavoError& e) {
      // Compile errors are checked up to the compiler's own description.
      const std::string message = e.MessageUtf8();
      const std::string expected = c.message;
      // back() needs a text that isn't empty, so each row must have a message.
      if (expected.back() == ' ')
        EXPECT_EQ(message.substr(0, expected.size()), expected);
      else
        EXPECT_EQ(message, expected);
    }
  }
  // The length 5 is given because the constructor would otherwise stop at the null character and
  // drop it. Compile has to refuse such a text, although the null comes after the final "end.".
  EXPECT_TAVO_ERROR(vm_->Compile({"begin", std::string("end.\0", 5)}),
                    "Недопустимый символ в тексте сценария.");
  TtvVarList vars;
  // Run must recognise that the object isn't its own kind and report it with an error before
  // executing anything.
  EXPECT_TAVO_ERROR(vm_->Run(TForeignScript(), vars), "Can't load compiled bytecode.");
}

// The script reads n and s before it sets them. Globals start at 0 and '' in each run, so all
// three runs give 1 and "x"; values carried over would give 2 and "xx" in the second. This is what
// allows a compiled script to be kept and used again.
TEST_F(ScriptVMTest, OneScriptRunsManyTimes) {
  std::unique_ptr<TtvCompiledScript> compiled =
      vm_->Compile(Lines("var n: Integer; s: string;\nbegin n := n + 1; s := s + 'x'; end."));
  for (int run = 0; run < 3; ++run) {
    TtvVarList vars;
    vm_->Run(*compiled, vars);
    ASSERT_EQ(vars.Count(), 2);
    EXPECT_EQ(vars.Items(0).Int64Value(), 1);
    EXPECT_EQ(vars.Items(1).StringValue(), "x");
  }
}
