// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instruction set of the script machine and the compiled program.
//
// The machine is register based: every routine has a frame of 8-byte slots
// (Result, parameters, locals, then temporaries), and instructions name slots
// of the current frame. The main block's frame starts with the globals, so the
// main block reaches them directly; routines use GETG/SETG and addresses.
// Instructions are typed: the compiler picks ADD32 or ADDF, never the machine.
#include <cstdint>
#include <memory>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/PascalScript/PsFormat.h"
#include "tech/PascalScript/PsTypes.h"
#include "tech/PascalScript/PsValues.h"

// X(name, operand kinds of a, b, c, d) with kinds: r register, i immediate,
// k number constant, s string constant, j jump target, g global slot, t type,
// x array descriptor, R routine, H host routine, n count, l argument list,
// '-' unused.
// clang-format off
#define PS_OPCODES(X) \
  X(NOP, "----")                                                                                   \
  X(MOV, "rr--")      /* a = b */                                                                  \
  X(MOVS, "rr--")     /* a = b, counted reference */                                               \
  X(MOVMI, "rr--")    /* a = b, b = nil, into a slot holding nothing of value */                   \
  X(MOVSI, "rr--")    /* a = b, counted, into a slot holding nothing of value */                   \
  X(MOVM, "rr--")     /* a = b, b = nil: moves a reference */                                      \
  X(LOADI, "ri--")    /* a = immediate b */                                                        \
  X(LOADK, "rk--")    /* a = constant b */                                                         \
  X(LOADS, "rs--")    /* a = string constant b */                                                  \
  X(LOADSI, "rs--")   /* the same into a slot holding nothing of value */                          \
  X(CLR, "rn--")      /* a..a+b-1 = 0, nothing released */                                         \
  X(REL, "r---")      /* releases the reference in a */                                            \
  X(RELV, "r--t")     /* releases the value of type d in a.. */                                    \
  X(RELP, "r--t")     /* releases the value of type d at address a */                              \
  X(GETG, "rg--")     /* a = global b */                                                           \
  X(GETGS, "rg--")                                                                                 \
  X(SETG, "gr--")     /* global a = b */                                                           \
  X(SETGS, "gr--")                                                                                 \
  X(LEA, "rr--")      /* a = address of slot b */                                                  \
  X(LEAG, "rg--")     /* a = address of global b */                                                \
  X(LDP, "rri-")      /* a = b^[c] */                                                              \
  X(LDPS, "rri-")                                                                                  \
  X(STP, "rir-")      /* a^[b] = c */                                                              \
  X(STPS, "rir-")                                                                                  \
  X(ADDP, "rri-")     /* a = b + c slots */                                                        \
  X(IDXS, "rrrx")     /* a = b + (c - low) * size, range checked */                                \
  X(IDXD, "rrr-")     /* a = address of element c of array b */                                    \
  X(LDX, "rrrx")      /* a = element c of static array at slot b */                                \
  X(STX, "rrrx")      /* element b of static array at slot a = c */                                \
  X(LDXD, "rrr-")     /* a = element c of dynamic array b */                                       \
  X(STXD, "rrr-")     /* element b of dynamic array a = c */                                       \
  X(COPYV, "rr-t")    /* a^ = b^, value of type d */                                               \
  X(COPYVI, "rr-t")   /* a^ = b^ into uninitialised slots */                                       \
  X(MOVEV, "rr-t")    /* a^ = b^, then b^ cleared */                                               \
  X(ADD32, "rrr-")                                                                                 \
  X(SUB32, "rrr-")                                                                                 \
  X(MUL32, "rrr-")                                                                                 \
  X(ADDU32, "rrr-")                                                                                \
  X(SUBU32, "rrr-")                                                                                \
  X(MULU32, "rrr-")                                                                                \
  X(ADD64, "rrr-")                                                                                 \
  X(SUB64, "rrr-")                                                                                 \
  X(MUL64, "rrr-")                                                                                 \
  X(ADDI32, "rri-")                                                                                \
  X(ADDI64, "rri-")                                                                                \
  X(DIV32, "rrr-")                                                                                 \
  X(DIV64, "rrr-")                                                                                 \
  X(MOD64, "rrr-")                                                                                 \
  X(NEG32, "rr--")                                                                                 \
  X(NEG64, "rr--")                                                                                 \
  X(AND, "rrr-")                                                                                   \
  X(OR, "rrr-")                                                                                    \
  X(XOR, "rrr-")                                                                                   \
  X(NOTB, "rr--")     /* boolean not */                                                            \
  X(NOTI, "rri-")     /* bitwise not, wrapped to kind c */                                         \
  X(SHL32, "rrr-")                                                                                 \
  X(SHLU32, "rrr-")                                                                                \
  X(SHL64, "rrr-")                                                                                 \
  X(SHR32, "rrr-")                                                                                 \
  X(SHRU32, "rrr-")                                                                                \
  X(SHR64, "rrr-")                                                                                 \
  X(WRAP, "rri-")     /* a = b wrapped to integer kind c */                                        \
  X(MINK, "rk--")     /* a = min(a, constant b) */                                                 \
  X(MAXK, "rk--")     /* a = max(a, constant b) */                                                 \
  X(MINI, "rrr-")     /* a = min(b, c) */                                                          \
  X(MAXI, "rrr-")                                                                                  \
  X(MINF, "rrr-")                                                                                  \
  X(MAXF, "rrr-")                                                                                  \
  X(ABS32, "rr--")                                                                                 \
  X(ABS64, "rr--")                                                                                 \
  X(ODD, "rr--")                                                                                   \
  X(EQI, "rrr-")                                                                                   \
  X(NEI, "rrr-")                                                                                   \
  X(LTI, "rrr-")                                                                                   \
  X(LEI, "rrr-")                                                                                   \
  X(EQF, "rrr-")                                                                                   \
  X(NEF, "rrr-")                                                                                   \
  X(LTF, "rrr-")                                                                                   \
  X(LEF, "rrr-")                                                                                   \
  X(EQS, "rrr-")                                                                                   \
  X(NES, "rrr-")                                                                                   \
  X(LTS, "rrr-")                                                                                   \
  X(LES, "rrr-")                                                                                   \
  X(ADDF, "rrr-")                                                                                  \
  X(SUBF, "rrr-")                                                                                  \
  X(MULF, "rrr-")                                                                                  \
  X(DIVF, "rrr-")                                                                                  \
  X(NEGF, "rr--")                                                                                  \
  X(ABSF, "rr--")                                                                                  \
  X(I2F, "rr--")                                                                                   \
  X(F2S, "rr--")      /* rounds to single precision */                                             \
  X(FMATH, "rri-")    /* a = function c of b (TPsMathFn) */                                        \
  X(TRUNC, "rr--")                                                                                 \
  X(ROUND, "rr--")                                                                                 \
  X(CONCAT, "rrr-")                                                                                \
  X(APPEND, "rr--")   /* a = a + b, in place when a is not shared */                               \
  X(APPENDC, "rr--")  /* a = a + character b */                                                    \
  X(CHR2S, "rr--")                                                                                 \
  X(SIDX, "rrr-")     /* a = b[c], 1-based, checked */                                             \
  X(SSETC, "rrr-")    /* string in slot a: [b] = c */                                              \
  X(SSETCP, "rrr-")   /* string at address a: [b] = c */                                           \
  X(LENS, "rr--")                                                                                  \
  X(LENA, "rr--")                                                                                  \
  X(HIGHA, "rr--")                                                                                 \
  X(INTTOSTR, "rr--")                                                                              \
  X(STRTOINT, "rr--")                                                                              \
  X(STRTOINTDEF, "rrr-")                                                                           \
  X(FLOATTOSTR, "rr--")                                                                            \
  X(STRTOFLOAT, "rr--")                                                                            \
  X(COPYS, "rrrr")    /* a = Copy(b, c, d) */                                                      \
  X(POS, "rrr-")      /* a = Pos(b, c) */                                                          \
  X(UPPER, "rri-")    /* c = 1: Cyrillic letters too (AnsiUpperCase) */                            \
  X(LOWER, "rri-")                                                                                 \
  X(TRIM, "rri-")     /* c: 0 both ends, 1 the left one, 2 the right one */                        \
  X(INTTOHEX, "rrri") /* a = IntToHex(b, c), b's two's complement in d bits */                     \
  X(FORMAT, "rr-l")   /* a = Format(b, the values of argument list d) */                           \
  X(FMTFLOAT, "rrr-") /* a = FormatFloat(b, c) */                                                  \
  X(STROFCHAR, "rrr-")                                                                             \
  X(DELETE, "rrr-")   /* Delete(a^, b, c) */                                                       \
  X(INSERT, "rrr-")   /* Insert(a, b^, c) */                                                       \
  X(SETLENS, "rr--")  /* SetLength(a^, b) for a string */                                          \
  X(SETLENA, "rr-t")  /* SetLength(a^, b) for an array of type d */                                \
  X(EXCPARAM, "r---")                                                                              \
  X(RAISE, "rr--")    /* RaiseException(a, b) */                                                   \
  X(JMP, "j---")                                                                                   \
  X(JT, "rj--")                                                                                    \
  X(JF, "rj--")                                                                                    \
  X(JEQI, "jrr-")                                                                                  \
  X(JNEI, "jrr-")                                                                                  \
  X(JLTI, "jrr-")                                                                                  \
  X(JLEI, "jrr-")                                                                                  \
  X(JEQK, "jri-")     /* jump if b = immediate c */                                                \
  X(JNEK, "jri-")                                                                                  \
  X(JLTK, "jri-")                                                                                  \
  X(JLEK, "jri-")                                                                                  \
  X(JGTK, "jri-")                                                                                  \
  X(JGEK, "jri-")                                                                                  \
  X(JEQS, "jrr-")     /* jump if strings b = c */                                                  \
  X(JNES, "jrr-")                                                                                  \
  X(FORTEST, "rjr-")  /* counter a, limit a+1: if a > a+1 jump b, else c = a */                    \
  X(FORTESTD, "rjr-") /* the same counting down */                                                 \
  X(FORUP, "rjr-")    /* if a < a+1: a += 1, c = a, jump b */                                      \
  X(FORDOWN, "rjr-")                                                                               \
  X(CALL, "rR--")     /* frame at a, routine b */                                                  \
  X(CALLH, "rH--")    /* host routine b with arguments at a */                                     \
  X(RET, "----")                                                                                   \
  X(HALT, "----")                                                                                  \
  X(TRY, "jrri")      /* handler at a; fault kept in b, c (c < 0: except); d temporaries live */   \
  X(ENDTRY, "----")                                                                                \
  X(RERAISE, "rr--")  /* raises the fault kept in a, b again */
