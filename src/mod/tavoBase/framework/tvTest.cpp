// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/tvTest.h"

#include <algorithm>
#include <vector>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Guards.h"

TtvTest::TtvTest() : root_(std::make_unique<TtvSection>()) {
  root_->SetName(Ansi("Тест"));
  root_->AddListener(this);
  root_->AddObserver(this);
}

TtvTest::~TtvTest() {
  root_->RemoveListener(this);
  root_->RemoveObserver(this);
}

void TtvTest::SetLastUsedQuestionTag(int64_t tag) {
  if (tag == lastUsedQuestionTag_)
    return;
  lastUsedQuestionTag_ = tag;
  Changed();
}

void TtvTest::NextQuestionTag(TQuestion& question) {
  SetLastUsedQuestionTag(lastUsedQuestionTag_ + 1);
  question.SetTag(lastUsedQuestionTag_);
}

void TtvTest::BeginLoading() {
  ++loadingCount_;
}

void TtvTest::EndLoading() {
  TV_ASSERT(loadingCount_ > 0);
  --loadingCount_;
}

void TtvTest::Touch() {
  Changed();
}

AnsiString TtvTest::QuestionCode(const TQuestion& question) const {
  AnsiString code = std::to_string(question.Tag());
  if (ObjectId() > 0)
    code += "-" + std::to_string(ObjectId());
  return code;
}

void TtvTest::SaveData(TBagWriter& writer) {
  TStoredObject::SaveData(writer);
  writer.WriteVersion(6);
  writer.WriteObject(*root_, "Section");
  writer.WriteInt64(lastUsedQuestionTag_, "LastUsedQuestionTag");
}

void TtvTest::ReadData(TBagReader& reader) {
  TStoredObject::ReadData(reader);
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 7);
  if (version == 1) {
    // The first format repeated its version, always 1; anything else is data
    // this program does not know.
    CheckFormat(reader.ReadVersion() == 1);
  }
  {
    TLoadingGuard loading(*this);
    reader.ReadObject(*root_);
  }
  if (version >= 3 && version <= 5) {
    // Test-wide modifiers moved to the profiles; the list is read and dropped.
    TtvModifierList dropped;
    reader.ReadObject(dropped);
  }
  if (version == 4 || version == 5)
    reader.SkipObject(); // the mark scale, which moved to the profiles too
  int64_t lastUsed = version < 5 ? 0 : reader.ReadInt64();
  // Data without the counter (or with one behind the stored identifiers) would
  // hand out identifiers the test already uses, and a file saved then could
  // not be opened again; the counter never stays below the largest identifier.
  std::vector<TQuestion*> questions;
  root_->CollectQuestions(questions);
  for (const TQuestion* question : questions)
    lastUsed = std::max(lastUsed, question->Tag());
  SetLastUsedQuestionTag(lastUsed);
}

void TtvTest::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}

void TtvTest::QuestionAdded(TQuestion& question, TtvSection&) {
  if (loadingCount_ == 0)
    NextQuestionTag(question);
}

void TtvTest::SectionAdded(TtvSection& section, TtvSection&) {
  if (loadingCount_ > 0)
    return;
  TModifyGuard bracket(*this);
  TagSectionQuestions(section);
}

void TtvTest::TagSectionQuestions(TtvSection& section) {
  CheckNestingDepth();
  for (int i = 0; i < section.QuestionCount(); ++i)
    NextQuestionTag(*section.Questions(i));
  for (int i = 0; i < section.SectionCount(); ++i)
    TagSectionQuestions(*section.Sections(i));
}
