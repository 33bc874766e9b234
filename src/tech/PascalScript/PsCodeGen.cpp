// SPDX-License-Identifier: GPL-3.0-or-later
// Code generation: routines, statements and the addresses of variables.
#include "tech/PascalScript/PsCodeGen.h"

#include <cstring>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/PascalScript/PsBuiltins.h"
#include "tech/PascalScript/PsScanner.h"

TPsCodeGen::TPsCodeGen(const TPsTree& tree, TPsCode& code) : tree_(tree), code_(code) {}

// The error carries the line being generated; its column is fixed at 1.
void TPsCodeGen::TooLarge() const {
  throw TPsSyntaxError{line_, 1, Ansi("Слишком большая программа")};
}

// code and lines grow together, so entry i of lines is the source line of instruction i. The
// result is the new instruction's index, which callers keep when a jump target has to be patched
// in later.
int32_t TPsCodeGen::Emit(TPsOpcode op, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (Here() >= kMaxCode)
    TooLarge();
  TPsInstr in{};
  in.op = op;
  in.a = a;
  in.b = b;
  in.c = c;
  in.d = d;
  code_.code.push_back(in);
  code_.lines.push_back(line_);
  return Here() - 1;
}

void TPsCodeGen::Patch(int32_t at, int32_t target) {
  TPsInstr& in = code_.code[static_cast<size_t>(at)];
  // The operand that holds the target, by opcode.
  const char* kinds = PsOpcodeOperands(in.op);
  // JMP, the compare-and-jump instructions and TRY keep the target in a; JT, JF and the FOR
  // instructions keep it in b.
  if (kinds[0] == 'j')
    in.a = target;
  else if (kinds[1] == 'j')
    in.b = target;
  else
    TV_PROGRAMMING_ERROR("PascalScript: patching an instruction without a jump");
}

void TPsCodeGen::PatchAll(const std::vector<int32_t>& at, int32_t target) {
  for (int32_t i : at)
    Patch(i, target);
}

// ---- constants ------------------------------------------------------------

int32_t TPsCodeGen::NumberConst(int64_t v) {
  auto it = numberIndex_.find(v);
  if (it != numberIndex_.end())
    return it->second;
  TPsSlot s;
  s.i = v;
  code_.numbers.push_back(s);
  int32_t index = static_cast<int32_t>(code_.numbers.size() - 1);
  numberIndex_[v] = index;
  return index;
}

// Floats share the integer table by bit pattern. This keeps 0.0 and -0.0 apart although they
// compare equal, and lets a NaN be found again.
int32_t TPsCodeGen::FloatConst(double v) {
  int64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return NumberConst(bits);
}

int32_t TPsCodeGen::StringConst(const AnsiString& s) {
  auto it = stringIndex_.find(s);
  if (it != stringIndex_.end())
    return it->second;
  code_.strings.emplace_back(s);
  int32_t index = static_cast<int32_t>(code_.strings.size() - 1);
  stringIndex_[s] = index;
  return index;
}

// Types are keyed by address, so two separate type objects get two entries even if they describe
// the same type.
int32_t TPsCodeGen::TypeRef(const TPsType* t) {
  auto it = typeIndex_.find(t);
  if (it != typeIndex_.end())
    return it->second;
  code_.typeRefs.push_back(t);
  int32_t index = static_cast<int32_t>(code_.typeRefs.size() - 1);
  typeIndex_[t] = index;
  return index;
}

// The offset is part of the key because the descriptor adds it to the base address. For
// array[3..7] with two-slot elements the entry has low 3, count 7 - 3 + 1 = 5 and size 2.
int32_t TPsCodeGen::ArrayDesc(const TPsType* t, int32_t offset) {
  auto it = arrayIndex_.find({t, offset});
  if (it != arrayIndex_.end())
    return it->second;
  code_.arrays.push_back({t->low, t->high - t->low + 1, t->elem->slots, offset});
  int32_t index = static_cast<int32_t>(code_.arrays.size() - 1);
  arrayIndex_[{t, offset}] = index;
  return index;
}

// ---- registers ------------------------------------------------------------

int32_t TPsCodeGen::AllocReg(int32_t n) {
  int32_t r = freeReg_;
  // The sum is taken in 64 bits, so a huge n cannot overflow before the limit is tested.
  if (int64_t(freeReg_) + n > kMaxFrame)
    TooLarge();
  freeReg_ += n;
  // maxReg_ is the high-water mark that GenBody stores as the frame size; freeing registers does
  // not lower it.
  if (freeReg_ > maxReg_)
    maxReg_ = freeReg_;
  return r;
}

