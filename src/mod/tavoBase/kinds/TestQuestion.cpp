// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/TestQuestion.h"

#include <algorithm>
#include <mutex>

#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/modifiers/tvAlterants.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/crypt/SecureRandom.h"

// --- TTestAnswer

TTestAnswer::TTestAnswer(TTestQuestion& question)
    : question_(&question), content_(std::make_unique<TPaper>()) {
  // The option listens to its own paper, so an edit of the text reaches the question through
  // ObjectChanged without the editor having to know the question.
  content_->AddListener(this);
}

TTestAnswer::~TTestAnswer() {
  // The paper still exists here, because members are destroyed only after the destructor body has
  // run.
  content_->RemoveListener(this);
}

void TTestAnswer::SetFlags(uint16_t flags) {
  if (flags == flags_)
    return;
  flags_ = flags;
  question_->Changed();
}

void TTestAnswer::SaveData(TBagWriter& writer) {
  writer.WriteVersion(2);
  writer.WriteObject(*content_, "Paper");
  writer.WriteWord(flags_, "Flags");
}

void TTestAnswer::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*question_);
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  reader.ReadObject(*content_);
  SetFlags(reader.ReadWord());
  // In versions 0 and 1 this string follows the flags. It has to be consumed even though its value
  // is dropped, or the next read would start in the middle of this option's data.
  if (version < 2)
    reader.ReadString(); // a text the first formats kept with every option
}

void TTestAnswer::ObjectChanged(TSolidInterfacedObject*) {
  question_->Changed();
}

// --- TTestQuestionClass

void TTestQuestionClass::ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                                                 TtvAlterantList& alterants) const {
  auto* choice = dynamic_cast<TTestQuestion*>(question.get());
  TV_ASSERT(choice != nullptr);
  // No correct option, or several, gives no hint. A copy that already has the hint is left alone
  // too, so the list does not get a second alterant for it.
  if (choice->TestState().Count() != 1 || choice->SingleChoice())
    return;
  // The alterant is both recorded in the list and applied at once, so the list accounts for the
  // change made to this copy.
  alterants.Add(std::make_unique<TtvaltSingleChoice>(true))->Apply(question);
}

// --- TTestQuestion

const TQuestionClass& TTestQuestion::Class() {
  static const TTestQuestionClass instance;
  return instance;
}

TTestQuestion::TTestQuestion() : TPaperQuestion(Class()) {}

TTestQuestion::~TTestQuestion() = default;

void TTestQuestion::SetSingleChoice(bool singleChoice) {
  if (singleChoice == singleChoice_)
    return;
  singleChoice_ = singleChoice;
  Changed();
}

void TTestQuestion::CheckAnswerIndex(int index) const {
  if (index < 0 || index >= AnswerCount())
    throw ETavoError(Format("Bad answer index %d (count=%d).", {index, AnswerCount()}));
}

TTestAnswer& TTestQuestion::GetAnswer(int index) const {
  CheckAnswerIndex(index);
  return *answers_[index];
}

int TTestQuestion::IndexOfAnswer(const TTestAnswer* answer) const {
  for (int i = 0; i < AnswerCount(); ++i)
    if (answers_[i].get() == answer)
      return i;
  return -1;
}

TTestAnswer& TTestQuestion::AddAnswer() {
  // The constructor is private and only this class is a friend, so std::make_unique could not call
  // it.
  answers_.push_back(std::unique_ptr<TTestAnswer>(new TTestAnswer(*this)));
  Changed();
  return *answers_.back();
}

void TTestQuestion::DeleteAnswer(int index) {
  CheckAnswerIndex(index);
  TModifyGuard bracket(*this);
  // The marks are renumbered before the option is erased, so the state does not name an index past
  // the end in between. Deleting option 1 of four with {0, 1, 3} marked leaves {0, 2}: 1 is
  // dropped and 3 moves down.
  std::vector<int32_t> kept;
  for (const int32_t c : TestState().Indices())
    if (c != index)
      kept.push_back(c > index ? c - 1 : c);
  TestState().SetIndices(std::move(kept));
  answers_.erase(answers_.begin() + index);
  Changed();
}

