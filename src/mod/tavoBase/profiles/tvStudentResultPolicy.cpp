// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/tvStudentResultPolicy.h"

#include <typeinfo>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Errors.h"

// Stores the choice of results shown to a student as one array of booleans indexed by TFlag.
// SaveData walks the array in enum order and labels each value through FlagName, while LoadData
// reads the values back by position alone. The enum, the name table and the stored layout
// therefore share one order, and moving a flag would change the meaning of existing data.
const char* TtvStudentResultPolicy::FlagName(TFlag flag) {
  static const char* const names[FlagCount] = {
      "ResultsAvailable",          "TotalPartRightAvailable",      "TotalWeightRightAvailable",
      "TotalMarkAvailable",        "QuestionResultsAvailable",     "QuestionPartRightAvailable",
      "QuestionWeightAvailable",   "QuestionRightAnswerAvailable", "SectionResultsAvailable",
      "SectionPartRightAvailable", "SectionWeightRightAvailable",  "SectionQuestionCountAvailable",
      "SectionQuestionsAvailable",
  };
  TV_ASSERT(flag >= 0 && flag < FlagCount);
  return names[flag];
}

void TtvStudentResultPolicy::Assign(const TtvStudentResultPolicy& source) {
  TV_ASSERT(typeid(source) == typeid(*this));
  AssignObject(source, *this);
}

// A new policy has every flag false, so assigning one resets them all.
void TtvStudentResultPolicy::Clear() {
  Assign(TtvStudentResultPolicy());
}

void TtvStudentResultPolicy::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  for (int i = 0; i < FlagCount; ++i)
    writer.WriteBoolean(flags_[i], FlagName(TFlag(i)));
}

void TtvStudentResultPolicy::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
  for (bool& flag : flags_)
    flag = reader.ReadBoolean();
}
