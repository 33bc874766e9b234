// SPDX-License-Identifier: GPL-3.0-or-later
// A section tree nested far deeper than the stack allows to walk: every walk,
// every climbing notification and every load fails with the nesting message
// instead of overflowing the stack, and the tree is still destroyed safely.
#include <gtest/gtest.h>

#include "ProbeQuestion.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

constexpr int kDepth = 100000;
const char* const kTooDeep = "Превышена допустимая глубина вложенности.";

// Built from the bottom up, so that no step climbs the chain.
std::unique_ptr<TtvSection> DeepChain(TQuestion** bottomQuestion) {
  RegisterProbeClasses();
  auto bottom = std::make_unique<TtvSection>();
  *bottomQuestion = bottom->AddQuestion(MakeProbe(1));
  std::unique_ptr<TtvSection> top = std::move(bottom);
  for (int i = 1; i < kDepth; ++i) {
    auto parent = std::make_unique<TtvSection>();
    parent->AddSection(std::move(top));
    top = std::move(parent);
  }
  return top;
}

TEST(DeepTree, WalksAndNotificationsStopWithTheNestingMessage) {
  TQuestion* bottom = nullptr;
  std::unique_ptr<TtvSection> top = DeepChain(&bottom);
  // On a small stack: an optimised build walks the whole chain on the main
  // thread's stack without reaching the guard.
  RunWithSmallStack([&] {
    std::vector<TQuestion*> questions;
    EXPECT_TAVO_ERROR(top->CollectQuestions(questions), kTooDeep);
    std::vector<TtvSection*> sections;
    EXPECT_TAVO_ERROR(top->CollectSections(sections, true), kTooDeep);
    EXPECT_TAVO_ERROR(top->FindQuestionByTag(5, true), kTooDeep);
    EXPECT_TAVO_ERROR(top->FlatQuestionCount(), kTooDeep);
    EXPECT_TAVO_ERROR(top->StripAuthorData(), kTooDeep);
    TFastMemoryStream stream;
    EXPECT_TAVO_ERROR(SaveObject(*top, stream), kTooDeep);
    // A change at the bottom climbs until the stack runs short.
    EXPECT_TAVO_ERROR(bottom->SetPoints(2), kTooDeep);
    EXPECT_TAVO_ERROR(bottom->Section()->AddQuestion(MakeProbe(1)), kTooDeep);
    // Shallow parts stay usable.
    EXPECT_EQ(bottom->Section()->FlatQuestionCount(), 2);
    EXPECT_FALSE(top->IsModifying());
  });
}

TEST(DeepTree, ATestTakingTheChainFailsAndIsStillDestroyed) {
  TQuestion* bottom = nullptr;
  std::unique_ptr<TtvSection> top = DeepChain(&bottom);
  auto test = std::make_unique<TtvTest>();
  EXPECT_TAVO_ERROR(test->RootSection().AddSection(std::move(top)), kTooDeep);
  EXPECT_EQ(test->RootSection().SectionCount(), 1);
  EXPECT_FALSE(test->IsModifying());
  test.reset();
}

// The way the test file reader builds a test: each section is added empty
// below the one being read, whose bracket stays open until its content is
// read. Nothing of that climbs the chain, so the chain grows level by level
// at the same cost at any depth (before, each level cost a walk over every
// level above it, and this chain took hours).
TEST(DeepTree, ATestGrowsAChainFromTheTopInsideOpenBrackets) {
  RegisterProbeClasses();
  TtvTest test;
  {
    TtvTest::TLoadingGuard loading(test);
    std::vector<std::unique_ptr<TModifyGuard>> brackets;
    brackets.push_back(std::make_unique<TModifyGuard>(test));
    TtvSection* section = &test.RootSection();
    for (int level = 1; level < kDepth; ++level) {
      brackets.push_back(std::make_unique<TModifyGuard>(*section));
      section = section->AddSection(std::make_unique<TtvSection>());
    }
    section->AddQuestion(MakeProbe(1))->SetTag(7);
    // Brackets close from the bottom up, each telling only the level above.
    while (!brackets.empty())
      brackets.pop_back();
  }
  int depth = 0;
  const TtvSection* section = &test.RootSection();
  for (; section->SectionCount() == 1; section = section->Sections(0))
    ++depth;
  EXPECT_EQ(depth, kDepth - 1);
  ASSERT_EQ(section->QuestionCount(), 1);
  EXPECT_EQ(section->Questions(0)->Tag(), 7);
  EXPECT_EQ(test.LastUsedQuestionTag(), 0); // loading hands out no identifiers
}

// The stored form of the chain, written level by level without recursion:
// each section block holds the next one as its only subsection.
std::string DeepBlock(bool wrapInTest) {
  RegisterProbeClasses();
  TFastMemoryStream stream;
  std::vector<std::unique_ptr<TBagWriter>> writers;
  std::unique_ptr<TBagWriter> testWriter;
  if (wrapInTest) {
    testWriter = std::make_unique<TBagWriter>(stream, "tvTest");
    testWriter->WriteVersion(2);
    testWriter->WriteVersion(6);
    writers.push_back(testWriter->BeginObject("tvSection", "Section"));
  } else {
    writers.push_back(std::make_unique<TBagWriter>(stream, "tvSection"));
  }
  for (int level = 0; level < kDepth; ++level) {
    TBagWriter& writer = *writers.back();
    writer.WriteVersion(2);
    writer.WriteString("", "Name");
    writer.WriteInteger(level + 1 < kDepth ? 1 : 0, "SectionCount");
    if (level + 1 < kDepth)
      writers.push_back(writer.BeginObject("tvSection", "Sections[0]"));
  }
  TtvModifierList modifiers;
  while (!writers.empty()) {
    TBagWriter& writer = *writers.back();
    writer.WriteInteger(0, "QuestionCount");
    writer.WriteObject(modifiers, "Modifiers");
    writer.Commit();
    writers.pop_back();
  }
  if (testWriter) {
    testWriter->WriteInt64(0, "LastUsedQuestionTag");
    testWriter->Commit();
  }
  return stream.ToString();
}

TEST(DeepTree, LoadingStopsWithTheNestingMessage) {
  for (bool inTest : {false, true}) {
    SCOPED_TRACE(inTest);
    const std::string block = DeepBlock(inTest);
    TFastMemoryStream stream;
    stream.Write(block.data(), static_cast<int32_t>(block.size()));
    stream.SetPosition(0);
    if (inTest) {
      TtvTest test;
      EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), test), kTooDeep);
      EXPECT_FALSE(test.IsLoading());
      EXPECT_FALSE(test.IsModifying());
    } else {
      TtvSection section;
      EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), section), kTooDeep);
      EXPECT_FALSE(section.IsModifying());
    }
  }
}

} // namespace
