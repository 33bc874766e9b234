// SPDX-License-Identifier: GPL-3.0-or-later
// Program structure and declarations: constants, types, variables, routines.
#include "tech/PascalScript/PsParser.h"

#include "tech/PascalScript/PascalScript.h"

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Reads a script's program structure and declarations by recursive descent, one token at a time,
// and records types, variables, routines and slot numbers in the tree. ParseProgram opens the
// global scope, passes each section to its own method, then reads the main block and looks for
// routines left without a body. The methods share the current token, a stack of scopes and the
// routine being read. Names enter the innermost scope as soon as their declaration is complete, so
// declaration order matters. An error in a script throws with a position. DeclareHost uses the
// same machinery beforehand to turn host headings into a scope for later compilations to search.
TPsParser::TPsParser(TPsTree& tree, const TPsHostScope* host)
    : tree_(tree), types_(tree.types), host_(host) {
  // The order is kept, so a routine's position in tree_.hostRoutines equals the index
  // DeclareHostRoutine gave it. The tree only borrows these pointers: the host scope must outlive
  // it.
  if (host_)
    for (const auto& r : host_->routines)
      tree_.hostRoutines.push_back(r.get());
}

// ---- tokens ---------------------------------------------------------------

void TPsParser::Start(std::string_view source) {
  // A parser may be started more than once: DeclareHost starts the same one for each heading. Next
  // loads the first token, since every parsing method expects tok_ to be filled already.
  scanner_ = std::make_unique<TPsScanner>(source);
  hasPeek_ = false;
  Next();
}

void TPsParser::Next() {
  // A token read ahead by Peek must be handed out before the scanner is asked for more, or it
  // would be lost.
  if (hasPeek_) {
    tok_ = std::move(peek_);
    hasPeek_ = false;
    return;
  }
  tok_ = scanner_->Next();
}

const TPsToken& TPsParser::Peek() {
  // Looks one token past tok_ and no further; repeated calls return the same token. The reference
  // is good only until the next call of Next, which moves the token away.
  if (!hasPeek_) {
    peek_ = scanner_->Next();
    hasPeek_ = true;
  }
  return peek_;
}

bool TPsParser::Accept(TPsTok kind) {
  // A mismatch consumes nothing, so callers can try one token kind after another.
  if (tok_.kind != kind)
    return false;
  Next();
  return true;
}

void TPsParser::Expect(TPsTok kind) {
  if (tok_.kind != kind)
    ExpectedError(PsTokenText(kind));
  Next();
}

AnsiString TPsParser::ExpectIdent() {
  if (tok_.kind != TPsTok::Ident)
    ExpectedError(PsTokenText(TPsTok::Ident));
  // The name is copied out first, because Next replaces tok_.
  AnsiString name = tok_.text;
  Next();
  return name;
}

void TPsParser::Error(const AnsiString& description) {
  // Blames the current token. A check made after the offending token was consumed has to save its
  // position and call ErrorAt instead.
  ErrorAt(tok_.line, tok_.col, description);
}

void TPsParser::ErrorAt(int line, int col, const AnsiString& description) {
  // Nothing in these methods catches this, so counters such as nesting_ and the scope stack are
  // not restored on the way out: a parser that has thrown is finished.
  throw TPsSyntaxError{line, col, description};
}

void TPsParser::ExpectedError(const AnsiString& what) {
  // An identifier is quoted as it was written; other tokens are named by their kind.
  Error(Format(
      Ansi("Ожидается %s, найдено %s"),
      {what, tok_.kind == TPsTok::Ident ? "\"" + tok_.text + "\"" : PsTokenText(tok_.kind)}));
}

// ---- scopes ---------------------------------------------------------------

void TPsParser::PushScope() {
  scopes_.emplace_back();
}
void TPsParser::PopScope() {
  scopes_.pop_back();
}

TPsSymbol& TPsParser::Declare(const AnsiString& name, TPsSymKind kind, int line, int col) {
  auto& scope = scopes_.back();
  // Scopes are keyed by the folded name, so "Count" and "COUNT" collide, while the symbol keeps
  // the spelling of its declaration for messages.
  AnsiString key = PsKey(name);
  // Only the innermost scope is checked. A local may therefore hide a global, and a global may
  // hide a host or built-in name.
  if (scope.count(key))
    ErrorAt(line, col, Format(Ansi("Повторное объявление идентификатора \"%s\""), {name}));
  TPsSymbol& s = scope[key];
  s.kind = kind;
  s.name = name;
  return s;
}

