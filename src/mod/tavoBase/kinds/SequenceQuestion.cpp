// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/SequenceQuestion.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/IntegerArrays.h"
#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/framework/tvQuestionHelper.h"
#include "mod/tavoBase/kinds/tvaltSpawnSequenceQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/crypt/SecureRandom.h"

// Implements the ordering question: an item list in its correct order, a list of distractors, and
// a count of how many of each a session uses. The question's own state holds the correct item for
// each slot, and Evaluate compares a given state with it, either all-or-nothing or through
// EvaluateLax. The lenient score turns the placed items into their correct ranks and counts the
// pairs that stand in the wrong order. ApplyIntrinsicAlterants makes the draw first and then
// applies it through the owning pointer.
void TSequenceQuestionClass::ApplyIntrinsicAlterants(std::unique_ptr<TQuestion>& question,
                                                     TtvAlterantList& alterants) const {
  auto* sequence = dynamic_cast<TSequenceQuestion*>(question.get());
  TV_ASSERT(sequence != nullptr);
  alterants.Add(TtvaltSpawnSequenceQuestion::Draw(*sequence, RandomInt))->Apply(question);
}

const TQuestionClass& TSequenceQuestion::Class() {
  static const TSequenceQuestionClass instance;
  return instance;
}

TSequenceQuestion::TSequenceQuestion()
    : TPaperQuestion(Class()), sequence_(std::make_unique<TContentPackage>()),
      trash_(std::make_unique<TContentPackage>()) {
  // Both lists are handed out by reference, so listening is how the question learns of edits made
  // to them directly.
  sequence_->AddListener(this);
  trash_->AddListener(this);
}

TSequenceQuestion::~TSequenceQuestion() {
  // Detach before the members are destroyed, which happens after this body.
  sequence_->RemoveListener(this);
  trash_->RemoveListener(this);
}

void TSequenceQuestion::SetSequenceItemsUsed(int32_t count) {
  if (count < 0)
    throw ETavoError(
        Format("SequenceQuestion.SetSequenceItemsUsed: Invalid argument: %d.", {count}));
  // Setting the value already held returns early, so no change is reported.
  if (count == sequenceItemsUsed_)
    return;
  sequenceItemsUsed_ = count;
  Changed();
}

void TSequenceQuestion::SetTrashItemsUsed(int32_t count) {
  if (count < 0)
    throw ETavoError(Format("SequenceQuestion.SetTrashItemsUsed: Invalid argument: %d.", {count}));
  if (count == trashItemsUsed_)
    return;
  trashItemsUsed_ = count;
  Changed();
}

namespace {

// The number of pairs i < j with values[i] > values[j] (the values are
// distinct), counted while merge-sorting: a long answer from outside data must
// not cost the square of its length.
int64_t CountInversions(std::vector<int32_t>& values) {
  std::vector<int32_t> buffer(values.size());
  int64_t inversions = 0;
  for (size_t width = 1; width < values.size(); width *= 2) {
    for (size_t start = 0; start < values.size(); start += 2 * width) {
      // Both bounds are clamped for a short tail: with 5 values, width 2 and start 4, middle and
      // end are both 5, and the lone value is just copied.
      const size_t middle = std::min(start + width, values.size());
      const size_t end = std::min(start + 2 * width, values.size());
      size_t i = start, j = middle, out = start;
      while (i < middle && j < end) {
        if (values[j] < values[i]) {
          // Both runs are sorted, so when values[j] is smaller than values[i] it is smaller than
          // everything left in the left run. With left {2, 5, 7} and right {3}, the 3 passes 5 and
          // 7 and adds 2.
          inversions += static_cast<int64_t>(middle - i);
          buffer[out++] = values[j++];
        } else {
          buffer[out++] = values[i++];
        }
      }
      while (i < middle)
        buffer[out++] = values[i++];
      while (j < end)
        buffer[out++] = values[j++];
    }
    // The next pass must read the merged runs; the old contents become scratch space.
    values.swap(buffer);
  }
  return inversions;
}

} // namespace

float TSequenceQuestion::EvaluateLax(const std::vector<int32_t>& correct,
                                     const std::vector<int32_t>& given) {
  TV_ASSERT(given.size() == correct.size());
  const size_t n = correct.size();
  std::unordered_map<int32_t, int32_t> rank; // pool item -> its place in the correct order
  rank.reserve(n);
  for (size_t k = 0; k < n; ++k)
    rank.emplace(correct[k], static_cast<int32_t>(k));
  int64_t wrong = 0;
  std::vector<int32_t> ranks; // the correct places of the items placed, in slot order
  for (const int32_t g : given) {
    // An empty slot is not counted as wrong, but it lowers the score because the item count is
    // later divided by all n slots.
    if (g == -1)
      continue;
    const auto it = rank.find(g);
    if (it == rank.end())
      ++wrong; // a distractor
    else
      ranks.push_back(it->second);
  }
  const auto m = static_cast<int64_t>(ranks.size());
  if (n == 0)
    return 1;
  // A single slot has no pairs to compare, so the score is 1 if the right item is placed and 0
  // otherwise.
  if (n == 1)
    return static_cast<float>(m);
  // At least two placed items are needed, or pairs would be 0 and the division below would fail.
  // Distractors that equal or outnumber the items leave nothing to score.
  if (m <= 1 || m <= wrong)
    return 0;
  // Kendall's tau: concordant minus discordant pairs over all pairs.
  const double pairs = double(m) * double(m - 1) / 2;
  // Each inversion is taken off twice: once because the pair is not concordant, once because it is
  // discordant.
  const double tau = (pairs - 2 * double(CountInversions(ranks))) / pairs;
  // Negative tau must become 0 before the squaring below; a fully reversed answer has tau -1 and
  // would otherwise score 1.
  const double x = double(m - wrong) * std::max(tau, 0.0) / double(n);
  const double score = x * x;
  return score >= 1 ? 1.0f : static_cast<float>(score);
}