// Only types that hold references enter temps_ and get a release from FreeTo. A plain number just
// takes registers, which are given back when freeReg_ drops.
int32_t TPsCodeGen::AllocTemp(const TPsType* t) {
  if (t->IsManaged()) {
    // A slot of the reference block: it holds nothing when allocated.
    int32_t r = blockBase_ + blockDepth_++;
    if (blockDepth_ > blockMax_)
      blockMax_ = blockDepth_;
    // In the measuring pass blockSize_ is -1 and the depth may grow freely. In the second pass it
    // must stay within the measured size, or a block slot would overlap the ordinary registers
    // that follow.
    TV_ASSERT(blockSize_ < 0 || blockDepth_ <= blockSize_);
    temps_.push_back({r, t, true});
    return r;
  }
  int32_t r = AllocReg(t->slots);
  if (t->hasManaged) {
    // RELV will later release the references in these slots, so they must be zero even if the
    // value is never filled in.
    Emit(TPsOpcode::CLR, r, t->slots);
    temps_.push_back({r, t, false});
  }
  return r;
}

// Emits the releases newest first, then gives back the block slots and registers taken since the
// mark.
void TPsCodeGen::FreeTo(TMark mark) {
  while (temps_.size() > mark.temps) {
    const TTemp& t = temps_.back();
    if (t.type->IsManaged())
      Emit(TPsOpcode::REL, t.reg);
    else
      Emit(TPsOpcode::RELV, t.reg, 0, 0, TypeRef(t.type));
    if (t.inBlock)
      --blockDepth_;
    temps_.pop_back();
  }
  freeReg_ = mark.reg;
}

// Drops the same bookkeeping as FreeTo but emits nothing, so whatever the slots hold at run time
// is left in them.
void TPsCodeGen::Forget(TMark mark) {
  while (temps_.size() > mark.temps) {
    if (temps_.back().inBlock)
      --blockDepth_;
    temps_.pop_back();
  }
  freeReg_ = mark.reg;
}

// ---- program and routines -------------------------------------------------

void TPsCodeGen::Generate() {
  code_.globalSlots = tree_.globalSlots;
  for (const auto& g : tree_.globals)
    code_.globals.push_back({g->name, g->type, g->slot});
  for (const auto& h : tree_.hostRoutines) {
    TPsHostInfo info;
    info.name = h->name;
    info.key = PsKey(h->name);
    info.result = h->result;
    // Arguments follow the result: with a one-slot result and two one-slot parameters paramSlots
    // is 1, 2; for a procedure it is 0, 1.
    int32_t slot = h->result ? h->result->slots : 0;
    for (const auto& p : h->params) {
      info.params.push_back(p.type);
      info.paramSlots.push_back(slot);
      slot += p.type->slots;
    }
    code_.hosts.push_back(std::move(info));
  }

  // Main block first, at instruction 0.
  routine_ = nullptr;
  code_.main.name = "main";
  GenBody(tree_.main.get(), tree_.globalSlots, TPsOpcode::HALT, code_.main);

  // Sized before generation, so that each routine is filled in at the index its CALL instructions
  // use.
  code_.routines.resize(tree_.routines.size());
  for (size_t i = 0; i < tree_.routines.size(); ++i)
    GenRoutine(*tree_.routines[i], code_.routines[i]);

  // Calls name routines by index; their entries are known only now.
  for (auto& in : code_.code) {
    if (in.op == TPsOpcode::CALL)
      in.c = code_.routines[static_cast<size_t>(in.b)].entry;
  }
}

// The frame is the fixed slots, then the block of reference temporaries, then ordinary registers,
// and the block's size is known only after the whole body has been generated. So the body is
// generated twice: the first pass measures the block, the second throws that output away and
// starts its registers after the block. With 10 fixed slots and at most 3 reference temporaries
// live at once, the block is slots 10..12 and registers start at 13.
void TPsCodeGen::GenBody(const TPsStmt* body, int32_t fixed, TPsOpcode end, TPsCodeRoutine& out) {
  size_t start = code_.code.size();
  size_t formatStart = code_.formatArgs.size();
  int32_t measured = 0;
  for (int pass = 0; pass < 2; ++pass) {
    // Constants, types and array descriptors are not rolled back: the index maps find them again,
    // so the second pass adds no duplicates.
    code_.code.resize(start);
    code_.lines.resize(start);
    code_.formatArgs.resize(formatStart);
    blockBase_ = fixed;
    blockDepth_ = blockMax_ = 0;
    blockSize_ = pass == 0 ? -1 : measured;
    freeReg_ = maxReg_ = fixed + (pass == 0 ? 0 : measured);
    temps_.clear();
    cleanups_.clear();
    loops_.clear();
    withPlaces_.clear();
    out.entry = Here();
    line_ = body->line;
    GenStmt(body);
    Emit(end);
    measured = blockMax_;
  }
  // maxReg_ started at the end of the block, so the frame covers the block even when no register
  // was taken.
  out.frameSize = maxReg_;
  out.codeSize = Here() - out.entry;
  out.blockFirst = fixed;
  out.blockSize = measured;
}