void TTestQuestion::MoveAnswer(int from, int to) {
  CheckAnswerIndex(to);
  CheckAnswerIndex(from);
  if (from == to)
    return;
  TModifyGuard bracket(*this);
  // Ownership is taken out first, so the erase below removes an empty slot instead of destroying
  // the option. The insertion then works on the shortened list, which makes `to` the option's
  // final index in both directions.
  std::unique_ptr<TTestAnswer> moved = std::move(answers_[from]);
  answers_.erase(answers_.begin() + from);
  answers_.insert(answers_.begin() + to, std::move(moved));
  const int low = std::min(from, to);
  const int high = std::max(from, to);
  std::vector<int32_t> indices = TestState().Indices();
  for (int32_t& c : indices) {
    if (c < low || c > high)
      continue;
    // Only indices between the two positions shift, by one, towards the gap. Moving 1 to 3 maps 1
    // to 3, 2 to 1 and 3 to 2; moving 3 to 1 maps 3 to 1, 1 to 2 and 2 to 3.
    c = c == from ? to : (to < from ? c + 1 : c - 1);
  }
  // The mapping can break the ascending order, which SetIndices restores: {1, 2} under a move from
  // 1 to 3 becomes {3, 1} and is stored as {1, 3}.
  TestState().SetIndices(std::move(indices));
  Changed();
}

// `value` must lie within `mask` or nothing can match. A mask of kFixed with value 0 counts the
// options that lack the flag.
int TTestQuestion::CountAnswersWithFlags(uint16_t mask, uint16_t value) const {
  return static_cast<int>(std::count_if(answers_.begin(), answers_.end(), [&](const auto& a) {
    return (a->Flags() & mask) == value;
  }));
}

int TTestQuestion::FindAnswerWithFlags(uint16_t mask, uint16_t value) const {
  for (int i = 0; i < AnswerCount(); ++i)
    if ((answers_[i]->Flags() & mask) == value)
      return i;
  return -1;
}

void TTestQuestion::ApplyShufflePermutation(const std::vector<int32_t>& permutation) {
  std::vector<int32_t> movable;
  for (int i = 0; i < AnswerCount(); ++i)
    if (!answers_[i]->IsFixed())
      movable.push_back(i);
  TV_ASSERT(permutation.size() == movable.size());
  if (movable.size() <= 1)
    return;
  // A stored permutation that repeats an element would lose options.
  CheckPermutation(permutation, movable.size());

  // source[l] is the old index of the option that ends up at l; n advances only at movable places.
  // With four options, option 1 fixed and permutation {2, 0, 1}, movable is {0, 2, 3} and source
  // becomes {3, 1, 0, 2}.
  std::vector<int32_t> source(answers_.size());
  size_t n = 0;
  for (int l = 0; l < AnswerCount(); ++l)
    source[l] = answers_[l]->IsFixed() ? l : movable[permutation[n++]];

  TModifyGuard bracket(*this);
  std::vector<std::unique_ptr<TTestAnswer>> reordered(answers_.size());
  // Each old index occurs once in source, so every option is moved exactly once and no slot is
  // left null.
  for (size_t l = 0; l < source.size(); ++l)
    reordered[l] = std::move(answers_[source[l]]);
  answers_ = std::move(reordered);
  // The marks are translated while the state still holds the old indices, so this loop must come
  // before Clear. In the example above a mark on old option 0 becomes a mark on 2, because
  // source[2] is 0.
  std::vector<int32_t> marked;
  for (size_t l = 0; l < source.size(); ++l)
    if (TestState().Contains(source[l]))
      marked.push_back(static_cast<int32_t>(l));
  TestState().Clear();
  TestState().AddList(marked);
  Changed();
}

TTestAnswer& TTestQuestion::AddNoCorrectAnswerChoice() {
  TModifyGuard bracket(*this);
  TTestAnswer& answer = AddAnswer();
  // The fixed flag makes a shuffle leave this option where it was appended, while the others move
  // around it.
  answer.SetFlags(TTestAnswer::kFixed | TTestAnswer::kNegative);
  answer.Content().SetPlainText(Ansi("Среди предложенных вариантов нет верного."));
  return answer;
}

void TTestQuestion::SaveData(TBagWriter& writer) {
  TPaperQuestion::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteBoolean(singleChoice_, "SingleChoice");
  writer.WriteInteger(AnswerCount(), "AnswerCount");
  for (int i = 0; i < AnswerCount(); ++i)
    writer.WriteObject(*answers_[i], Format("Answers[%d]", {i}));
}

void TTestQuestion::ReadData(TBagReader& reader) {
  TPaperQuestion::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  singleChoice_ = reader.ReadBoolean();
  // Options from earlier contents are dropped first, so reading replaces the list instead of
  // extending it.
  answers_.clear();
  const int32_t count = reader.ReadInteger();
  // The count is not trusted for any allocation: options are read one by one
  // until it is reached or the data runs out.
  for (int32_t i = 0; i < count; ++i)
    reader.ReadObject(AddAnswer());
}

