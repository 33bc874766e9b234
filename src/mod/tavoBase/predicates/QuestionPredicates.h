// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conditions of a question search and of the problems list. Each is
// decided by the verifiers registered for it (PredicateVerifiersForQuestion.h,
// TextPredicateVerifiers.h, ProblemPredicateVerifiers.h).
#include <cstdint>
#include <memory>
#include <string_view>

#include "mod/tavoBase/predicates/LabelExpression.h"
#include "mod/tavoBase/predicates/QuestionPredicate.h"

// Holds for every question; a search without conditions stores one.
class TTrueQuestionPredicate : public TQuestionPredicate {};
TV_CLASS_REF(TTrueQuestionPredicate, TQuestionPredicate);

// Holds for a question in which the problem checks of its kind find something;
// each problem becomes one marker.
class TProblemQuestionPredicate : public TQuestionPredicate {
public:
  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
};
TV_CLASS_REF(TProblemQuestionPredicate, TQuestionPredicate);

// Some text of the question contains Text, letter case ignored.
class TTextQuestionPredicate : public TQuestionPredicate {
public:
  const AnsiString& Text() const { return text_; }
  void SetText(std::string_view text) { text_ = AnsiString(text); }

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  AnsiString text_;
};
TV_CLASS_REF(TTextQuestionPredicate, TQuestionPredicate);

// The question's labels satisfy the label expression.
class TLabelQuestionPredicate : public TQuestionPredicate {
public:
  TLabelQuestionPredicate();
  ~TLabelQuestionPredicate() override;

  TLabelExpression& Expression() const { return *expression_; }

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  std::unique_ptr<TLabelExpression> expression_;
};
TV_CLASS_REF(TLabelQuestionPredicate, TQuestionPredicate);

// The author excluded the question from use.
class TDisabledQuestionPredicate : public TQuestionPredicate {
public:
  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
};
TV_CLASS_REF(TDisabledQuestionPredicate, TQuestionPredicate);

// The question may be used.
class TEnabledQuestionPredicate : public TQuestionPredicate {
public:
  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
};
TV_CLASS_REF(TEnabledQuestionPredicate, TQuestionPredicate);

// The question's own modifier list holds a modifier of the class with the
// registry name ModifierClassName (letter case ignored), or any modifier when
// the name is empty. Modifiers of its sections do not count.
class TModifierQuestionPredicate : public TQuestionPredicate {
public:
  const AnsiString& ModifierClassName() const { return modifierClassName_; }
  void SetModifierClassName(std::string_view name) { modifierClassName_ = AnsiString(name); }

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  AnsiString modifierClassName_;
};
TV_CLASS_REF(TModifierQuestionPredicate, TQuestionPredicate);

// MinWeight <= the question's weight <= MaxWeight.
class TWeightQuestionPredicate : public TQuestionPredicate {
public:
  int32_t MinWeight() const { return minWeight_; }
  // A negative bound is a programming error.
  void SetMinWeight(int32_t weight);
  int32_t MaxWeight() const { return maxWeight_; }
  void SetMaxWeight(int32_t weight);

  // 1 ... the highest question weight.
  void SetDefaults() override;
  void SaveData(TBagWriter& writer) override;
  // A stored negative bound fails with
  // "WeightQuestionPredicate.LoadData: Invalid weight: %d.".
  void LoadData(TBagReader& reader) override;

private:
  int32_t minWeight_ = 0;
  int32_t maxWeight_ = 0;
};
TV_CLASS_REF(TWeightQuestionPredicate, TQuestionPredicate);

// The question is of the kind with the registry name QuestionClassName
// (letter case ignored).
class TTypeQuestionPredicate : public TQuestionPredicate {
public:
  const AnsiString& QuestionClassName() const { return questionClassName_; }
  void SetQuestionClassName(std::string_view name) { questionClassName_ = AnsiString(name); }

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  AnsiString questionClassName_;
};
TV_CLASS_REF(TTypeQuestionPredicate, TQuestionPredicate);

// The question's identifier is Tag.
class TTagQuestionPredicate : public TQuestionPredicate {
public:
  int64_t Tag() const { return tag_; }
  // A negative tag is a programming error.
  void SetTag(int64_t tag);

  void SaveData(TBagWriter& writer) override;
  // A stored negative tag fails with "TagQuestionPredicate.LoadData: Invalid tag: %d.".
  void LoadData(TBagReader& reader) override;

private:
  int64_t tag_ = 0;
};
TV_CLASS_REF(TTagQuestionPredicate, TQuestionPredicate);
