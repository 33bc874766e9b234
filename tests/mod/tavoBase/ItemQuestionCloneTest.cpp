// SPDX-License-Identifier: GPL-3.0-or-later
// Clones of the questions with item lists: they copy their items directly,
// and must give exactly what the binary form gives, wired up like a question
// that was loaded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/GPO.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

// An item of text, a line feed, a picture with its source, and more text.
std::unique_ptr<TContentItem> RichItem(const std::string& text) {
  auto item = Item(text);
  TPaper& paper = item->Content();
  paper.Add(std::make_unique<TLPO>());
  auto picture = std::make_unique<TGPO>();
  // The bytes only have to survive copying; they are not a decodable picture. The item's text is
  // part of them, so pictures of different items can't be mistaken for each other.
  TFastStringStream image("\x89PNG image bytes of " + text);
  picture->SetData("PNGObject", image);
  picture->SetSourceFormat("Rich Text Format");
  picture->SetSourceData("{\\rtf1 " + text + "}");
  // The picture is filled before this line because the move leaves the local pointer empty.
  paper.Add(std::move(picture));
  paper.Add(std::make_unique<TTPO>(Ansi("и ещё текст")));
  return item;
}

// The fields every question has, set away from their defaults.
void SetSharedFields(TPaperQuestion& question) {
  question.Formulation().SetPlainText(Ansi("Формулировка\rв две строки"));
  question.SetPoints(3);
  question.SetTag(77);
  // A flag left at its default would look the same whether a clone copied it or forgot it, so it
  // is switched on here.
  question.SetDisabled(true);
  question.AddLabel("first");
  question.AddLabel(Ansi("второй"));
  question.SetEvaluationModel(std::make_unique<TevmLax>());
  auto weight = std::make_unique<TtvmodSetWeight>();
  weight->SetNewWeight(5);
  question.Modifiers().Add(std::move(weight));
  question.Modifiers().Add(std::make_unique<TtvmodShuffle>());
}

std::unique_ptr<TQuestion> Matching() {
  auto question = std::make_unique<TBindQuestion>();
  SetSharedFields(*question);
  for (int i = 0; i < 4; ++i) {
    question->Left().Add(RichItem("L" + std::to_string(i)));
    question->Right().Add(Item("R" + std::to_string(i)));
  }
  // A fifth item on the right, against four on the left, so the lists differ in length and one
  // right item is left over.
  question->Right().Add(RichItem("D0"));
  question->SetLeftItemsUsed(3);
  question->SetRightExtraItemsUsed(1);
  // The answer is set as well, so the question is cloned with more than its authored lists filled
  // in.
  question->BindState().SetAnswer({0, 1, 2, 3});
  return question;
}

std::unique_ptr<TQuestion> Ordering() {
  auto question = std::make_unique<TSequenceQuestion>();
  SetSharedFields(*question);
  // Both lists are longer than the numbers used: 4 of 5 items in sequence and 1 of 2 in the trash.
  // A clone that trimmed a list to its used number would differ.
  for (int i = 0; i < 5; ++i)
    question->Sequence().Add(RichItem("S" + std::to_string(i)));
  question->Trash().Add(Item("T0"));
  question->Trash().Add(RichItem("T1"));
  question->SetSequenceItemsUsed(4);
  question->SetTrashItemsUsed(1);
  return question;
}

std::unique_ptr<TQuestion> Classification() {
  auto question = std::make_unique<TArrangeQuestion>();
  SetSharedFields(*question);
  for (int c = 0; c < 3; ++c) {
    auto category = std::make_unique<TArrangeCategory>();
    category->Title().Content().SetPlainText("C" + std::to_string(c));
    // Category c gets c + 1 items, so the three hold 1, 2 and 3. The unequal sizes expose
    // categories that were swapped or merged.
    for (int i = 0; i <= c; ++i)
      category->Data().Add(RichItem("C" + std::to_string(c) + "I" + std::to_string(i)));
    question->AddCategory(std::move(category));
  }
  question->Right().Add(Item("pool item of a session copy"));
  // 4 of the 6 items, with at least 1 from each of the 3 categories, is a choice that can be met.
  question->SetItemsUsed(4);
  question->SetMinItemsPerCategoryUsed(1);
  return question;
}

// The first item of the question's first list.
TContentItem& FirstItem(TQuestion& question) {
  // The reference points into the question and is good only while the question and that item
  // exist.
  if (auto* bind = dynamic_cast<TBindQuestion*>(&question))
    return *bind->Left().Items(0);
  if (auto* sequence = dynamic_cast<TSequenceQuestion*>(&question))
    return *sequence->Sequence().Items(0);
  // The cast is to a reference, so a question of another kind throws std::bad_cast here. Category
  // 0 holds one item, which makes index 0 valid.
  return *dynamic_cast<TArrangeQuestion&>(question).Categories(0)->Data().Items(0);
}

struct TKind {
  const char* name;
  // A function and not a finished question, so each pass of the test builds its own.
  std::function<std::unique_ptr<TQuestion>()> make;
};

const TKind kKinds[] = {
    {"matching", Matching},
    {"ordering", Ordering},
    {"classification", Classification},
};

TEST(ItemQuestionClone, SameDataAsTheBinaryFormAndWiredUp) {
  tavoBase_Bind_Register();
  tavoBase_Sequence_Register();
  tavoBase_Arrange_Register();
  tavoBase_Modifiers_Register();
  for (const TKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TtvSection section;
    // The section owns the question and the raw pointer only looks at it, so the section has to
    // stay alive for the whole pass.
    TQuestion* authored = section.AddQuestion(kind.make());
    const std::string authoredBytes = SaveBytes(*authored);

    std::unique_ptr<TQuestion> clone = authored->CloneQuestion();
    const TQuestion& cloned = *clone;
    // typeid on a reference to a polymorphic object gives its real class, so a clone made as some
    // base class would fail here.
    ASSERT_EQ(typeid(cloned), typeid(*authored));
    // The two ways of copying are compared byte for byte: CloneQuestion copies directly,
    // CloneObject goes through the stored form. A field added to the storage but forgotten in the
    // direct copy shows up here if it is away from its default.
    EXPECT_EQ(SaveBytes(*clone), SaveBytes(*CloneObject(*authored)));
    // The original sits in a section, but its clone belongs to none until somebody adds it.
    EXPECT_EQ(clone->Section(), nullptr);

    // A change deep inside the clone reaches the clone, not the original.
    const uint64_t version = clone->Version();
    // Object 0 is the text run that Item() made. The first item of each kind is a rich one, so the
    // clone has to reproduce this object with its real class.
    auto* run = dynamic_cast<TTPO*>(FirstItem(*clone).Content().Objects(0));
    ASSERT_NE(run, nullptr);
    run->SetText("changed");
    // The version grows only if the change climbs from the run through its paper and item up to
    // the question. Equal bytes alone would not reveal a missing link on that way.
    EXPECT_GT(clone->Version(), version);
    EXPECT_EQ(SaveBytes(*authored), authoredBytes);

    // And the other way round.
    std::unique_ptr<TQuestion> second = authored->CloneQuestion();
    const std::string secondBytes = SaveBytes(*second);
    // The original's paper is emptied after the second clone was made. If the two shared a paper
    // or its objects, the clone's bytes would change too.
    FirstItem(*authored).Content().Clear();
    EXPECT_EQ(SaveBytes(*second), secondBytes);
  }
}

} // namespace
