// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles and runs arbitrary text as a script under tight limits: 100 ms,
// 1 MiB of memory, shallow calls. Compile errors, run-time errors and the
// time limit are expected outcomes; anything else (a crash, a hang, a
// programming error) is a fault.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "tech/PascalScript/PascalScript.h"

namespace {

// Built on the first call, shared by all later inputs and never freed. Each routine declared here
// has a handler bound under the same name in Bindings(); keep the two lists in step.
const TPsHostDeclarations& Declarations() {
  static const TPsHostDeclarations* d = [] {
    auto* decl = new TPsHostDeclarations();
    decl->types.push_back({"Real", "Double"});
    decl->routines = {
        "function Random(Range: Integer): Integer;",
        "function RandomFloat: Extended;",
        "function FloatToString(Value: Extended; DecimalDigits: Integer): String;",
        "procedure Error(const Msg: String);",
        "function Power(const Base, Exponent: Extended): Extended;",
        "function Exp(x: Extended): Extended;",
        "function Ln(x: Extended): Extended;",
    };
    return decl;
  }();
  return *d;
}

const TPsHostBindings& Bindings() {
  static const TPsHostBindings* b = [] {
    auto* h = new TPsHostBindings();
    h->Bind("Random", [](TPsHostCall& c) {
      int64_t r = c.IntArg(0);
      // A range below 2 gives 0, which also keeps zero out of the modulo. Otherwise the result is
      // fixed, so an input replays alike: 10 gives 12345 % 10 = 5.
      c.SetInt(r < 2 ? 0 : 12345 % r);
    });
    h->Bind("RandomFloat", [](TPsHostCall& c) { c.SetFloat(0.5); });
    h->Bind("FloatToString", [](TPsHostCall& c) { c.SetStr(std::to_string(c.FloatArg(0))); });
    h->Bind("Error", [](TPsHostCall& c) { c.Stop(c.StrArg(0)); });
    // Shared by the three functions below: an infinite or NaN result is reported as a run-time
    // failure, as for Ln(0) or an overflowing Exp(1000).
    auto math = [](double v, TPsHostCall& c) {
      if (!std::isfinite(v))
        c.Fail("math");
      c.SetFloat(v);
    };
    h->Bind("Power", [math](TPsHostCall& c) { math(std::pow(c.FloatArg(0), c.FloatArg(1)), c); });
    h->Bind("Exp", [math](TPsHostCall& c) { math(std::exp(c.FloatArg(0)), c); });
    h->Bind("Ln", [math](TPsHostCall& c) { math(std::log(c.FloatArg(0)), c); });
    return h;
  }();
  return *b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  TPsRunLimits limits;
  limits.timeLimitMs = 100;
  limits.memoryLimit = 1 << 20;
  limits.maxCallDepth = 200;
  limits.stackSlots = 1 << 16;
  try {
    auto program = PsCompile(source, Declarations());
    TPsRunResult result = PsRun(program, Bindings(), limits);
    // Turning each final global into text runs the value formatting too; the text itself is not
    // needed.
    for (size_t i = 0; i < result.globals.size(); ++i)
      (void)result.ValueText(i);
  } catch (const ETavoError&) {
  }
  // Reached after a handled error as well; an exception of another type escapes and ends the run.
  return 0;
}