void TPsCodeGen::GenRoutine(const TPsRoutine& r, TPsCodeRoutine& out) {
  routine_ = &r;
  out.name = r.name;
  out.result = r.result;
  out.resultSlots = r.result ? r.result->slots : 0;
  int32_t argEnd = out.resultSlots;
  for (size_t i = 0; i < r.params.size(); ++i) {
    const TPsVariable* v = r.paramVars[i];
    // A var parameter takes two slots: the variable's address, then a reference to its owner,
    // which is released like a String. With a one-slot Result, a var parameter at slot 1 and an
    // Integer at slot 3, argEnd goes 1, 3, 4.
    if (v->storage == TPsStorage::VarParam) {
      out.managed.push_back({v->slot + 1, tree_.types.String()});
      argEnd = v->slot + 2;
    } else {
      if (v->type->hasManaged)
        out.managed.push_back({v->slot, v->type});
      argEnd = v->slot + v->type->slots;
    }
  }
  out.argSlots = argEnd;
  for (const auto& v : r.vars) {
    // Parameters were handled above. Result stays off the list, so ending the frame does not
    // release the value being returned.
    if (v->isResult || v->slot < argEnd)
      continue;
    if (v->type->hasManaged)
      out.managed.push_back({v->slot, v->type});
  }
  GenBody(r.body.get(), r.fixedSlots, TPsOpcode::RET, out);
  routine_ = nullptr;
}

// ---- statements -----------------------------------------------------------

void TPsCodeGen::GenStmt(const TPsStmt* s) {
  if (!s)
    return;
  line_ = s->line;
  switch (s->kind) {
  case TPsSK::Empty:
    break;
  case TPsSK::Compound:
    for (const auto& st : s->stmts)
      GenStmt(st.get());
    break;
  case TPsSK::Assign:
    GenAssign(*s->exprs[0], *s->exprs[1]);
    break;
  // The value of a bare expression goes into a temporary and is dropped at once. An expression
  // that is not a call and has no type is a built-in procedure.
  case TPsSK::ExprStmt: {
    const TPsExpr& e = *s->exprs[0];
    TMark mark = Mark();
    if (e.kind == TPsEK::Call) {
      GenCall(e);
    } else if (!e.type) {
      GenBuiltinProc(e);
    } else {
      int32_t r = AllocTemp(e.type);
      GenInto(e, r, true);
    }
    FreeTo(mark);
    break;
  }
  case TPsSK::If:
    GenIf(*s);
    break;
  case TPsSK::Case:
    GenCase(*s);
    break;
  case TPsSK::For:
    GenFor(*s);
    break;
  case TPsSK::While:
    GenWhile(*s);
    break;
  case TPsSK::Repeat:
    GenRepeat(*s);
    break;
  case TPsSK::Break:
  // Cleanups opened inside the loop are undone before the jump. The target is not known yet, so
  // the jump waits in the loop's list until the loop has been generated.
  case TPsSK::Continue: {
    TLoop* loop = loops_.back();
    GenLeave(loop->cleanupDepth);
    int32_t j = Emit(TPsOpcode::JMP);
    (s->kind == TPsSK::Break ? loop->breaks : loop->continues).push_back(j);
    break;
  }
  case TPsSK::Exit:
    GenExit(*s);
    break;
  case TPsSK::With:
    GenWith(*s);
    break;
  case TPsSK::TryExcept:
    GenTryExcept(*s);
    break;
  case TPsSK::TryFinally:
    GenTryFinally(*s);
    break;
  }
}

// depth is the number of outer cleanups that stay open: 0 for Exit, the loop's cleanupDepth for
// Break and Continue. Only this one way out is affected: cleanups_ is restored at the end and the
// outer temps_ entries remain, because the code that follows is still inside the same constructs.
void TPsCodeGen::GenLeave(size_t depth) {
  // Leaving from inside: emit the undoing of each open cleanup, innermost
  // first. A finally block is generated again here; while it is, only the
  // cleanups outside it are open.
  const std::vector<TCleanup> saved = cleanups_;
  for (size_t i = saved.size(); i-- > depth;) {
    const TCleanup c = saved[i];
    // Entry i itself is dropped too; otherwise an Exit inside a finally block would generate that
    // same block again without end.
    cleanups_.resize(i);
    switch (c.kind) {
    case TCleanup::Release:
      if (c.type->IsManaged())
        Emit(TPsOpcode::REL, c.reg);
      else
        Emit(TPsOpcode::RELV, c.reg, 0, 0, TypeRef(c.type));
      break;
    case TCleanup::Handler:
      Emit(TPsOpcode::ENDTRY);
      break;
    case TCleanup::Finally: {
      // The handler is removed first, so a fault raised in the finally block does not come back to
      // its own handler.
      Emit(TPsOpcode::ENDTRY);
      int savedLine = line_;
      TMark mark = Mark();
      GenStmt(c.body);
      FreeTo(mark);
      line_ = savedLine;
      break;
    }
    }
  }
  cleanups_ = saved;
}

void TPsCodeGen::GenExit(const TPsStmt& s) {
  // The value is stored in Result before any cleanup runs, while the temporaries and with records
  // it may read are still held. routine_ must be set here, as the main block has no Result.
  if (!s.exprs.empty()) {
    const TPsVariable* result = routine_->resultVar;
    TPsExpr target;
    target.kind = TPsEK::Var;
    target.type = result->type;
    target.line = s.line;
    target.col = s.col;
    target.var = const_cast<TPsVariable*>(result);
    GenAssign(target, *s.exprs[0]);
  }
  GenLeave(0);
  line_ = s.line;
  Emit(routine_ ? TPsOpcode::RET : TPsOpcode::HALT);
}

