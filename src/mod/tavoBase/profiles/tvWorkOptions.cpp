// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/tvWorkOptions.h"

#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

// Writes the options as one run of values and reads them back by position. The reading calls pass
// no names, so LoadData must take the items in exactly the order SaveData puts them, and a new
// item needs a new version number. The version leads because it decides whether a result policy
// follows the flags.
void TtvWorkOptions::SaveData(TBagWriter& writer) {
  writer.WriteVersion(2);
  writer.WriteInteger(TimeLimitMinutes, "TimeLimitMinutes");
  WriteSIDs(writer, "Respondents", Respondents);
  WriteSIDs(writer, "ExcludeRespondents", ExcludeRespondents);
  WriteSIDs(writer, "Instructors", Instructors);
  WriteSIDs(writer, "ExcludeInstructors", ExcludeInstructors);
  writer.WriteInteger(SamplesPerSection, "SamplesPerSection");
  writer.WriteBoolean(StrictOrder, "StrictOrder");
  writer.WriteBoolean(EditableAnswers, "EditableAnswers");
  writer.WriteBoolean(ShuffleQuestions, "ShuffleQuestions");
  writer.WriteBoolean(WeightsAvailable, "WeightsAvailable");
  writer.WriteBoolean(TitlesAvailable, "TitlesAvailable");
  writer.WriteBoolean(InstantMarks, "InstantMarks");
  writer.WriteBoolean(InstantOverallMark, "InstantOverallMark");
  writer.WriteBoolean(HideQuestionInfo, "HideQuestionInfo");
  writer.WriteBoolean(ClientFullScreen, "ClientFullScreen");
  writer.WriteBoolean(ClientShowDiagram, "ClientShowDiagram");
  writer.WriteObject(resultPolicy_, "ResultPolicy");
}

void TtvWorkOptions::LoadData(TBagReader& reader) {
  const uint16_t version = reader.ReadVersion();
  // Versions 0, 1 and 2 meet this condition; SaveData writes 2.
  CheckFormat(version < 3);
  TimeLimitMinutes = reader.ReadInteger();
  Respondents = ReadSIDs(reader);
  ExcludeRespondents = ReadSIDs(reader);
  Instructors = ReadSIDs(reader);
  ExcludeInstructors = ReadSIDs(reader);
  SamplesPerSection = reader.ReadInteger();
  // The list repeats the order of the WriteBoolean calls; swapping two entries would silently
  // exchange two options.
  for (bool* flag : {&StrictOrder, &EditableAnswers, &ShuffleQuestions, &WeightsAvailable,
                     &TitlesAvailable, &InstantMarks, &InstantOverallMark, &HideQuestionInfo,
                     &ClientFullScreen, &ClientShowDiagram})
    *flag = reader.ReadBoolean();
  // In older data nothing follows the flags, so no object may be read here. Clearing also drops a
  // policy this object held before loading.
  if (version < 2)
    resultPolicy_.Clear();
  else
    reader.ReadObject(resultPolicy_);
}
