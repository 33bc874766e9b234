// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's interface: reading globals back, host routines, limits and
// the texts of its errors.
#include <gtest/gtest.h>

#include <chrono>

#include "ScriptHost.h"
#include "TestSupport.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/PascalScript/PascalScript.h"

namespace {

// Compiles short Pascal scripts, runs them and checks what comes back: the final values of the
// globals, or the text and position of the error. RunScript makes a new host for a single script,
// while tests that compile many sources or run one program repeatedly keep a host of their own.
// Global then picks one variable out of the result by name. The host routine test goes round
// TScriptHost and gives its own declarations to PsCompile and its own bindings to PsRun. Limits
// are passed per run, so a test that sets none runs under the defaults.
TPsRunResult RunScript(const std::string& source, const TPsRunLimits& limits = {}) {
  TScriptHost host;
  return host.Run(host.Compile(source), limits);
}

// The reference points into r.globals, so the result must outlive it; a temporary result is good
// only to the end of the full expression. Names are compared with exact case. An unknown name
// throws, which fails the test instead of reading some other variable.
const TPsGlobal& Global(const TPsRunResult& r, const std::string& name) {
  for (const auto& g : r.globals)
    if (g.name == name)
      return g;
  throw std::runtime_error("no global " + name);
}

// The integer values are picked to show width and sign: 60000 read as a signed 16-bit number would
// be -5536, 4000000000 does not fit a signed 32-bit one, and -9000000000 needs 64 bits. The
// fractions are exact in binary, so they can be compared for equality even after passing through a
// Single.
TEST(PsEngine, GlobalsReadBackByDeclaredType) {
  TPsRunResult r = RunScript(
      "type TColor = (Red, Green); TRec = record a: Integer; end;\n"
      "var i8: ShortInt; u8: Byte; i16: SmallInt; u16: Word; i32: Integer; l: LongInt;\n"
      "  u32: Cardinal; i64: Int64; sg: Single; db: Double; ex: Extended; re: Real;\n"
      "  s: string; c: Char; b: Boolean; col: TColor; rec: TRec; arr: array of Integer;\n"
      "begin\n"
      "  i8 := -5; u8 := 200; i16 := -300; u16 := 60000; i32 := -70000; l := 7;\n"
      "  u32 := 4000000000; i64 := -9000000000; sg := 0.5; db := 1.25; ex := -2.5; re := 3.75;\n"
      "  s := 'text'; c := 'q'; b := True; col := Green; rec.a := 1;\n"
      "end.");
  // Holds what a global must report in its integer, floating and text values. The values that do
  // not belong to the type are expected to be zero or empty, so a row also proves that nothing
  // stray was filled in.
  struct TRow {
    const char* name;
    TPsVarType type;
    int64_t i;
    double f;
    const char* s;
  };
  // The rows follow the order of declaration in the script, because the loop pairs them with the
  // globals by index. LongInt reads back as Int32 like Integer, and Real as Double, since
  // TScriptHost declares it so. A Char gives both its code and a text of one character. Boolean,
  // enumeration, record and dynamic array come back as Other without a value, although the script
  // did assign True, Green and a field.
  const TRow rows[] = {
      {"i8", TPsVarType::Int8, -5, 0, ""},
      {"u8", TPsVarType::UInt8, 200, 0, ""},
      {"i16", TPsVarType::Int16, -300, 0, ""},
      {"u16", TPsVarType::UInt16, 60000, 0, ""},
      {"i32", TPsVarType::Int32, -70000, 0, ""},
      {"l", TPsVarType::Int32, 7, 0, ""},
      {"u32", TPsVarType::UInt32, 4000000000, 0, ""},
      {"i64", TPsVarType::Int64, -9000000000, 0, ""},
      {"sg", TPsVarType::Single, 0, 0.5, ""},
      {"db", TPsVarType::Double, 0, 1.25, ""},
      {"ex", TPsVarType::Extended, 0, -2.5, ""},
      {"re", TPsVarType::Double, 0, 3.75, ""},
      {"s", TPsVarType::String, 0, 0, "text"},
      {"c", TPsVarType::Char, 'q', 0, "q"},
      {"b", TPsVarType::Other, 0, 0, ""},
      {"col", TPsVarType::Other, 0, 0, ""},
      {"rec", TPsVarType::Other, 0, 0, ""},
      {"arr", TPsVarType::Other, 0, 0, ""},
  };
  // A hard assertion, because the loop indexes r.globals by row number and would run past its end
  // if the list were shorter.
  ASSERT_EQ(r.globals.size(), std::size(rows));
  for (size_t k = 0; k < std::size(rows); ++k) {
    const TPsGlobal& g = r.globals[k];
    SCOPED_TRACE(rows[k].name);
    EXPECT_EQ(g.name, rows[k].name);
    EXPECT_EQ(g.varType, rows[k].type);
    EXPECT_EQ(g.intValue, rows[k].i);
    EXPECT_EQ(g.floatValue, rows[k].f);
    EXPECT_EQ(g.stringValue, rows[k].s);
  }
}

// The compiled program is reused, but the variables belong to the run. If values survived, n would
// read 1, 2, 3 over the three runs and s would grow to 'xxx'.
TEST(PsEngine, CompiledProgramRunsAgainFromZero) {
  TScriptHost host;
  auto program = host.Compile("var n: Integer; s: string; begin n := n + 1; s := s + 'x'; end.");
  for (int run = 0; run < 3; ++run) {
    TPsRunResult r = host.Run(program);
    EXPECT_EQ(Global(r, "n").intValue, 1);
    EXPECT_EQ(Global(r, "s").stringValue, "x");
  }
}

// Runs share one machine stack that is not cleared between them: every call
// must find its locals empty, whatever an earlier run (ended or failed) left
// in the slots below.
TEST(PsEngine, CallsStartWithEmptyLocalsAfterEarlierRuns) {
  TScriptHost host;
  // Two ways of leaving the stack dirty. Fill goes 201 calls deep, putting a number, a text and a
  // fraction into its locals, and returns normally. Fail fills texts down to depth 150 and then
  // divides by zero, so its frames are abandoned by an error instead of by returning.
  const char* const litter[] = {
      "var t: string;\n"
      "procedure Fill(depth: Integer);\n"
      "var n: Integer; s: string; x: Double;\n"
      "begin n := depth * 7919; s := StringOfChar('g', 40) + IntToStr(n); x := n / 3;\n"
      "  if depth < 200 then Fill(depth + 1); t := s; end;\n"
      "begin Fill(0); end.",
      "procedure Fail(depth: Integer);\n"
      "var s: string; zero: Integer;\n"
      "begin s := IntToStr(depth) + 'litter'; if depth = 150 then s := s + IntToStr(1 div zero);\n"
      "  Fail(depth + 1); end;\n"
      "begin Fail(0); end.",
  };
  // Read adds its locals to the totals before it assigns them, so a value left in a slot shows up
  // in total or all. It goes 301 calls deep, further than either litter script. It also leaves
  // non-empty locals of its own behind, which makes its first run litter for its second.
  auto reader = host.Compile("var total: Integer; all: string;\n"
                             "procedure Read(depth: Integer);\n"
                             "var n: Integer; s: string; x: Double;\n"
                             "begin total := total + n + Round(x); all := all + s;\n"
                             "  n := 1; s := 'x'; x := 2;\n"
                             "  if depth < 300 then Read(depth + 1); end;\n"
                             "begin Read(0); end.");
  for (const char* source : litter) {
    SCOPED_TRACE(source);
    // The second litter script is meant to end in a run-time error, so the error is swallowed and
    // the reader runs on the same host afterwards.
    try {
      host.Run(host.Compile(source));
    } catch (const EPsRuntimeError&) {
    }
    TPsRunResult r = host.Run(reader);
    EXPECT_EQ(Global(r, "total").intValue, 0);
    EXPECT_EQ(Global(r, "all").stringValue, "");
    EXPECT_EQ(r.ReleaseAndCountLeftovers(), 0u);
  }
}

// Compile errors give line and column, run-time errors only the line, and the host's Error
// neither. Positions count from 1: in the first script x follows two spaces on the second line,
// hence column 3.
TEST(PsEngine, ErrorTextsNameTheLine) {
  TScriptHost host;
  EXPECT_TAVO_ERROR(host.Compile("begin\n  x := 1;\nend."),
                    "Строка 2, столбец 3: Неизвестный идентификатор \"x\".");
  EXPECT_TAVO_ERROR(host.Compile("uses Windows;\nbegin end."),
                    "Строка 1, столбец 6: Модуль \"Windows\" не найден.");
  // The parts of the exception are read here instead of the whole text. Description has neither
  // the position in front nor the full stop at the end, and goes through AnsiToUtf8 before it is
  // compared. SysUtils starts at column 17, after the 11 characters of "program P; " and the 5 of
  // "uses ". Math is unknown too, but the first unknown unit ends the compilation.
  try {
    host.Compile("program P; uses SysUtils, Math; begin end.");
    ADD_FAILURE() << "compiled";
  } catch (const EPsCompileError& e) {
    EXPECT_EQ(e.Line(), 1);
    EXPECT_EQ(e.Column(), 17);
    EXPECT_EQ(AnsiToUtf8(e.Description()), "Модуль \"SysUtils\" не найден");
  }
  EXPECT_TAVO_ERROR(host.Compile("uses 'System';\nbegin end."),
                    "Строка 1, столбец 6: Ожидается идентификатор, найдено строка.");
  // The system unit is always there and may be named.
  EXPECT_EQ(Global(host.Run(host.Compile("uses system;\nvar n: Integer;\nbegin n := 2; end.")), "n")
                .intValue,
            2);
  // System passes and the error points at the second name, so naming the system unit does not
  // switch off the check of the names after it.
  EXPECT_TAVO_ERROR(host.Compile("uses System, Math;\nbegin end."),
                    "Строка 1, столбец 14: Модуль \"Math\" не найден.");
  // b is never assigned, so it holds zero and the division fails while running. A literal zero as
  // divisor is refused by the compiler instead, as the table of refused sources shows.
  EXPECT_TAVO_ERROR(RunScript("var a, b: Integer;\nbegin\n  a := 1 div b;\nend."),
                    "Строка 3: Деление на ноль.");
  // Error(Msg) of the host ends the script with exactly its message.
  EXPECT_TAVO_ERROR(RunScript("begin\n  Error('bad');\nend."), "bad");
  // 1e300 fits a Double but is far above the Single maximum of about 3.4e38. Passing it through d
  // keeps the compiler from seeing the constant, so the overflow is met at run time, on the line
  // of the assignment.
  EXPECT_TAVO_ERROR(RunScript("var s: Single; d: Double;\nbegin\n  d := 1e300;\n  s := d;\nend."),
                    "Строка 4: Переполнение при операции с плавающей точкой.");
}

// Column 12 is the plus sign: the error of a binary operation is placed at its operator, not at an
// operand. The description also shows that a literal of one character has the type Char here, not
// string.
TEST(PsEngine, CompileErrorCarriesPosition) {
  TScriptHost host;
  try {
    host.Compile("var i: Integer;\nbegin\n  i := 'a' + 1;\nend.");
    FAIL() << "compiled";
  } catch (const EPsCompileError& e) {
    EXPECT_EQ(e.Line(), 3);
    EXPECT_EQ(e.Column(), 12);
    EXPECT_EQ(AnsiToUtf8(e.Description()), "Несовместимые типы: \"Char\" и \"Integer\"");
  }
}

// Each source must fail with this description at this place. One host compiles them all, so a
// failed compilation must not disturb the next.
TEST(PsEngine, RefusesWhatTheLanguageLacks) {
  struct TRow {
    const char* source;
    int line, col;
    const char* description;
  };
  // The column is that of the token that makes the source wrong: the word set for a set type, but
  // the equals sign at 16 for an initial value, the second 'a' at 37 for a repeated case label,
  // and column 10, one past the nine characters, when "begin end" stops short. Constant
  // expressions are worked out while compiling, so 1 div 0 and 1e300 for a Single are refused
  // without a run. Indexing by Integer would need 2^32 elements, which is too large even for
  // bytes.
  const TRow rows[] = {
      {"var s: set of Byte; begin end.", 1, 8, "Множества не поддерживаются"},
      {"var p: ^Integer; begin end.", 1, 8, "Указатели не поддерживаются"},
      {"const C: Integer = 1; begin end.", 1, 8, "Типизированные константы не поддерживаются"},
      {"procedure A; procedure B; begin end; begin end; begin end.", 1, 14,
       "Вложенные подпрограммы не поддерживаются"},
      {"var i: Integer = 1; begin end.", 1, 16, "Начальные значения переменных не поддерживаются"},
      {"begin raise; end.", 1, 7, "Оператор raise не поддерживается, используйте RaiseException"},
      {"begin goto 1; end.", 1, 7, "Метки не поддерживаются"},
      {"var a: array[1..0] of Integer; begin end.", 1, 14, "Нижняя граница больше верхней"},
      {"var a: array[0..100000000] of Integer; begin end.", 1, 14, "Слишком большой тип данных"},
      {"var a: array[Integer] of Byte; begin end.", 1, 14, "Слишком большой тип данных"},
      {"var a: array[Int64] of Byte; begin end.", 1, 14, "Слишком большой тип данных"},
      {"var s: Single; begin s := 1e300; end.", 1, 27, "Переполнение при вычислении константы"},
      {"var x: Integer; begin x := 1 div 0; end.", 1, 30, "Деление на ноль"},
      {"var c: Char; begin case c of 'a': ; 'a': ; end; end.", 1, 37, "Повторяющаяся метка выбора"},
      {"begin\n  Exit(1);\nend.", 2, 8, "Exit с параметром допустим только в функции"},
      {"var x: Integer; begin try x := 1; finally Exit; end; end.", 1, 43,
       "Нельзя выйти из блока finally"},
      {"var s: string; begin s := 'a'\x01; end.", 1, 30, "Недопустимый символ (код 1)"},
      {"{ open comment", 1, 1, "Незавершённый комментарий"},
      {"var s: string; begin s := #256; end.", 1, 27, "Недопустимый код символа"},
      {"var x: Integer; begin x := 99999999999999999999; end.", 1, 28,
       "Слишком большая целая константа"},
      {"begin end", 1, 10, "Ожидается \".\", найдено конец текста"},
  };
  TScriptHost host;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.source);
    try {
      host.Compile(row.source);
      ADD_FAILURE() << "compiled";
    } catch (const EPsCompileError& e) {
      EXPECT_EQ(e.Line(), row.line);
      EXPECT_EQ(e.Column(), row.col);
      EXPECT_EQ(AnsiToUtf8(e.Description()), row.description);
    }
  }
}