void TPsCodeGen::GenIf(const TPsStmt& s) {
  std::vector<int32_t> toElse;
  GenCondJump(*s.exprs[0], false, toElse);
  GenStmt(s.stmts[0].get());
  if (s.stmts[1]) {
    int32_t toEnd = Emit(TPsOpcode::JMP);
    PatchAll(toElse, Here());
    GenStmt(s.stmts[1].get());
    Patch(toEnd, Here());
  } else {
    PatchAll(toElse, Here());
  }
}

// All label tests come first, in source order, so the first matching label wins. The else part
// follows them, reached when no test jumps, and then the branches.
void TPsCodeGen::GenCase(const TPsStmt& s) {
  const TPsExpr& selector = *s.exprs[0];
  TMark mark = Mark();
  TOperand sel = GenOperand(selector);
  bool isString = selector.type->kind == TPsTypeKind::String;
  // An Exit, Break or Continue in a branch must release the selector string as well. On the normal
  // path FreeTo does that, after this entry is popped.
  if (sel.temp && isString)
    cleanups_.push_back({TCleanup::Release, sel.reg, selector.type});
  std::vector<std::vector<int32_t>> toBranch(s.branches.size());
  for (size_t b = 0; b < s.branches.size(); ++b) {
    for (const auto& label : s.branches[b].labels) {
      line_ = s.line;
      if (isString) {
        int32_t k = AllocReg(1);
        // k needs no release before its register is reused: it holds a string constant, and those
        // are never released.
        Emit(TPsOpcode::LOADSI, k, StringConst(label.low.s));
        toBranch[b].push_back(Emit(TPsOpcode::JEQS, 0, sel.reg, k));
        freeReg_ = k;
        continue;
      }
      // Immediate operands are 32 bits wide; labels outside that range go through the number
      // table.
      auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
      int64_t lo = label.low.i, hi = label.high.i;
      if (lo == hi && fits(lo)) {
        toBranch[b].push_back(Emit(TPsOpcode::JEQK, 0, sel.reg, static_cast<int32_t>(lo)));
      } else if (fits(lo) && fits(hi)) {
        // For the label 3..7 a value below 3 skips ahead, and then a value of at most 7 goes to
        // the branch.
        int32_t skip = Emit(TPsOpcode::JLTK, 0, sel.reg, static_cast<int32_t>(lo));
        toBranch[b].push_back(Emit(TPsOpcode::JLEK, 0, sel.reg, static_cast<int32_t>(hi)));
        Patch(skip, Here());
      } else {
        int32_t k = AllocReg(1);
        Emit(TPsOpcode::LOADK, k, NumberConst(lo));
        int32_t skip = Emit(TPsOpcode::JLTI, 0, sel.reg, k);
        Emit(TPsOpcode::LOADK, k, NumberConst(hi));
        toBranch[b].push_back(Emit(TPsOpcode::JLEI, 0, sel.reg, k));
        Patch(skip, Here());
        freeReg_ = k;
      }
    }
  }
  std::vector<int32_t> toEnd;
  if (s.stmts[0])
    GenStmt(s.stmts[0].get());
  toEnd.push_back(Emit(TPsOpcode::JMP));
  for (size_t b = 0; b < s.branches.size(); ++b) {
    PatchAll(toBranch[b], Here());
    GenStmt(s.branches[b].body.get());
    toEnd.push_back(Emit(TPsOpcode::JMP));
  }
  code_.code.pop_back(); // the last branch falls through to the end
  code_.lines.pop_back();
  toEnd.pop_back();
  // If the last branch was empty, its labels were patched to the index of the jump just removed,
  // and that index is now the end itself.
  PatchAll(toEnd, Here());
  if (sel.temp && isString)
    cleanups_.pop_back();
  FreeTo(mark);
}

