// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/archive/tvArcUser.h"

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

// Stores one respondent's record in a bag and restores it. Both methods walk the same fields in
// the same order behind a leading version number. The names are passed to the writer alone;
// reading goes by position, so a field added, dropped or moved in one method needs the same change
// in the other.
void TtvArcUser::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteSID(SID, "SID");
  writer.WriteString(LastName, "LastName");
  writer.WriteString(FirstName, "FirstName");
  writer.WriteString(MiddleName, "MiddleName");
  writer.WriteSID(GroupSID, "GroupSID");
  writer.WriteString(GroupName, "GroupName");
  writer.WriteBoolean(Finished, "Finished");
  writer.WriteBoolean(Banned, "Banned");
  writer.WriteCardinal(RegIP, "RegIP");
  writer.WriteWord(RegPort, "RegPort");
  writer.WriteDateTime(RegDate, "RegDate");
  writer.WriteCardinal(LastIP, "LastIP");
  writer.WriteWord(LastPort, "LastPort");
  writer.WriteDateTime(LastDate, "LastDate");
  writer.WriteDateTime(Deadline, "Deadline");
  writer.WriteInteger(QuestionOrdinal, "QuestionOrdinal");
  writer.WriteInteger(Color, "Color");
  writer.WriteString(Comment, "Comment");
  writer.WriteInteger(QuestionsTotal, "QuestionsTotal");
  writer.WriteInteger(QuestionsDone, "QuestionsDone");
  writer.WriteInteger(WeightTotal, "WeightTotal");
  writer.WriteInteger(WeightDone, "WeightDone");
  writer.WriteSingle(WeightRight, "WeightRight");
  writer.WriteString(Mark, "Mark");
}

void TtvArcUser::LoadData(TBagReader& reader) {
  // Versions 0 and 1 pass and are read with one layout; from 2 on the check fails before any field
  // is assigned. A new layout needs a higher number in SaveData, a wider limit here and a branch
  // for the older data.
  CheckFormat(reader.ReadVersion() < 2);
  SID = reader.ReadSID();
  LastName = reader.ReadString();
  FirstName = reader.ReadString();
  MiddleName = reader.ReadString();
  GroupSID = reader.ReadSID();
  GroupName = reader.ReadString();
  Finished = reader.ReadBoolean();
  Banned = reader.ReadBoolean();
  // Each read must match the width used in SaveData: addresses are cardinals and ports are words,
  // and a mismatch would shift everything after it.
  RegIP = reader.ReadCardinal();
  RegPort = reader.ReadWord();
  RegDate = reader.ReadDateTime();
  LastIP = reader.ReadCardinal();
  LastPort = reader.ReadWord();
  LastDate = reader.ReadDateTime();
  Deadline = reader.ReadDateTime();
  QuestionOrdinal = reader.ReadInteger();
  Color = reader.ReadInteger();
  Comment = reader.ReadString();
  QuestionsTotal = reader.ReadInteger();
  QuestionsDone = reader.ReadInteger();
  WeightTotal = reader.ReadInteger();
  WeightDone = reader.ReadInteger();
  // A single, unlike the two integer weights before it.
  WeightRight = reader.ReadSingle();
  Mark = reader.ReadString();
}
