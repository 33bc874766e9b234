// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One question as one respondent of an archived work met it: the alterants
// that rebuild that respondent's copy of the question from the test, the
// answer given and its evaluation.
#include <cstdint>
#include <memory>

#include "mod/tavoBase/framework/QuestionState.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvArcItem : public TSolidInterfacedObject, public IStorable {
public:
  TtvArcItem();
  ~TtvArcItem() override;

  int64_t SID = 0;       // the respondent
  int32_t Ordinal = 0;   // the question's position in that respondent's session
  int32_t BaseIndex = 0; // the question's position among the header's question headers
  float PartRight = 0;
  int32_t Weight = 0;
  AnsiString Title;

  TtvAlterantList& Alterants() const { return *alterants_; }
  // Null when the respondent gave no answer.
  TQuestionState* Answer() const { return answer_.get(); }
  // Takes the state (or none) over and frees the one it replaces.
  void SetAnswer(std::unique_ptr<TQuestionState> answer);

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  std::unique_ptr<TtvAlterantList> alterants_;
  std::unique_ptr<TQuestionState> answer_;
};

TV_CLASS_REF(TtvArcItem, TSolidInterfacedObject);
