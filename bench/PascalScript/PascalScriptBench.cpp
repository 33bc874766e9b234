// The script machine against native code: one loop of 10,000,000 iterations
// doing integer and string work, run as a script and as the same program
// compiled by Free Pascal with -O2 in this run (and, for comparison, the
// integer work alone); and the compiler on a 200-line script. The last line
// is the ratio script time / native time of the integer and string loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "BenchRatio.h"
#include "tech/PascalScript/PascalScript.h"

namespace {

const char* const kLoop = R"(var i, n, k, m, hits, total: Integer; s, t: string;
begin
  for i := 1 to 10000000 do
  begin
    n := (n * 31 + i) mod 1000003;
    m := (m xor (i shl 3)) and $FFFF;
    if m mod 7 = 0 then Inc(hits);
    s := IntToStr(n);
    if s[1] = '7' then k := k + Length(s);
    t := Copy(s, 2, 2);
    if t = '42' then total := total + 1;
  end;
end.)";

// A script of 200 lines as teachers write them: constants, a record type,
// routines with loops, string work and branches, a main block.
std::string Script200() {
  std::ostringstream head, body, main;
  head << "program Variants;\nconst\n  N = 10;\n  Title = 'Task';\n"
          "type\n  TPoint = record x, y: Integer; end;\n"
          "var\n  a, b, c, i: Integer;\n  total: Int64;\n  answer, text: string;\n  x: Double;\n"
          "  pts: array[1..N] of TPoint;\n";
  main << "begin\n  a := 3; b := 4;\n  for i := 1 to N do begin pts[i].x := i; pts[i].y := i * i; "
          "end;\n"
          "  c := F0(a, 'abc') + F1(b, Title);\n  x := Sqrt(a * a + b * b);\n"
          "  answer := IntToStr(c) + ' / ' + FloatToStr(x);\n  text := Title + ': ' + answer;\n"
          "  total := c * 1000;\nend.\n";
  auto count = [](const std::ostringstream& s) {
    int n = 0;
    for (char ch : s.str())
      n += ch == '\n';
    return n;
  };
  for (int r = 0;; ++r) {
    std::ostringstream f;
    f << "function F" << r << "(p: Integer; const q: string): Integer;\n"
      << "var j, acc: Integer;\nbegin\n  acc := 0;\n"
      << "  for j := 1 to p do\n    if j mod 3 = 0 then acc := acc + j * " << r + 2
      << " else acc := acc - Length(q);\n"
      << "  case acc mod 4 of\n    0: Result := acc;\n    1, 2: Result := -acc;\n  else\n"
      << "    Result := acc div 2;\n  end;\nend;\n";
    if (count(head) + count(body) + count(f) + count(main) > 200)
      break;
    body << f.str();
  }
  while (count(head) + count(body) + count(main) < 200)
    body << "// notes for the teacher\n";
  return head.str() + body.str() + main.str();
}

// The same loop with its integer work alone, for comparison: how far the
// machine is from native code where no allocation evens things out.
const char* const kIntLoop = R"(var i, n, k, m, hits, total: Integer; s, t: string;
begin
  for i := 1 to 10000000 do
  begin
    n := (n * 31 + i) mod 1000003;
    m := (m xor (i shl 3)) and $FFFF;
    if m mod 7 = 0 then Inc(hits);
    if n mod 10 = 7 then k := k + 6;
    if n mod 1000 = 42 then total := total + 1;
  end;
end.)";

struct TNative {
  std::string dir;   // where the programs were built
  std::string error; // why they are missing, or empty
};