const TPsSymbol* TPsParser::Lookup(const AnsiString& key) const {
  // The key must already have gone through PsKey. The innermost scope is searched first, so the
  // nearest declaration wins.
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    auto found = it->find(key);
    if (found != it->end())
      return &found->second;
  }
  // The shared scopes come after the script's own, the host's before the built-ins; without a host
  // the first entry is null and is skipped.
  for (const TPsScope* shared : {host_ ? &host_->scope : nullptr, &PsBuiltinScope()}) {
    if (!shared)
      continue;
    auto found = shared->find(key);
    if (found != shared->end())
      return &found->second;
  }
  return nullptr;
}

// ---- host declarations ----------------------------------------------------

void TPsParser::DeclareHost(const TPsHostDeclarations& declarations, TPsHostScope& host) {
  // Host headings declare no types of their own: the scratch tree stays empty.
  TPsTree scratch;
  // With no host scope, these declarations can refer only to built-in names and to host names
  // declared before them.
  TPsParser parser(scratch, nullptr);
  parser.PushScope();
  // Types go first because the routine headings may name them.
  for (const auto& [name, existing] : declarations.types)
    parser.DeclareHostType(name, existing);
  for (const auto& heading : declarations.routines)
    parser.DeclareHostRoutine(heading, host);
  // The symbols moved out point to routines owned by host.routines, so the two members of host
  // belong together.
  host.scope = std::move(parser.scopes_.back());
}

void TPsParser::DeclareHostType(const AnsiString& name, const AnsiString& typeName) {
  // The existing type must be a built-in or an earlier entry of the list. The new name is an
  // alias: both symbols share one type object.
  const TPsSymbol* s = Lookup(PsKey(typeName));
  TV_ASSERT(s && s->kind == TPsSymKind::Type);
  Declare(name, TPsSymKind::Type, 0, 0).type = s->type;
}

void TPsParser::DeclareHostRoutine(std::string_view heading, TPsHostScope& host) {
  Start(heading);
  bool isFunction = false;
  AnsiString name;
  int line = 0, col = 0;
  std::vector<TPsParam> params;
  const TPsType* result = nullptr;
  ParseHeading(isFunction, name, line, col, params, result);
  // By-reference modes, composites and dynamic arrays are refused. This also protects lifetimes:
  // an "array of" in a heading would be a new type owned by the scratch tree, which is gone when
  // DeclareHost returns.
  for (const auto& p : params) {
    if (p.mode == TPsParamMode::Var || p.mode == TPsParamMode::Out || p.type->IsComposite() ||
        p.type->kind == TPsTypeKind::DynArray)
      TV_PROGRAMMING_ERROR("PascalScript: host routine parameters are passed by value: " +
                           AnsiString(heading));
  }
  if (result && (result->IsComposite() || result->kind == TPsTypeKind::DynArray))
    TV_PROGRAMMING_ERROR("PascalScript: host routines return simple values: " +
                         AnsiString(heading));
  // The whole heading must have been read. A result type written after a procedure, for example,
  // is left unread by ParseHeading and is caught here.
  if (tok_.kind != TPsTok::Eof)
    TV_PROGRAMMING_ERROR("PascalScript: bad host routine heading: " + AnsiString(heading));
  auto r = std::make_unique<TPsRoutine>();
  r->name = name;
  r->params = std::move(params);
  r->result = result;
  r->isHost = true;
  r->defined = true;
  // The index is taken before the push, so it is the position the routine is about to get in
  // host.routines.
  r->index = static_cast<int32_t>(host.routines.size());
  Declare(name, TPsSymKind::Routine, line, col).routine = r.get();
  host.routines.push_back(std::move(r));
}

// ---- program --------------------------------------------------------------

