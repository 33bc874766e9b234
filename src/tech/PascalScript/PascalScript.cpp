// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/PascalScript/PascalScript.h"

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"
#include "tech/PascalScript/PsCodeGen.h"
#include "tech/PascalScript/PsParser.h"
#include "tech/PascalScript/PsRuntime.h"

namespace {

// "description." unless it ends with its own full stop.
AnsiString Sentence(const AnsiString& description) {
  return !description.empty() && description.back() == '.' ? description : description + ".";
}

} // namespace

// description_ keeps the text as given; only the message gets the closing full stop.
EPsCompileError::EPsCompileError(int line, int column, const AnsiString& description)
    : ETavoError(Format(Ansi("Строка %d, столбец %d: %s"), {line, column, Sentence(description)})),
      line_(line), column_(column), description_(description) {}

// A line of 0 or less leaves out the line prefix, since there is no position to report.
EPsRuntimeError::EPsRuntimeError(int line, const AnsiString& description)
    : EPsRuntimeError(line, description,
                      line > 0 ? Format(Ansi("Строка %d: %s"), {line, Sentence(description)})
                               : Sentence(description)) {}

EPsRuntimeError::EPsRuntimeError(int line, const AnsiString& description, const AnsiString& message)
    : ETavoError(message), line_(line), description_(description) {}

// Passing the message explicitly selects the protected constructor, so the host's text gets
// neither a line prefix nor an added full stop.
EPsScriptStopped::EPsScriptStopped(int line, const AnsiString& message)
    : EPsRuntimeError(line, message, message) {}

EPsTimeLimitExceeded::EPsTimeLimitExceeded()
    : ETavoError(Ansi("Превышено допустимое время выполнения сценария.")) {}

TPsProgram::TPsProgram() = default;
TPsProgram::~TPsProgram() = default;

std::shared_ptr<const TPsHostScope> PsPrepareHost(const TPsHostDeclarations& host) {
  auto scope = std::make_shared<TPsHostScope>();
  try {
    TPsParser::DeclareHost(host, *scope);
  } catch (const TPsSyntaxError& e) {
    TV_PROGRAMMING_ERROR("PascalScript: bad host declaration: " + e.description);
  }
  return scope;
}

std::shared_ptr<const TPsProgram> PsCompile(std::string_view source,
                                            const std::shared_ptr<const TPsHostScope>& host) {
  auto program = std::shared_ptr<TPsProgram>(new TPsProgram());
  program->host_ = host;
  program->tree_ = std::make_unique<TPsTree>();
  TPsTree& tree = *program->tree_;
  TPsParser parser(tree, host.get());
  try {
    parser.ParseProgram(source);
    TPsCodeGen(tree, program->code_).Generate();
  } catch (const TPsSyntaxError& e) {
    throw EPsCompileError(e.line, e.col, e.description);
  }
  // Only the types stay; the code replaces the tree.
  tree.main.reset();
  for (auto& r : tree.routines)
    r->body.reset();
  return program;
}

std::shared_ptr<const TPsProgram> PsCompile(std::string_view source,
                                            const TPsHostDeclarations& host) {
  return PsCompile(source, PsPrepareHost(host));
}

// Binding a name again under the same key replaces the earlier function.
void TPsHostBindings::Bind(const AnsiString& name, TPsHostFunction fn) {
  functions_[PsKey(name)] = std::move(fn);
}

const TPsHostFunction* TPsHostBindings::Find(const AnsiString& name) const {
  return FindKey(PsKey(name));
}

const TPsHostFunction* TPsHostBindings::FindKey(const AnsiString& key) const {
  auto it = functions_.find(key);
  return it == functions_.end() ? nullptr : &it->second;
}

// Integers and floats are split further by their width. A kind without a case of its own reads as
// Other; PsRun then leaves the value fields at their defaults, and ValueText is the way to read
// such a global.
TPsVarType PsVarType(const TPsType* t) {
  switch (t->kind) {
  case TPsTypeKind::Integer:
    switch (t->intKind) {
    case TPsIntKind::S8:
      return TPsVarType::Int8;
    case TPsIntKind::U8:
      return TPsVarType::UInt8;
    case TPsIntKind::S16:
      return TPsVarType::Int16;
    case TPsIntKind::U16:
      return TPsVarType::UInt16;
    case TPsIntKind::S32:
      return TPsVarType::Int32;
    case TPsIntKind::U32:
      return TPsVarType::UInt32;
    case TPsIntKind::S64:
      return TPsVarType::Int64;
    }
    break;
  case TPsTypeKind::Float:
    switch (t->floatKind) {
    case TPsFloatKind::Single:
      return TPsVarType::Single;
    case TPsFloatKind::Double:
      return TPsVarType::Double;
    case TPsFloatKind::Extended:
      return TPsVarType::Extended;
    }
    break;
  case TPsTypeKind::String:
    return TPsVarType::String;
  case TPsTypeKind::Char:
    return TPsVarType::Char;
  default:
    break;
  }
  return TPsVarType::Other;
}

