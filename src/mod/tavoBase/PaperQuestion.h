#pragma once
// The base of the question kinds whose formulation is a paper.
#include <string_view>

#include "mod/paper/Paper.h"
#include "mod/tavoBase/Question.h"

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
  // What a kind's own CloneQuestion shares: the fields of the question and of
  // the paper question go into `target` (a new question of the same class)
  // through the binary form, as CloneObject would copy them. The kind copies
  // its own fields after, inside a modification bracket of `target`.
  void CopyPaperQuestionData(TPaperQuestion& target) const;

private:
  std::unique_ptr<TPaper> formulation_;
};

TV_CLASS_REF(TPaperQuestion, TQuestion);