// The loop counts in a hidden pair of registers, counter and limit, and copies the counter to the
// variable on each pass. Assigning to the variable in the body therefore does not change the
// number of passes. Both bounds are evaluated once, the start first.
void TPsCodeGen::GenFor(const TPsStmt& s) {
  const TPsVariable* v = s.var;
  TMark mark = Mark();
  int32_t ctr = AllocReg(2);
  GenInto(*s.exprs[0], ctr, true);
  GenInto(*s.exprs[1], ctr + 1, true);
  // The limit is kept within the counter's range, so the counter never wraps.
  const TPsType* lt = s.exprs[1]->type;
  const TPsType* vt = v->type;
  // With a counter range of 0..255 and a limit of 300 the limit becomes 255, and FORUP stops there
  // because it compares before it adds. Going up, a limit below the range needs no change, since
  // the first test already fails.
  if (!s.downto && lt->high > vt->high)
    Emit(TPsOpcode::MINK, ctr + 1, NumberConst(vt->high));
  if (s.downto && lt->low < vt->low)
    Emit(TPsOpcode::MAXK, ctr + 1, NumberConst(vt->low));
  TPlace p = VarPlace(v);
  // A variable in the frame is written by the FOR instructions through operand c. For a global or
  // var parameter c is -1, and a store at the top of the body does the work.
  int32_t varReg = p.kind == TPlace::Reg ? p.reg : -1;
  line_ = s.line;
  int32_t test = Emit(s.downto ? TPsOpcode::FORTESTD : TPsOpcode::FORTEST, ctr, 0, varReg);
  int32_t top = Here();
  if (varReg < 0)
    StorePlace(p, vt, ctr);
  TLoop loop;
  loop.cleanupDepth = cleanups_.size();
  loops_.push_back(&loop);
  GenStmt(s.stmts[0].get());
  loops_.pop_back();
  // Continue lands on the stepping instruction, so the counter still advances.
  PatchAll(loop.continues, Here());
  line_ = s.line;
  Emit(s.downto ? TPsOpcode::FORDOWN : TPsOpcode::FORUP, ctr, top, varReg);
  Patch(test, Here());
  PatchAll(loop.breaks, Here());
  FreeTo(mark);
}

// The condition sits below the body and is reached first by a jump, so a pass needs no separate
// jump back to the top. Continue goes to the condition too.
void TPsCodeGen::GenWhile(const TPsStmt& s) {
  int32_t toTest = Emit(TPsOpcode::JMP);
  int32_t top = Here();
  TLoop loop;
  loop.cleanupDepth = cleanups_.size();
  loops_.push_back(&loop);
  GenStmt(s.stmts[0].get());
  loops_.pop_back();
  Patch(toTest, Here());
  PatchAll(loop.continues, Here());
  line_ = s.line;
  std::vector<int32_t> back;
  GenCondJump(*s.exprs[0], true, back);
  PatchAll(back, top);
  PatchAll(loop.breaks, Here());
}

// The loop ends when the condition is true, so its false jumps lead back to the top. Continue must
// still test the condition and lands there, not at the top.
void TPsCodeGen::GenRepeat(const TPsStmt& s) {
  int32_t top = Here();
  TLoop loop;
  loop.cleanupDepth = cleanups_.size();
  loops_.push_back(&loop);
  for (const auto& st : s.stmts)
    GenStmt(st.get());
  loops_.pop_back();
  PatchAll(loop.continues, Here());
  line_ = s.exprs[0]->line;
  std::vector<int32_t> back;
  GenCondJump(*s.exprs[0], false, back);
  PatchAll(back, top);
  PatchAll(loop.breaks, Here());
}

void TPsCodeGen::GenWith(const TPsStmt& s) {
  const TPsExpr& e = *s.exprs[0];
  TMark mark = Mark();
  // The record is found once; an element of a dynamic array is kept alive
  // while the statement runs, whatever the statement does to the array.
  int32_t owner = AllocTemp(tree_.types.String());
  TPlace p = GenPlace(e, owner);
  cleanups_.push_back({TCleanup::Release, owner, tree_.types.String()});
  size_t extra = 0;
  // Finding the place may have made other temporaries, such as a computed record, that the body
  // still reads. They too need a release when the body is left early.
  for (size_t i = mark.temps; i < temps_.size(); ++i)
    if (const TTemp& t = temps_[i]; t.reg != owner) {
      cleanups_.push_back({TCleanup::Release, t.reg, t.type});
      ++extra;
    }
  withPlaces_[s.withId] = p;
  GenStmt(s.stmts[0].get());
  withPlaces_.erase(s.withId);
  // Removes the owner's entry and the extra ones before FreeTo, which emits the same releases for
  // the normal path.
  cleanups_.resize(cleanups_.size() - 1 - extra);
  FreeTo(mark);
}

void TPsCodeGen::GenTryExcept(const TPsStmt& s) {
  line_ = s.line;
  int32_t tryAt = Emit(TPsOpcode::TRY, 0, 0, -1, blockDepth_);
  cleanups_.push_back({TCleanup::Handler});
  GenStmt(s.stmts[0].get());
  // The handler covers only the try part. With its entry gone, leaving from the except part emits
  // no ENDTRY.
  cleanups_.pop_back();
  Emit(TPsOpcode::ENDTRY);
  int32_t toEnd = Emit(TPsOpcode::JMP);
  Patch(tryAt, Here());
  GenStmt(s.stmts[1].get());
  Patch(toEnd, Here());
}

// The finally block is generated once for normal completion, once for the fault path, and again by
// GenLeave for each Exit, Break or Continue that leaves the try part.
void TPsCodeGen::GenTryFinally(const TPsStmt& s) {
  line_ = s.line;
  TMark mark = Mark();
  // Two slots keep a fault while the finally block runs on the way out.
  int32_t info = AllocReg(1);
  int32_t message = AllocTemp(tree_.types.String());
  // message was allocated before this point, so blockDepth_ already counts it among the
  // temporaries that are live at the handler.
  int32_t tryAt = Emit(TPsOpcode::TRY, 0, info, message, blockDepth_);
  TCleanup c{TCleanup::Finally};
  c.body = s.stmts[1].get();
  cleanups_.push_back(c);
  GenStmt(s.stmts[0].get());
  cleanups_.pop_back();
  Emit(TPsOpcode::ENDTRY);
  GenStmt(s.stmts[1].get());
  int32_t toEnd = Emit(TPsOpcode::JMP);
  Patch(tryAt, Here());
  GenStmt(s.stmts[1].get());
  line_ = s.line;
  Emit(TPsOpcode::RERAISE, info, message);
  Patch(toEnd, Here());
  FreeTo(mark);
}

