// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The abstract question: what every question kind shares (weight, identifier,
// labels, state, modifiers, evaluation model) and the contract each kind
// fulfils through its virtual operations.
//
// One question object plays two roles: the authored question in a test, whose
// own state is the correct answer, and the session copy made from it for one
// student (MakeSessionCopy), whose state is the correct answer for that copy.
// A student's answer is scored by the session copy's Evaluate.
//
// Class operations. What a kind is as a class (its state class, the alterants
// every session copy of it needs, its class-info) lives in a per-kind
// descriptor, a TQuestionClass: one static object per kind, reached without an
// object through the kind's static Class() and from any question through
// QuestionClass(). The descriptor is handed to the TQuestion constructor, which
// is how the base creates the kind's state and default evaluation model while
// the kind's own constructor has not run yet. A kind looks like this:
//
//   class TTestQuestion;
//   class TTestQuestionClass : public TQuestionClassOf<TTestQuestion, TTestQuestionState> {
//   public:
//     void ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
//                                  TtvAlterantList& alterants) const override;
//   };
//   class TTestQuestion : public TPaperQuestion {
//   public:
//     static const TQuestionClass& Class();   // returns its one TTestQuestionClass
//     TTestQuestion() : TPaperQuestion(Class()) { ...its own parts... }
//     ...
//   };
//   TV_CLASS_REF(TTestQuestion, TPaperQuestion);
//
// From a class reference alone (a kind listed in the registry) the descriptor
// is QuestionClassOf(classRef).
//
// Storing follows the model's pattern: SaveData is the virtual writer (a kind
// calls the base first, then writes its own version and fields); LoadData is
// the IStorable entry that runs the virtual ReadData inside one modification
// bracket and then signals Changed, so listeners hear of a load once, after
// the question is complete. Kinds override ReadData (base first), never LoadData.
#include <cstdint>
#include <memory>
#include <string_view>

#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/QuestionState.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/predicates/Labels.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/VersionedObject.h"

class TQuestion;
class TtvSection;
class TtvAlterantList;

// A state that does not fit the question it is given to: "Incompatible question state.".
class EIncompatibleQuestionState : public ETavoError {
public:
  EIncompatibleQuestionState();
};

// The class operations of one question kind.
class TQuestionClass {
public:
  TQuestionClass() = default;
  TQuestionClass(const TQuestionClass&) = delete;
  TQuestionClass& operator=(const TQuestionClass&) = delete;
  virtual ~TQuestionClass() = default;

  // The kind's class reference.
  virtual const TClassRef& ClassRef() const = 0;
  // The class of the kind's states (TQuestionState unless the kind says).
  virtual const TClassRef& StateClass() const;
  // Creates, appends and applies the alterants every session copy of the kind
  // needs. Nothing by default.
  virtual void ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                                       TtvAlterantList& alterants) const;

  AnsiString RegistryName() const;
  // The highest weight a question can have.
  static int MaxWeight() { return 1000; }
  // A new model of the class named by DefaultEvaluationModelClass in the
  // kind's class-info (category catQuestion).
  std::unique_ptr<TEvaluationModel> DefaultEvaluationModel() const;
  // The model's registry name is in the kind's EvaluationModelClasses list
  // (compared without regard to case).
  bool IsEvaluationModelAllowed(std::string_view registryName) const;
  // The kind's EditorClass and ViewerClass values.
  AnsiString EditorClassName() const;
  AnsiString ViewerClassName() const;
  // A new state of the kind's state class.
  std::unique_ptr<TQuestionState> CreateState() const;

private:
  const AnsiString& CategoryValue(std::string_view property) const;
};

// The usual descriptor: the kind Q with states of class S.
template <class Q, class S = TQuestionState> class TQuestionClassOf : public TQuestionClass {
public:
  const TClassRef& ClassRef() const override { return ClassRefOf<Q>(); }
  const TClassRef& StateClass() const override { return ClassRefOf<S>(); }
};

// The descriptor of a question kind known only by its class reference (a
// descendant of TQuestion that can be instantiated).
const TQuestionClass& QuestionClassOf(const TClassRef& kind);

class TQuestion : public TVersionedObjectEx, public IChangeListener, public IStorable {
public:
  ~TQuestion() override;

  const TQuestionClass& QuestionClass() const { return *class_; }

  // The section that holds the question; nullptr while it is in none.
  TtvSection* Section() const { return section_; }
  // The topmost section above the question's section (that section itself
  // when it has no parent); nullptr without a section.
  TtvSection* RootSection() const;

  // The weight, 1 ... MaxWeight. A value outside fails with "Вес вопроса
  // должен быть в пределах от 1 до %d.".
  int32_t Points() const { return points_; }
  void SetPoints(int32_t points);
  static int MaxWeight() { return TQuestionClass::MaxWeight(); }
  // A weight from decimal text; text that is no integer in range fails with
  // the weight message.
  static int32_t WeightFromText(std::string_view text);

