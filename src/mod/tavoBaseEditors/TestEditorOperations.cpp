// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestEditorOperations.h"

#include <algorithm>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBaseEditors/QuestionEditorForm.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"
#include "tech/MiscUtils/VersionedObject.h"

namespace {

// Carries out the test editor's commands on the model, as free functions that keep no state
// between calls. A new question starts from the class registry: the kinds of one category are
// filtered and sorted, and the chosen one becomes a question that takes over weight and labels.
// Changes to existing sections and questions open a modification bracket on the root of the tree
// before the first step. Section moves, and question moves inside one test, also hold the test's
// loading guard. A section move asserts its Can check, so the caller must ask first; MoveQuestions
// asks for itself and does nothing when refused.
constexpr std::string_view kQuestionCategory = "catQuestion";

// The bracket of the whole tree the section belongs to, so that listeners
// hear of a command once.
TVersionManager& TreeOf(TtvSection& section) {
  TtvSection* root = section.Root();
  return root != nullptr ? *root : section;
}

} // namespace

TClassDescriptorList QuestionKinds() {
  TClassDescriptorList kinds;
  ClassRegistry().ListCategory(kQuestionCategory, kinds);
  // remove_if only shifts the kept kinds to the front, so erase has to cut off the leftover tail.
  kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                             [](const TClassDescriptor* kind) {
                               return CategoryPriority(*kind, kQuestionCategory) == 0;
                             }),
              kinds.end());
  SortByPriority(kinds, kQuestionCategory);
  return kinds;
}

AnsiString KindTitle(const TClassDescriptor& kind) {
  return kind.GetCategory(kQuestionCategory).GetProperty("Title").Value();
}

int KindIndex(const TClassDescriptorList& kinds, const TQuestion& question) {
  const AnsiString name = question.QuestionClass().RegistryName();
  for (size_t i = 0; i < kinds.size(); ++i)
    if (SameName(kinds[i]->Name(), name))
      return static_cast<int>(i);
  return -1;
}

std::unique_ptr<TQuestion> NewQuestionOfKind(const TClassDescriptor& kind,
                                             const TQuestion* previous) {
  // Two cases count as having no editor: the kind lacks the property, or it names a class the
  // registry does not know. The test comes before the object is created, so the throw has nothing
  // to undo.
  const TPropertyDescriptor* editor =
      kind.GetCategory(kQuestionCategory).FindProperty("EditorClass");
  if (editor == nullptr || ClassRegistry().FindDescriptor(editor->Value()) == nullptr)
    throw ETavoError(Format(Ansi("Отсутствует редактор для объекта \"%s\"."), {KindTitle(kind)}));
  std::unique_ptr<TQuestion> question = CreateRegisteredObject<TQuestion>(kind.Name());
  question->InitializeNew();
  TakeWeightAndLabels(*question, previous);
  return question;
}

void TakeWeightAndLabels(TQuestion& question, const TQuestion* previous) {
  if (previous == nullptr)
    return;
  // Joins the two setters into one modification of the question.
  TModifyGuard bracket(question);
  question.SetPoints(previous->Points());
  question.SetLabels(previous->Labels());
}