// program = [ "program" ident ";" ] { declaration } compound "."
void TPsParser::ParseProgram(std::string_view source) {
  Start(source);
  // This scope stays open to the end; ParseRoutine relies on it being the innermost one whenever a
  // heading is read.
  PushScope(); // globals
  if (Accept(TPsTok::kwProgram)) {
    ExpectIdent();
    Expect(TPsTok::Semicolon);
  }
  // uses = "uses" ident { "," ident } ";"   (only the system unit exists)
  if (Accept(TPsTok::kwUses)) {
    do {
      // The position is saved before ExpectIdent moves on, so the error points at the unit name
      // and not at what follows it.
      const int line = tok_.line, col = tok_.col;
      const AnsiString unit = ExpectIdent();
      if (AnsiCompareText(unit, "System") != 0)
        ErrorAt(line, col, Format(Ansi("Модуль \"%s\" не найден"), {unit}));
    } while (Accept(TPsTok::Comma));
    Expect(TPsTok::Semicolon);
  }
  ParseDeclarations(true);
  if (tok_.kind != TPsTok::kwBegin)
    ExpectedError(PsTokenText(TPsTok::kwBegin));
  tree_.main = ParseCompound();
  Expect(TPsTok::Dot);
  // Only now can a missing body be known, since a forward routine may be defined anywhere up to
  // the main block. The error points back to the forward heading.
  for (const auto& r : tree_.routines)
    if (!r->defined)
      ErrorAt(r->declLine, r->declCol,
              Format(Ansi("Не найдено описание подпрограммы \"%s\""), {r->name}));
}

// declarations = { const_section | type_section | var_section | routine }
void TPsParser::ParseDeclarations(bool global) {
  // Sections may come in any order and repeat. The loop ends at the first token that opens no
  // section, and the caller checks that it is "begin".
  for (;;) {
    switch (tok_.kind) {
    case TPsTok::kwConst:
      ParseConstSection();
      break;
    case TPsTok::kwType:
      ParseTypeSection();
      break;
    case TPsTok::kwVar:
      ParseVarSection(global);
      break;
    case TPsTok::kwProcedure:
    case TPsTok::kwFunction:
      if (!global)
        Error(Ansi("Вложенные подпрограммы не поддерживаются"));
      ParseRoutine();
      break;
    case TPsTok::kwUses:
      // Error does not return, so this case and the next need no break.
      Error(Ansi("Раздел uses допустим только в начале программы"));
    case TPsTok::kwLabel:
      Error(Ansi("Метки не поддерживаются"));
    default:
      return;
    }
  }
}

// const_section = "const" ident "=" const_expr ";" { ident "=" const_expr ";" }
void TPsParser::ParseConstSection() {
  Next();
  do {
    int line = tok_.line, col = tok_.col;
    AnsiString name = ExpectIdent();
    // Tested before "=" is expected, to give a specific message instead of a plain "expected" one.
    if (tok_.kind == TPsTok::Colon)
      Error(Ansi("Типизированные константы не поддерживаются"));
    Expect(TPsTok::Eq);
    TPsConstValue v = ParseConstExpr();
    Expect(TPsTok::Semicolon);
    // Declared only after its value has been read, so a constant cannot refer to itself, while
    // later ones in the same section can use it.
    Declare(name, TPsSymKind::Const, line, col).cv = std::move(v);
  } while (tok_.kind == TPsTok::Ident);
}

// type_section = "type" ident "=" type ";" { ident "=" type ";" }
void TPsParser::ParseTypeSection() {
  Next();
  do {
    int line = tok_.line, col = tok_.col;
    AnsiString name = ExpectIdent();
    Expect(TPsTok::Eq);
    // The type is read before its name is declared, so a type cannot contain itself. The name is
    // passed along only to label a newly built type.
    const TPsType* t = ParseType(name);
    Expect(TPsTok::Semicolon);
    Declare(name, TPsSymKind::Type, line, col).type = t;
  } while (tok_.kind == TPsTok::Ident);
}

TPsVariable* TPsParser::NewVariable(const AnsiString& name, const TPsType* type, bool global) {
  auto v = std::make_unique<TPsVariable>();
  v->name = name;
  v->type = type;
  TPsVariable* raw = v.get();
  if (global) {
    v->storage = TPsStorage::Global;
    v->slot = tree_.globalSlots;
    // The sum is made in 64 bits so that it cannot wrap before it is compared. With the limit L
    // and L - 1 slots taken, a one-slot variable still fits and a two-slot one fails.
    if (int64_t(tree_.globalSlots) + type->slots > kPsMaxTypeSlots)
      Error(Ansi("Слишком много переменных"));
    tree_.globalSlots += type->slots;
    tree_.globals.push_back(std::move(v));
  } else {
    v->storage = TPsStorage::Local;
    v->slot = routine_->fixedSlots;
    if (int64_t(routine_->fixedSlots) + type->slots > kPsMaxTypeSlots)
      Error(Ansi("Слишком много переменных"));
    routine_->fixedSlots += type->slots;
    routine_->vars.push_back(std::move(v));
  }
  // The vector owns the variable through a unique_ptr, so this pointer stays good when the vector
  // grows.
  return raw;
}