  // The question's own state, of the kind's state class; never null.
  TQuestionState& State() const { return *state_; }
  TtvModifierList& Modifiers() const { return *modifiers_; }
  // May be null.
  TEvaluationModel* EvaluationModel() const { return evaluationModel_.get(); }
  // Takes over the model (or none) and destroys the old one.
  void SetEvaluationModel(std::unique_ptr<TEvaluationModel> model);
  std::unique_ptr<TEvaluationModel> DefaultEvaluationModel() const {
    return class_->DefaultEvaluationModel();
  }
  bool IsEvaluationModelAllowed(std::string_view registryName) const {
    return class_->IsEvaluationModelAllowed(registryName);
  }
  AnsiString EditorClassName() const { return class_->EditorClassName(); }
  AnsiString ViewerClassName() const { return class_->ViewerClassName(); }

  // The identifier within the test, 0 when not assigned.
  int64_t Tag() const { return tag_; }
  void SetTag(int64_t tag);
  // Excluded from use by the author.
  bool Disabled() const { return disabled_; }
  void SetDisabled(bool disabled);

  // Labels, kept in order; comparisons ignore letter case (code page 1251).
  int LabelCount() const { return static_cast<int>(labels_.size()); }
  // Fails with "Bad question label index %d (count=%d).".
  const AnsiString& Label(int index) const;
  const AnsiStringList& Labels() const { return labels_; }
  int IndexOfLabel(std::string_view label) const; // -1 when absent
  bool HasLabel(std::string_view label) const { return IndexOfLabel(label) >= 0; }
  // Checks the label (see Labels.h) and appends it.
  void AddLabel(std::string_view label);
  void DeleteLabel(int index);
  void RemoveLabel(std::string_view label); // nothing when absent
  void ClearLabels();
  // Checks every label first (the first invalid one fails and nothing
  // changes), then takes the list when it differs from the current one.
  void SetLabels(const AnsiStringList& labels);

  // The virtual operations every kind fulfils.
  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) final;
  // The question as one line of text; empty here.
  virtual AnsiString GetText() const;
  // Replaces text in all papers and texts of the question; returns the count.
  virtual int ReplaceText(std::string_view find, std::string_view replace);
  // The state has the kind's state class and fits this question.
  virtual bool IsStateCompatible(const TQuestionState& state) const = 0;
  // The score (0 ... 1) of the state under the evaluation model; kinds call
  // CheckStateCompatible first. 0 here.
  virtual float Evaluate(const TQuestionState& state) const;
  // Makes the student copy: drops the modifiers, the evaluation model, the
  // tag, the disabled flag, the labels and the author's data. Kinds open a
  // modification bracket, call the base, then empty their correct-answer data.
  virtual void StripForStudent();
  // Initial content of a question just created by the author.
  virtual void InitializeNew();
  // Drops what a student copy must not carry (the modifiers' data here).
  virtual void StripAuthorData();

  // Fails with EIncompatibleQuestionState when IsStateCompatible is false.
  void CheckStateCompatible(const TQuestionState& state) const;
  // ReplaceText inside one modification bracket.
  int ReplaceTextChecked(std::string_view find, std::string_view replace);
  // The copy one student gets: a clone, altered by the kind's intrinsic
  // alterants, then by the question's own modifiers, then by those of its
  // section and of every section above it up to the root. Every alterant made
  // is appended to `alterants`. On failure the copy is destroyed.
  std::unique_ptr<TQuestion> MakeSessionCopy(TtvAlterantList& alterants);
  // A new question of the same class with the same data, in no section: the
  // binary form written and read back. The kinds with item lists copy their
  // items directly and give the same result faster.
  virtual std::unique_ptr<TQuestion> CloneQuestion() const;

  void ObjectChanged(TSolidInterfacedObject* subject) override;

protected:
  // A question of the kind described by `questionClass`: weight 1, a new state
  // of the kind's state class, no modifiers, the kind's default evaluation
  // model, no labels, tag 0, enabled.
  explicit TQuestion(const TQuestionClass& questionClass);
  virtual void ReadData(TBagReader& reader);

private:
  friend class TtvSection;
  static void CheckPoints(int32_t points);

  const TQuestionClass* class_;
  TtvSection* section_ = nullptr;
  int32_t points_ = 1;
  std::unique_ptr<TQuestionState> state_;
  std::unique_ptr<TtvModifierList> modifiers_;
  std::unique_ptr<TEvaluationModel> evaluationModel_;
  int64_t tag_ = 0;
  bool disabled_ = false;
  AnsiStringList labels_;
};

TV_CLASS_REF(TQuestion, TVersionedObjectEx);

// The labels of one question (not owned), for label expressions.
class TQuestionLabelProvider : public TLabelProvider {
public:
  explicit TQuestionLabelProvider(const TQuestion& question) : question_(question) {}
  int Count() const override { return question_.LabelCount(); }
  AnsiString Label(int index) const override { return question_.Label(index); }

private:
  const TQuestion& question_;
};