int TTestQuestion::ReplaceText(std::string_view find, std::string_view replace) {
  int count = TPaperQuestion::ReplaceText(find, replace);
  for (const auto& answer : answers_)
    count += answer->Content().ReplaceText(find, replace);
  return count;
}

bool TTestQuestion::IsStateCompatible(const TQuestionState& state) const {
  const auto* choice = dynamic_cast<const TTestQuestionState*>(&state);
  if (choice == nullptr)
    return false;
  // An empty selection passes, since all_of is true for an empty range; a student who picked
  // nothing can still be scored.
  return std::all_of(choice->Indices().begin(), choice->Indices().end(),
                     [&](int32_t index) { return index >= 0 && index < AnswerCount(); });
}

namespace {

// The lenient score of the picked set S against the correct set C, both
// strictly ascending: any wrong pick scores 0, otherwise the share of the
// correct options picked.
float LaxScore(const std::vector<int32_t>& c, const std::vector<int32_t>& s) {
  // Neither set has duplicates, so more picks than correct options means at least one pick is
  // wrong.
  if (s.size() > c.size())
    return 0;
  size_t i = 0;
  size_t j = 0;
  size_t matched = 0;
  while (i < c.size() && j < s.size()) {
    if (c[i] == s[j]) {
      ++matched;
      ++i;
      ++j;
    } else if (c[i] < s[j]) {
      ++i;
    } else {
      // The pick is smaller than the current correct index, and the later ones are larger still,
      // so it cannot be in the correct set.
      return 0;
    }
  }
  // The correct set is used up, so the remaining picks lie above its last index and are wrong.
  if (j < s.size())
    return 0;
  // This also covers an empty correct set with nothing picked, which scores 1 and never reaches
  // the division by zero below.
  if (matched == c.size())
    return 1;
  // With correct {0, 2, 3}, picking {0, 3} matches two of three and scores 2/3, while {0, 1} has
  // already returned 0 at the pick 1.
  return static_cast<float>(matched) / static_cast<float>(c.size());
}

} // namespace

float TTestQuestion::Evaluate(const TQuestionState& state) const {
  // The static_cast below relies on this check having established the type of the state.
  CheckStateCompatible(state);
  const std::vector<int32_t>& correct = TestState().Indices();
  const std::vector<int32_t>& picked = static_cast<const TTestQuestionState&>(state).Indices();
  // Both lists are sorted and free of duplicates, so comparing the vectors compares the sets,
  // whatever order the options were picked in.
  if (dynamic_cast<const TevmDichotomic*>(EvaluationModel()) != nullptr)
    return picked == correct ? 1 : 0;
  if (dynamic_cast<const TevmLax*>(EvaluationModel()) != nullptr)
    return LaxScore(correct, picked);
  TV_PROGRAMMING_ERROR("TestQuestion.Evaluate: Unsupported evaluation model.");
}

void TTestQuestion::StripForStudent() {
  TModifyGuard bracket(*this);
  TPaperQuestion::StripForStudent();
  TestState().Clear();
  // Clearing the flags also removes kFixed, after which every option counts as movable. A shuffle
  // that should respect fixed positions therefore has to be applied before this step.
  for (const auto& answer : answers_)
    answer->SetFlags(0);
}

void TTestQuestion::StripAuthorData() {
  TModifyGuard bracket(*this);
  TPaperQuestion::StripAuthorData();
  // Each option has a paper of its own, which the inherited call does not know about.
  for (const auto& answer : answers_)
    answer->Content().StripAuthorData();
}

// --- TTestQuestionAnswerMarker

TTestQuestionAnswerMarker::TTestQuestionAnswerMarker(std::string_view text, int32_t answerIndex)
    : answerIndex_(answerIndex) {
  TV_ASSERT(answerIndex >= 0);
  SetText(text);
}

// --- registration

void tavoBase_Test_Register() {
  static std::once_flag once;
  // Repeated or concurrent calls run this body once; if it throws, the flag stays unset and a
  // later call tries again.
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    ClassRegistry().RegisterClasses({ClassRefOf<TTestQuestion>(), ClassRefOf<TTestQuestionState>(),
                                     ClassRefOf<TtvaltSingleChoice>()});
    // Options are written as nested objects and so need a registry name; they
    // are never created by it (an option exists only inside its question).
    static const TResourceModule module = [] {
      TResourceModule m;
      m.Add("classinfo", "TestAnswer", "");
      return m;
    }();
    ClassRegistry().RegisterClass(ClassRefOf<TTestAnswer>(), module);
  });
}
