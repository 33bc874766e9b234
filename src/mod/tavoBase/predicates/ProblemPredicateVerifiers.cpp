// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/ProblemPredicateVerifiers.h"

#include <algorithm>

#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

template <class Q> const Q& QuestionAs(const TQuestion& question) {
  // The registry chooses the verifier by question class name, so this checks at run time that the
  // object really is of the type the verifier reads.
  const auto* typed = dynamic_cast<const Q*>(&question);
  TV_ASSERT(typed != nullptr);
  return *typed;
}

void CheckPredicate(const TQuestionPredicate& predicate) {
  // The problem predicate is checked for its class alone; the verifiers below read no settings
  // from it.
  TV_ASSERT(dynamic_cast<const TProblemQuestionPredicate*>(&predicate) != nullptr);
}

// A problem of the question as a whole.
void AddQuestionProblem(const char* utf8Message, TQuestionMarkerList& markers) {
  // The plain marker class carries text but no item index, which is how a problem of the whole
  // question differs from the indexed markers made below.
  auto marker = std::make_unique<TQuestionMarker>();
  marker->SetText(Ansi(utf8Message));
  markers.push_back(std::move(marker));
}

// A part is "empty" when its paper shows nothing: no text other than blanks,
// no picture.
bool IsEmpty(const TPaper& paper) {
  return !paper.HasContent();
}

// The messages, as the problems list shows them.
constexpr const char* kNoQuestionText = "Не задан текст вопроса.";
constexpr const char* kFewOptions = "Количество вариантов ответов менее 2.";
constexpr const char* kNoOptionText = "Не задан текст варианта ответа.";
constexpr const char* kNoCorrectOption = "Не указан правильный вариант ответа.";
constexpr const char* kAllOptionsCorrect = "Все варианты ответов отмечены как правильные.";
constexpr const char* kNegativeOptionCorrect =
    "Вариант \"Верных ответов нет\" отмечен как правильный совместно с другими вариантами.";
constexpr const char* kNoPatterns = "Не указаны эталоны ответов.";
constexpr const char* kNoPatternText = "Не задан текст эталона ответа.";
constexpr const char* kPatternOrder =
    "Эталоны ответов расположены не в порядке убывания степени корректности.";
constexpr const char* kNoFullPattern = "Отсутствует эталон ответа со степенью корректности 100%.";
constexpr const char* kNoItemText = "Не задан текст элемента.";
constexpr const char* kFewItems = "Недостаточное количество элементов.";
constexpr const char* kNoCategoryTitle = "Не задано название категории.";
constexpr const char* kFewCategories = "Количество категорий менее 2.";
constexpr const char* kNoItems = "Не заданы элементы.";

// The quality a pattern gives at best, and whether the order check looks at
// it: only basic and regular-expression patterns have a quality of their own;
// any other pattern counts as 1 and stays out of the order check.
struct TPatternQuality {
  // These defaults serve patterns of other classes: quality 1 lets such a pattern satisfy the
  // search for a full-quality one, and false keeps it from being compared with its neighbours.
  float quality = 1;
  bool ordered = false;
};

TPatternQuality QualityOf(const TTextPattern& pattern) {
  if (const auto* basic = dynamic_cast<const TBasicTextPattern*>(&pattern))
    return {basic->Quality(), true};
  if (const auto* regExp = dynamic_cast<const TRegExpTextPattern*>(&pattern))
    return {regExp->Quality(), true};
  return {};
}

} // namespace

bool TProblemPredicateVerifierForPaperQuestion::Verify(const TQuestion& question,
                                                       const TQuestionPredicate& predicate,
                                                       TQuestionMarkerList& markers) {
  CheckPredicate(predicate);
  // The sense is inverted here: the predicate holds when the formulation is empty, and a filled
  // one ends the check with no marker added.
  if (!IsEmpty(QuestionAs<TPaperQuestion>(question).Formulation()))
    return false;
  auto marker = std::make_unique<TContentPaperQuestionMarker>();
  marker->SetText(Ansi(kNoQuestionText));
  markers.push_back(std::move(marker));
  return true;
}

