// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The compiler front end: a recursive-descent parser that checks names and
// types as it reads and builds the typed tree (PsTree.h). The first error
// ends compilation with its position and description.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tech/PascalScript/PsBuiltins.h"
#include "tech/PascalScript/PsScanner.h"
#include "tech/PascalScript/PsTree.h"

enum class TPsSymKind : uint8_t { Const, Type, Var, Routine, Builtin };

struct TPsSymbol {
  TPsSymKind kind;
  AnsiString name;                        // as declared
  TPsConstValue cv;                       // Const
  const TPsType* type = nullptr;          // Type
  TPsVariable* var = nullptr;             // Var
  TPsRoutine* routine = nullptr;          // Routine
  TPsBuiltin builtin = TPsBuiltin::Break; // Builtin
};

struct TPsHostDeclarations;

using TPsScope = std::unordered_map<AnsiString, TPsSymbol>; // by upper-cased name

// The names every script knows: the predefined types and constants and the
// built-in routines. Made once and shared by every compilation.
const TPsScope& PsBuiltinScope();

// What the host program adds to the language, parsed once for any number of
// compilations; it lives in a scope between the built-ins and the script's
// globals.
struct TPsHostScope {
  std::vector<std::unique_ptr<TPsRoutine>> routines; // by index
  TPsScope scope;                                    // the host's types and routines
};

class TPsParser {
public:
  // host: the host's declarations, or null for none.
  TPsParser(TPsTree& tree, const TPsHostScope* host);

  // Parses the host's declarations into `host`.
  static void DeclareHost(const TPsHostDeclarations& declarations, TPsHostScope& host);

  // Parses a whole script into the tree.
  void ParseProgram(std::string_view source);

  // Deepest nesting of statements and expressions the compiler accepts.
  static constexpr int kMaxNesting = 400;

private:
  struct TWithScope {
    int id;                    // withId of the statement
    const TPsType* recordType; // type whose fields it opens
  };

  // tokens
  void Start(std::string_view source);
  void Next();
  const TPsToken& Peek();
  bool Accept(TPsTok kind);
  void Expect(TPsTok kind);
  AnsiString ExpectIdent();
  [[noreturn]] void Error(const AnsiString& description);
  [[noreturn]] void ErrorAt(int line, int col, const AnsiString& description);
  [[noreturn]] void ExpectedError(const AnsiString& what);

  // scopes
  void PushScope();
  void PopScope();
  TPsSymbol& Declare(const AnsiString& name, TPsSymKind kind, int line, int col);
  const TPsSymbol* Lookup(const AnsiString& key) const;

  // host declarations
  void DeclareHostType(const AnsiString& name, const AnsiString& typeName);
  void DeclareHostRoutine(std::string_view heading, TPsHostScope& host);

  // declarations (PsParser.cpp)
  void ParseDeclarations(bool global);
  void ParseConstSection();
  void ParseTypeSection();
  void ParseVarSection(bool global);
  void ParseRoutine();
  void ParseParams(std::vector<TPsParam>& params);
  void ParseHeading(bool& isFunction, AnsiString& name, int& line, int& col,
                    std::vector<TPsParam>& params, const TPsType*& result);
  const TPsType* ParseType(const AnsiString& declaredName);
  const TPsType* ParseTypeRef();
  const TPsType* ParseArrayType(const AnsiString& declaredName);
  const TPsType* ParseRecordType(const AnsiString& declaredName);
  const TPsType* ParseEnumType(const AnsiString& declaredName);
  void ParseIndexRange(int64_t& low, int64_t& high, const TPsType*& indexType);
  TPsConstValue ParseConstExpr();
  TPsVariable* NewVariable(const AnsiString& name, const TPsType* type, bool global);

  // statements (PsParserStmt.cpp)
  std::unique_ptr<TPsStmt> ParseCompound();
  void ParseStatementList(std::vector<std::unique_ptr<TPsStmt>>& into, TPsTok end1,
                          TPsTok end2 = TPsTok::Eof);
  std::unique_ptr<TPsStmt> ParseStatement();
  std::unique_ptr<TPsStmt> ParseSimpleStatement();
  std::unique_ptr<TPsStmt> ParseIf();
  std::unique_ptr<TPsStmt> ParseCase();
  std::unique_ptr<TPsStmt> ParseFor();
  std::unique_ptr<TPsStmt> ParseWhile();
  std::unique_ptr<TPsStmt> ParseRepeat();
  std::unique_ptr<TPsStmt> ParseWith();
  std::unique_ptr<TPsStmt> ParseTry();
  std::unique_ptr<TPsStmt> NewStmt(TPsSK kind, int line, int col);
  std::unique_ptr<TPsExpr> ParseCondition();