TPsRunResult PsRun(const std::shared_ptr<const TPsProgram>& program, const TPsHostBindings& hosts,
                   const TPsRunLimits& limits) {
  const TPsCode& code = program->Code();
  // Filled in the order of code.hosts, so both lists share their positions. The pointers refer
  // into hosts, whose functions must therefore stay in place while the script runs.
  std::vector<const TPsHostFunction*> functions;
  functions.reserve(code.hosts.size());
  for (const auto& h : code.hosts) {
    const TPsHostFunction* fn = hosts.FindKey(h.key);
    // An unbound routine is reported before the machine is built, even if the script would never
    // reach a call of it.
    if (!fn)
      TV_PROGRAMMING_ERROR("PascalScript: host routine not bound: " + h.name);
    functions.push_back(fn);
  }
  auto machine = std::make_shared<TPsMachine>(code, std::move(functions), limits);
  try {
    machine->Run();
  } catch (const TPsFault& f) {
    // Time drops the line, Stop passes the host's text on unchanged, and the remaining kinds
    // become an ordinary run-time error with its line.
    switch (f.kind) {
    case TPsFaultKind::Time:
      throw EPsTimeLimitExceeded();
    case TPsFaultKind::Stop:
      throw EPsScriptStopped(f.line, f.message);
    default:
      throw EPsRuntimeError(f.line, f.message);
    }
  }
  TPsRunResult result;
  result.program_ = program;
  result.machine_ = machine;
  const TPsSlot* g = machine->Globals();
  // Each global gets an entry, those of type Other included, so an index into result.globals is
  // also the right one for ValueText.
  for (const auto& info : code.globals) {
    TPsGlobal out;
    out.name = info.name;
    out.type = info.type;
    out.varType = PsVarType(info.type);
    const TPsSlot& s = g[info.slot];
    switch (out.varType) {
    case TPsVarType::Single:
    case TPsVarType::Double:
    case TPsVarType::Extended:
      out.floatValue = s.f;
      break;
    case TPsVarType::String:
      out.stringValue = AnsiString(PsView(s.s));
      break;
    case TPsVarType::Char:
      out.intValue = s.i;
      out.stringValue = AnsiString(1, static_cast<char>(s.i));
      break;
    case TPsVarType::Other:
      break;
    default:
      out.intValue = s.i;
      break;
    }
    result.globals.push_back(std::move(out));
  }
  return result;
}

namespace {

// open tells whether a quoted run still needs its closing quote. The bytes a, 10, b give
// 'a'#10'b': the quote closes before the code and opens again after it.
void AppendLiteral(AnsiString& out, std::string_view s) {
  if (s.empty()) {
    out += "''";
    return;
  }
  bool open = false;
  for (char c : s) {
    // Without the unsigned cast, a byte such as 200 could be negative where char is signed, and
    // its code would be written as #-56.
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127) {
      if (open)
        out += '\'';
      open = false;
      out += "#" + std::to_string(u);
    } else {
      if (!open)
        out += '\'';
      open = true;
      if (c == '\'')
        out += '\'';
      out += c;
    }
  }
  if (open)
    out += '\'';
}

// p addresses the first slot of the value, and nested values are reached by counting slots: with
// elements of 2 slots, the element at position 3 starts at p + 6.
void AppendValue(AnsiString& out, const TPsSlot* p, const TPsType* t) {
  switch (t->kind) {
  case TPsTypeKind::Integer:
    out += std::to_string(p->i);
    break;
  case TPsTypeKind::Float:
    out += PsFormatFloat(p->f);
    break;
  case TPsTypeKind::Char: {
    char c = static_cast<char>(p->i);
    AppendLiteral(out, std::string_view(&c, 1));
    break;
  }
  case TPsTypeKind::Boolean:
  case TPsTypeKind::Enum:
    // An ordinal without a name is written as type name and number: 5 in a type T of three names
    // gives T(5).
    if (p->i >= 0 && p->i < static_cast<int64_t>(t->enumNames.size()))
      out += t->enumNames[static_cast<size_t>(p->i)];
    else
      out += t->name + "(" + std::to_string(p->i) + ")";
    break;
  case TPsTypeKind::String:
    AppendLiteral(out, PsView(p->s));
    break;
  case TPsTypeKind::Record:
    out += "(";
    for (size_t i = 0; i < t->fields.size(); ++i) {
      if (i)
        out += ", ";
      AppendValue(out, p + t->fields[i].offset, t->fields[i].type);
    }
    out += ")";
    break;
  case TPsTypeKind::StaticArray:
    out += "[";
    // Both bounds are inclusive and i counts from zero: low 3 and high 5 give i = 0, 1, 2.
    for (int64_t i = 0; i <= t->high - t->low; ++i) {
      if (i)
        out += ", ";
      AppendValue(out, p + i * t->elem->slots, t->elem);
    }
    out += "]";
    break;
  case TPsTypeKind::DynArray: {
    out += "[";
    const TPsArr* a = p->a;
    for (int32_t i = 0; i < PsLength(a); ++i) {
      if (i)
        out += ", ";
      AppendValue(out, const_cast<TPsArr*>(a)->Data() + int64_t(i) * t->elem->slots, t->elem);
    }
    out += "]";
    break;
  }
  }
}

} // namespace

size_t TPsRunResult::ReleaseAndCountLeftovers() {
  return machine_->ReleaseGlobalsAndCount();
}

// An index out of range makes at() throw std::out_of_range. The slots are read when this is
// called, not copied at the end of the run.
AnsiString TPsRunResult::ValueText(size_t index) const {
  const TPsGlobalInfo& info = program_->Globals().at(index);
  AnsiString out;
  AppendValue(out, machine_->Globals() + info.slot, info.type);
  return out;
}