// ---- places ---------------------------------------------------------------

TPsCodeGen::TPlace TPsCodeGen::VarPlace(const TPsVariable* v) const {
  TPlace p;
  switch (v->storage) {
  case TPsStorage::Global:
    // The same global is a register while the main block is generated, when routine_ is null, and
    // a Global place inside a routine.
    if (routine_) {
      p.kind = TPlace::Global;
      p.offset = v->slot;
    } else {
      p.kind = TPlace::Reg;
      p.reg = v->slot;
    }
    break;
  case TPsStorage::Local:
    p.kind = TPlace::Reg;
    p.reg = v->slot;
    break;
  // The slot holds the variable's address, not its value.
  case TPsStorage::VarParam:
    p.kind = TPlace::Ptr;
    p.reg = v->slot;
    break;
  }
  return p;
}

// A variable, or a field or constant element of one, that sits in a
// register of the frame: reachable without any instruction.
bool TPsCodeGen::RegisterVar(const TPsExpr& e, int32_t& reg) const {
  // reg is written only on success; a false result leaves it untouched.
  switch (e.kind) {
  case TPsEK::Var: {
    TPlace p = VarPlace(e.var);
    if (p.kind != TPlace::Reg)
      return false;
    reg = p.reg;
    return true;
  }
  case TPsEK::WithRef: {
    const TPlace& p = withPlaces_.at(e.withId);
    if (p.kind != TPlace::Reg)
      return false;
    reg = p.reg;
    return true;
  }
  case TPsEK::Field:
    if (!RegisterVar(*e.args[0], reg))
      return false;
    reg += e.field->offset;
    return true;
  case TPsEK::Index: {
    if (e.args[1]->kind != TPsEK::Const || !RegisterVar(*e.args[0], reg))
      return false;
    const TPsType* at = e.args[0]->type;
    // For array[3..7] with two-slot elements, index 5 adds (5 - 3) * 2 = 4 slots.
    reg += static_cast<int32_t>((e.args[1]->cv.i - at->low) * at->elem->slots);
    return true;
  }
  default:
    return false;
  }
}

// Finds a variable or element. Index values and a record computed by a call
// are evaluated first; only then is the address worked out, with no call in
// between, so no array can change under an address being built. With owner
// set, the array holding the element is kept in that slot.
TPsCodeGen::TPlace TPsCodeGen::GenPlace(const TPsExpr& e, int32_t owner) {
  // The chain runs from the outermost step inwards: for r.a[i].b it holds .b, [i], .a and the root
  // is r. The loops below walk it backwards, so they start next to the variable.
  std::vector<const TPsExpr*> chain;
  const TPsExpr* root = &e;
  while (root->kind == TPsEK::Field || root->kind == TPsEK::Index ||
         root->kind == TPsEK::DynIndex) {
    chain.push_back(root);
    root = root->args[0].get();
  }
  TPlace p;
  if (root->kind == TPsEK::Var) {
    p = VarPlace(root->var);
  } else if (root->kind == TPsEK::WithRef) {
    p = withPlaces_.at(root->withId);
  } else if (root->kind == TPsEK::Call) {
    p.kind = TPlace::Reg;
    p.reg = GenCall(*root);
  } else {
    p.kind = TPlace::Reg;
    p.reg = AllocTemp(root->type);
    GenInto(*root, p.reg, true);
  }
  // An entry of -1 marks a step without an index register: a field or a constant index.
  std::vector<int32_t> index(chain.size(), -1);
  for (size_t i = chain.size(); i-- > 0;) {
    const TPsExpr* n = chain[i];
    if (n->kind == TPsEK::DynIndex || (n->kind == TPsEK::Index && n->args[1]->kind != TPsEK::Const))
      index[i] = GenOperand(*n->args[1]).reg;
  }
  int32_t lastArray = -1;
  for (size_t i = chain.size(); i-- > 0;) {
    const TPsExpr* n = chain[i];
    line_ = n->line;
    switch (n->kind) {
    case TPsEK::Field:
      if (p.kind == TPlace::Reg)
        p.reg += n->field->offset;
      else
        p.offset += n->field->offset;
      break;
    case TPsEK::Index: {
      const TPsType* at = n->args[0]->type;
      // A constant index is folded into the place and emits no instruction.
      if (index[i] < 0) {
        int32_t off = static_cast<int32_t>((n->args[1]->cv.i - at->low) * at->elem->slots);
        if (p.kind == TPlace::Reg)
          p.reg += off;
        else
          p.offset += off;
        break;
      }
      // After a run-time index the place becomes a pointer in a new register, and its offset
      // starts again from 0.
      int32_t ptr = AllocReg(1);
      if (p.kind == TPlace::Reg) {
        Emit(TPsOpcode::LEA, ptr, p.reg);
        Emit(TPsOpcode::IDXS, ptr, ptr, index[i], ArrayDesc(at, 0));
      } else if (p.kind == TPlace::Global) {
        Emit(TPsOpcode::LEAG, ptr, p.offset);
        Emit(TPsOpcode::IDXS, ptr, ptr, index[i], ArrayDesc(at, 0));
      } else {
        // The offset gathered so far goes into the descriptor, which saves a separate ADDP.
        Emit(TPsOpcode::IDXS, ptr, p.reg, index[i], ArrayDesc(at, p.offset));
      }
      p.kind = TPlace::Ptr;
      p.reg = ptr;
      p.offset = 0;
      break;
    }
    case TPsEK::DynIndex: {
      int32_t arr;
      if (p.kind == TPlace::Reg) {
        arr = p.reg;
      } else {
        arr = AllocReg(1);
        // These loads do not count the array reference, so it is only borrowed, and holds as long
        // as nothing changes the variable it came from.
        if (p.kind == TPlace::Global)
          Emit(TPsOpcode::GETG, arr, p.offset);
        else
          Emit(TPsOpcode::LDP, arr, p.reg, p.offset);
      }
      int32_t ptr = AllocReg(1);
      Emit(TPsOpcode::IDXD, ptr, arr, index[i]);
      lastArray = arr;
      p.kind = TPlace::Ptr;
      p.reg = ptr;
      p.offset = 0;
      break;
    }
    default:
      break;
    }
  }
  // The last array indexed is the one whose storage contains the result, as later fields and
  // static indexes stay inside its element. A counted copy of it is therefore enough.
  if (owner >= 0 && lastArray >= 0)
    Emit(TPsOpcode::MOVS, owner, lastArray);
  return p;
}

