// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Question labels: short words an author tags questions with and selects them by.
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

// A label is non-empty and has no character of code 32 or less and none of
// ( ) * - ? |, so that a word of a label expression can always be told apart
// from its operators and wildcards.
bool IsValidLabel(std::string_view label);
// Fails with "Недопустимая метка вопроса: \"%s\"." when the label breaks the rule.
void CheckLabel(std::string_view label);

// Read access to an ordered list of labels (those of a question, for example).
class TLabelProvider {
public:
  virtual ~TLabelProvider() = default;
  virtual int Count() const = 0;
  virtual AnsiString Label(int index) const = 0;
};