// Format checks its directives against its values while the script runs, as
// Delphi does; a failure is an ordinary run-time error the script may catch,
// and a text too long for the memory limit stops the script before it is made.
TEST(PsEngine, FormatFailuresAreScriptErrors) {
  // These fail before anything runs: the values of Format must be a bracketed list even when there
  // is just one, and Max and IntToHex check the kind of their arguments at compile time.
  const std::pair<const char*, const char*> compileErrors[] = {
      {"var s: string; begin s := Format('%d', 5); end.", "Ожидается \"[\", найдено целое число"},
      {"var s: string; begin s := Format('%d'); end.", "Ожидается \",\", найдено \")\""},
      {"var x: Integer; begin x := Max(1, 'a'); end.", "Ожидается числовое выражение"},
      {"var s: string; begin s := IntToHex(1.5, 2); end.", "Ожидается целое выражение"},
  };
  TScriptHost host;
  for (const auto& [source, description] : compileErrors) {
    SCOPED_TRACE(source);
    try {
      host.Compile(source);
      ADD_FAILURE() << "compiled";
    } catch (const EPsCompileError& e) {
      EXPECT_EQ(AnsiToUtf8(e.Description()), description);
    }
  }
  // The first text is pasted between the brackets of the Format call. The message quotes the whole
  // format, as '%d %d' shows. '%5:d' asks for an argument by a number the list does not reach, and
  // in '%*d' the star takes the 5 as its width, which leaves nothing to print. An integer does not
  // pass for %f, nor a fraction for %d.
  const std::pair<const char*, const char*> runtimeErrors[] = {
      {"'%'", "Неверный формат \"%\" или несовместимый аргумент"},
      {"'%5'", "Неверный формат \"%5\" или несовместимый аргумент"},
      {"'%q', [1]", "Неверный формат \"%q\" или несовместимый аргумент"},
      {"'%d', [1.5]", "Неверный формат \"%d\" или несовместимый аргумент"},
      {"'%f', [1]", "Неверный формат \"%f\" или несовместимый аргумент"},
      {"'%s', [1]", "Неверный формат \"%s\" или несовместимый аргумент"},
      {"'%d', [True]", "Неверный формат \"%d\" или несовместимый аргумент"},
      {"'%*d', ['x', 1]", "Неверный формат \"%*d\" или несовместимый аргумент"},
      {"'%d %d', [1]", "Нет аргумента для формата \"%d %d\""},
      {"'%5:d', [1]", "Нет аргумента для формата \"%5:d\""},
      {"'%*d', [5]", "Нет аргумента для формата \"%*d\""},
  };
  for (const auto& [call, description] : runtimeErrors) {
    const std::string source = "var s: string; begin\n s := Format(" + std::string(call) +
                               (std::string(call).find('[') == std::string::npos ? ", []" : "") +
                               "); end.";
    SCOPED_TRACE(source);
    EXPECT_TAVO_ERROR(RunScript(source), "Строка 2: " + std::string(description) + ".");
  }
  // What the script sees in ExceptionParam is the bare description; the line number and the full
  // stop are added only to the text that leaves the engine.
  TPsRunResult caught =
      RunScript("var s, e: string; begin try s := Format('%d', ['x']); except e := ExceptionParam; "
                "end; end.");
  EXPECT_EQ(AnsiToUtf8(Global(caught, "e").stringValue),
            "Неверный формат \"%d\" или несовместимый аргумент");
  TPsRunLimits limits;
  limits.memoryLimit = 1 << 20;
  // The sizes come from a width, a precision, a star argument and a digit count, and exceed the
  // limit of 1048576 bytes by far. The star row uses the largest 32-bit integer, so adding to it
  // in 32 bits would overflow.
  for (const char* call :
       {"Format('%100000000d', [1])", "Format('%.2000000000d', [1])",
        "Format('%*s', [2147483647, 'x'])", "IntToHex(1, 100000000)", "IntToHex(1, 2000000000)"}) {
    SCOPED_TRACE(call);
    EXPECT_TAVO_ERROR(
        RunScript("var s: string; begin\n s := " + std::string(call) + "; end.", limits),
        "Строка 2: Недостаточно памяти для выполнения сценария.");
  }
  // Up to the limit the long texts are made.
  TPsRunResult r = RunScript(
      "var s, t: string; begin s := Format('%500000d', [7]); t := IntToHex(255, 300000); end.",
      limits);
  // The width counts the digit itself, so 500000 gives 499999 spaces and the 7; likewise FF takes
  // two of the 300000 places. Both texts together need 800000 bytes, which is within the limit.
  EXPECT_EQ(Global(r, "s").stringValue, std::string(499999, ' ') + "7");
  EXPECT_EQ(Global(r, "t").stringValue, std::string(299998, '0') + "FF");
}