// var_section = "var" ident { "," ident } ":" type ";" { ... }
void TPsParser::ParseVarSection(bool global) {
  Next();
  do {
    // Names come before their type, so they are kept with their positions until the type is known;
    // a duplicate is then reported at the name itself.
    std::vector<std::pair<AnsiString, std::pair<int, int>>> names;
    do {
      int line = tok_.line, col = tok_.col;
      names.push_back({ExpectIdent(), {line, col}});
    } while (Accept(TPsTok::Comma));
    Expect(TPsTok::Colon);
    // Parsed once for the whole group: in "A, B: array of Integer" both variables get the same
    // type object.
    const TPsType* t = ParseType(AnsiString());
    if (tok_.kind == TPsTok::Eq)
      Error(Ansi("Начальные значения переменных не поддерживаются"));
    Expect(TPsTok::Semicolon);
    for (const auto& [name, pos] : names) {
      TPsSymbol& s = Declare(name, TPsSymKind::Var, pos.first, pos.second);
      s.var = NewVariable(name, t, global);
    }
  } while (tok_.kind == TPsTok::Ident);
}

// params = param_group { ";" param_group }
// param_group = [ "const" | "var" | "out" ] ident { "," ident } ":" param_type
void TPsParser::ParseParams(std::vector<TPsParam>& params) {
  do {
    TPsParamMode mode = TPsParamMode::Value;
    if (Accept(TPsTok::kwConst)) {
      mode = TPsParamMode::Const;
    } else if (Accept(TPsTok::kwVar)) {
      mode = TPsParamMode::Var;
    } else if (tok_.kind == TPsTok::Ident && PsKey(tok_.text) == "OUT" &&
               Peek().kind == TPsTok::Ident) {
      // "out" is not a reserved word, so it counts as a mode only when another identifier follows:
      // "out X: Integer" has the mode, "out: Integer" is a value parameter called out.
      Next();
      mode = TPsParamMode::Out;
    }
    std::vector<AnsiString> names;
    do {
      names.push_back(ExpectIdent());
    } while (Accept(TPsTok::Comma));
    if (tok_.kind != TPsTok::Colon)
      Error(Ansi("Параметры без типа не поддерживаются"));
    Next();
    const TPsType* t = ParseTypeRef();
    // Each name in the group becomes its own entry, in source order, since arguments are matched
    // by position.
    for (auto& n : names)
      params.push_back({n, t, mode});
  } while (Accept(TPsTok::Semicolon));
}

// heading = ( "procedure" | "function" ) ident [ "(" [ params ] ")" ] [ ":" type_ref ] ";"
void TPsParser::ParseHeading(bool& isFunction, AnsiString& name, int& line, int& col,
                             std::vector<TPsParam>& params, const TPsType*& result) {
  isFunction = tok_.kind == TPsTok::kwFunction;
  if (!isFunction && tok_.kind != TPsTok::kwProcedure)
    ExpectedError(PsTokenText(TPsTok::kwProcedure));
  Next();
  line = tok_.line;
  col = tok_.col;
  name = ExpectIdent();
  if (tok_.kind == TPsTok::Dot)
    Error(Ansi("Методы не поддерживаются"));
  if (Accept(TPsTok::LParen)) {
    if (tok_.kind != TPsTok::RParen)
      ParseParams(params);
    Expect(TPsTok::RParen);
  }
  result = nullptr;
  if (isFunction) {
    Expect(TPsTok::Colon);
    result = ParseTypeRef();
  }
  // The closing semicolon may be left out here; DeclareHostRoutine then checks that nothing else
  // follows.
  Accept(TPsTok::Semicolon);
}

namespace {

bool SameParams(const std::vector<TPsParam>& a, const std::vector<TPsParam>& b) {
  if (a.size() != b.size())
    return false;
  // Names must agree too, apart from case, because the body's variables are made from the list of
  // the forward heading.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].mode != b[i].mode || !PsSameType(a[i].type, b[i].type) ||
        PsKey(a[i].name) != PsKey(b[i].name))
      return false;
  return true;
}

} // namespace

