// SPDX-License-Identifier: GPL-3.0-or-later
#include "PredicateTestSupport.h"

#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/predicates/tavoBase_Predicates.h"
#include "tech/MiscUtils/CodePage.h"

namespace predtest {

namespace {

// Test sources hold UTF-8 while papers hold ANSI text, so literals pass through this conversion
// before they reach a question.
void SetText(TPaper& paper, const std::string& utf8) {
  paper.SetPlainText(Utf8ToAnsi(utf8));
}

// One item per text, in the given order, so a text's position in the vector is the item index that
// Describe prints. The content is filled before the item is moved into the package, which then
// owns it.
void AddItems(TContentPackage& package, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    auto item = std::make_unique<TContentItem>();
    SetText(item->Content(), text);
    package.Add(std::move(item));
  }
}

} // namespace

// The builders below call this themselves, so it runs many times in one process, and both
// registrations have to tolerate repeats. The modifiers are needed too: the storage tests use
// "tvmodShuffle" as a registered class that is no predicate.
void Register() {
  tavoBase_Predicates_Register();
  tavoBase_Modifiers_Register();
}

// `flags` may be shorter than `options`: with three options and one flag value, option 0 gets it
// and options 1 and 2 keep the flags AddAnswer gave them. The vectors are taken by value so that
// `correct` can be moved into the question.
std::unique_ptr<TTestQuestion> Choice(const std::string& formulation,
                                      const std::vector<std::string>& options,
                                      std::vector<int32_t> correct, std::vector<uint16_t> flags) {
  Register();
  auto question = std::make_unique<TTestQuestion>();
  SetText(question->Formulation(), formulation);
  for (size_t i = 0; i < options.size(); ++i) {
    TTestAnswer& answer = question->AddAnswer();
    SetText(answer.Content(), options[i]);
    if (i < flags.size())
      answer.SetFlags(flags[i]);
  }
  question->TestState().SetIndices(std::move(correct));
  return question;
}

// A row's position becomes the pattern index of its markers. The two pattern classes take their
// text through different setters, so the row's regExp switch picks both the class and the setter.
std::unique_ptr<TSimpleQuestion> Simple(const std::string& formulation,
                                        const std::vector<TPatternSpec>& patterns) {
  Register();
  auto question = std::make_unique<TSimpleQuestion>();
  SetText(question->Formulation(), formulation);
  for (const TPatternSpec& row : patterns) {
    if (row.regExp) {
      auto pattern = std::make_unique<TRegExpTextPattern>();
      pattern->SetRegExp(Utf8ToAnsi(row.text));
      pattern->SetQuality(row.quality);
      question->RightAnswer().Add(std::move(pattern));
    } else {
      auto pattern = std::make_unique<TBasicTextPattern>();
      pattern->SetCriterionText(Utf8ToAnsi(row.text));
      pattern->SetQuality(row.quality);
      question->RightAnswer().Add(std::move(pattern));
    }
  }
  return question;
}

// The two lists may differ in length; the matching case of the text search uses two left and three
// right items.
std::unique_ptr<TBindQuestion> Bind(const std::string& formulation,
                                    const std::vector<std::string>& left,
                                    const std::vector<std::string>& right) {
  Register();
  auto question = std::make_unique<TBindQuestion>();
  SetText(question->Formulation(), formulation);
  AddItems(question->Left(), left);
  AddItems(question->Right(), right);
  return question;
}

std::unique_ptr<TSequenceQuestion> Sequence(const std::string& formulation,
                                            const std::vector<std::string>& sequence,
                                            const std::vector<std::string>& trash) {
  Register();
  auto question = std::make_unique<TSequenceQuestion>();
  SetText(question->Formulation(), formulation);
  AddItems(question->Sequence(), sequence);
  AddItems(question->Trash(), trash);
  return question;
}

// Positions become the two numbers in Describe's "item 1.1": the category, then the item within
// it. A category is filled completely before ownership passes to the question.
std::unique_ptr<TArrangeQuestion> Arrange(const std::string& formulation,
                                          const std::vector<TCategorySpec>& categories) {
  Register();
  auto question = std::make_unique<TArrangeQuestion>();
  SetText(question->Formulation(), formulation);
  for (const TCategorySpec& row : categories) {
    auto category = std::make_unique<TArrangeCategory>();
    SetText(category->Title().Content(), row.title);
    AddItems(category->Data(), row.items);
    question->AddCategory(std::move(category));
  }
  return question;
}

// The order of the casts matters. A matching item marker is also a spot marker, as Spans gets a
// content span from it, so testing for the spot class first would report it as "spot" and lose its
// side and index. A new marker class has to go before its base classes.
std::string Describe(const TQuestionMarker& marker) {
  std::string where;
  if (auto* m = dynamic_cast<const TTestQuestionAnswerMarker*>(&marker))
    where = "option " + std::to_string(m->AnswerIndex());
  else if (auto* m = dynamic_cast<const TSimpleQuestionAnswerMarker*>(&marker))
    where = "pattern " + std::to_string(m->PatternIndex());
  else if (auto* m = dynamic_cast<const TBindQuestionItemMarker*>(&marker))
    where = (m->Side() == TBindQuestionItemMarker::kLeftSide ? "left " : "right ") +
            std::to_string(m->ItemIndex());
  else if (auto* m = dynamic_cast<const TSequenceQuestionItemMarker*>(&marker))
    where = (m->List() == TSequenceQuestionItemMarker::kSequenceList ? "sequence " : "trash ") +
            std::to_string(m->ItemIndex());
  else if (auto* m = dynamic_cast<const TArrangeQuestionItemMarker*>(&marker))
    where =
        m->ItemIndex() == TArrangeQuestionItemMarker::kTitle
            ? "title " + std::to_string(m->CategoryIndex())
            : "item " + std::to_string(m->CategoryIndex()) + "." + std::to_string(m->ItemIndex());
  else if (dynamic_cast<const TContentPaperQuestionMarker*>(&marker))
    where = "formulation";
  else if (dynamic_cast<const TSpotQuestionMarker*>(&marker))
    where = "spot";
  else
    where = "question";
  return where + ": " + AnsiToUtf8(marker.Text());
}

// Keeps the order of the list, because tests compare the whole result and so also check the order
// in which markers are found.
std::vector<std::string> Describe(const TQuestionMarkerList& markers) {
  std::vector<std::string> result;
  for (const auto& marker : markers)
    result.push_back(Describe(*marker));
  return result;
}

// The first pair is the highlight inside the marker's text, counted from 1; the second is the
// hit's place in the content, counted from 0. In "54+6 250+6" the snippet has three dots and 50
// characters before the hit, so it starts at 54, while 250 characters precede it in the paper. A
// marker that is no spot marker gives the first pair alone.
std::string Spans(const TQuestionMarker& marker) {
  std::string result =
      std::to_string(marker.HighlightStart()) + "+" + std::to_string(marker.HighlightLength());
  if (auto* spot = dynamic_cast<const TSpotQuestionMarker*>(&marker))
    result +=
        " " + std::to_string(spot->ContentPosition()) + "+" + std::to_string(spot->ContentLength());
  return result;
}

} // namespace predtest