// Parser and compiler must refuse such sources with an ordinary error before recursion can exhaust
// the native stack and bring the process down.
TEST(PsEngine, DeepNestingIsRefusedNotFatal) {
  TScriptHost host;
  std::string parens = "var x: Integer; begin x := " + std::string(5000, '(') + "1" +
                       std::string(5000, ')') + "; end.";
  // The blocks are never closed. The nesting has to be refused on the way in, since reaching the
  // end of the text would give another message.
  std::string blocks = "begin ";
  for (int i = 0; i < 5000; ++i)
    blocks += "begin ";
  // This one has no brackets. Addition groups to the left, so each further "+ x" takes the whole
  // sum so far as its left operand, and the expression gets deep without any visible nesting.
  std::string chain = "var x: Integer; begin x := 1";
  for (int i = 0; i < 100000; ++i)
    chain += " + x";
  chain += "; end.";
  std::string elses = "var x: Integer; begin ";
  for (int i = 0; i < 5000; ++i)
    elses += "if x = 1 then x := 2 else ";
  elses += "x := 3; end.";
  for (const std::string* source : {&parens, &blocks, &chain, &elses}) {
    try {
      host.Compile(*source);
      ADD_FAILURE() << "compiled";
    } catch (const EPsCompileError& e) {
      std::string d = AnsiToUtf8(e.Description());
      // Either limit may be the one that stops a source; the test does not tie a shape to a
      // message.
      EXPECT_TRUE(d == "Слишком глубокая вложенность" || d == "Слишком сложное выражение") << d;
    }
  }
}