// Builds both loops with fpc -O2 once; each prints the globals the script
// leaves behind, so the two results can be compared.
const TNative& Native() {
  static const TNative* native = [] {
    auto* n = new TNative();
    char pattern[] = "/tmp/tavo-psbench-XXXXXX";
    if (!mkdtemp(pattern)) {
      n->error = "no temporary folder";
      return n;
    }
    n->dir = pattern;
    for (auto [name, loop] : {std::pair{"loop", kLoop}, std::pair{"intloop", kIntLoop}}) {
      std::string source = std::string("program loop; {$mode delphi} uses SysUtils; ") + loop;
      source.insert(source.rfind("end."), "WriteLn(k, ' ', hits, ' ', total);\n");
      std::ofstream(n->dir + "/" + name + ".pas") << source;
      std::string build = "cd " + n->dir + " && fpc -O2 " + name + ".pas > build.log 2>&1";
      if (std::system(build.c_str()) != 0) {
        n->error = "fpc -O2 could not build the native loop (is Free Pascal installed?)";
        return n;
      }
    }
    return n;
  }();
  return *native;
}

std::string RunNative(const char* name) {
  const TNative& n = Native();
  std::string command = n.dir + "/" + name + " > " + n.dir + "/out.txt";
  if (std::system(command.c_str()) != 0)
    return "";
  std::ifstream in(n.dir + "/out.txt");
  std::string line;
  std::getline(in, line);
  return line;
}

int64_t Global(const TPsRunResult& r, const char* name) {
  for (const auto& g : r.globals)
    if (g.name == name)
      return g.intValue;
  return -1;
}

void NativeLoop(benchmark::State& state, const char* name) {
  if (!Native().error.empty()) {
    state.SkipWithError(Native().error.c_str());
    return;
  }
  std::string out;
  for (auto _ : state)
    out = RunNative(name);
  state.SetLabel(out);
}

void ScriptLoop(benchmark::State& state, const char* source) {
  auto program = PsCompile(source);
  TPsHostBindings hosts;
  TPsRunLimits limits;
  limits.timeLimitMs = 600000;
  std::string out;
  for (auto _ : state) {
    TPsRunResult r = PsRun(program, hosts, limits);
    out = std::to_string(Global(r, "k")) + " " + std::to_string(Global(r, "hits")) + " " +
          std::to_string(Global(r, "total"));
  }
  state.SetLabel(out);
}

void BM_NativeLoop(benchmark::State& state) {
  NativeLoop(state, "loop");
}
void BM_ScriptLoop(benchmark::State& state) {
  ScriptLoop(state, kLoop);
}
void BM_NativeIntLoop(benchmark::State& state) {
  NativeLoop(state, "intloop");
}
void BM_ScriptIntLoop(benchmark::State& state) {
  ScriptLoop(state, kIntLoop);
}

void BM_Compile200Lines(benchmark::State& state) {
  const std::string source = Script200();
  for (auto _ : state)
    benchmark::DoNotOptimize(PsCompile(source));
}

BENCHMARK(BM_NativeLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NativeIntLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScriptIntLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Compile200Lines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  const std::string source = Script200();
  int lines = 0;
  for (char c : source)
    lines += c == '\n';
  benchmark::Initialize(&argc, argv);
  TRatioReporter r;
  // One stream, so that the ratio is the last line whatever buffers what.
  r.SetErrorStream(&std::cout);
  benchmark::RunSpecifiedBenchmarks(&r);
  benchmark::Shutdown();
  if (!Native().dir.empty())
    std::filesystem::remove_all(Native().dir);
  char text[200];
  std::snprintf(text, sizeof text, "Compiling a %d-line script: %.3f ms", lines,
                r.Seconds("BM_Compile200Lines") * 1e3);
  std::cout << text << std::endl;
  double native = r.Seconds("BM_NativeLoop/iterations:3");
  double script = r.Seconds("BM_ScriptLoop/iterations:3");
  double nativeInt = r.Seconds("BM_NativeIntLoop/iterations:3");
  double scriptInt = r.Seconds("BM_ScriptIntLoop/iterations:3");
  if (nativeInt > 0) {
    std::snprintf(text, sizeof text, "Integer work alone, script / fpc -O2: ratio %.2f",
                  scriptInt / nativeInt);
    std::cout << text << std::endl;
  }
  if (native <= 0) {
    std::cout << "Script loop / fpc -O2 loop: no ratio: " << Native().error << std::endl;
    return 1;
  }
  std::snprintf(text, sizeof text, "Script loop / fpc -O2 loop: ratio %.2f", script / native);
  std::cout << text << std::endl;
  return 0;
}