std::optional<int> ParseWeight(std::string_view text) {
  const AnsiString trimmed = NormalizeSpaces(text);
  // The length is checked before the conversion, so std::stoi gets at most four digits and cannot
  // overflow. Signs and decimal points fail the digit test: "12.5" gives nothing, while "0050"
  // gives 50.
  if (trimmed.empty() || trimmed.size() > 4 ||
      !std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int weight = std::stoi(trimmed);
  // "0" gets through the digit test and is refused only here, as is a number above the maximum.
  if (weight < 1 || weight > TQuestion::MaxWeight())
    return std::nullopt;
  return weight;
}

// An empty text also comes back for an empty selection. Weights 5, 5 give "5"; weights 5, 7 give
// the empty text.
AnsiString CommonWeightText(const std::vector<TQuestion*>& questions) {
  if (questions.empty())
    return {};
  const int weight = questions.front()->Points();
  for (const TQuestion* question : questions)
    if (question->Points() != weight)
      return {};
  return std::to_string(weight);
}

void SetWeight(const std::vector<TQuestion*>& questions, int weight) {
  if (questions.empty())
    return;
  // The tree is found through the first question, which must therefore lie in a section. One
  // bracket is enough only while the other questions belong to the same tree.
  TModifyGuard bracket(TreeOf(*questions.front()->Section()));
  for (TQuestion* question : questions)
    question->SetPoints(weight);
}

void SetDisabled(const std::vector<TQuestion*>& questions, bool disabled) {
  if (questions.empty())
    return;
  TModifyGuard bracket(TreeOf(*questions.front()->Section()));
  for (TQuestion* question : questions)
    question->SetDisabled(disabled);
}

AnsiStringList CommonLabels(const std::vector<TQuestion*>& questions, bool& differ) {
  differ = false;
  if (questions.empty())
    return {};
  // The result starts as the first question's labels and only shrinks; remove_if keeps the order
  // of what stays.
  AnsiStringList common = questions.front()->Labels();
  const size_t startCount = common.size();
  for (size_t i = 1; i < questions.size(); ++i) {
    const TQuestion& question = *questions[i];
    // Finds extra labels that the removal below cannot show: with {a} and {a, b} the common list
    // stays {a}, yet the questions differ.
    if (static_cast<size_t>(question.LabelCount()) != startCount)
      differ = true;
    const auto kept = std::remove_if(common.begin(), common.end(), [&](const AnsiString& label) {
      return !question.HasLabel(label);
    });
    // Finds differences behind equal counts: with {a, b} and {a, c} the label b goes and {a} is
    // left.
    if (kept != common.end()) {
      differ = true;
      common.erase(kept, common.end());
    }
    // From here no further question could change either result.
    if (differ && common.empty())
      break;
  }
  return common;
}

void ApplyLabels(const std::vector<TQuestion*>& questions, const AnsiStringList& labels,
                 TLabelEditResult result) {
  // Cancel leaves before the bracket opens, so the model is not touched at all.
  if (questions.empty() || result == TLabelEditResult::Cancel)
    return;
  TModifyGuard bracket(TreeOf(*questions.front()->Section()));
  for (TQuestion* question : questions) {
    switch (result) {
    case TLabelEditResult::Replace:
      question->SetLabels(labels);
      break;
    case TLabelEditResult::Add: {
      AnsiStringList merged = question->Labels();
      merged.insert(merged.end(), labels.begin(), labels.end());
      // The joined list may hold a label twice, so it is sorted and made unique: {b, c} with {a,
      // b} added becomes {a, b, c}. The question's earlier label order is not kept.
      SortUnique(merged,
                 [](const AnsiString& a, const AnsiString& b) { return CompareTextLocale(a, b); });
      question->SetLabels(merged);
      break;
    }
    case TLabelEditResult::Remove:
      for (const AnsiString& label : labels)
        question->RemoveLabel(label);
      break;
    case TLabelEditResult::Cancel:
      break;
    }
  }
}

bool CanMoveSectionUp(const TtvSection& section) {
  const TtvSection* parent = section.Parent();
  if (parent == nullptr)
    return false;
  // Only directly under the root is the first child stuck. Deeper down, a first child can still
  // leave its parent for the grandparent.
  return !(parent->Parent() == nullptr && parent->IndexOfSection(&section) == 0);
}

bool CanMoveSectionDown(const TtvSection& section) {
  const TtvSection* parent = section.Parent();
  if (parent == nullptr)
    return false;
  return !(parent->Parent() == nullptr &&
           parent->IndexOfSection(&section) == parent->SectionCount() - 1);
}

void MoveSectionUp(TtvTest& test, TtvSection& section) {
  TV_ASSERT(CanMoveSectionUp(section));
  TtvSection& parent = *section.Parent();
  TModifyGuard bracket(TreeOf(parent));
  // Has to be alive before the section is extracted and until it is added again, because its
  // questions leave the test for that moment.
  TtvTest::TLoadingGuard keepIdentifiers(test);
  const int index = parent.IndexOfSection(&section);
  if (index == 0) {
    // The grandparent exists: for index 0 the assertion above has ruled out that the parent is the
    // root.
    TtvSection& grandparent = *parent.Parent();
    const int parentIndex = grandparent.IndexOfSection(&parent);
    grandparent.AddSection(parent.ExtractSection(&section));
    // AddSection appends, so the section is then moved to the parent's index, which pushes the
    // parent down by one. With [A, P, B] and S taken out of P: [A, P, B, S], then from 3 to 1
    // gives [A, S, P, B].
    grandparent.MoveSection(grandparent.SectionCount() - 1, parentIndex);
  } else {
    TtvSection& previous = *parent.Sections(index - 1);
    previous.AddSection(parent.ExtractSection(&section));
  }
}

void MoveSectionDown(TtvTest& test, TtvSection& section) {
  TV_ASSERT(CanMoveSectionDown(section));
  TtvSection& parent = *section.Parent();
  TModifyGuard bracket(TreeOf(parent));
  TtvTest::TLoadingGuard keepIdentifiers(test);
  const int index = parent.IndexOfSection(&section);
  if (index + 1 < parent.SectionCount()) {
    TtvSection& next = *parent.Sections(index + 1);
    next.AddSection(parent.ExtractSection(&section));
    // Appended first, then brought to the front, so that the section enters its next sibling as
    // the first child.
    next.MoveSection(next.SectionCount() - 1, 0);
  } else {
    TtvSection& grandparent = *parent.Parent();
    const int parentIndex = grandparent.IndexOfSection(&parent);
    grandparent.AddSection(parent.ExtractSection(&section));
    // One past the parent: with [A, P, B] the appended S goes from 3 to 2, giving [A, P, S, B].
    grandparent.MoveSection(grandparent.SectionCount() - 1, parentIndex + 1);
  }
}

namespace {

// The questions' indexes in the section, ascending.
std::vector<int> IndexesIn(const TtvSection& section, const std::vector<TQuestion*>& questions) {
  std::vector<int> indexes;
  for (const TQuestion* question : questions) {
    // Each question must lie in this section; a stray one stops at the assertion.
    const int index = section.IndexOfQuestion(question);
    TV_ASSERT(index >= 0);
    indexes.push_back(index);
  }
  // The selection may come in another order. The tests of the first and last index and the order
  // of the moves rely on ascending indexes.
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

} // namespace

bool CanMoveQuestions(const TtvSection& section, const std::vector<TQuestion*>& questions,
                      bool up) {
  if (questions.empty())
    return false;
  const std::vector<int> indexes = IndexesIn(section, questions);
  return up ? indexes.front() > 0 : indexes.back() < section.QuestionCount() - 1;
}

void MoveQuestions(TtvSection& section, const std::vector<TQuestion*>& questions, bool up) {
  if (!CanMoveQuestions(section, questions, up))
    return;
  const std::vector<int> indexes = IndexesIn(section, questions);
  TModifyGuard bracket(TreeOf(section));
  if (up) {
    // Going up, the lowest index moves first, so the later indexes still hold. In [a, b, c, d]
    // with b and c selected, 1 to 0 gives [b, a, c, d] and 2 to 1 gives [b, c, a, d].
    for (int index : indexes)
      section.MoveQuestion(index, index - 1);
  } else {
    // Going down needs the reverse order: 2 to 3 gives [a, b, d, c], then 1 to 2 gives [a, d, b,
    // c].
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
      section.MoveQuestion(*it, *it + 1);
  }
}

void DeleteQuestions(TtvSection& section, const std::vector<TQuestion*>& questions) {
  TModifyGuard bracket(TreeOf(section));
  for (TQuestion* question : questions)
    if (section.IndexOfQuestion(question) >= 0)
      section.RemoveQuestion(question);
}

std::vector<TQuestion*> CopyQuestionsTo(TtvSection& target,
                                        const std::vector<TQuestion*>& questions) {
  std::vector<TQuestion*> added;
  TModifyGuard bracket(TreeOf(target));
  for (const TQuestion* question : questions)
    added.push_back(target.AddQuestion(question->CloneQuestion()));
  return added;
}

std::vector<TQuestion*> MoveQuestionsTo(TtvTest& test, TtvSection& target,
                                        const std::vector<TQuestion*>& questions) {
  std::vector<TQuestion*> added;
  TtvSection* targetRoot = &test.RootSection();
  TModifyGuard bracket(TreeOf(target));
  for (TQuestion* question : questions) {
    TtvSection* source = question->Section();
    // Only a question under this test's own root is moved; one without a section or from another
    // tree is cloned below, and its source is left as it was.
    if (source != nullptr && question->RootSection() == targetRoot) {
      if (source == &target) {
        // Already in the target: it keeps its place but is still reported, so the result has one
        // entry for each question given.
        added.push_back(question);
        continue;
      }
      // Within the test a moved question keeps its identifier.
      TtvTest::TLoadingGuard keepIdentifiers(test);
      added.push_back(target.AddQuestion(source->ExtractQuestion(question)));
    } else {
      added.push_back(target.AddQuestion(question->CloneQuestion()));
    }
  }
  return added;
}