TEST(PsEngine, EndlessLoopsStopAtTheTimeLimit) {
  TPsRunLimits limits;
  limits.timeLimitMs = 50;
  // The scripts spend their time in different places: an empty loop, repeat, procedure calls, an
  // inner loop inside try, and searches by Pos. F(60) is only 61 calls deep but would make about
  // 2^60 of them, so time must stop it, not depth. In the last one a plain search would compare
  // some 500000 characters at each of about 500000 positions, so a single call can outlast the
  // limit. The expected text has no line number.
  const char* scripts[] = {
      "begin while True do ; end.",
      "var i: Integer; begin repeat Inc(i) until False; end.",
      "procedure P; begin end; begin while True do P; end.",
      // An exception handler cannot catch the time limit.
      "var z: Integer; begin while True do try while True do ; except z := 1; end; end.",
      "var s: string; begin s := StringOfChar('a', 100000); while True do if Pos('b', s) > 0 then "
      "Break; end.",
      "function F(n: Integer): Integer; begin if n = 0 then Result := 0 else Result := F(n - 1) + "
      "F(n - 1); end;\n"
      "var r: Integer; begin r := F(60); end.",
      "var s, t: string; begin s := StringOfChar('a', 1000000); t := StringOfChar('a', 500000) + "
      "'b';\n"
      "  while True do if Pos(t, s) > 0 then Break; end.",
  };
  for (const char* source : scripts) {
    SCOPED_TRACE(source);
    EXPECT_TAVO_ERROR(RunScript(source, limits), "Превышено допустимое время выполнения сценария.");
  }
}

