// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code generator: walks the typed tree of each routine and emits
// register-machine instructions (PsBytecode.h).
//
// Registers of a frame: the fixed slots (Result, parameters, locals; in the
// main block the globals), then a block of temporaries for strings and
// dynamic arrays, then the other temporaries. Both kinds are allocated and
// freed in stack order. A slot of the reference block always holds nothing
// or a reference it owns, so when an error unwinds a frame the machine can
// release what the interrupted expressions held. A call's frame begins at
// the caller's first free register: the caller writes the arguments there
// and finds Result there. Each body is generated twice: once to measure its
// reference block, then for good.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "tech/PascalScript/PsBytecode.h"
#include "tech/PascalScript/PsTree.h"

class TPsCodeGen {
public:
  TPsCodeGen(const TPsTree& tree, TPsCode& code);
  // Fills the code; fails with TPsSyntaxError when the program is too large.
  void Generate();

  // Limits that keep operands and sizes in range.
  static constexpr int32_t kMaxCode = 1 << 20;  // instructions
  static constexpr int32_t kMaxFrame = 1 << 23; // slots per frame

private:
  // Where a variable or an element lives.
  struct TPlace {
    enum Kind : uint8_t { Reg, Global, Ptr } kind = Reg;
    int32_t reg = 0;    // Reg: first slot; Ptr: register holding the address
    int32_t offset = 0; // Global: slot in the global area; Ptr: slots added to the address
  };
  struct TOperand {
    int32_t reg; // where the value is
    bool temp;   // allocated for it (freed with FreeTo)
  };
  struct TTemp {
    int32_t reg;         // first slot
    const TPsType* type; // released when freed
    bool inBlock;        // a slot of the reference block
  };
  // A point of allocation to free back to.
  struct TMark {
    int32_t reg;  // first free register then
    size_t temps; // temporaries then
  };
  struct TLoop {
    std::vector<int32_t> breaks;    // jumps to the loop's end
    std::vector<int32_t> continues; // jumps to its continue point
    size_t cleanupDepth;            // cleanups open when the loop began
  };
  // What leaving a statement early (Break, Continue, Exit) must undo.
  struct TCleanup {
    enum Kind : uint8_t { Release, Handler, Finally } kind;
    int32_t reg = 0;               // Release: slot
    const TPsType* type = nullptr; // Release: its type
    const TPsStmt* body = nullptr; // Finally: the finally block
  };

  // emission
  int32_t Emit(TPsOpcode op, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0);
  int32_t Here() const { return static_cast<int32_t>(code_.code.size()); }
  void Patch(int32_t at, int32_t target);
  void PatchAll(const std::vector<int32_t>& at, int32_t target);
  [[noreturn]] void TooLarge() const;

  // constants
  int32_t NumberConst(int64_t v);
  int32_t FloatConst(double v);
  int32_t StringConst(const AnsiString& s);
  int32_t TypeRef(const TPsType* t);
  int32_t ArrayDesc(const TPsType* arrayType, int32_t offset);

  // registers
  int32_t AllocReg(int32_t n);
  int32_t AllocTemp(const TPsType* t);
  TMark Mark() const { return {freeReg_, temps_.size()}; }
  void FreeTo(TMark mark); // frees temporaries from mark up, releasing references
  void Forget(TMark mark); // frees them without code (their references are gone)

  // routines and statements (PsCodeGen.cpp)
  void GenRoutine(const TPsRoutine& r, TPsCodeRoutine& out);
  void GenBody(const TPsStmt* body, int32_t fixed, TPsOpcode end, TPsCodeRoutine& out);
  void GenStmt(const TPsStmt* s);
  void GenAssign(const TPsExpr& lhs, const TPsExpr& rhs);
  void GenIf(const TPsStmt& s);
  void GenCase(const TPsStmt& s);
  void GenFor(const TPsStmt& s);
  void GenWhile(const TPsStmt& s);
  void GenRepeat(const TPsStmt& s);
  void GenWith(const TPsStmt& s);
  void GenTryExcept(const TPsStmt& s);
  void GenTryFinally(const TPsStmt& s);
  void GenLeave(size_t depth); // undoes cleanups down to depth
  void GenExit(const TPsStmt& s);

  // places (PsCodeGen.cpp)
  TPlace VarPlace(const TPsVariable* v) const;
  TPlace GenPlace(const TPsExpr& e, int32_t owner = -1);
  void PlaceToPtr(const TPlace& p, int32_t dst);
  void LoadPlace(const TPlace& p, const TPsType* t, int32_t dst);
  void StorePlace(const TPlace& p, const TPsType* t, int32_t src);
  bool RegisterVar(const TPsExpr& e, int32_t& reg) const;

  // expressions (PsCodeGenExpr.cpp)
  void GenInto(const TPsExpr& e, int32_t dst, bool fresh);
  TOperand GenOperand(const TPsExpr& e);
  void GenBinary(const TPsExpr& e, int32_t dst, bool fresh);
  void GenUnary(const TPsExpr& e, int32_t dst);
  void GenConvert(const TPsExpr& e, int32_t dst, bool fresh);
  void GenCondJump(const TPsExpr& e, bool when, std::vector<int32_t>& jumps);
  int32_t GenCall(const TPsExpr& e);
  void GenBuiltin(const TPsExpr& e, int32_t dst);
  void GenBuiltinProc(const TPsExpr& e);
  void GenIncDec(const TPsExpr& e, bool inc);
  void GenWrap(const TPsType* t, int32_t reg);
  static bool ContainsCall(const TPsExpr& e);

  const TPsTree& tree_;
  TPsCode& code_;
  const TPsRoutine* routine_ = nullptr;        // routine being generated, null for the main block
  int32_t freeReg_ = 0;                        // first free register
  int32_t maxReg_ = 0;                         // frame size so far
  int line_ = 0;                               // source line of the next instruction
  int32_t blockBase_ = 0;                      // first slot of the reference block
  int32_t blockDepth_ = 0;                     // its slots in use
  int32_t blockMax_ = 0;                       // the most in use so far
  int32_t blockSize_ = 0;                      // its size once measured, or -1
  std::vector<TTemp> temps_;                   // allocated temporaries, innermost last
  std::vector<TCleanup> cleanups_;             // open cleanups, innermost last
  std::vector<TLoop*> loops_;                  // open loops, innermost last
  std::unordered_map<int, TPlace> withPlaces_; // record of each open with statement
  std::unordered_map<int64_t, int32_t> numberIndex_; // constant -> index in numbers
  std::unordered_map<AnsiString, int32_t> stringIndex_;
  std::unordered_map<const TPsType*, int32_t> typeIndex_;
  std::map<std::pair<const TPsType*, int32_t>, int32_t> arrayIndex_;
};
