// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Questions of the five kinds built from short UTF-8 texts, and markers
// described as short texts, for the tests of predicates and verifiers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/predicates/QuestionPredicate.h"

namespace predtest {

// Registers the predicates, the verifiers, the kinds and the standard modifiers.
void Register();

std::unique_ptr<TTestQuestion> Choice(const std::string& formulation,
                                      const std::vector<std::string>& options,
                                      std::vector<int32_t> correct = {},
                                      std::vector<uint16_t> flags = {});

// A basic pattern (quality 0 ... 1), or with `regExp` a regular-expression one.
struct TPatternSpec {
  std::string text;
  float quality = 1;
  bool regExp = false;
};
std::unique_ptr<TSimpleQuestion> Simple(const std::string& formulation,
                                        const std::vector<TPatternSpec>& patterns);

std::unique_ptr<TBindQuestion> Bind(const std::string& formulation,
                                    const std::vector<std::string>& left,
                                    const std::vector<std::string>& right);

std::unique_ptr<TSequenceQuestion> Sequence(const std::string& formulation,
                                            const std::vector<std::string>& sequence,
                                            const std::vector<std::string>& trash);

struct TCategorySpec {
  std::string title;
  std::vector<std::string> items;
};
std::unique_ptr<TArrangeQuestion> Arrange(const std::string& formulation,
                                          const std::vector<TCategorySpec>& categories);

// "<where>: <text in UTF-8>", where is "question", "formulation", "spot",
// "option i", "pattern i", "left i", "right i", "sequence i", "trash i",
// "title c" or "item c.i".
std::string Describe(const TQuestionMarker& marker);
std::vector<std::string> Describe(const TQuestionMarkerList& markers);
// "highlight start+length" and, for spot markers, " content position+length".
std::string Spans(const TQuestionMarker& marker);

} // namespace predtest
