// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Evaluation models say how a question scores an answer. They carry no data:
// a question kind looks at the class of its model to choose its scoring.
//
// Storing follows the model's pattern (see QuestionState.h): subclasses
// override SaveData and ReadData, calling the base first.
#include <memory>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/VersionedObject.h"

class TEvaluationModel : public TVersionedObjectEx, public IStorable {
public:
  TEvaluationModel() = default;

  // Takes the data of a model of the same class (programming error otherwise).
  void Assign(const TEvaluationModel& source);
  std::unique_ptr<TEvaluationModel> Clone() const;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) final;

protected:
  virtual void ReadData(TBagReader& reader);
};

TV_CLASS_REF(TEvaluationModel, TVersionedObjectEx);

// Strict: a fully correct answer scores 1, anything else 0.
class TevmDichotomic : public TEvaluationModel {
public:
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};

TV_CLASS_REF(TevmDichotomic, TEvaluationModel);

// Lenient: partly correct answers earn partial scores.
class TevmLax : public TEvaluationModel {
public:
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};

TV_CLASS_REF(TevmLax, TEvaluationModel);
