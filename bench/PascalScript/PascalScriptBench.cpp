// SPDX-License-Identifier: GPL-3.0-or-later
// The script machine against native code: each program below runs as a script
// and as the same program compiled by Free Pascal with -O2 in this run (in a
// folder of the benchmark's own): integer div/mod over 20,000,000 iterations,
// floating-point work over 10,000,000, recursive Fib(35), and a loop of
// integer and string work; also the compiler on a 200-line script. Both sides
// print the same globals, so a run whose results differ says so. The last
// line gives the ratios script time / native time of the first three.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include <sys/resource.h>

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

// Integer division and remainder, 20,000,000 times.
const char* const kDivMod = R"(var i, a, k: Integer;
begin
  k := 0;
  for i := 1 to 20000000 do
  begin
    a := i div 7 + i mod 13;
    k := (k + a) mod 1000003;
  end;
end.)";

// Floating-point multiply-add, 10,000,000 times; k keeps the result's digits.
const char* const kFloat = R"(var i, k: Integer; x, y: Double;
begin
  x := 0;
  y := 1;
  for i := 1 to 10000000 do
  begin
    x := x + y * 0.5;
    y := y * 0.9999999 + 0.0000001;
  end;
  k := Trunc(x);
end.)";

// Calls: about 30,000,000 of them.
const char* const kFib = R"(var k: Integer;
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;
begin
  k := Fib(35);
end.)";

struct TProgram {
  const char* name;   // of the native program and of the benchmarks
  const char* source; // sets the integer global k
};

const TProgram kPrograms[] = {
    {"divmod", kDivMod}, {"float", kFloat}, {"fib", kFib}, {"strings", kLoop}};

struct TNative {
  std::string dir;   // where the programs were built
  std::string error; // why they are missing, or empty
};

// Builds every program with fpc -O2 once; each prints k as the script leaves
// it, so that the two results can be compared.
const TNative& Native() {
  static const TNative* native = [] {
    auto* n = new TNative();
    char pattern[] = "/tmp/tavo-psbench-XXXXXX";
    if (!mkdtemp(pattern)) {
      n->error = "no temporary folder";
      return n;
    }
    n->dir = pattern;
    for (const TProgram& program : kPrograms) {
      std::string source = std::string("program ") + program.name +
                           "; {$mode delphi} uses SysUtils;\n" + program.source;
      source.insert(source.rfind("end."), "WriteLn(k);\n");
      std::ofstream(n->dir + "/" + program.name + ".pas") << source;
      std::string build = "cd " + n->dir + " && fpc -O2 " + program.name + ".pas > build.log 2>&1";
      if (std::system(build.c_str()) != 0) {
        n->error =
            std::string("fpc -O2 could not build ") + program.name + " (is Free Pascal installed?)";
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

std::string GlobalK(const TPsRunResult& r) {
  for (const auto& g : r.globals)
    if (g.name == "k")
      return std::to_string(g.intValue);
  return "?";
}

// The value of k each side left, by benchmark name, to compare after the run.
std::map<std::string, std::string>& Results() {
  static std::map<std::string, std::string> results;
  return results;
}

// The machine is shared by many programs: wall-clock times swing with its
// load, so both sides are timed by the processor time they used. The native
// program's is that of the finished children (the shell and the program).
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void NativeRun(benchmark::State& state, const TProgram& program) {
  if (!Native().error.empty()) {
    state.SkipWithError(Native().error.c_str());
    return;
  }
  std::string out;
  for (auto _ : state) {
    const double before = ChildrenCpuSeconds();
    out = RunNative(program.name);
    state.SetIterationTime(ChildrenCpuSeconds() - before);
  }
  Results()[std::string("native ") + program.name] = out;
}

void ScriptRun(benchmark::State& state, const TProgram& program) {
  auto compiled = PsCompile(program.source);
  TPsHostBindings hosts;
  TPsRunLimits limits;
  limits.timeLimitMs = 600000;
  std::string out;
  for (auto _ : state) {
    const double before = ThreadCpuSeconds();
    out = GlobalK(PsRun(compiled, hosts, limits));
    state.SetIterationTime(ThreadCpuSeconds() - before);
  }
  Results()[std::string("script ") + program.name] = out;
}

void BM_Compile200Lines(benchmark::State& state) {
  const std::string source = Script200();
  for (auto _ : state)
    benchmark::DoNotOptimize(PsCompile(source));
}

void Register() {
  for (const TProgram& program : kPrograms) {
    for (bool script : {false, true}) {
      std::string name = std::string(script ? "BM_Script/" : "BM_Native/") + program.name;
      auto* b = script ? benchmark::RegisterBenchmark(name.c_str(), ScriptRun, program)
                       : benchmark::RegisterBenchmark(name.c_str(), NativeRun, program);
      // The machine is shared: the median of several runs of one iteration.
      b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseManualTime();
    }
  }
  benchmark::RegisterBenchmark("BM_Compile200Lines", BM_Compile200Lines)
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(5);
}

} // namespace

int main(int argc, char** argv) {
  const std::string source = Script200();
  int lines = 0;
  for (char c : source)
    lines += c == '\n';
  Register();
  const TMedianReporter r = RunMedians(argc, argv, {.interleaved = true});
  if (!Native().dir.empty())
    std::filesystem::remove_all(Native().dir);
  char text[300];
  std::snprintf(text, sizeof text, "Compiling a %d-line script: %.3f ms", lines,
                r.MedianSeconds("BM_Compile200Lines") * 1e3);
  std::cout << text << std::endl;
  bool same = true;
  double ratio[4] = {};
  for (size_t i = 0; i < std::size(kPrograms); ++i) {
    const std::string name = kPrograms[i].name;
    const std::string native = Results()["native " + name], script = Results()["script " + name];
    if (native != script) {
      std::cout << name << ": the script left k = " << script << ", fpc's program printed "
                << native << std::endl;
      same = false;
    }
    const double n = r.MedianSeconds("BM_Native/" + name), s = r.MedianSeconds("BM_Script/" + name);
    ratio[i] = n > 0 ? s / n : 0;
    std::snprintf(text, sizeof text, "%-8s script %8.1f ms, fpc -O2 %7.1f ms (processor time)",
                  name.c_str(), s * 1e3, n * 1e3);
    std::cout << text << std::endl;
  }
  if (!same || ratio[0] <= 0 || ratio[1] <= 0 || ratio[2] <= 0) {
    std::cout << "Script / fpc -O2: no ratio: "
              << (Native().error.empty() ? "the results differ" : Native().error) << std::endl;
    return 1;
  }
  std::snprintf(text, sizeof text,
                "Script / fpc -O2, medians of processor time: div/mod ratio %.2f, float ratio "
                "%.2f, Fib(35) ratio "
                "%.2f (integer and string loop %.2f)",
                ratio[0], ratio[1], ratio[2], ratio[3]);
  std::cout << text << std::endl;
  return 0;
}
