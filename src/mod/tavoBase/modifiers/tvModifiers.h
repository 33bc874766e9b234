// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The standard modifiers. Each looks at the session copy it is given and, when
// it decides to act, records its change as one alterant (tvAlterants.h),
// appends it to the session's alterant list and applies it to the copy at
// once; otherwise it leaves both alone. Modifiers run in the order of the
// session copy (the question's own, its sections' up to the root, the
// profile's), and each sees what the earlier ones did.
#include <cstdint>
#include <memory>

#include "mod/paper/Paper.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/modifiers/tvModifier.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"

// Turns off the single-choice hint of a choice question, so that the student
// cannot tell that exactly one option is correct.
class TtvmodNoSingleChoiceHint : public TtvModifier {
public:
  void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};

TV_CLASS_REF(TtvmodNoSingleChoiceHint, TtvModifier);

// Adds the no-correct-answer option to a choice question that has none.
class TtvmodNoCorrectAnswer : public TtvModifier {
public:
  void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};

TV_CLASS_REF(TtvmodNoCorrectAnswer, TtvModifier);

// Gives the first no-correct-answer option of a choice question this text.
class TtvmodSetNoCorrectAnswerContent : public TtvModifier {
public:
  // With the standard text of the no-correct-answer option.
  TtvmodSetNoCorrectAnswerContent();

  const TPaper& Content() const { return *content_; }
  // The modifier keeps a copy; a change only when it differs.
  void SetContent(const TPaper& content);

  void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) override;
  void StripAuthorData() override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::unique_ptr<TPaper> content_;
};

TV_CLASS_REF(TtvmodSetNoCorrectAnswerContent, TtvModifier);

// Shuffles the options of a choice question that are not fixed, when there
// are at least two of them.
class TtvmodShuffle : public TtvModifier {
public:
  void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};

TV_CLASS_REF(TtvmodShuffle, TtvModifier);

// Gives the questions of the listed kinds (every kind when the list is empty)
// a copy of its evaluation model, where the kind accepts that model and the
// question does not have an equal one already. The modifier listens to its model.
class TtvmodSetEvaluationModel : public TtvModifier, public IChangeListener {
public:
  // With a lenient model and no kinds listed.
  TtvmodSetEvaluationModel();
  ~TtvmodSetEvaluationModel() override;

  TEvaluationModel& Model() const { return *model_; }
  // Never none: a null model is a programming error.
  void SetModel(std::unique_ptr<TEvaluationModel> model);
  // Registry names of question kinds.
  const AnsiStringList& QuestionClassNames() const { return questionClassNames_; }
  void SetQuestionClassNames(const AnsiStringList& names);

  void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) override;
  void SaveData(TBagWriter& writer) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::unique_ptr<TEvaluationModel> model_;
  AnsiStringList questionClassNames_;
};

TV_CLASS_REF(TtvmodSetEvaluationModel, TtvModifier);

// Gives every question another weight.
class TtvmodSetWeight : public TtvModifier {
public:
  int32_t NewWeight() const { return newWeight_; }
  // Outside 1 ... 1000 fails with the question's weight message.
  void SetNewWeight(int32_t newWeight);

  void Apply(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  int32_t newWeight_ = 1;
};

TV_CLASS_REF(TtvmodSetWeight, TtvModifier);

// Start-up of the standard modifiers and of every alterant they make (with the
// choice question they act on). Calling it again does nothing.
void tavoBase_Modifiers_Register();