// Long work inside one step of a loop counts as much as many small steps:
// the limit is overrun by a fraction of a second, not by thousands of steps.
TEST(PsEngine, TimeLimitHoldsForHeavySteps) {
  TPsRunLimits limits;
  limits.timeLimitMs = 100;
  std::string body;
  for (int i = 0; i < 20000; ++i)
    body += "x := x + 1; ";
  // One turn of each loop is expensive in its own way: copying an array of a million integers,
  // entering a procedure with a million local elements, and running 20000 statements in a row
  // without a jump back.
  const std::string scripts[] = {
      "var a, b: array[1..1000000] of Integer; begin while True do b := a; end.",
      "procedure P; var a: array[1..1000000] of Integer; begin a[1] := 1; end;\n"
      "begin while True do P; end.",
      "var x: Integer; begin while True do begin " + body + "end; end.",
  };
  for (const std::string& source : scripts) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_TAVO_ERROR(RunScript(source, limits), "Превышено допустимое время выполнения сценария.");
    // The time measured includes compiling, as RunScript does both. The bound of 2500 ms against a
    // limit of 100 ms leaves room for that and for a slow machine.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // Only the start of the source is printed, because the third script is over 240000 characters
    // long.
    EXPECT_LT(ms.count(), 2500) << source.substr(0, 80);
  }
}