  // expressions (PsParserExpr.cpp)
  std::unique_ptr<TPsExpr> ParseExpr();
  std::unique_ptr<TPsExpr> ParseSimpleExpr();
  std::unique_ptr<TPsExpr> ParseTerm();
  std::unique_ptr<TPsExpr> ParseFactor();
  std::unique_ptr<TPsExpr> ParseIdentifierExpr(bool assignTarget);
  std::unique_ptr<TPsExpr> ParseSelectors(std::unique_ptr<TPsExpr> e);
  std::unique_ptr<TPsExpr> ParseCall(TPsRoutine* r, int line, int col);
  std::unique_ptr<TPsExpr> ParseTypecast(const TPsType* t, int line, int col);
  void ParseArgList(std::vector<std::unique_ptr<TPsExpr>>& args);

  // built-ins (PsParserBuiltins.cpp)
  std::unique_ptr<TPsExpr> ParseBuiltin(TPsBuiltin b, int line, int col);
  std::unique_ptr<TPsExpr> ParseLowHigh(bool high, int line, int col);
  std::unique_ptr<TPsExpr> ParseFormat(int line, int col);

  // typing (PsTyping.cpp)
public:
  std::unique_ptr<TPsExpr> NewExpr(TPsEK kind, const TPsType* type, int line, int col);
  std::unique_ptr<TPsExpr> NewConst(const TPsConstValue& v, int line, int col);
  std::unique_ptr<TPsExpr> MakeBinary(TPsOp op, std::unique_ptr<TPsExpr> l,
                                      std::unique_ptr<TPsExpr> r, int line, int col);
  std::unique_ptr<TPsExpr> MakeUnary(TPsOp op, std::unique_ptr<TPsExpr> e, int line, int col);
  std::unique_ptr<TPsExpr> MakeConvert(TPsConv conv, const TPsType* to, std::unique_ptr<TPsExpr> e);
  // Converts for assignment to a variable of type `to`, or fails.
  std::unique_ptr<TPsExpr> Coerce(std::unique_ptr<TPsExpr> e, const TPsType* to);
  // Checks that `e` denotes a variable that may be changed (assigned, passed as var).
  void RequireWritable(const TPsExpr& e);
  bool IsPlace(const TPsExpr& e) const;
  std::unique_ptr<TPsExpr> ToString(std::unique_ptr<TPsExpr> e);
  void RequireOrdinal(const TPsExpr& e);
  void RequireInteger(const TPsExpr& e);
  void RequireNumeric(const TPsExpr& e);
  std::unique_ptr<TPsExpr> ToFloat(std::unique_ptr<TPsExpr> e);
  [[noreturn]] void TypeMismatch(const TPsType* a, const TPsType* b, int line, int col);

private:
  void Adopt(TPsExpr& parent, std::unique_ptr<TPsExpr> child);
  TPsConstValue FoldBinary(TPsOp op, const TPsConstValue& a, const TPsConstValue& b, int line,
                           int col);
  const TPsType* IntResultType(const TPsExpr& a, const TPsExpr& b) const;
  const TPsType* IntConstType(int64_t v) const;

  TPsTree& tree_;
  TPsTypeTable& types_;
  std::unique_ptr<TPsScanner> scanner_;
  TPsToken tok_;  // current token
  TPsToken peek_; // the one after it, when peeked
  bool hasPeek_ = false;
  const TPsHostScope* host_;      // the host's declarations, or null
  std::vector<TPsScope> scopes_;  // the script's own, innermost last
  std::vector<TWithScope> withs_; // open with statements, innermost last
  int nextWithId_ = 1;
  TPsRoutine* routine_ = nullptr; // routine whose body is being read, or null
  int loopDepth_ = 0;             // loops around the current statement
  int finallyLoopDepth_ = -1;     // loopDepth_ at the innermost enclosing finally block, or -1
  int nesting_ = 0;               // statement nesting, bounded by kMaxNesting
};
