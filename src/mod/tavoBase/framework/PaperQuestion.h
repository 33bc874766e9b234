// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the question kinds whose formulation is a paper.
#include <memory>
#include <string_view>
#include <typeinfo>

#include "mod/paper/Paper.h"
#include "mod/tavoBase/framework/Question.h"

class TPaperQuestion : public TQuestion {
public:
  ~TPaperQuestion() override;

  // The formulation; the question listens to it.
  TPaper& Formulation() const { return *formulation_; }

  void SaveData(TBagWriter& writer) override;
  // The formulation's one-line text.
  AnsiString GetText() const override;
  int ReplaceText(std::string_view find, std::string_view replace) override;
  void StripAuthorData() override;

protected:
  // With an empty formulation.
  explicit TPaperQuestion(const TQuestionClass& questionClass);
  void ReadData(TBagReader& reader) override;
  // CloneQuestion of a kind that copies its own fields directly: a new
  // question of class Kind gets the fields of the question and of the paper
  // question through the binary form, as CloneObject would copy them, and
  // then `copyOwnFields(copy)` copies the kind's own, all in one modification
  // bracket. An object of a class derived from Kind is cloned the binary way.
  template <class Kind, class CopyOwnFields>
  static std::unique_ptr<TQuestion> CloneDirectly(const Kind& source, CopyOwnFields copyOwnFields) {
    if (typeid(source) != typeid(Kind))
      return source.TQuestion::CloneQuestion();
    auto copy = std::make_unique<Kind>();
    TModifyGuard bracket(*copy);
    source.CopyPaperQuestionData(*copy);
    copyOwnFields(*copy);
    copy->Changed();
    return copy;
  }

private:
  void CopyPaperQuestionData(TPaperQuestion& target) const;

  std::unique_ptr<TPaper> formulation_;
};

TV_CLASS_REF(TPaperQuestion, TQuestion);