// The three limits are set low together, and the message tells which one stopped the script:
// 1048576 bytes of memory, 100 nested calls, 10000 stack slots.
TEST(PsEngine, LimitsOfMemoryAndDepthStopTheScript) {
  TPsRunLimits limits;
  limits.memoryLimit = 1 << 20;
  limits.maxCallDepth = 100;
  limits.stackSlots = 10000;
  struct TRow {
    const char* source;
    const char* message;
  };
  // Doubling 'ab' reaches 2^20 bytes, the whole limit, after 19 rounds. The large global array is
  // refused before the first statement, so its message has no line. Plain recursion of P ends at
  // the depth limit, but with 5000 local elements per call the stack limit comes first.
  const TRow rows[] = {
      {"var s: string; begin s := 'ab';\n while True do s := s + s; end.",
       "Строка 2: Недостаточно памяти для выполнения сценария."},
      {"var a: array of Integer; begin\n SetLength(a, 1000000); end.",
       "Строка 2: Недостаточно памяти для выполнения сценария."},
      {"var s: string; begin\n s := StringOfChar('x', 2000000); end.",
       "Строка 2: Недостаточно памяти для выполнения сценария."},
      // The handler cannot catch it: the memory is gone for good.
      {"var s: string; n: Integer; begin s := 'ab';\n try while True do s := s + s; except n := 1; "
       "end; end.",
       "Строка 2: Недостаточно памяти для выполнения сценария."},
      {"var a: array[1..200000] of Integer; begin end.",
       "Недостаточно памяти для выполнения сценария."},
      {"procedure P; begin\n P; end; begin P; end.",
       "Строка 2: Превышена допустимая глубина рекурсии."},
      {"procedure P; var a: array[1..5000] of Integer; begin\n P; end; begin P; end.",
       "Строка 2: Переполнение стека."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.source);
    EXPECT_TAVO_ERROR(RunScript(row.source, limits), row.message);
  }
  // Memory given back is available again.
  TPsRunResult r = RunScript(
      "var s: string; i: Integer; begin for i := 1 to 1000 do s := StringOfChar('x', 500000); end.",
      limits);
  EXPECT_EQ(Global(r, "s").stringValue.size(), 500000u);
}

