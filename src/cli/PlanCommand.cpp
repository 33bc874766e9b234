// SPDX-License-Identifier: GPL-3.0-or-later
// tavo plan: one session composed as the local run composes it, listed
// question by question.
#include "CliSupport.h"
#include "Commands.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoBase/session/tvPlan.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Composes one session of a test and prints it as a table. The command line is checked first, then
// the file is opened, the profile chosen and the plan created from both; the plan's items lead
// back to the test's questions by index. The rows are collected before printing, because the
// column widths depend on all of them. Padding only ever adds spaces, so a text wider than its
// column would stay whole.
AnsiString Padded(const AnsiString& text, size_t width) {
  // Program text has one byte per character, so bytes are columns.
  return text.size() >= width ? text : text + AnsiString(width - text.size(), ' ');
}

} // namespace

int RunPlan(const std::vector<std::string>& arguments) {
  const TCommandLine line = ParseCommandLine(arguments, {{"--profile", "-p"}});
  if (line.Help) {
    // The index is the place of "plan" in the table of Commands() and has to follow it.
    PrintUtf8(Commands()[2].Help);
    return kExitSuccess;
  }
  if (line.Files.size() != 1)
    throw EUsageError("нужно указать один файл теста");
  const auto choice = line.Options.find("--profile");
  const TOpenedTest opened = OpenTestFile(line.Files[0]);
  TtvTest& test = *opened.Document->Test();
  // Without the option there is no entry to dereference, so an empty name is passed; by the
  // command's help the first profile then applies, or the standard one if the test has none.
  const std::unique_ptr<TtvTestProfile> profile = ProfileForRun(
      *opened.Document->Collection(), choice == line.Options.end() ? "" : choice->second);
  const std::unique_ptr<TtvPlan> plan = TtvRuntimeSupport::CreatePlan(test, *profile, 0);

  struct TRow {
    AnsiString Number, Code, Kind, Weight, Text;
  };
  // The headings are the first row, so they count towards the widths like any other row.
  std::vector<TRow> rows = {{"N", Ansi("Код"), Ansi("Вид"), Ansi("Вес"), Ansi("Текст")}};
  for (int i = 0; i < plan->Count(); ++i) {
    const TtvPlanItem& item = plan->Items(i);
    // The item's index counts through the questions of the whole test, while the row number is the
    // place in the session: row 1 may well show question 8.
    const TQuestion& question = *test.RootSection().FlatQuestions(item.QuestionIndex());
    rows.push_back({Format("%d", {i + 1}), test.QuestionCode(question), KindLabel(question),
                    Format("%d", {item.Weight()}), item.Text()});
  }
  // Four widths for five columns: the text comes last and needs no padding. With 12 questions the
  // number column is 2 wide, and "3" gets one space.
  size_t widths[4] = {};
  for (const TRow& row : rows) {
    widths[0] = std::max(widths[0], row.Number.size());
    widths[1] = std::max(widths[1], row.Code.size());
    widths[2] = std::max(widths[2], row.Kind.size());
    widths[3] = std::max(widths[3], row.Weight.size());
  }
  // Output begins only here, so a profile or plan that fails with an exception leaves no
  // half-printed table.
  PrintLine(Format(Ansi("Тест: %s"), {opened.Title}));
  PrintLine(Format(Ansi("Профиль: %s"), {profile->DisplayTitle()}));
  PrintLine(Format(Ansi("Вопросов в сеансе: %d, общий вес: %d"),
                   {plan->Count(), static_cast<long long>(plan->TotalWeight())}));
  for (const TRow& row : rows)
    PrintLine(Padded(row.Number, widths[0]) + "  " + Padded(row.Code, widths[1]) + "  " +
              Padded(row.Kind, widths[2]) + "  " + Padded(row.Weight, widths[3]) + "  " + row.Text);
  return kExitSuccess;
}
