// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/Labels.h"

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Tests a label byte by byte and stops at the first forbidden one; CheckLabel turns a refusal into
// an ETavoError that quotes the label.
bool IsValidLabel(std::string_view label) {
  if (label.empty())
    return false;
  for (char c : label) {
    // Without the cast, bytes of 128 and above would be negative where char is signed and so be
    // refused.
    if (static_cast<unsigned char>(c) <= 32)
      return false;
    switch (c) {
    case '(':
    case ')':
    case '*':
    case '-':
    case '?':
    case '|':
      return false;
    default:
      break;
    }
  }
  return true;
}

void CheckLabel(std::string_view label) {
  if (!IsValidLabel(label))
    throw ETavoError(Format(Ansi("Недопустимая метка вопроса: \"%s\"."), {label}));
}
