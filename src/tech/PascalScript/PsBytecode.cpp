// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/PascalScript/PsBytecode.h"

#include <string>

const char* PsOpcodeName(TPsOpcode op) {
  static const char* const names[] = {
#define PS_NAME(name, kinds) #name,
      PS_OPCODES(PS_NAME)
#undef PS_NAME
  };
  return names[static_cast<int>(op)];
}

const char* PsOpcodeOperands(TPsOpcode op) {
  static const char* const kinds[] = {
#define PS_KINDS(name, k) k,
      PS_OPCODES(PS_KINDS)
#undef PS_KINDS
  };
  return kinds[static_cast<int>(op)];
}

AnsiString PsDisassemble(const TPsCode& code) {
  AnsiString out;
  for (size_t i = 0; i < code.code.size(); ++i) {
    const TPsInstr& in = code.code[i];
    out += std::to_string(i) + "\t" + std::to_string(code.lines[i]) + "\t" + PsOpcodeName(in.op);
    // An instruction with a = 3 and b = 7 prints as LOADI r3 i7.
    const char* kinds = PsOpcodeOperands(in.op);
    const int32_t ops[] = {in.a, in.b, in.c, in.d};
    for (int k = 0; k < 4; ++k) {
      if (kinds[k] == '-')
        continue;
      out += ' ';
      out += kinds[k];
      out += std::to_string(ops[k]);
    }
    out += '\n';
  }
  return out;
}
