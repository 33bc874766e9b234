// SPDX-License-Identifier: GPL-3.0-or-later
// The stored form of questions, evaluation models and states: round trips,
// every older version of the question block and the checks made on reading.
#include <gtest/gtest.h>

#include "ProbeQuestion.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Builds question blocks by hand in the layouts of versions 1 to 7 and reads them back, next to
// round trips through SaveObject and LoadObject. The struct describes one block, the block builder
// turns it into bytes, and the loader reads those into a question that already holds data, so that
// leftovers show. Bad versions, weights and model classes are written through the same builder and
// must fail on reading. The probe classes have to be registered before a block is read, since
// objects inside it are made by class name.
struct TOldQuestion {
  uint16_t version = 7;
  int32_t points = 5;
  bool evmPresent = true;
  const char* evmClass = "evmDichotomic";
  uint16_t ownVersion = 1; // of the probe kind's part
};

// A probe question block written field by field as a program writing
// `version` would have written it.
std::string OldQuestionBlock(const TOldQuestion& q) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "ProbeQuestion");
  writer.WriteVersion(q.version);
  writer.WriteInteger(q.points, "Points");
  // Versions up to 5 carry an object here that the question no longer keeps. The reader has to get
  // past it, or each later field would be read from the wrong place.
  if (q.version <= 5) {
    auto old = writer.BeginObject("SomethingOld", "Old");
    old->WriteInteger(1, "Whatever");
    old->Commit();
  }
  TProbeQuestionState state;
  state.Mapping = {1, 0};
  writer.WriteObject(state, "State");
  // The later fields are cumulative: modifiers from 2, model from 3, tag from 4, disabled flag
  // from 5, labels from 7. Version 6 adds none and just drops the old object. A version above 7
  // gets the layout of 7, so a block of version 8 differs in its number alone.
  if (q.version >= 2) {
    TtvModifierList modifiers;
    modifiers.Add(MakeProbeModifier("stored"));
    writer.WriteObject(modifiers, "Modifiers");
  }
  if (q.version >= 3) {
    // The flag goes first because without a model no object follows it.
    writer.WriteBoolean(q.evmPresent, "evmPresent");
    if (q.evmPresent) {
      auto model = writer.BeginObject(q.evmClass, "EvaluationModel");
      // Two versions are written, one for the base class and one for the model's own class, and
      // neither part has data.
      model->WriteVersion(1);
      model->WriteVersion(1);
      model->Commit();
    }
  }
  if (q.version >= 4)
    writer.WriteInt64(33, "Tag");
  if (q.version >= 5)
    writer.WriteBoolean(true, "Disabled");
  if (q.version >= 7)
    writer.WriteStrings(AnsiStringList{"lbl"}, "Labels");
  writer.WriteVersion(1); // paper question
  TPaper paper;
  paper.SetPlainText("formulation");
  writer.WriteObject(paper, "Question");
  // The kind's own part comes last and has a version separate from the question's.
  writer.WriteVersion(q.ownVersion);
  writer.WriteString("note", "Note");
  writer.Commit();
  return stream.ToString();
}

std::unique_ptr<TProbeQuestion> LoadProbe(const std::string& block) {
  RegisterProbeClasses();
  TFastMemoryStream stream;
  stream.Write(block.data(), static_cast<int32_t>(block.size()));
  stream.SetPosition(0);
  auto question = std::make_unique<TProbeQuestion>();
  // The modifier and label put in beforehand must be gone after loading, even when the block's
  // version has no such fields.
  question->Modifiers().Add(MakeProbeModifier("before"));
  question->AddLabel("before");
  LoadObject(stream, stream.Size(), *question);
  // A reader that skips or misses a field would stop short of the end or run past it.
  EXPECT_EQ(stream.Position(), stream.Size());
  return question;
}

TEST(QuestionStorage, RoundTripNotifiesOnce) {
  auto question = MakeProbe(42, {3, 1, 2, 0});
  question->SetTag(-5);
  question->SetDisabled(true);
  question->SetLabels({"a", "b"});
  question->Modifiers().Add(MakeProbeModifier("m1"));
  question->Modifiers().Add(std::make_unique<TUntitledModifier>());
  question->Formulation().SetPlainText("x\ry");
  question->Note = "n";
  TFastMemoryStream stream;
  SaveObject(*question, stream);
  stream.SetPosition(0);
  TProbeQuestion loaded;
  TChangeCounter listener;
  loaded.AddListener(&listener);
  LoadObject(stream, stream.Size(), loaded);
  // Loading sets many fields, but listeners hear of it once.
  EXPECT_EQ(listener.count, 1);
  loaded.RemoveListener(&listener);
  EXPECT_TRUE(ObjectsEqual(loaded, *question));
  EXPECT_EQ(loaded.ProbeState().Mapping, (std::vector<int32_t>{3, 1, 2, 0}));
  EXPECT_EQ(loaded.Modifiers().Count(), 2);
  EXPECT_NE(dynamic_cast<TUntitledModifier*>(loaded.Modifiers().Items(1)), nullptr);
  // The loaded parts are listened to like the original ones.
  loaded.AddListener(&listener);
  loaded.Modifiers().Items(0)->Changed();
  loaded.State().Changed();
  loaded.EvaluationModel()->Changed();
  // The counter still stands at 1 from loading, so the three changes of a modifier, the state and
  // the model bring it to 4.
  EXPECT_EQ(listener.count, 4);
  // The listener was declared after the question and is destroyed before it, so it is taken off
  // while both exist.
  loaded.RemoveListener(&listener);

  // A question without an evaluation model keeps having none.
  question->SetEvaluationModel(nullptr);
  std::unique_ptr<TQuestion> clone = question->CloneQuestion();
  EXPECT_EQ(clone->EvaluationModel(), nullptr);
}