void TSequenceQuestion::SaveData(TBagWriter& writer) {
  TPaperQuestion::SaveData(writer);
  writer.WriteVersion(1);
  // Each list is followed by its own count, and ReadData reads by position in this same order.
  writer.WriteObject(*sequence_, "Sequence");
  writer.WriteInteger(sequenceItemsUsed_, "SequenceItemsUsed");
  writer.WriteObject(*trash_, "Trash");
  writer.WriteInteger(trashItemsUsed_, "TrashItemsUsed");
}

std::unique_ptr<TQuestion> TSequenceQuestion::CloneQuestion() const {
  return CloneDirectly(*this, [this](TSequenceQuestion& copy) {
    copy.sequence_->Assign(*sequence_);
    copy.sequenceItemsUsed_ = sequenceItemsUsed_;
    copy.trash_->Assign(*trash_);
    copy.trashItemsUsed_ = trashItemsUsed_;
  });
}

void TSequenceQuestion::ReadData(TBagReader& reader) {
  TPaperQuestion::ReadData(reader);
  // Versions 0 and 1 are accepted and read alike.
  CheckFormat(reader.ReadVersion() < 2);
  reader.ReadObject(*sequence_);
  SetSequenceItemsUsed(reader.ReadInteger());
  reader.ReadObject(*trash_);
  SetTrashItemsUsed(reader.ReadInteger());
}

int TSequenceQuestion::ReplaceText(std::string_view find, std::string_view replace) {
  int count = TPaperQuestion::ReplaceText(find, replace);
  count += sequence_->ReplaceText(find, replace);
  count += trash_->ReplaceText(find, replace);
  return count;
}

bool TSequenceQuestion::IsStateCompatible(const TQuestionState& state) const {
  const auto* sequence = dynamic_cast<const TSequenceQuestionState*>(&state);
  // Entries are checked against the sequence list alone, because in a session copy it holds the
  // whole pool, distractors included.
  return sequence != nullptr && sequence->Answer().size() == SequenceState().Answer().size() &&
         IsPartialInjection(sequence->Answer(), sequence_->Count());
}

float TSequenceQuestion::Evaluate(const TQuestionState& state) const {
  // The check has to precede the static_cast below, which does not test the type itself.
  CheckStateCompatible(state);
  const std::vector<int32_t>& correct = SequenceState().Answer();
  const std::vector<int32_t>& given = static_cast<const TSequenceQuestionState&>(state).Answer();
  if (dynamic_cast<const TevmDichotomic*>(EvaluationModel()) != nullptr)
    return TtvQuestionHelper::EvaluateMappingDichotomic(correct, given);
  if (dynamic_cast<const TevmLax*>(EvaluationModel()) != nullptr)
    return EvaluateLax(correct, given);
  TV_PROGRAMMING_ERROR("SequenceQuestion.Evaluate: Unsupported evaluation model.");
}

void TSequenceQuestion::StripForStudent() {
  TModifyGuard bracket(*this);
  TPaperQuestion::StripForStudent();
  // Slots are emptied but not removed, since a student's state must have the same number of them
  // to be compatible.
  SequenceState().SetAnswer(std::vector<int32_t>(SequenceState().Answer().size(), -1));
  SetSequenceItemsUsed(0);
  SetTrashItemsUsed(0);
}

void TSequenceQuestion::InitializeNew() {
  TPaperQuestion::InitializeNew();
  Formulation().SetPlainText(Ansi("Установить верную последовательность."));
}

void TSequenceQuestion::StripAuthorData() {
  TModifyGuard bracket(*this);
  TPaperQuestion::StripAuthorData();
  sequence_->StripAuthorData();
  trash_->StripAuthorData();
}

TSequenceQuestionItemMarker::TSequenceQuestionItemMarker(std::string_view text, int32_t list,
                                                         int32_t itemIndex)
    : list_(list), itemIndex_(itemIndex) {
  // The constants are 1 for the sequence and 0 for the distractors; other values fail the
  // assertion.
  TV_ASSERT(list == kSequenceList || list == kTrashList);
  TV_ASSERT(itemIndex >= 0);
  SetText(text);
}

void tavoBase_Sequence_Register() {
  static std::once_flag once;
  // An exception during registration leaves the flag unset, so a later call runs the whole block
  // again.
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    tavoBase_Content_Register();
    ClassRegistry().RegisterClasses({ClassRefOf<TSequenceQuestion>(),
                                     ClassRefOf<TSequenceQuestionState>(),
                                     ClassRefOf<TtvaltSpawnSequenceQuestion>()});
  });
}
