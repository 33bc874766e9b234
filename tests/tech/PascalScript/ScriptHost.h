// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host routines the program declares for scripts, with deterministic
// stand-ins for the tests: Random follows a fixed sequence, and the Free
// Pascal prelude of the oracle computes the same sequence.
#include <cstdint>
#include <memory>

#include "tech/PascalScript/PascalScript.h"

class TScriptHost {
public:
  TScriptHost();
  const TPsHostDeclarations& Declarations() const { return declarations_; }
  const TPsHostBindings& Bindings() const { return bindings_; }
  std::shared_ptr<const TPsProgram> Compile(std::string_view source) const;
  TPsRunResult Run(const std::shared_ptr<const TPsProgram>& program,
                   const TPsRunLimits& limits = {});

  // The same routines in Pascal, as a unit for Free Pascal.
  static const char* FpcPrelude();

private:
  uint32_t NextRandom();
  TPsHostDeclarations declarations_;
  TPsHostBindings bindings_;
  uint32_t state_ = 12345; // reset before every run
};
