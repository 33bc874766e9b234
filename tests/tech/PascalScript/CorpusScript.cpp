// SPDX-License-Identifier: GPL-3.0-or-later
#include "CorpusScript.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "TestSupport.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Reads the corpus scripts with the expectations in their comments, and turns a script into a Free
// Pascal program that can be held to the same expectations. ReadCorpusScript keeps the source and
// sorts its directives into fields. DumpGlobals writes the globals after an engine run; WrapForFpc
// adds Pascal statements, generated from the types of the globals, that print the same lines. The
// two formats have to stay equal, so a change to how values are written needs a matching change in
// PrintCode.
std::string Trim(std::string s) {
  // The carriage return is dropped because getline leaves it in place when a script has CRLF line
  // ends.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
    s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ')
    ++i;
  return s.substr(i);
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& e :
       std::filesystem::directory_iterator(TAVO_SOURCE_DIR "/tests/tech/PascalScript/corpus"))
    if (e.path().extension() == ".pas")
      files.push_back(e.path().string());
  // The directory is listed in no particular order; sorting keeps the order of the tests stable.
  std::sort(files.begin(), files.end());
  return files;
}

TCorpusScript ReadCorpusScript(const std::string& path) {
  TCorpusScript s;
  s.name = std::filesystem::path(path).stem().string();
  s.source = ReadFileBytes(path);
  std::istringstream in(s.source);
  std::string line;
  while (std::getline(in, line)) {
    // Whatever follows the first "//" of a line is examined, also after code. Text that begins
    // with no known directive is passed over, so ordinary comments do no harm.
    size_t at = line.find("//");
    if (at == std::string::npos)
      continue;
    std::string c = Trim(line.substr(at + 2));
    if (StartsWith(c, "expect: ")) {
      s.expect.push_back(c.substr(8));
    } else if (StartsWith(c, "expect compile error: ")) {
      s.compileError = true;
      std::string rest = c.substr(22);
      std::sscanf(rest.c_str(), "%d:%d", &s.errorLine, &s.errorColumn);
      size_t sp = rest.find(' ');
      if (sp != std::string::npos)
        s.errorText = Trim(rest.substr(sp + 1));
    } else if (StartsWith(c, "expect runtime error: ")) {
      s.runtimeError = true;
      std::string rest = c.substr(22);
      s.errorLine = std::atoi(rest.c_str());
      size_t sp = rest.find(' ');
      if (sp != std::string::npos)
        s.errorText = Trim(rest.substr(sp + 1));
    } else if (StartsWith(c, "expect stop: ")) {
      s.stop = true;
      s.errorText = c.substr(13);
    } else if (StartsWith(c, "fpc: differs: ")) {
      s.fpcDiffers = c.substr(14);
    } else if (c == "fpc: objfpc") {
      s.objfpc = true;
    } else if (c == "fpc: range checks") {
      s.rangeChecks = true;
    }
  }
  return s;
}

std::vector<std::string> DumpGlobals(const TPsRunResult& result) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < result.globals.size(); ++i)
    lines.push_back(result.globals[i].name + " = " + AnsiToUtf8(result.ValueText(i)));
  return lines;
}

namespace {

// An array index has to be written in Pascal as a literal of the index type: #65 for a character,
// the name for a Boolean or enumeration value, the number otherwise.
std::string IndexLiteral(int64_t v, const TPsType* index) {
  switch (index->kind) {
  case TPsTypeKind::Char:
    return "#" + std::to_string(v);
  case TPsTypeKind::Boolean:
  case TPsTypeKind::Enum:
    return index->enumNames[static_cast<size_t>(v)];
  default:
    return std::to_string(v);
  }
}

// Statements that print a value of type t the way ValueText writes it.
std::string PrintCode(const std::string& expr, const TPsType* t, int depth) {
  switch (t->kind) {
  case TPsTypeKind::Integer:
    return "Write(" + expr + ");";
  case TPsTypeKind::Float:
    return "PsFloat(" + expr + ");";
  case TPsTypeKind::Char:
  case TPsTypeKind::String:
    return "PsLit(" + expr + ");";
  case TPsTypeKind::Boolean:
    return "if " + expr + " then Write('True') else Write('False');";
  case TPsTypeKind::Enum: {
    std::string code = "case Ord(" + expr + ") of ";
    for (size_t i = 0; i < t->enumNames.size(); ++i)
      code += std::to_string(i) + ": Write('" + t->enumNames[i] + "'); ";
    return code + "end;";
  }
  case TPsTypeKind::Record: {
    std::string code = "Write('(');";
    for (size_t i = 0; i < t->fields.size(); ++i) {
      if (i)
        code += "Write(', ');";
      code += PrintCode(expr + "." + t->fields[i].name, t->fields[i].type, depth);
    }
    return code + "Write(')');";
  }
  case TPsTypeKind::StaticArray: {
    std::string code = "Write('[');";
    // A static array is unrolled into one print per element, so it needs no loop variable and
    // passes the depth on unchanged.
    for (int64_t i = t->low; i <= t->high; ++i) {
      if (i > t->low)
        code += "Write(', ');";
      code += PrintCode(expr + "[" + IndexLiteral(i, t->index) + "]", t->elem, depth);
    }
    return code + "Write(']');";
  }
  case TPsTypeKind::DynArray: {
    // Nested dynamic arrays need a counter each: the outer loop uses PsI0 and the loop inside it
    // PsI1. With one shared counter the inner loop would spoil the outer one.
    std::string v = "PsI" + std::to_string(depth);
    return "Write('['); " + v + " := 0; while " + v + " < Length(" + expr + ") do begin if " + v +
           " > 0 then Write(', '); " + PrintCode(expr + "[" + v + "]", t->elem, depth + 1) +
           " Inc(" + v + "); end; Write(']');";
  }
  }
  return "";
}

} // namespace

std::string WrapForFpc(const TCorpusScript& script, const std::vector<TPsGlobalInfo>& globals) {
  std::string text = script.source;
  // Blank out the script's own program heading; every line keeps its place.
  std::smatch m;
  // The first group takes in blank lines and // comments ahead of the heading, so that just the
  // part from "program" to the semicolon is blanked out.
  static const std::regex heading(R"(^(\s*(//[^\n]*\n\s*)*)program\s+\w+\s*;)", std::regex::icase);
  if (std::regex_search(text, m, heading)) {
    size_t from = static_cast<size_t>(m.position(0) + m.length(1));
    size_t to = static_cast<size_t>(m.position(0) + m.length(0));
    for (size_t i = from; i < to; ++i)
      if (text[i] != '\n')
        text[i] = ' ';
  }
  std::string print;
  for (const auto& g : globals)
    print += "Write('" + g.name + " = '); " + PrintCode(g.name, g.type, 0) + " WriteLn; ";
  // The lowercase copy finds "END." in any spelling, and as its length is the same, the position
  // found also holds in the text itself.
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  // The prints go in before the last "end.", led by a semicolon that closes a final statement
  // written without one.
  size_t end = lower.rfind("end.");
  if (end != std::string::npos)
    text.insert(end, "; " + print);
  std::string mode = script.objfpc ? "{$mode objfpc}" : "{$mode delphi}";
  // Scripts that expect a run-time error also get range checks, so that an index out of range
  // stops the Free Pascal program too.
  std::string checks = script.rangeChecks || script.runtimeError ? "{$R+}" : "{$R-}";
  return "program oracle; " + mode + "{$H+}" + checks + " uses SysUtils, Math, psprelude; " + text;
}
