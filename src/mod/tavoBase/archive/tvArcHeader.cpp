// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/archive/tvArcHeader.h"

#include "mod/tavoBase/profiles/tvWorkOptions.h"
#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Stores and restores the header of an archived work together with its lists of section and
// question headers. Every SaveData writes a version and then its fields in a fixed order, and the
// matching LoadData reads them back by position, so the two must change together. Headers refer to
// sections by position in the section list, which makes the order of that list part of the data.
// TtvArcHeader also reads an older layout, whose work options it turns into a profile.
void TtvArcSectionHeader::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteString(Name, "Name");
  writer.WriteInteger(ParentSection, "ParentSection");
}

void TtvArcSectionHeader::LoadData(TBagReader& reader) {
  // Checked before any field is read, because a later version may lay its fields out differently.
  CheckFormat(reader.ReadVersion() < 2);
  Name = reader.ReadString();
  ParentSection = reader.ReadInteger();
}

void TtvArcQuestionHeader::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteInt64(Tag, "Tag");
  writer.WriteString(QuestionClassName, "QuestionClassName");
  writer.WriteInteger(SectionIndex, "SectionIndex");
}

void TtvArcQuestionHeader::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
  Tag = reader.ReadInt64();
  QuestionClassName = reader.ReadString();
  SectionIndex = reader.ReadInteger();
}

TtvArcHeader::TtvArcHeader() = default;
TtvArcHeader::~TtvArcHeader() = default;

TtvArcSectionHeader& TtvArcHeader::SectionHeaders(int index) const {
  TV_ASSERT(index >= 0 && index < SectionHeaderCount());
  return *sectionHeaders_[static_cast<size_t>(index)];
}

// The list takes ownership. Headers are held by pointer, so the returned reference stays valid
// while the list grows, until loading replaces the headers.
TtvArcSectionHeader& TtvArcHeader::AddSectionHeader(std::unique_ptr<TtvArcSectionHeader> header) {
  TV_ASSERT(header != nullptr);
  sectionHeaders_.push_back(std::move(header));
  return *sectionHeaders_.back();
}

// With section 0 "Algebra" (parent -1) and section 1 "Fractions" (parent 0), SectionPath(1) gives
// "Fractions - Algebra". An index outside the list gives an empty path instead of failing the
// assertion in SectionHeaders.
AnsiString TtvArcHeader::SectionPath(int index) const {
  AnsiString path;
  // The paths are made on demand rather than kept with the headers: a long
  // chain of parents would make every stored path as long as the chain.
  for (int steps = 0; steps < SectionHeaderCount() && index >= 0 && index < SectionHeaderCount();
       ++steps) {
    const TtvArcSectionHeader& header = SectionHeaders(index);
    if (steps > 0)
      path += " - ";
    path += header.Name.empty() ? Ansi("<безымянный>") : header.Name;
    // The stored parent may be any number; the loop condition tests it before the next lookup. Two
    // sections naming each other as parent stop after two steps, each named once.
    index = header.ParentSection;
  }
  return path;
}

TtvArcQuestionHeader& TtvArcHeader::QuestionHeaders(int index) const {
  TV_ASSERT(index >= 0 && index < QuestionHeaderCount());
  return *questionHeaders_[static_cast<size_t>(index)];
}

TtvArcQuestionHeader&
TtvArcHeader::AddQuestionHeader(std::unique_ptr<TtvArcQuestionHeader> header) {
  TV_ASSERT(header != nullptr);
  questionHeaders_.push_back(std::move(header));
  return *questionHeaders_.back();
}