bool TProblemPredicateVerifierForTestQuestion::Verify(const TQuestion& question,
                                                      const TQuestionPredicate& predicate,
                                                      TQuestionMarkerList& markers) {
  CheckPredicate(predicate);
  const auto& choice = QuestionAs<TTestQuestion>(question);
  const TTestQuestionState& state = choice.TestState();
  const int count = choice.AnswerCount();
  // The list may already hold markers of verifiers that ran earlier, such as the formulation's, so
  // the result comes from growth since this point and not from the list being non-empty.
  const size_t before = markers.size();
  // Too few options do not end the check: a single option without text gets its own marker as
  // well.
  if (count < 2)
    AddQuestionProblem(kFewOptions, markers);
  int correct = 0;
  for (int i = 0; i < count; ++i) {
    if (IsEmpty(choice.GetAnswer(i).Content()))
      markers.push_back(std::make_unique<TTestQuestionAnswerMarker>(Ansi(kNoOptionText), i));
    if (state.Contains(i))
      ++correct;
  }
  // Both checks on the number of correct options need at least two options. With none, correct and
  // count are both 0 and the two messages would appear together; with one, either message would
  // merely add to the complaint about the count.
  if (count >= 2 && correct == 0)
    AddQuestionProblem(kNoCorrectOption, markers);
  if (count >= 2 && correct == count)
    AddQuestionProblem(kAllOptionsCorrect, markers);
  // Skipped when all options are correct, as that has been reported above, and when just one is,
  // since the negative option may be the sole right answer. With four options, of which 1 and 3
  // are correct and 3 is negative, the marker goes to index 3.
  if (correct < count && correct > 1)
    for (int i = 0; i < count; ++i)
      if (state.Contains(i) && choice.GetAnswer(i).IsNegative()) {
        markers.push_back(
            std::make_unique<TTestQuestionAnswerMarker>(Ansi(kNegativeOptionCorrect), i));
        // One marker is enough, so the search ends at the first negative option marked correct.
        break;
      }
  return markers.size() > before;
}

bool TProblemPredicateVerifierForSimpleQuestion::Verify(const TQuestion& question,
                                                        const TQuestionPredicate& predicate,
                                                        TQuestionMarkerList& markers) {
  CheckPredicate(predicate);
  const TCompositeTextPattern& patterns = QuestionAs<TSimpleQuestion>(question).RightAnswer();
  // Returning here keeps an empty list from also being reported as lacking a pattern of quality 1.
  if (patterns.Count() == 0) {
    AddQuestionProblem(kNoPatterns, markers);
    return true;
  }
  const size_t before = markers.size();
  // Starting at 1 lets the first pattern pass with a quality up to and including 1.
  float previous = 1;
  bool orderReported = false;
  bool fullQualityFound = false;
  for (int i = 0; i < patterns.Count(); ++i) {
    const TTextPattern& pattern = *patterns.Patterns(i);
    if (!HasNonBlank(pattern.GetText()))
      markers.push_back(std::make_unique<TSimpleQuestionAnswerMarker>(Ansi(kNoPatternText), i));
    const TPatternQuality quality = QualityOf(pattern);
    // Patterns without a quality of their own are passed over and leave the previous value as it
    // was, so the comparison reaches across them. After the first report the order is no longer
    // examined.
    if (quality.ordered && !orderReported) {
      // Equal neighbours are accepted; only a rise is reported. Qualities 1, 0.5, 0.8, 0.9 give
      // one marker at index 2, where 0.8 exceeds 0.5, and the later rise to 0.9 adds nothing.
      if (quality.quality > previous) {
        markers.push_back(std::make_unique<TSimpleQuestionAnswerMarker>(Ansi(kPatternOrder), i));
        orderReported = true;
      }
      previous = quality.quality;
    }
    // The test stands outside the order check, so it covers every pattern, including those that
    // got the default quality. The value 1 is exact in a float, so 0.99 does not pass.
    if (quality.quality == 1)
      fullQualityFound = true;
  }
  if (!fullQualityFound)
    AddQuestionProblem(kNoFullPattern, markers);
  return markers.size() > before;
}