// routine = heading ( "forward" ";" | { local_declaration } compound ";" )
void TPsParser::ParseRoutine() {
  bool isFunction = false;
  AnsiString name;
  int line = 0, col = 0;
  std::vector<TPsParam> params;
  const TPsType* result = nullptr;
  bool hasParamList = false;
  {
    // Remember whether a parameter list was written: the body of a forward
    // routine may leave it out.
    isFunction = tok_.kind == TPsTok::kwFunction;
    Next();
    line = tok_.line;
    col = tok_.col;
    name = ExpectIdent();
    if (tok_.kind == TPsTok::Dot)
      Error(Ansi("Методы не поддерживаются"));
    if (Accept(TPsTok::LParen)) {
      hasParamList = true;
      if (tok_.kind != TPsTok::RParen)
        ParseParams(params);
      Expect(TPsTok::RParen);
    }
    if (isFunction && tok_.kind == TPsTok::Colon) {
      Next();
      result = ParseTypeRef();
    }
    Expect(TPsTok::Semicolon);
  }

  // Decides whether this heading completes an earlier forward declaration or introduces a new
  // routine.
  TPsRoutine* r = nullptr;
  // Use this reference only before PushScope below, which may move the scopes when the vector
  // grows.
  auto& globals = scopes_.back();
  auto found = globals.find(PsKey(name));
  // A routine that already has a body does not match, so a second definition goes to the other
  // branch, where Declare reports the duplicate.
  if (found != globals.end() && found->second.kind == TPsSymKind::Routine &&
      found->second.routine->forwarded && !found->second.routine->defined) {
    r = found->second.routine;
    // The completing heading may repeat everything or shorten it. After "function F(A: Integer):
    // Integer; forward;" both "function F;" and "function F: Integer;" are accepted, but "function
    // F(A: Integer);" is not: with a parameter list the result type must be repeated.
    bool matches = (r->result != nullptr) == isFunction &&
                   (hasParamList ? SameParams(r->params, params) : true) &&
                   (result == nullptr || (r->result && PsSameType(r->result, result)));
    if (!matches || (isFunction && !result && hasParamList))
      ErrorAt(line, col,
              Format(Ansi("Описание подпрограммы \"%s\" не совпадает с предварительным"), {name}));
  } else {
    if (isFunction && !result)
      ExpectedError(PsTokenText(TPsTok::Colon));
    auto owned = std::make_unique<TPsRoutine>();
    r = owned.get();
    r->name = name;
    r->params = std::move(params);
    r->result = result;
    r->declLine = line;
    r->declCol = col;
    r->index = static_cast<int32_t>(tree_.routines.size());
    // Declared before the body is read, so the routine can call itself.
    Declare(name, TPsSymKind::Routine, line, col).routine = r;
    tree_.routines.push_back(std::move(owned));
  }

  if (tok_.kind == TPsTok::Ident && PsKey(tok_.text) == "FORWARD") {
    // Set here only if the heading was matched to an earlier forward one, so this is a second
    // "forward" for the same routine.
    if (r->forwarded)
      ErrorAt(line, col, Format(Ansi("Повторное объявление идентификатора \"%s\""), {name}));
    r->forwarded = true;
    Next();
    Expect(TPsTok::Semicolon);
    return;
  }

  // Frame layout: Result, parameters (a var parameter takes two slots: the
  // address and a reference that keeps the array holding it alive), locals.
  routine_ = r;
  // Result, parameters and locals share this one scope, so a local named like a parameter is a
  // duplicate.
  PushScope();
  // Slots are handed out from zero in the order of the declarations below. If Integer takes one
  // slot, "function F(var A: Integer; B: Integer): Integer" puts Result at 0, A at 1 and 2, B at 3
  // and the first local at 4.
  r->fixedSlots = 0;
  if (r->result) {
    TPsVariable* v = NewVariable("Result", r->result, false);
    v->isResult = true;
    r->resultVar = v;
    Declare("Result", TPsSymKind::Var, line, col).var = v;
  }
  // Reads r->params and not the local list, which was moved away for a new routine and may be
  // empty for the body of a forward one.
  for (const auto& p : r->params) {
    TPsVariable* v;
    if (p.mode == TPsParamMode::Var || p.mode == TPsParamMode::Out) {
      auto owned = std::make_unique<TPsVariable>();
      owned->name = p.name;
      owned->type = p.type;
      owned->storage = TPsStorage::VarParam;
      owned->slot = r->fixedSlots;
      r->fixedSlots += 2;
      v = owned.get();
      r->vars.push_back(std::move(owned));
    } else {
      v = NewVariable(p.name, p.type, false);
      // A const parameter gets ordinary local storage; only this flag sets it apart from a value
      // parameter.
      v->readOnly = p.mode == TPsParamMode::Const;
    }
    r->paramVars.push_back(v);
    Declare(p.name, TPsSymKind::Var, line, col).var = v;
  }
  ParseDeclarations(false);
  if (tok_.kind != TPsTok::kwBegin)
    ExpectedError(PsTokenText(TPsTok::kwBegin));
  loopDepth_ = 0;
  r->body = ParseCompound();
  Expect(TPsTok::Semicolon);
  PopScope();
  // From here on no routine is being read; NewVariable uses routine_ for locals, so it must be set
  // whenever global is false.
  routine_ = nullptr;
  r->defined = true;
}