TEST(QuestionStorage, OlderVersions) {
  for (uint16_t version = 1; version <= 7; ++version) {
    SCOPED_TRACE(version);
    TOldQuestion old;
    old.version = version;
    auto q = LoadProbe(OldQuestionBlock(old));
    EXPECT_EQ(q->Points(), 5);
    EXPECT_EQ(q->ProbeState().Mapping, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(q->GetText(), "formulation");
    EXPECT_EQ(q->Note, "note");
    // Below 2: no modifiers; below 3: the kind's default model (evmLax for the probe).
    EXPECT_EQ(q->Modifiers().Count(), version >= 2 ? 1 : 0);
    if (version >= 3) {
      EXPECT_NE(dynamic_cast<TevmDichotomic*>(q->EvaluationModel()), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<TevmLax*>(q->EvaluationModel()), nullptr);
    }
    EXPECT_EQ(q->Tag(), version >= 4 ? 33 : 0);
    EXPECT_EQ(q->Disabled(), version >= 5);
    // Below version 7 the list must be empty, which also shows that the label "before" was
    // cleared.
    EXPECT_EQ(q->Labels(), version >= 7 ? AnsiStringList{"lbl"} : AnsiStringList{});
  }
  // A version 7 block that says there is no model loads with none; the default model is filled in
  // just for blocks too old to have the flag.
  TOldQuestion withoutModel;
  withoutModel.evmPresent = false;
  EXPECT_EQ(LoadProbe(OldQuestionBlock(withoutModel))->EvaluationModel(), nullptr);
}

TEST(QuestionStorage, ReadingChecks) {
  struct Case {
    const char* what;
    TOldQuestion question;
    const char* message;
  };
  // The values of a row are version, weight, model flag, model class and version of the kind's
  // part. Each row spoils one of them and keeps the rest readable.
  const Case cases[] = {
      {"newer question", {8, 5, true, "evmDichotomic", 1}, kNewerFormat},
      {"newer kind part", {7, 5, true, "evmDichotomic", 2}, kNewerFormat},
      {"weight 0",
       {7, 0, true, "evmDichotomic", 1},
       "Вес вопроса должен быть в пределах от 1 до 1000."},
      {"weight 1001",
       {7, 1001, true, "evmDichotomic", 1},
       "Вес вопроса должен быть в пределах от 1 до 1000."},
      {"unknown model", {7, 5, true, "evmNone", 1}, "Can't find class \"evmNone\"."},
      {"model of another base",
       {7, 5, true, "tvSection", 1},
       "Can't convert class \"tvSection\" to \"EvaluationModel\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto question = MakeProbe(1);
    TChangeCounter listener;
    question->AddListener(&listener);
    const std::string block = OldQuestionBlock(c.question);
    TFastMemoryStream stream;
    stream.Write(block.data(), static_cast<int32_t>(block.size()));
    stream.SetPosition(0);
    EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), *question), c.message);
    // The modification bracket must be closed when reading throws, or the question would stay in
    // its modifying state.
    EXPECT_FALSE(question->IsModifying());
    // A failed load may signal once or not at all, depending on how far it came.
    EXPECT_LE(listener.count, 1);
    question->RemoveListener(&listener);
  }
}

TEST(QuestionStorage, StateOperations) {
  RegisterProbeClasses();
  TProbeQuestionState state;
  state.Mapping = {4, 5};
  std::unique_ptr<TQuestionState> clone = state.Clone();
  EXPECT_EQ(static_cast<TProbeQuestionState&>(*clone).Mapping, state.Mapping);
  TProbeQuestionState other;
  other.Assign(state);
  EXPECT_EQ(other.Mapping, state.Mapping);
  other.Reset();
  EXPECT_TRUE(other.Mapping.empty());
  TQuestionState plain;
  // Assigning needs a source of the same kind; a plain base state has no mapping to copy.
  EXPECT_PROGRAMMING_ERROR(other.Assign(plain));

  TevmLax lax;
  std::unique_ptr<TEvaluationModel> model = lax.Clone();
  EXPECT_NE(dynamic_cast<TevmLax*>(model.get()), nullptr);
  TevmDichotomic strict;
  EXPECT_PROGRAMMING_ERROR(strict.Assign(lax));
  // The two models hold no data of their own, so it is the class that makes them unequal.
  EXPECT_FALSE(ObjectsEqual(lax, strict));
  // A model block holds the base's version and its own.
  TFastMemoryStream stream;
  SaveObject(lax, stream);
  stream.SetPosition(0);
  TBagReader reader(stream, stream.Size());
  EXPECT_EQ(reader.ClassName(), "evmLax");
  // Two versions of 16 bits each make 4 bytes, with nothing after them.
  EXPECT_EQ(reader.DataSize(), 4);
  EXPECT_EQ(reader.ReadVersion(), 1);
  EXPECT_EQ(reader.ReadVersion(), 1);
}

} // namespace