void TtvArcHeader::SaveData(TBagWriter& writer) {
  writer.WriteVersion(2);
  writer.WriteDateTime(LaunchDate, "LaunchDate");
  writer.WriteDateTime(ArchiveDate, "ArchiveDate");
  writer.WriteOID(TestID, "TestID");
  writer.WriteString(TestName, "TestName");
  // Each count goes before its headers, as the reader has no other sign of where a list ends.
  writer.WriteInteger(SectionHeaderCount(), "SectionHeaderCount");
  for (int i = 0; i < SectionHeaderCount(); ++i)
    writer.WriteObject(SectionHeaders(i), Format("SectionHeaders[%d]", {i}));
  writer.WriteInteger(QuestionHeaderCount(), "QuestionHeaderCount");
  for (int i = 0; i < QuestionHeaderCount(); ++i)
    writer.WriteObject(QuestionHeaders(i), Format("QuestionHeaders[%d]", {i}));
  writer.WriteObject(profile_, "Profile");
  WriteSIDs(writer, "Respondents", Respondents);
  WriteSIDs(writer, "Instructors", Instructors);
}

void TtvArcHeader::LoadData(TBagReader& reader) {
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  LaunchDate = reader.ReadDateTime();
  ArchiveDate = reader.ReadDateTime();
  TestID = reader.ReadOID();
  TestName = reader.ReadString();
  // The two layouts differ in order as well as content: the older one has the options, mark scale
  // and modifiers before the headers, the newer one has the profile and the people after them.
  // Swapping the calls in either branch would read one kind of data as another.
  if (version < 2) {
    ReadProfileOfOptions(reader);
    ReadSectionAndQuestionHeaders(reader);
  } else {
    ReadSectionAndQuestionHeaders(reader);
    reader.ReadObject(profile_);
    Respondents = ReadSIDs(reader);
    Instructors = ReadSIDs(reader);
  }
}

// Replaces both lists, and a negative count reads as an empty list. A failure midway leaves the
// lists partly filled, which is why TtvArcTest loads into a fresh header.
void TtvArcHeader::ReadSectionAndQuestionHeaders(TBagReader& reader) {
  // The counts are not trusted for any allocation: headers are read one by
  // one until the count is reached or the data runs out.
  sectionHeaders_.clear();
  const int32_t sectionCount = reader.ReadInteger();
  for (int32_t i = 0; i < sectionCount; ++i) {
    auto header = std::make_unique<TtvArcSectionHeader>();
    reader.ReadObject(*header);
    // Added only once it has been read whole, so a header that fails to load never enters the
    // list.
    sectionHeaders_.push_back(std::move(header));
  }
  questionHeaders_.clear();
  const int32_t questionCount = reader.ReadInteger();
  for (int32_t i = 0; i < questionCount; ++i) {
    auto header = std::make_unique<TtvArcQuestionHeader>();
    reader.ReadObject(*header);
    questionHeaders_.push_back(std::move(header));
  }
}

void TtvArcHeader::ReadProfileOfOptions(TBagReader& reader) {
  // The options set only part of a profile; clearing it first keeps values of an earlier load from
  // showing through.
  profile_.Clear();
  TtvWorkOptions options;
  reader.ReadObject(options);
  profile_.ResultPolicy().Assign(options.ResultPolicy());
  TtvWorkConfiguration& configuration = profile_.Configuration();
  // -1 in the options becomes 0 in the configuration, here and for the questions per section;
  // other values, such as 45, pass unchanged.
  configuration.SetTimeLimitMinutes(options.TimeLimitMinutes == -1 ? 0 : options.TimeLimitMinutes);
  configuration.SetQuestionsPerSection(options.SamplesPerSection == -1 ? 0
                                                                       : options.SamplesPerSection);
  configuration.SetEditableAnswers(options.EditableAnswers);
  configuration.SetShuffleQuestions(options.ShuffleQuestions);
  configuration.SetWeightsAvailable(options.WeightsAvailable);
  configuration.SetClientBrowsableQuestions(options.TitlesAvailable);
  configuration.SetInstantQuestionResults(options.InstantMarks);
  configuration.SetInstantOverallPercent(options.InstantOverallMark);
  // In this layout the people are part of the options, so LoadData reads no separate lists for
  // them.
  Respondents = options.Respondents;
  Instructors = options.Instructors;
  // The mark scale and the modifier list follow the options in the stream and are read straight
  // into the profile, in this order.
  reader.ReadObject(profile_.MarkScale());
  reader.ReadObject(profile_.ModifierList());
}