bool TProblemPredicateVerifierForBindQuestion::Verify(const TQuestion& question,
                                                      const TQuestionPredicate& predicate,
                                                      TQuestionMarkerList& markers) {
  CheckPredicate(predicate);
  const auto& matching = QuestionAs<TBindQuestion>(question);
  const TContentPackage& left = matching.Left();
  const TContentPackage& right = matching.Right();
  const size_t before = markers.size();
  for (int i = 0; i < right.Count(); ++i) {
    // The right side may be longer than the left, so the left index needs its own bound. For one
    // index the left marker precedes the right one.
    if (i < left.Count() && IsEmpty(left.Items(i)->Content()))
      markers.push_back(std::make_unique<TBindQuestionItemMarker>(
          Ansi(kNoItemText), TBindQuestionItemMarker::kLeftSide, i));
    if (IsEmpty(right.Items(i)->Content()))
      markers.push_back(std::make_unique<TBindQuestionItemMarker>(
          Ansi(kNoItemText), TBindQuestionItemMarker::kRightSide, i));
  }
  // What one session would show: the base items used and, with a single base
  // item, the right items offered for it.
  const int leftUsed = matching.LeftItemsUsed() == 0
                           ? left.Count()
                           : std::min<int>(matching.LeftItemsUsed(), left.Count());
  // With no extras set, all right items count. A positive number adds that many to the one
  // matching item, capped by what exists: 2 extras with 5 right items show 3. The value -1 leaves
  // just the matching item. The sum is made in 64 bits because adding 1 to the largest 32-bit
  // value would overflow.
  int rightShown = right.Count();
  if (matching.RightExtraItemsUsed() > 0)
    rightShown = static_cast<int>(
        std::min<int64_t>(int64_t(1) + matching.RightExtraItemsUsed(), right.Count()));
  else if (matching.RightExtraItemsUsed() == -1)
    rightShown = 1;
  // A single pair leaves nothing to choose. One base item with three right items passes, while the
  // same item with extras set to -1 shows one and is reported. From two base items on, the number
  // shown on the right does not matter.
  if (leftUsed == 0 || (leftUsed == 1 && rightShown == 1))
    AddQuestionProblem(kFewItems, markers);
  return markers.size() > before;
}

bool TProblemPredicateVerifierForSequenceQuestion::Verify(const TQuestion& question,
                                                          const TQuestionPredicate& predicate,
                                                          TQuestionMarkerList& markers) {
  CheckPredicate(predicate);
  const auto& ordering = QuestionAs<TSequenceQuestion>(question);
  const size_t before = markers.size();
  // The two lists are numbered separately, so a marker carries the list as well as the index;
  // index 0 alone could mean either. Sequence markers come before trash markers.
  for (int32_t list :
       {TSequenceQuestionItemMarker::kSequenceList, TSequenceQuestionItemMarker::kTrashList}) {
    const TContentPackage& items =
        list == TSequenceQuestionItemMarker::kSequenceList ? ordering.Sequence() : ordering.Trash();
    for (int i = 0; i < items.Count(); ++i)
      if (IsEmpty(items.Items(i)->Content()))
        markers.push_back(
            std::make_unique<TSequenceQuestionItemMarker>(Ansi(kNoItemText), list, i));
  }
  const int sequenceCount = ordering.Sequence().Count();
  // A positive setting limits the items drawn but never beyond those present; zero or less means
  // the whole sequence.
  const int used = ordering.SequenceItemsUsed() > 0
                       ? std::min<int>(ordering.SequenceItemsUsed(), sequenceCount)
                       : sequenceCount;
  // Trash items count towards the minimum of two but cannot replace the sequence. One used item
  // with one trash item passes, one alone is reported, and so are three trash items with no
  // sequence.
  if (used == 0 || used + ordering.Trash().Count() < 2)
    AddQuestionProblem(kFewItems, markers);
  return markers.size() > before;
}

bool TProblemPredicateVerifierForArrangeQuestion::Verify(const TQuestion& question,
                                                         const TQuestionPredicate& predicate,
                                                         TQuestionMarkerList& markers) {
  CheckPredicate(predicate);
  const auto& classification = QuestionAs<TArrangeQuestion>(question);
  const size_t before = markers.size();
  // Markers follow the order of the categories, the title of each before its items. A title marker
  // carries kTitle where an item marker has the item index.
  for (int c = 0; c < classification.CategoryCount(); ++c) {
    const TArrangeCategory& category = *classification.Categories(c);
    if (IsEmpty(category.Title().Content()))
      markers.push_back(std::make_unique<TArrangeQuestionItemMarker>(
          Ansi(kNoCategoryTitle), c, TArrangeQuestionItemMarker::kTitle));
    for (int i = 0; i < category.Data().Count(); ++i)
      if (IsEmpty(category.Data().Items(i)->Content()))
        markers.push_back(std::make_unique<TArrangeQuestionItemMarker>(Ansi(kNoItemText), c, i));
  }
  // This check and the next are independent, so one question can receive both messages.
  if (classification.CategoryCount() < 2)
    AddQuestionProblem(kFewCategories, markers);
  // A category without items gets no marker in the loop above; just a total of zero is reported.
  if (classification.TotalItemCount() == 0)
    AddQuestionProblem(kNoItems, markers);
  return markers.size() > before;
}
