// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/tvWorkConfiguration.h"

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Checks, saves and loads the settings for conducting a session. Both numeric setters refuse
// negative values before storing anything, and LoadData goes through them, so stored numbers obey
// the same rule as those from a caller. SaveData writes format 3, while LoadData also accepts the
// older layouts and branches on the version where they differ.
void TtvWorkConfiguration::SetQuestionsPerSection(int32_t value) {
  if (value < 0)
    throw ETavoError(
        Format("tvWorkConfiguration.SetQuestionsPerSection: Invalid argument: %d.", {value}));
  questionsPerSection_ = value;
}

void TtvWorkConfiguration::SetTimeLimitMinutes(int32_t value) {
  if (value < 0)
    throw ETavoError(
        Format("tvWorkConfiguration.SetTimeLimitMinutes: Invalid argument: %d.", {value}));
  timeLimitMinutes_ = value;
}

void TtvWorkConfiguration::SaveData(TBagWriter& writer) {
  writer.WriteVersion(3);
  writer.WriteInteger(questionsPerSection_, "QuestionsPerSection");
  writer.WriteInteger(timeLimitMinutes_, "TimeLimitMinutes");
  writer.WriteBoolean(shuffleQuestions_, "ShuffleQuestions");
  writer.WriteBoolean(editableAnswers_, "EditableAnswers");
  writer.WriteBoolean(weightsAvailable_, "WeightsAvailable");
  writer.WriteBoolean(instantQuestionResults_, "InstantQuestionResults");
  writer.WriteBoolean(instantOverallPercent_, "InstantOverallPercent");
  writer.WriteBoolean(clientBrowsableQuestions_, "ClientBrowsableQuestions");
  // The expression is written even when its use is switched off, so the filter is still there when
  // it is switched on again.
  writer.WriteObject(labelExpression_, "LabelExpression");
  writer.WriteBoolean(useLabelExpression_, "UseLabelExpression");
}

void TtvWorkConfiguration::LoadData(TBagReader& reader) {
  // The version is kept because it decides the layout further down. Version 1 has an extra boolean
  // before ClientBrowsableQuestions and no label expression, version 2 has neither, and version 3
  // adds the expression with its switch at the end.
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 4);
  // The values are read by position, so the order of these reads must match the order of the
  // writes in SaveData.
  SetQuestionsPerSection(reader.ReadInteger());
  SetTimeLimitMinutes(reader.ReadInteger());
  shuffleQuestions_ = reader.ReadBoolean();
  editableAnswers_ = reader.ReadBoolean();
  weightsAvailable_ = reader.ReadBoolean();
  instantQuestionResults_ = reader.ReadBoolean();
  instantOverallPercent_ = reader.ReadBoolean();
  // The first format kept one more option here, which no longer exists.
  if (version < 2)
    reader.ReadBoolean();
  clientBrowsableQuestions_ = reader.ReadBoolean();
  if (version < 3) {
    // Older data says nothing about the filter, so it is reset here; otherwise an object that is
    // loaded again would keep the filter it had before.
    labelExpression_.Clear();
    useLabelExpression_ = false;
  } else {
    reader.ReadObject(labelExpression_);
    useLabelExpression_ = reader.ReadBoolean();
  }
}