// What expressions held when an error interrupted them is given back when
// the error is caught: catching errors in a loop does not use up memory.
TEST(PsEngine, CaughtErrorsGiveTheirMemoryBack) {
  TPsRunLimits limits;
  limits.memoryLimit = 1 << 20;
  // Every round fails, as neither s + 'q' nor the text put together in Parse is a number. Were
  // just the 201 bytes of s + 'q' lost each time, 20000 rounds would lose about 4 MB, nearly four
  // times the limit, and the script would stop early.
  TPsRunResult r =
      RunScript("var i, n, caught: Integer; s: string;\n"
                "function Parse(const t: string): Integer;\n"
                "var local: string;\n"
                "begin local := t + t; Result := StrToInt(local + IntToStr(Length(t))); end;\n"
                "begin\n"
                "  s := StringOfChar('x', 200);\n"
                "  for i := 1 to 20000 do\n"
                "    try\n"
                "      n := Length(s + IntToStr(i)) + StrToInt(s + 'q') + Parse(s);\n"
                "    except\n"
                "      caught := caught + 1;\n"
                "    end;\n"
                "end.",
                limits);
  EXPECT_EQ(Global(r, "caught").intValue, 20000);
  EXPECT_EQ(r.ReleaseAndCountLeftovers(), 0u);
}

