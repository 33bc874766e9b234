// SPDX-License-Identifier: GPL-3.0-or-later
// The standard modifiers and their alterants: when each acts and what it
// records, the order of application, exact replay of recorded lists, their
// fields, class-info and binary form.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>

#include "ProbeQuestion.h"
#include "TestQuestionTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/GPO.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/modifiers/tvAlterants.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"

// A model that no question kind of the tests accepts.
class TevmStrange : public TEvaluationModel {};
// RegisterAll obtains the class reference through ClassRefOf, which relies on this declaration of
// the class and its base.
TV_CLASS_REF(TevmStrange, TEvaluationModel);

namespace {

const char* const kWeightMessage = "Вес вопроса должен быть в пределах от 1 до 1000.";
// Expected in two places: as the text of the option that TtvmodNoCorrectAnswer adds, and as the
// initial content of a new TtvmodSetNoCorrectAnswerContent.
const char* const kNoCorrectText = "Среди предложенных вариантов нет верного.";

void RegisterAll() {
  static std::once_flag once;
  // Every test calls RegisterAll, so the flag keeps TevmStrange from being registered a second
  // time when several tests run in one process.
  std::call_once(once, [] {
    tavoBase_Modifiers_Register();
    RegisterProbeClasses();
    // The module is static, so it outlives this call and remains valid for as long as the registry
    // may need it.
    static const TResourceModule module = [] {
      TResourceModule m;
      m.Add("classinfo", "evmStrange", "");
      return m;
    }();
    ClassRegistry().RegisterClass(ClassRefOf<TevmStrange>(), module);
  });
}

// An empty list of kinds places no limit by kind: the modifier then acts on any question that
// accepts the model. Listed names are matched without regard to case.
std::unique_ptr<TtvmodSetEvaluationModel> SetModel(std::unique_ptr<TEvaluationModel> model,
                                                   AnsiStringList kinds = {}) {
  auto modifier = std::make_unique<TtvmodSetEvaluationModel>();
  modifier->SetModel(std::move(model));
  modifier->SetQuestionClassNames(kinds);
  return modifier;
}

// The setter refuses weights outside 1 to 1000, so a bad value throws here and not when the
// modifier is applied.
std::unique_ptr<TtvmodSetWeight> SetWeight(int32_t weight) {
  auto modifier = std::make_unique<TtvmodSetWeight>();
  modifier->SetNewWeight(weight);
  return modifier;
}

std::unique_ptr<TtvmodSetNoCorrectAnswerContent> SetNegativeText(const char* utf8) {
  auto modifier = std::make_unique<TtvmodSetNoCorrectAnswerContent>();
  TPaper content;
  content.SetPlainText(Ansi(utf8));
  modifier->SetContent(content);
  return modifier;
}

// Names are joined by single spaces in the order of recording, and an empty list gives an empty
// string, which the case table uses for "nothing recorded".
std::string RegistryNames(const TtvAlterantList& alterants) {
  std::string names;
  for (int i = 0; i < alterants.Count(); ++i)
    names += (i ? " " : "") + ObjectRegistryName(*alterants.Items(i));
  return names;
}

// The flags of an option that says no answer is correct: kNegative marks its role, and kFixed
// keeps its place when the others are shuffled.
const uint16_t kNeg = TTestAnswer::kFixed | TTestAnswer::kNegative;

TEST(Modifiers, EachActsOnlyWhenItChangesTheCopy) {
  RegisterAll();
  using TMakeQuestion = std::function<std::unique_ptr<TQuestion>()>;
  using TMakeModifier = std::function<std::unique_ptr<TtvModifier>()>;
  using TCheck = std::function<void(TQuestion&)>;
  // Returns a factory, not a question, because each case needs two equal questions: one to modify
  // and one to replay the record on.
  auto choice = [](std::string texts, std::vector<int32_t> correct,
                   std::vector<uint16_t> flags = {}) -> TMakeQuestion {
    return [=] { return MakeChoice(texts, correct, flags); };
  };
  // MakeChoice leaves the hint off, as the case "hint already off" shows, so it is switched on
  // here to give the modifier something to change.
  auto hinted = [] {
    auto question = MakeChoice("ABC", {1});
    question->SetSingleChoice(true);
    return std::unique_ptr<TQuestion>(std::move(question));
  };
  auto probe = [] { return std::unique_ptr<TQuestion>(MakeProbe(3)); };
  // The cast to a reference throws std::bad_cast if a check is run on a question of another kind,
  // so a mistake in the table fails the test at once.
  auto asChoice = [](TQuestion& q) -> TTestQuestion& { return dynamic_cast<TTestQuestion&>(q); };
  auto none = [](TQuestion&) {};
  struct Case {
    const char* name;
    TMakeModifier modifier;
    TMakeQuestion question;
    const char* recorded; // registry names of the alterants made
    TCheck check;
  };
  // For most modifiers the table pairs a case that acts with cases that must not: the value is
  // already there, the part to change is absent, or the question is of another kind. An empty
  // recorded string stands for the latter group.
  const Case cases[] = {
      {"hint off", [] { return std::make_unique<TtvmodNoSingleChoiceHint>(); }, hinted,
       "tvaltSingleChoice", [&](TQuestion& q) { EXPECT_FALSE(asChoice(q).SingleChoice()); }},
      {"hint already off", [] { return std::make_unique<TtvmodNoSingleChoiceHint>(); },
       choice("ABC", {1}), "", none},
      {"hint, other kind", [] { return std::make_unique<TtvmodNoSingleChoiceHint>(); }, probe, "",
       none},
      {"negative added", [] { return std::make_unique<TtvmodNoCorrectAnswer>(); },
       choice("AB", {0}), "tvaltNoCorrectAnswer",
       [&](TQuestion& q) {
         // The new option goes to the end: two options become three, and the negative one has
         // index 2.
         EXPECT_EQ(OptionTexts(asChoice(q)), std::string("A|B|") + kNoCorrectText);
         EXPECT_EQ(asChoice(q).NegativeAnswerIndex(), 2);
       }},
      {"negative present", [] { return std::make_unique<TtvmodNoCorrectAnswer>(); },
       choice("ABN", {0}, {0, 0, TTestAnswer::kNegative}), "", none},
      {"negative, other kind", [] { return std::make_unique<TtvmodNoCorrectAnswer>(); }, probe, "",
       none},
      {"negative text", [] { return SetNegativeText("Нет верного"); },
       choice("ANBN", {0}, {0, kNeg, 0, kNeg}), "tvaltSetTestAnswerContent",
       [&](TQuestion& q) { EXPECT_EQ(OptionTexts(asChoice(q)), "A|Нет верного|B|N"); }},
      {"negative text equal", [] { return SetNegativeText("N"); }, choice("ANB", {0}, {0, kNeg, 0}),
       "", none},
      {"negative text, no negative", [] { return SetNegativeText("Нет"); }, choice("AB", {0}), "",
       none},
      {"negative text, other kind", [] { return SetNegativeText("Нет"); }, probe, "", none},
      {"shuffle", [] { return std::make_unique<TtvmodShuffle>(); },
       choice("ABCD", {1}, {0, TTestAnswer::kFixed, 0, 0}), "tvaltShuffle",
       [&](TQuestion& q) {
         // B is fixed at index 1 and is the correct answer, so both its place and the correct
         // index stay the same however A, C and D are drawn.
         EXPECT_EQ(asChoice(q).GetAnswer(1).Content().GetPlainText(), "B");
         EXPECT_EQ(asChoice(q).TestState().Indices(), (std::vector<int32_t>{1}));
       }},
      {"shuffle, one movable", [] { return std::make_unique<TtvmodShuffle>(); },
       choice("ABC", {1}, {TTestAnswer::kFixed, 0, TTestAnswer::kFixed}), "", none},
      {"shuffle, other kind", [] { return std::make_unique<TtvmodShuffle>(); }, probe, "", none},
      {"model", [] { return SetModel(std::make_unique<TevmLax>()); }, choice("AB", {0}),
       "tvaltSetEvaluationModel",
       [](TQuestion& q) { EXPECT_NE(dynamic_cast<TevmLax*>(q.EvaluationModel()), nullptr); }},
      {"model equal", [] { return SetModel(std::make_unique<TevmLax>()); },
       [] {
         // The question already holds an equal model in a different object, so the modifier has to
         // compare models by content and not by address.
         auto q = MakeChoice("AB", {0});
         q->SetEvaluationModel(std::make_unique<TevmLax>());
         return std::unique_ptr<TQuestion>(std::move(q));
       },
       "", none},
      {"model on a question without one", [] { return SetModel(std::make_unique<TevmLax>()); },
       [] {
         auto q = MakeChoice("AB", {0});
         // With no model to compare against, the modifier must still act and not dereference the
         // null pointer.
         q->SetEvaluationModel(nullptr);
         return std::unique_ptr<TQuestion>(std::move(q));
       },
       "tvaltSetEvaluationModel",
       [](TQuestion& q) { EXPECT_NE(dynamic_cast<TevmLax*>(q.EvaluationModel()), nullptr); }},
      {"model, kind not listed",
       [] { return SetModel(std::make_unique<TevmLax>(), {"SimpleQuestion"}); }, choice("AB", {0}),
       "", none},
      {"model, kind listed in other case",
       [] {
         return SetModel(std::make_unique<TevmLax>(), {"SimpleQuestion", "testquestion"});
       },
       choice("AB", {0}), "tvaltSetEvaluationModel", none},
      {"model, not accepted by the kind", [] { return SetModel(std::make_unique<TevmStrange>()); },
       choice("AB", {0}), "", none},
      {"model, other kind",
       [] { return SetModel(std::make_unique<TevmDichotomic>(), {"ProbeQuestion"}); }, probe,
       "tvaltSetEvaluationModel",
       [](TQuestion& q) {
         EXPECT_NE(dynamic_cast<TevmDichotomic*>(q.EvaluationModel()), nullptr);
       }},
      {"weight", [] { return SetWeight(40); }, choice("AB", {0}), "tvaltSetWeight",
       [](TQuestion& q) { EXPECT_EQ(q.Points(), 40); }},
      {"weight equal", [] { return SetWeight(3); }, probe, "", none},
      {"weight, other kind", [] { return SetWeight(1000); }, probe, "tvaltSetWeight",
       [](TQuestion& q) { EXPECT_EQ(q.Points(), 1000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TQuestion> copy = c.question();
    // The stored bytes serve as a snapshot, so the comparison below covers the question's whole
    // stored state and not just selected fields.
    const std::string before = SaveBytes(*copy);
    std::unique_ptr<TtvModifier> modifier = c.modifier();
    TtvAlterantList alterants;
    modifier->Apply(copy, alterants);
    EXPECT_EQ(RegistryNames(alterants), c.recorded);
    if (*c.recorded == '\0') {
      // A modifier that records nothing must not have touched the copy, or a later replay would
      // miss the change.
      EXPECT_EQ(SaveBytes(*copy), before);
      continue;
    }
    c.check(*copy);
    // The record alone makes the same change on another copy.
    std::unique_ptr<TQuestion> replay = c.question();
    // The replay works from the record alone, so whatever was drawn or looked up while applying
    // must be in it. For a shuffle that is the permutation itself, since a new draw could give
    // another order.
    alterants.ApplyAll(replay);
    EXPECT_TRUE(ObjectsEqual(*replay, *copy));
  }
}

// Where modifiers sit for one session copy.
struct TPlacement {
  const char* name;
  // Factories are kept instead of objects because the lists take ownership, while CheckReplay is
  // run twice for each placement and needs new modifiers each time.
  std::vector<std::function<std::unique_ptr<TtvModifier>()>> own, section, root, profile;
};

// This function and the ones that follow return the base pointer, so they fit directly into
// TPlacement's lists and into the class-info table.
std::unique_ptr<TtvModifier> Hint() {
  return std::make_unique<TtvmodNoSingleChoiceHint>();
}
std::unique_ptr<TtvModifier> Negative() {
  return std::make_unique<TtvmodNoCorrectAnswer>();
}
std::unique_ptr<TtvModifier> NegativeText() {
  return SetNegativeText("Ни один не верен");
}
std::unique_ptr<TtvModifier> Shuffle() {
  return std::make_unique<TtvmodShuffle>();
}
std::unique_ptr<TtvModifier> Lax() {
  return SetModel(std::make_unique<TevmLax>());
}
std::unique_ptr<TtvModifier> Weight() {
  return SetWeight(9);
}

// Builds the authored question in a section two levels below a root, with the
// placement's modifiers, makes session copies and checks that the recorded
// alterants, stored and read back, rebuild every copy exactly.
void CheckReplay(const TPlacement& placement, const std::string& texts,
                 std::vector<int32_t> correct, std::vector<uint16_t> flags = {}) {
  SCOPED_TRACE(placement.name);
  // The middle section gets no modifiers of its own, so those of the root have to reach the
  // question across a level that adds nothing.
  TtvSection root;
  TtvSection* middle = root.AddSection(std::make_unique<TtvSection>());
  TtvSection* inner = middle->AddSection(std::make_unique<TtvSection>());
  auto made = MakeChoice(texts, correct, flags);
  // Ownership moves to the inner section below; the raw pointer stays valid because the section
  // tree lives to the end of the function.
  TTestQuestion* authored = made.get();
  inner->AddQuestion(std::move(made));
  // The profile list stands outside the section tree, so MakeSessionCopy does not know of it and
  // it is applied separately, adding to the same record.
  TtvModifierList profile;
  for (const auto& make : placement.own)
    authored->Modifiers().Add(make());
  for (const auto& make : placement.section)
    inner->Modifiers().Add(make());
  for (const auto& make : placement.root)
    root.Modifiers().Add(make());
  for (const auto& make : placement.profile)
    profile.Add(make());
  // Taken after the modifiers are added, so a difference at the end can come only from making or
  // replaying copies.
  const std::string authoredBytes = SaveBytes(*authored);
  // Correct answers are remembered by text because indices change when options are shuffled. For
  // "ABCN" with {0, 2} the set is A and C.
  std::set<std::string> correctTexts;
  for (int32_t index : correct)
    correctTexts.insert(AnsiToUtf8(authored->GetAnswer(index).Content().GetText()));

  // Shuffling is random, so a single run could succeed by a lucky order; several runs cover
  // different permutations.
  for (int run = 0; run < 10; ++run) {
    TtvAlterantList alterants;
    std::unique_ptr<TQuestion> copy = authored->MakeSessionCopy(alterants);
    profile.ApplyAll(copy, alterants);

    TtvAlterantList stored;
    // The record goes through its stored form first, so a field missing from that form would show
    // up as a copy that is rebuilt differently.
    LoadBytes(SaveBytes(alterants), stored);
    // A second pass shows that applying the list does not use it up or change it.
    for (int replays = 0; replays < 2; ++replays) {
      // Each replay starts from a plain clone of the authored question, without running its
      // modifiers, so that all changes come from the record.
      std::unique_ptr<TQuestion> replay = authored->CloneQuestion();
      stored.ApplyAll(replay);
      ASSERT_TRUE(ObjectsEqual(*replay, *copy)) << RegistryNames(alterants);
    }
    // However the options moved, the correct set still marks the same ones.
    auto& choice = dynamic_cast<TTestQuestion&>(*copy);
    std::set<std::string> copyCorrect;
    for (int32_t index : choice.TestState().Indices())
      copyCorrect.insert(AnsiToUtf8(choice.GetAnswer(index).Content().GetText()));
    EXPECT_EQ(copyCorrect, correctTexts);
  }
  // Copies must not share state with the authored question that modifiers or alterants could
  // change through them.
  EXPECT_EQ(SaveBytes(*authored), authoredBytes);
}

TEST(Modifiers, RecordedAlterantsRebuildTheSessionCopy) {
  RegisterAll();
  const TPlacement alone[] = {
      {"hint", {Hint}, {}, {}, {}},
      {"negative", {Negative}, {}, {}, {}},
      {"negative text", {}, {NegativeText}, {}, {}},
      {"shuffle", {}, {}, {Shuffle}, {}},
      {"model", {}, {}, {}, {Lax}},
      {"weight", {Weight}, {}, {}, {}},
  };
  for (const TPlacement& placement : alone) {
    CheckReplay(placement, "ABCD", {1});
    // Option N is already negative, so here NegativeText has an option to change while Negative
    // has nothing to add; with "ABCD" above it is the other way round. N is left out of the
    // correct set because its text may change, which would upset the comparison by text.
    CheckReplay(placement, "ABCN", {0, 2}, {0, 0, 0, kNeg});
  }
  // Combined modifiers depend on each other: a shuffle permutation has to match the number of
  // options at its moment, and a recorded option index refers to the order at that point. Replay
  // is therefore exact only if the record keeps the order of application.
  const TPlacement combined[] = {
      {"everything on the question",
       {Hint, Negative, NegativeText, Shuffle, Lax, Weight},
       {},
       {},
       {}},
      {"spread over the levels", {Weight}, {Hint, Negative}, {Shuffle}, {NegativeText, Lax}},
      {"shuffle before the negative option", {}, {}, {}, {Shuffle, Negative, NegativeText}},
      {"shuffled twice", {Shuffle}, {Shuffle}, {Negative}, {Shuffle}},
  };
  for (const TPlacement& placement : combined) {
    CheckReplay(placement, "ABCDE", {3});
    // Two correct options and one fixed in the middle: B must keep index 1, while the indices of A
    // and E have to follow their options.
    CheckReplay(placement, "ABCDE", {0, 4}, {0, TTestAnswer::kFixed, 0, 0, 0});
  }
}

TEST(Modifiers, NegativeOptionStaysLastWhicheverOrder) {
  RegisterAll();
  for (bool negativeFirst : {true, false}) {
    SCOPED_TRACE(negativeFirst);
    auto question = MakeChoice("ABC", {1});
    TtvModifierList profile;
    // The factories are swapped to get both orders. Shuffling first means that the option is
    // appended after the mix; adding it first means that the shuffle has to leave it in place.
    profile.Add(negativeFirst ? Negative() : Shuffle());
    profile.Add(negativeFirst ? Shuffle() : Negative());
    std::set<std::string> orders;
    for (int run = 0; run < 50; ++run) {
      TtvAlterantList alterants;
      std::unique_ptr<TQuestion> copy = question->MakeSessionCopy(alterants);
      profile.ApplyAll(copy, alterants);
      auto& choice = dynamic_cast<TTestQuestion&>(*copy);
      ASSERT_EQ(choice.AnswerCount(), 4);
      // Index 3 is the last of the four options, whichever modifier ran first.
      EXPECT_EQ(AnsiToUtf8(choice.GetAnswer(3).Content().GetPlainText()), kNoCorrectText);
      ASSERT_EQ(choice.TestState().Count(), 1);
      // The correct set holds an index into the current order, so it must have been updated by the
      // shuffle to point at B still.
      EXPECT_EQ(choice.GetAnswer(choice.TestState().Answers(0)).Content().GetPlainText(), "B");
      // The first five characters are the three letters and the two separators between them:
      // "B|A|C|..." gives "B|A|C".
      const std::string order = OptionTexts(choice).substr(0, 5);
      std::string letters = order;
      std::sort(letters.begin(), letters.end());
      // The separator sorts after the capital letters, so any order of the three options gives
      // "ABC||". A lost or repeated option would not.
      EXPECT_EQ(letters, "ABC||");
      orders.insert(order);
    }
    // Three movable options have six orders; the same one in all 50 runs would mean that nothing
    // is being shuffled.
    EXPECT_GT(orders.size(), 1u);
  }
}

TEST(Modifiers, HintIsUndoneByTheSectionsModifier) {
  RegisterAll();
  TtvSection section;
  TQuestion* question = section.AddQuestion(MakeChoice("ABCD", {2}));
  section.Modifiers().Add(Hint());
  TtvAlterantList alterants;
  std::unique_ptr<TQuestion> copy = question->MakeSessionCopy(alterants);
  EXPECT_FALSE(dynamic_cast<TTestQuestion&>(*copy).SingleChoice());
  // The first record is not the modifier's: MakeSessionCopy itself switches the hint on for this
  // question with one correct answer. The section's modifier then switches it off, so both steps
  // are in the record and their order decides the result.
  ASSERT_EQ(RegistryNames(alterants), "tvaltSingleChoice tvaltSingleChoice");
  EXPECT_TRUE(dynamic_cast<TtvaltSingleChoice*>(alterants.Items(0))->SingleChoice());
  EXPECT_FALSE(dynamic_cast<TtvaltSingleChoice*>(alterants.Items(1))->SingleChoice());
}

TEST(Modifiers, FieldsDefaultsAndChecks) {
  RegisterAll();
  TtvmodSetNoCorrectAnswerContent text;
  EXPECT_EQ(text.Content().Count(), 1);
  EXPECT_EQ(AnsiToUtf8(text.Content().GetPlainText()), kNoCorrectText);

  TtvmodSetEvaluationModel model;
  EXPECT_NE(dynamic_cast<TevmLax*>(&model.Model()), nullptr);
  EXPECT_TRUE(model.QuestionClassNames().empty());
  // A null model is a mistake of the calling code, so it is reported as a programming error and
  // not with a message for the user, unlike a bad weight.
  EXPECT_PROGRAMMING_ERROR(model.SetModel(nullptr));
  const uint64_t version = model.Version();
  model.SetQuestionClassNames({});
  // Setting the value that is already there is no change, so the version stays; the list with one
  // name after it must alter it.
  EXPECT_EQ(model.Version(), version);
  model.SetQuestionClassNames({"TestQuestion"});
  EXPECT_NE(model.Version(), version);

  TtvmodSetWeight weight;
  EXPECT_EQ(weight.NewWeight(), 1);
  TtvaltSetWeight recorded;
  EXPECT_EQ(recorded.NewWeight(), 1);
  // 0 and 1001 lie just outside the range on either side. The modifier and the alterant refuse
  // them alike, so a recorded weight is held to the same limits as an edited one.
  for (int32_t bad : {0, -3, 1001}) {
    EXPECT_TAVO_ERROR(weight.SetNewWeight(bad), kWeightMessage);
    EXPECT_TAVO_ERROR(recorded.SetNewWeight(bad), kWeightMessage);
  }
  weight.SetNewWeight(1000);
  EXPECT_EQ(weight.NewWeight(), 1000);

  TtvaltSetTestAnswerContent content;
  // The initial index points at no option, so an alterant whose index has not been set cannot
  // change option 0 by accident; Apply refuses it.
  EXPECT_EQ(content.AnswerIndex(), -1);
}

TEST(Modifiers, StripAuthorDataStripsTheNegativeText) {
  RegisterAll();
  auto modifier = std::make_unique<TtvmodSetNoCorrectAnswerContent>();
  TPaper content;
  auto picture = std::make_unique<TGPO>();
  TFastStringStream image(std::string("png"));
  picture->SetData("PNGObject", image);
  // The source format and data are the author's part of the picture; the image set above them is
  // what the question displays.
  picture->SetSourceFormat("Rich Text Format");
  picture->SetSourceData("source");
  content.Add(std::move(picture));
  modifier->SetContent(content);
  TtvModifierList list;
  // The list owns the modifier from here on, so the returned pointer is used to look at the
  // content after stripping.
  auto* kept = static_cast<TtvmodSetNoCorrectAnswerContent*>(list.Add(std::move(modifier)));
  list.StripAuthorData();
  auto* stripped = dynamic_cast<TGPO*>(kept->Content().Objects(0));
  // The picture itself has to stay in the content; only its source fields are emptied.
  ASSERT_NE(stripped, nullptr);
  EXPECT_EQ(stripped->GetSourceData(), "");
  EXPECT_EQ(stripped->SourceFormat(), "");
}

TEST(Modifiers, ClassInfo) {
  RegisterAll();
  struct Case {
    std::function<std::unique_ptr<TtvModifier>()> make;
    const char* title;
    int64_t priority;
    const char* editor;
  };
  // The priorities follow the sensible order of application: the option is added at 2000, its text
  // changed at 2500, and the options shuffled at 3000. An empty editor name goes with the
  // modifiers that have no settings.
  const Case cases[] = {
      {Hint, "Запрет подсказки о единственном верном ответе", 1000, ""},
      {Negative, "Добавление варианта \"Верных ответов нет\"", 2000, ""},
      {NegativeText, "Изменение текста варианта \"Верных ответов нет\"", 2500,
       "tvmodSetNoCorrectAnswerContentForm"},
      {Shuffle, "Перемешивание вариантов ответов", 3000, ""},
      {Lax, "Настройка модели оценивания", 4000, "tvmodSetEvaluationModelForm"},
      {Weight, "Изменение веса вопроса", 5000, "tvmodSetWeightForm"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TtvModifier> modifier = c.make();
    SCOPED_TRACE(c.title);
    EXPECT_EQ(AnsiToUtf8(modifier->Title()), c.title);
    EXPECT_EQ(modifier->EditorClassName(), c.editor);
    // The priority belongs to the class's entry in the category, so it is read from the registry
    // descriptor and not from the object.
    EXPECT_EQ(CategoryPriority(ClassRegistry().GetDescriptor(ObjectRegistryName(*modifier)),
                               "catModifier"),
              c.priority);
  }
}

TEST(ModifierStorage, RoundTripKeepsEveryField) {
  RegisterAll();
  // Each object, and whether it holds data that a new object of its class lacks.
  std::vector<std::pair<std::unique_ptr<TSolidInterfacedObject>, bool>> objects;
  objects.emplace_back(Hint(), false);
  objects.emplace_back(Negative(), false);
  objects.emplace_back(NegativeText(), true);
  objects.emplace_back(Shuffle(), false);
  objects.emplace_back(
      SetModel(std::make_unique<TevmDichotomic>(), {"TestQuestion", "BindQuestion"}), true);
  objects.emplace_back(Weight(), true);
  objects.emplace_back(std::make_unique<TtvaltSingleChoice>(true), true);
  objects.emplace_back(std::make_unique<TtvaltNoCorrectAnswer>(), false);
  auto content = std::make_unique<TtvaltSetTestAnswerContent>();
  content->SetAnswerIndex(4);
  // The modifier returned by NegativeText is a temporary that lives to the end of the full
  // statement, so its content may be passed by reference here but not kept for later.
  content->SetContent(dynamic_cast<TtvmodSetNoCorrectAnswerContent&>(*NegativeText()).Content());
  objects.emplace_back(std::move(content), true);
  objects.emplace_back(std::make_unique<TtvaltShuffle>(std::vector<int32_t>{2, 0, 3, 1}), true);
  objects.emplace_back(std::make_unique<TtvaltSetEvaluationModel>(std::make_unique<TevmLax>()),
                       true);
  objects.emplace_back(std::make_unique<TtvaltSetEvaluationModel>(), false);
  objects.emplace_back(std::make_unique<TtvaltSetWeight>(77), true);

  for (const auto& [object, hasData] : objects) {
    const AnsiString name = ObjectRegistryName(*object);
    SCOPED_TRACE(name);
    // Read into a new object of the class, the stored form comes back byte for byte.
    std::unique_ptr<TSolidInterfacedObject> fresh = ClassRegistry().GetClass(name).Create();
    // Guards the test itself: if an object said to hold data equalled a new one, the round trip
    // would succeed even if nothing were stored.
    EXPECT_EQ(ObjectsEqual(*fresh, *object), !hasData);
    LoadBytes(SaveBytes(*object), *fresh);
    EXPECT_TRUE(ObjectsEqual(*fresh, *object));
  }
  // The positions 4 here and 9 below follow the order of insertion above. An object inserted
  // earlier would shift them, the cast would give null, and the dereference that follows would
  // crash.
  auto* model = dynamic_cast<TtvmodSetEvaluationModel*>(objects[4].first.get());
  auto copy = CloneObject(*model);
  EXPECT_NE(dynamic_cast<TevmDichotomic*>(&copy->Model()), nullptr);
  EXPECT_EQ(copy->QuestionClassNames(), (AnsiStringList{"TestQuestion", "BindQuestion"}));
  auto shuffle = CloneObject(*dynamic_cast<TtvaltShuffle*>(objects[9].first.get()));
  EXPECT_EQ(shuffle->Permutation(), (std::vector<int32_t>{2, 0, 3, 1}));
}

TEST(ModifierStorage, NewerVersionsAndBadWeightsAreRefused) {
  RegisterAll();
  for (const char* name :
       {"tvmodNoSingleChoiceHint", "tvmodNoCorrectAnswer", "tvmodSetNoCorrectAnswerContent",
        "tvmodShuffle", "tvmodSetEvaluationModel", "tvmodSetWeight", "tvaltSingleChoice",
        "tvaltNoCorrectAnswer", "tvaltSetTestAnswerContent", "tvaltShuffle",
        "tvaltSetEvaluationModel", "tvaltSetWeight"}) {
    SCOPED_TRACE(name);
    TFastMemoryStream stream;
    TBagWriter writer(stream, name);
    // These stored forms begin with two version numbers. The first stays at 1 and only the second
    // is raised, so the refusal has to come from the check of the second.
    writer.WriteVersion(1);
    writer.WriteVersion(2);
    writer.Commit();
    std::unique_ptr<TSolidInterfacedObject> object = ClassRegistry().GetClass(name).Create();
    EXPECT_TAVO_ERROR(LoadBytes(stream.ToString(), *object), kNewerFormat);
  }
  for (const char* name : {"tvmodSetWeight", "tvaltSetWeight"}) {
    SCOPED_TRACE(name);
    TFastMemoryStream stream;
    TBagWriter writer(stream, name);
    writer.WriteVersion(1);
    writer.WriteVersion(1);
    // Both versions are current here, so reading gets as far as the weight. 1001 must then fail
    // with the setters' message, which keeps a stored form from bringing in a value that the
    // setters refuse.
    writer.WriteInteger(1001, "NewWeight");
    writer.Commit();
    std::unique_ptr<TSolidInterfacedObject> object = ClassRegistry().GetClass(name).Create();
    EXPECT_TAVO_ERROR(LoadBytes(stream.ToString(), *object), kWeightMessage);
  }
}

TEST(Alterants, MisfitsAreProgrammingErrors) {
  RegisterAll();
  std::unique_ptr<TQuestion> probe = MakeProbe(2);
  // Raw pointers are listed because elements of an initializer_list can be copied but not moved
  // out, which rules out unique_ptr. Each one is given an owner as the first step of the loop
  // body.
  for (TtvAlterant* alterant : std::initializer_list<TtvAlterant*>{
           new TtvaltSingleChoice(true), new TtvaltNoCorrectAnswer(),
           new TtvaltShuffle(std::vector<int32_t>{}), new TtvaltSetTestAnswerContent()}) {
    std::unique_ptr<TtvAlterant> owned(alterant);
    SCOPED_TRACE(ObjectRegistryName(*owned));
    // The probe is not a test question and has no options to act on. Modifiers skip such a
    // question silently, but an alterant is a record of a change already made, so a misfit means
    // that the record and the question do not belong together.
    EXPECT_PROGRAMMING_ERROR(owned->Apply(probe));
  }

  std::unique_ptr<TQuestion> choice = MakeChoice("ABC", {0});
  const std::string before = SaveBytes(*choice);
  TtvaltSetTestAnswerContent content;
  // Three options have indices 0 to 2, so -1 and 3 are the nearest values outside on either side.
  for (int32_t index : {-1, 3}) {
    content.SetAnswerIndex(index);
    EXPECT_PROGRAMMING_ERROR(content.Apply(choice));
  }
  // A permutation of two entries cannot order three options, so the size has to be checked before
  // any option is moved.
  TtvaltShuffle shuffle(std::vector<int32_t>{1, 0});
  EXPECT_PROGRAMMING_ERROR(shuffle.Apply(choice));
  TtvaltSetEvaluationModel noModel;
  EXPECT_PROGRAMMING_ERROR(noModel.Apply(choice));
  TtvaltSetEvaluationModel strange(std::make_unique<TevmStrange>());
  EXPECT_PROGRAMMING_ERROR(strange.Apply(choice));
  // Each refusal above must come before the first change, so after all of them the question still
  // has its original bytes.
  EXPECT_EQ(SaveBytes(*choice), before);
}

} // namespace