void TPsCodeGen::PlaceToPtr(const TPlace& p, int32_t dst) {
  switch (p.kind) {
  case TPlace::Reg:
    Emit(TPsOpcode::LEA, dst, p.reg);
    break;
  case TPlace::Global:
    Emit(TPsOpcode::LEAG, dst, p.offset);
    break;
  case TPlace::Ptr:
    // Nothing is emitted when the address is already in dst and the offset is 0.
    if (p.offset != 0)
      Emit(TPsOpcode::ADDP, dst, p.reg, p.offset);
    else if (p.reg != dst)
      Emit(TPsOpcode::MOV, dst, p.reg);
    break;
  }
}

// For counted and composite types dst must already hold a valid value or zero: MOVS and COPYV,
// unlike MOVSI and COPYVI, are not for uninitialised slots.
void TPsCodeGen::LoadPlace(const TPlace& p, const TPsType* t, int32_t dst) {
  if (t->IsComposite()) {
    TMark mark = Mark();
    int32_t d = AllocReg(2);
    Emit(TPsOpcode::LEA, d, dst);
    PlaceToPtr(p, d + 1);
    Emit(TPsOpcode::COPYV, d, d + 1, 0, TypeRef(t));
    // The two registers hold bare addresses, so they are given back without a release.
    freeReg_ = mark.reg;
    return;
  }
  bool m = t->IsManaged();
  switch (p.kind) {
  case TPlace::Reg:
    if (p.reg != dst)
      Emit(m ? TPsOpcode::MOVS : TPsOpcode::MOV, dst, p.reg);
    break;
  case TPlace::Global:
    Emit(m ? TPsOpcode::GETGS : TPsOpcode::GETG, dst, p.offset);
    break;
  case TPlace::Ptr:
    Emit(m ? TPsOpcode::LDPS : TPsOpcode::LDP, dst, p.reg, p.offset);
    break;
  }
}

// The counterpart of LoadPlace: the place is now the destination, so its address goes into d and
// that of src into d + 1.
void TPsCodeGen::StorePlace(const TPlace& p, const TPsType* t, int32_t src) {
  if (t->IsComposite()) {
    TMark mark = Mark();
    int32_t d = AllocReg(2);
    PlaceToPtr(p, d);
    Emit(TPsOpcode::LEA, d + 1, src);
    Emit(TPsOpcode::COPYV, d, d + 1, 0, TypeRef(t));
    freeReg_ = mark.reg;
    return;
  }
  bool m = t->IsManaged();
  switch (p.kind) {
  case TPlace::Reg:
    if (p.reg != src)
      Emit(m ? TPsOpcode::MOVS : TPsOpcode::MOV, p.reg, src);
    break;
  case TPlace::Global:
    Emit(m ? TPsOpcode::SETGS : TPsOpcode::SETG, p.offset, src);
    break;
  case TPlace::Ptr:
    Emit(m ? TPsOpcode::STPS : TPsOpcode::STP, p.reg, p.offset, src);
    break;
  }
}

