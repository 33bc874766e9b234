// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alterants of the standard modifiers and of the choice question's hint:
// each is the record of one concrete change of a session copy, random choices
// included, so that applying a stored list of them to a fresh clone of the
// authored question gives the same copy again.
//
// An alterant applied to a question it does not fit (another kind, an option
// index or a permutation that the question does not have, a model its kind
// does not accept) is a programming error: lists the program records itself
// never hold one.
#include <cstdint>
#include <memory>
#include <vector>

#include "mod/paper/Paper.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/modifiers/tvModifier.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/crypt/SecureRandom.h"

class TTestQuestion;

// A question weight must lie in 1 ... 1000: "Вес вопроса должен быть в
// пределах от 1 до %d." otherwise.
void CheckQuestionWeight(int32_t weight);

// Sets the choice question's SingleChoice.
class TtvaltSingleChoice : public TtvAlterant {
public:
  TtvaltSingleChoice() = default;
  explicit TtvaltSingleChoice(bool singleChoice) : singleChoice_(singleChoice) {}

  bool SingleChoice() const { return singleChoice_; }
  void SetSingleChoice(bool singleChoice);

  void Apply(std::unique_ptr<TQuestion>& question) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  bool singleChoice_ = false;
};

TV_CLASS_REF(TtvaltSingleChoice, TtvAlterant);

// Appends the no-correct-answer option to the choice question.
class TtvaltNoCorrectAnswer : public TtvAlterant {
public:
  void Apply(std::unique_ptr<TQuestion>& question) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};

TV_CLASS_REF(TtvaltNoCorrectAnswer, TtvAlterant);

// Replaces the content of one option of the choice question by a copy of its own.
class TtvaltSetTestAnswerContent : public TtvAlterant {
public:
  TtvaltSetTestAnswerContent();

  int32_t AnswerIndex() const { return answerIndex_; }
  void SetAnswerIndex(int32_t index);
  const TPaper& Content() const { return *content_; }
  // The alterant keeps a copy.
  void SetContent(const TPaper& content);

  void Apply(std::unique_ptr<TQuestion>& question) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  int32_t answerIndex_ = -1;
  std::unique_ptr<TPaper> content_;
};

TV_CLASS_REF(TtvaltSetTestAnswerContent, TtvAlterant);

// Shuffles the choice question's options that are not fixed
// (TTestQuestion::ApplyShufflePermutation).
class TtvaltShuffle : public TtvAlterant {
public:
  TtvaltShuffle() = default;
  explicit TtvaltShuffle(std::vector<int32_t> permutation) : permutation_(std::move(permutation)) {}

  // A permutation drawn with `random` for the question's shufflable options.
  static std::unique_ptr<TtvaltShuffle> Draw(const TTestQuestion& question,
                                             const TRandomFunction& random);

  const std::vector<int32_t>& Permutation() const { return permutation_; }
  void SetPermutation(std::vector<int32_t> permutation);

  void Apply(std::unique_ptr<TQuestion>& question) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::vector<int32_t> permutation_;
};

TV_CLASS_REF(TtvaltShuffle, TtvAlterant);

// Gives the question a copy of its model. The alterant listens to the model it owns.
class TtvaltSetEvaluationModel : public TtvAlterant, public IChangeListener {
public:
  TtvaltSetEvaluationModel() = default;
  explicit TtvaltSetEvaluationModel(std::unique_ptr<TEvaluationModel> model);
  ~TtvaltSetEvaluationModel() override;

  // May be null only in data that was stored so; applying needs a model.
  TEvaluationModel* EvaluationModel() const { return model_.get(); }
  void SetEvaluationModel(std::unique_ptr<TEvaluationModel> model);

  void Apply(std::unique_ptr<TQuestion>& question) override;
  void SaveData(TBagWriter& writer) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::unique_ptr<TEvaluationModel> model_;
};

TV_CLASS_REF(TtvaltSetEvaluationModel, TtvAlterant);

// Sets the question's weight.
class TtvaltSetWeight : public TtvAlterant {
public:
  TtvaltSetWeight() = default;
  // Checked like SetNewWeight.
  explicit TtvaltSetWeight(int32_t newWeight);

  int32_t NewWeight() const { return newWeight_; }
  // Outside 1 ... 1000 fails with the question's weight message.
  void SetNewWeight(int32_t newWeight);

  void Apply(std::unique_ptr<TQuestion>& question) override;
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  int32_t newWeight_ = 1;
};

TV_CLASS_REF(TtvaltSetWeight, TtvAlterant);
