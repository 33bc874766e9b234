// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands of the test editor do to the test, apart from the window:
// the question kinds offered, new questions, weights, labels, moving sections
// and questions, and copying or moving dropped questions. Each operation
// changes the model inside one modification bracket; the window keeps its
// views in step through the item models.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "mod/uniShell/LabelEditorForm.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/AnsiString.h"

class TQuestion;
class TtvSection;
class TtvTest;

// The registered question kinds ("catQuestion"), by ascending "Priority";
// kinds of priority 0 are internal and left out.
TClassDescriptorList QuestionKinds();
// The kind's "Title".
AnsiString KindTitle(const TClassDescriptor& kind);
// The index of the question's kind in `kinds` (registry names compared
// without letter case), -1 when it is not there.
int KindIndex(const TClassDescriptorList& kinds, const TQuestion& question);

// A new question of the kind with its defaults. It takes the weight and the
// labels of `previous` (the last question of the list) when there is one. A
// kind without a registered editor fails with "Отсутствует редактор для
// объекта \"%s\"." and nothing is made.
std::unique_ptr<TQuestion> NewQuestionOfKind(const TClassDescriptor& kind,
                                             const TQuestion* previous);
// The weight and the labels of `previous` given to a new question.
void TakeWeightAndLabels(TQuestion& question, const TQuestion* previous);

// A weight typed by the author: a whole number from 1 to 1000, blanks around
// it allowed; nothing for any other text.
std::optional<int> ParseWeight(std::string_view text);
// The weight the questions share, as text; empty when they differ.
AnsiString CommonWeightText(const std::vector<TQuestion*>& questions);
void SetWeight(const std::vector<TQuestion*>& questions, int weight);
void SetDisabled(const std::vector<TQuestion*>& questions, bool disabled);

// The labels every selected question carries, in the first question's order;
// `differ` tells whether the questions' labels are not all the same.
AnsiStringList CommonLabels(const std::vector<TQuestion*>& questions, bool& differ);
void ApplyLabels(const std::vector<TQuestion*>& questions, const AnsiStringList& labels,
                 TLabelEditResult result);

// Moving a section through the tree: up leaves a first child's parent for the
// place before it, else it becomes the last child of the previous sibling;
// down enters the next sibling as its first child, else leaves the parent for
// the place after it. The root and the first (last) child of the root stay.
// The test keeps its question identifiers through a move.
bool CanMoveSectionUp(const TtvSection& section);
bool CanMoveSectionDown(const TtvSection& section);
void MoveSectionUp(TtvTest& test, TtvSection& section);
void MoveSectionDown(TtvTest& test, TtvSection& section);

// Moves the questions (all in `section`) one place up or down, keeping their
// order; nothing when the first (last) of the section is among them.
bool CanMoveQuestions(const TtvSection& section, const std::vector<TQuestion*>& questions, bool up);
void MoveQuestions(TtvSection& section, const std::vector<TQuestion*>& questions, bool up);
// Removes and destroys the questions that are still in the section.
void DeleteQuestions(TtvSection& section, const std::vector<TQuestion*>& questions);

// Dropped questions: copies appended to the target, or, for a move within the
// same test, the questions themselves (their identifiers kept). A move into
// another test copies; the source then deletes its own. Returns the questions
// added to the target, in order.
std::vector<TQuestion*> CopyQuestionsTo(TtvSection& target,
                                        const std::vector<TQuestion*>& questions);
std::vector<TQuestion*> MoveQuestionsTo(TtvTest& test, TtvSection& target,
                                        const std::vector<TQuestion*>& questions);