// ---- types ----------------------------------------------------------------

// type_ref = type_ident | "string" | "array" "of" type_ref
const TPsType* TPsParser::ParseTypeRef() {
  // The look ahead lets "array of T" through while "array[...]" falls to the identifier check and
  // fails: a parameter or result needs a named type for a static array.
  if (tok_.kind == TPsTok::kwArray && Peek().kind == TPsTok::kwOf)
    return ParseArrayType(AnsiString());
  // "string" is a keyword of its own, so looking up identifiers would never find it.
  if (tok_.kind == TPsTok::kwString) {
    Next();
    return types_.String();
  }
  int line = tok_.line, col = tok_.col;
  AnsiString name = ExpectIdent();
  const TPsSymbol* s = Lookup(PsKey(name));
  if (!s)
    ErrorAt(line, col, Format(Ansi("Неизвестный идентификатор \"%s\""), {name}));
  if (s->kind != TPsSymKind::Type)
    ErrorAt(line, col, Format(Ansi("\"%s\" не является типом"), {name}));
  return s->type;
}

// type = type_ref | array_type | record_type | enum_type
const TPsType* TPsParser::ParseType(const AnsiString& declaredName) {
  // Nested types recurse through this method, so the count bounds the native stack. Starting from
  // zero, 399 times "array of" before a type name is the deepest accepted: each adds a level and
  // the name adds the last.
  if (++nesting_ > kMaxNesting)
    Error(Ansi("Слишком глубокая вложенность"));
  const TPsType* t;
  // "packed" is accepted before any type and changes nothing.
  Accept(TPsTok::kwPacked);
  switch (tok_.kind) {
  case TPsTok::kwArray:
    t = ParseArrayType(declaredName);
    break;
  case TPsTok::kwRecord:
    t = ParseRecordType(declaredName);
    break;
  case TPsTok::LParen:
    t = ParseEnumType(declaredName);
    break;
  case TPsTok::kwString:
    Next();
    if (tok_.kind == TPsTok::LBracket)
      Error(Ansi("Короткие строки не поддерживаются"));
    t = types_.String();
    break;
  case TPsTok::kwSet:
    Error(Ansi("Множества не поддерживаются"));
  case TPsTok::kwFile:
    Error(Ansi("Файлы не поддерживаются"));
  case TPsTok::Caret:
    Error(Ansi("Указатели не поддерживаются"));
  case TPsTok::Ident: {
    // Looks ahead because a range such as "A..B" also starts with an identifier, and ParseTypeRef
    // would report it as something else.
    if (Peek().kind == TPsTok::DotDot)
      Error(Ansi("Диапазонные типы не поддерживаются"));
    t = ParseTypeRef();
    break;
  }
  default:
    if (tok_.kind == TPsTok::IntLit || tok_.kind == TPsTok::Minus || tok_.kind == TPsTok::StrLit)
      Error(Ansi("Диапазонные типы не поддерживаются"));
    ExpectedError(Ansi("тип"));
  }
  --nesting_;
  return t;
}