// clang-format on

enum class TPsOpcode : uint8_t {
#define PS_ENUM(name, kinds) name,
  PS_OPCODES(PS_ENUM)
#undef PS_ENUM
      Count
};

// Functions of FMATH.
enum class TPsMathFn : uint8_t { Sqrt, Sin, Cos, ArcTan, Int, Frac };

struct TPsInstr {
  TPsOpcode op; // what to do
  uint8_t pad[3];
  int32_t a, b, c; // operands, meaning by opcode
  int32_t d;       // fourth operand (type, descriptor, register)
};

// A static array index: address = base + offset + (index - low) * size.
struct TPsArrayDesc {
  int64_t low;    // first index
  int64_t count;  // number of elements
  int32_t size;   // slots per element
  int32_t offset; // slot offset added to the base address
};

// A managed part of a frame that the machine releases when the frame ends.
struct TPsFrameVar {
  int32_t slot;        // first slot in the frame
  const TPsType* type; // its type (String for the owner reference of a var parameter)
};

struct TPsCodeRoutine {
  AnsiString name;                  // for messages
  int32_t entry = 0;                // first instruction
  int32_t codeSize = 0;             // instructions of its body
  int32_t blockFirst = 0;           // first slot of the block of string and array temporaries
  int32_t blockSize = 0;            // its slots
  int32_t frameSize = 0;            // slots of the frame, temporaries included
  int32_t resultSlots = 0;          // Result occupies slots 0..resultSlots-1
  int32_t argSlots = 0;             // parameters follow Result; locals start after them
  std::vector<TPsFrameVar> managed; // parameters and locals holding references
  const TPsType* result = nullptr;  // type of Result, or null
};