TEST(PsEngine, HostRoutinesSeeArgumentsAndFailures) {
  TPsHostDeclarations decl;
  decl.routines = {
      "function Join(const a: string; b: Integer; c: Char; d: Double; e: Boolean): string;",
      "function Half(x: Integer): Single;", "procedure Check(n: Integer);"};
  auto program = PsCompile("var s, caught: string; h: Single;\n"
                           "begin\n"
                           "  s := Join('x', -3, 'c', 1.5, True);\n"
                           "  h := Half(3);\n"
                           "  try Check(1); Check(-1); except caught := ExceptionParam; end;\n"
                           "  Check(-2);\n"
                           "end.",
                           decl);
  TPsHostBindings hosts;
  // The name is declared as Join and bound as join, which shows that case does not matter when
  // bindings are matched.
  hosts.Bind("join", [](TPsHostCall& c) {
    ASSERT_EQ(c.ArgCount(), 5u);
    // A Char is read as text and a Boolean as an integer, where True is 1. The parts are "x",
    // "-3", "c", "1.500000" and "1", which gives the "x-3c1.5000001" expected below.
    c.SetStr(c.StrArg(0) + std::to_string(c.IntArg(1)) + c.StrArg(2) +
             std::to_string(c.FloatArg(3)) + std::to_string(c.IntArg(4)));
  });
  hosts.Bind("Half", [](TPsHostCall& c) { c.SetFloat(c.IntArg(0) / 2.0); });
  hosts.Bind("Check", [](TPsHostCall& c) {
    if (c.IntArg(0) < 0)
      c.Fail("negative " + std::to_string(c.IntArg(0)));
  });
  try {
    PsRun(program, hosts);
    FAIL() << "ran to the end";
  } catch (const EPsRuntimeError& e) {
    EXPECT_EQ(e.Line(), 6);
    EXPECT_EQ(e.Description(), "negative -2");
  }
  // Without the failing call the values come back.
  auto ok = PsCompile("var s, caught: string; h: Single;\n"
                      "begin s := Join('x', -3, 'c', 1.5, True); h := Half(3);\n"
                      "  try Check(-1); except caught := ExceptionParam; end; end.",
                      decl);
  TPsRunResult r = PsRun(ok, hosts);
  EXPECT_EQ(Global(r, "s").stringValue, "x-3c1.5000001");
  EXPECT_EQ(Global(r, "h").floatValue, 1.5);
  EXPECT_EQ(Global(r, "caught").stringValue, "negative -1");
  // Every declared routine must be bound before a run.
  TPsHostBindings none;
  EXPECT_PROGRAMMING_ERROR(PsRun(ok, none));
}

// Error of the host goes through Stop, not Fail, and arrives here as EPsScriptStopped although the
// call stands inside try and except. The message stays as the script gave it, and the line is kept
// apart from it.
TEST(PsEngine, StopIsNotCaughtAndSkipsFinally) {
  TScriptHost host;
  auto program = host.Compile("var log: string;\n"
                              "begin\n"
                              "  try\n"
                              "    try Error('stop here'); finally log := 'finally ran'; end;\n"
                              "  except\n"
                              "    log := 'caught';\n"
                              "  end;\n"
                              "end.");
  try {
    host.Run(program);
    FAIL() << "ran to the end";
  } catch (const EPsScriptStopped& e) {
    EXPECT_EQ(e.MessageUtf8(), "stop here");
    EXPECT_EQ(e.Line(), 4);
  }
}

} // namespace