// Only Call nodes count; any other expression matters just for the calls among its arguments, at
// whatever depth.
bool TPsCodeGen::ContainsCall(const TPsExpr& e) {
  if (e.kind == TPsEK::Call)
    return true;
  for (const auto& a : e.args)
    if (ContainsCall(*a))
      return true;
  return false;
}

// assignment = place ":=" value; the value is computed first.
void TPsCodeGen::GenAssign(const TPsExpr& lhs, const TPsExpr& rhs) {
  TMark mark = Mark();
  const TPsType* t = lhs.type;
  if (lhs.kind == TPsEK::StrIndex) {
    // Value and index are computed before the string is located, so calls in them are finished by
    // the time its address is taken.
    TOperand c = GenOperand(rhs);
    TOperand i = GenOperand(*lhs.args[1]);
    TPlace p = GenPlace(*lhs.args[0]);
    line_ = lhs.line;
    if (p.kind == TPlace::Reg) {
      Emit(TPsOpcode::SSETC, p.reg, i.reg, c.reg);
    } else {
      int32_t ptr = AllocReg(1);
      PlaceToPtr(p, ptr);
      Emit(TPsOpcode::SSETCP, ptr, i.reg, c.reg);
    }
    FreeTo(mark);
    return;
  }
  if (t->IsComposite()) {
    TPlace src;
    // A call's result is a temporary, so its references can be moved instead of counted. MOVEV
    // clears the source, and the later release of that temporary finds nothing.
    bool moved = rhs.kind == TPsEK::Call;
    if (ContainsCall(lhs)) {
      // The target's address involves calls: take the value first.
      src.kind = TPlace::Reg;
      src.reg = AllocTemp(t);
      TPlace from = GenPlace(rhs);
      int32_t d = AllocReg(2);
      Emit(TPsOpcode::LEA, d, src.reg);
      PlaceToPtr(from, d + 1);
      Emit(moved ? TPsOpcode::MOVEV : TPsOpcode::COPYV, d, d + 1, 0, TypeRef(t));
      // The value now sits in a temporary of this assignment, so the final step can move it
      // whatever rhs was.
      moved = true;
    } else {
      // Without a call on the left, no routine can run between finding the source and copying it,
      // so it is read where it lies.
      src = GenPlace(rhs);
    }
    TPlace dst = GenPlace(lhs);
    int32_t d = AllocReg(2);
    PlaceToPtr(dst, d);
    PlaceToPtr(src, d + 1);
    line_ = lhs.line;
    Emit(moved ? TPsOpcode::MOVEV : TPsOpcode::COPYV, d, d + 1, 0, TypeRef(t));
    FreeTo(mark);
    return;
  }
  int32_t reg;
  if (RegisterVar(lhs, reg)) {
    // s := s + x appends in place.
    if (t->kind == TPsTypeKind::String && rhs.kind == TPsEK::Binary && rhs.op == TPsOp::Concat) {
      int32_t l;
      // A routine called on the right could change s itself, and an append would then extend the
      // new s instead of the value read first.
      if (RegisterVar(*rhs.args[0], l) && l == reg && !ContainsCall(*rhs.args[1])) {
        const TPsExpr& x = *rhs.args[1];
        // A character is appended directly, without building a one-character string.
        if (x.kind == TPsEK::Convert && x.conv == TPsConv::CharToStr) {
          TOperand c = GenOperand(*x.args[0]);
          line_ = rhs.line;
          Emit(TPsOpcode::APPENDC, reg, c.reg);
        } else {
          TOperand o = GenOperand(x);
          line_ = rhs.line;
          Emit(TPsOpcode::APPEND, reg, o.reg);
        }
        FreeTo(mark);
        return;
      }
    }
    // Fresh registers pass true here; a variable passes false because it may already hold a value.
    GenInto(rhs, reg, false);
    FreeTo(mark);
    return;
  }
  TOperand v = GenOperand(rhs);
  // An element of an array held in a register takes one instruction.
  int32_t base;
  bool scalar = !t->IsComposite() && !t->IsManaged();
  if (scalar && lhs.kind == TPsEK::Index && lhs.args[1]->kind != TPsEK::Const &&
      RegisterVar(*lhs.args[0], base)) {
    TOperand i = GenOperand(*lhs.args[1]);
    line_ = lhs.line;
    // base already includes field and constant index offsets, so the descriptor's own offset is 0.
    Emit(TPsOpcode::STX, base, i.reg, v.reg, ArrayDesc(lhs.args[0]->type, 0));
    FreeTo(mark);
    return;
  }
  if (scalar && lhs.kind == TPsEK::DynIndex && RegisterVar(*lhs.args[0], base)) {
    TOperand i = GenOperand(*lhs.args[1]);
    line_ = lhs.line;
    Emit(TPsOpcode::STXD, base, i.reg, v.reg);
    FreeTo(mark);
    return;
  }
  // The general way, for counted values and for whatever is reached through a global or a pointer.
  // The value is already in a register, so calls in the target's indexes run after it was
  // computed.
  TPlace p = GenPlace(lhs);
  line_ = lhs.line;
  StorePlace(p, t, v.reg);
  FreeTo(mark);
}