// index_range = const_expr ".." const_expr | ordinal_type_ident
void TPsParser::ParseIndexRange(int64_t& low, int64_t& high, const TPsType*& indexType) {
  int line = tok_.line, col = tok_.col;
  // A lone identifier may name an ordinal type, as in "array[Boolean]". If it is not a type, as in
  // "N + 1..10", nothing has been consumed and the expression path below reads it.
  if (tok_.kind == TPsTok::Ident && Peek().kind != TPsTok::DotDot) {
    const TPsSymbol* s = Lookup(PsKey(tok_.text));
    if (s && s->kind == TPsSymKind::Type) {
      Next();
      if (!s->type->IsOrdinal())
        ErrorAt(line, col, Ansi("Ожидается порядковый тип"));
      // The unsigned difference cannot overflow, even for a full 64-bit type. A type spanning
      // 0..65535 just passes; a wider integer type is refused as an index.
      if (s->type->kind == TPsTypeKind::Integer &&
          static_cast<uint64_t>(s->type->high) - static_cast<uint64_t>(s->type->low) > 65535)
        ErrorAt(line, col, Ansi("Слишком большой тип данных"));
      low = s->type->low;
      high = s->type->high;
      indexType = s->type;
      return;
    }
  }
  TPsConstValue lo = ParseConstExpr();
  Expect(TPsTok::DotDot);
  TPsConstValue hi = ParseConstExpr();
  if (!lo.type->IsOrdinal() || !hi.type->IsOrdinal())
    ErrorAt(line, col, Ansi("Ожидается порядковый тип"));
  // Two enumerations are both of kind Enum, so they must also be the same type object; for other
  // ordinals the kind is enough.
  bool sameKind =
      lo.type->kind == hi.type->kind && (lo.type->kind != TPsTypeKind::Enum || lo.type == hi.type);
  if (!sameKind)
    TypeMismatch(lo.type, hi.type, line, col);
  // Equal bounds are allowed and give one element.
  if (lo.i > hi.i)
    ErrorAt(line, col, Ansi("Нижняя граница больше верхней"));
  low = lo.i;
  high = hi.i;
  // Integer bounds are indexed as Int64 whatever types the two constants had, so the index type
  // does not depend on how large they are.
  indexType = lo.type->kind == TPsTypeKind::Integer ? types_.Int64() : lo.type;
}

// array_type = "array" "[" index_range { "," index_range } "]" "of" type
//            | "array" "of" type
const TPsType* TPsParser::ParseArrayType(const AnsiString& declaredName) {
  Expect(TPsTok::kwArray);
  if (Accept(TPsTok::kwOf)) {
    auto t = std::make_unique<TPsType>();
    t->kind = TPsTypeKind::DynArray;
    // The element comes first because the name of an unnamed array is built from it.
    t->elem = ParseType(AnsiString());
    t->name = declaredName.empty() ? "array of " + t->elem->name : declaredName;
    return types_.Add(std::move(t));
  }
  Expect(TPsTok::LBracket);
  // Keeps the position of each range, since its size can be judged only after the element type has
  // been read.
  struct TRange {
    int64_t low, high;
    const TPsType* index;
    int line, col;
  };
  std::vector<TRange> ranges;
  do {
    TRange r{0, 0, nullptr, tok_.line, tok_.col};
    ParseIndexRange(r.low, r.high, r.index);
    ranges.push_back(r);
  } while (Accept(TPsTok::Comma));
  Expect(TPsTok::RBracket);
  Expect(TPsTok::kwOf);
  const TPsType* elem = ParseType(AnsiString());
  // array[a, b] of T is array[a] of array[b] of T.
  for (size_t i = ranges.size(); i-- > 0;) {
    const TRange& r = ranges[i];
    // Sizes stay far below 64-bit overflow: bounds are checked one factor at a time.
    uint64_t count = static_cast<uint64_t>(r.high) - static_cast<uint64_t>(r.low) + 1;
    // For -1..1 the unsigned arithmetic gives 3. The full 64-bit range wraps to 0, hence the first
    // test. The product is reached only once count is within the limit.
    if (count == 0 || count > uint64_t(kPsMaxTypeSlots) ||
        count * uint64_t(elem->slots) > uint64_t(kPsMaxTypeSlots))
      ErrorAt(r.line, r.col, Ansi("Слишком большой тип данных"));
    auto t = std::make_unique<TPsType>();
    t->kind = TPsTypeKind::StaticArray;
    t->elem = elem;
    t->index = r.index;
    t->low = r.low;
    t->high = r.high;
    // The last range is wrapped first: "array[1..2, 1..3] of T" builds array[1..3] of T, then
    // array[1..2] of that. Only the outermost, at i = 0, takes the declared name.
    t->name = i == 0 && !declaredName.empty()
                  ? declaredName
                  : Format("array[%s..%s] of %s",
                           {std::to_string(r.low), std::to_string(r.high), elem->name});
    elem = types_.Add(std::move(t));
  }
  return elem;
}

