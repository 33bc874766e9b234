// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/QuestionReport.h"

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

// Collects the losses of one question at a time and makes at most one line of them. Begin opens a
// question and clears the details of the one before, Drop and Skip add to it, End closes it; the
// assertions enforce that order.
void TQuestionReport::Begin(int number, std::string_view name) {
  TV_ASSERT(!open_);
  open_ = true;
  number_ = number;
  SetName(name);
  skipped_.clear();
  dropped_.clear();
}

void TQuestionReport::SetName(std::string_view name) {
  name_ = ShortenText(NormalizeSpaces(name), 40);
}

void TQuestionReport::Drop(std::string_view detail) {
  TV_ASSERT(open_);
  if (IndexOfText(dropped_, detail) < 0)
    dropped_.emplace_back(detail);
}

void TQuestionReport::Skip(std::string_view reason) {
  TV_ASSERT(open_);
  if (skipped_.empty())
    skipped_ = reason;
}

void TQuestionReport::End() {
  TV_ASSERT(open_);
  open_ = false;
  // A skip reason outranks dropped details, which then go unmentioned. TBankTestExporter finds
  // skipped questions by the wording of the export line.
  if (!skipped_.empty())
    lines_.push_back(Format(work_ == TWork::Import ? Ansi("Вопрос %d \"%s\" не импортирован: %s.")
                                                   : Ansi("Вопрос %d \"%s\" не экспортирован: %s."),
                            {number_, name_, skipped_}));
  else if (!dropped_.empty())
    lines_.push_back(Format(Ansi("Вопрос %d \"%s\": не перенесено: %s."),
                            {number_, name_, JoinStrings(dropped_, "; ")}));
}