struct TPsHostInfo {
  AnsiString name;                    // as declared
  AnsiString key;                     // upper-cased name, to find its binding
  std::vector<const TPsType*> params; // parameter types (all passed by value)
  std::vector<int32_t> paramSlots;    // slot of each parameter after Result
  const TPsType* result = nullptr;    // or null for a procedure
};

// A value given to Format: where it is and what it is.
struct TPsFormatArg {
  int32_t reg;        // slot of the current frame
  TPsFormatKind kind; // how Format reads it
};

struct TPsGlobalInfo {
  AnsiString name;     // as declared
  const TPsType* type; // declared type
  int32_t slot;        // first slot in the global area
};

// The compiled form of a script: immutable once built, so one compiled
// script may run any number of times.
struct TPsCode {
  std::vector<TPsInstr> code;           // all routines, main block first
  std::vector<int32_t> lines;           // source line of each instruction
  std::vector<TPsSlot> numbers;         // number constants
  std::vector<TPsConstString> strings;  // string constants (never released)
  std::vector<TPsArrayDesc> arrays;     // static array descriptors
  std::vector<const TPsType*> typeRefs; // types named by instructions
  std::vector<TPsCodeRoutine> routines; // user routines by index
  TPsCodeRoutine main;                  // the main block (its frame begins with the globals)
  std::vector<TPsHostInfo> hosts;       // host routines by index
  std::vector<std::vector<TPsFormatArg>> formatArgs; // the argument lists of Format calls
  std::vector<TPsGlobalInfo> globals;                // in declaration order
  int32_t globalSlots = 0;                           // size of the global area
};

const char* PsOpcodeName(TPsOpcode op);
const char* PsOpcodeOperands(TPsOpcode op);
// One instruction per line, for debugging the compiler.
AnsiString PsDisassemble(const TPsCode& code);