// record_type = "record" { ident { "," ident } ":" type [ ";" ] } "end"
const TPsType* TPsParser::ParseRecordType(const AnsiString& declaredName) {
  Expect(TPsTok::kwRecord);
  auto t = std::make_unique<TPsType>();
  t->kind = TPsTypeKind::Record;
  t->name = declaredName.empty() ? AnsiString("record") : declaredName;
  int64_t size = 0;
  while (tok_.kind == TPsTok::Ident) {
    std::vector<std::pair<AnsiString, std::pair<int, int>>> names;
    do {
      int line = tok_.line, col = tok_.col;
      names.push_back({ExpectIdent(), {line, col}});
    } while (Accept(TPsTok::Comma));
    Expect(TPsTok::Colon);
    const TPsType* ft = ParseType(AnsiString());
    for (const auto& [name, pos] : names) {
      AnsiString key = PsKey(name);
      // Fields are added one by one, so a repeat inside the same group, such as "A, a: Integer",
      // is found as well.
      if (t->FindField(key))
        ErrorAt(pos.first, pos.second,
                Format(Ansi("Повторное объявление идентификатора \"%s\""), {name}));
      // Checked after each field, so the total passes the limit by no more than one field's size
      // before the error.
      size += ft->slots;
      if (size > kPsMaxTypeSlots)
        ErrorAt(pos.first, pos.second, Ansi("Слишком большой тип данных"));
      t->fields.push_back({name, key, ft, 0});
    }
    // The semicolon after the last field may be left out; without one, only "end" can follow.
    if (!Accept(TPsTok::Semicolon))
      break;
  }
  if (tok_.kind == TPsTok::kwCase)
    Error(Ansi("Вариантные записи не поддерживаются"));
  Expect(TPsTok::kwEnd);
  return types_.Add(std::move(t));
}

// enum_type = "(" ident { "," ident } ")"
const TPsType* TPsParser::ParseEnumType(const AnsiString& declaredName) {
  Expect(TPsTok::LParen);
  auto t = std::make_unique<TPsType>();
  t->kind = TPsTypeKind::Enum;
  t->name = declaredName.empty() ? AnsiString("enumeration") : declaredName;
  std::vector<std::pair<AnsiString, std::pair<int, int>>> names;
  do {
    int line = tok_.line, col = tok_.col;
    names.push_back({ExpectIdent(), {line, col}});
    if (tok_.kind == TPsTok::Eq)
      Error(Ansi("Явные значения перечислений не поддерживаются"));
  } while (Accept(TPsTok::Comma));
  Expect(TPsTok::RParen);
  // Names are stored by ordinal: for (Red, Green, Blue) the high bound becomes 2 and the constants
  // get 0, 1 and 2.
  for (const auto& n : names)
    t->enumNames.push_back(n.first);
  t->high = static_cast<int64_t>(names.size()) - 1;
  const TPsType* type = types_.Add(std::move(t));
  for (size_t i = 0; i < names.size(); ++i) {
    // The constants go into the scope around the type, even when the enumeration is written inside
    // a record or a var section, so they are used without a prefix and can clash with other names
    // there.
    TPsSymbol& s =
        Declare(names[i].first, TPsSymKind::Const, names[i].second.first, names[i].second.second);
    s.cv.type = type;
    s.cv.i = static_cast<int64_t>(i);
  }
  return type;
}

// const_expr = expr, whose value is known while compiling
TPsConstValue TPsParser::ParseConstExpr() {
  int line = tok_.line, col = tok_.col;
  auto e = ParseExpr();
  // Any expression may be written here; it qualifies only if the expression parser has already
  // reduced it to a single constant. The saved position makes the error point at its start.
  if (e->kind != TPsEK::Const)
    ErrorAt(line, col, Ansi("Ожидается константное выражение"));
  return e->cv;
}
