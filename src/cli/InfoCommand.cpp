// SPDX-License-Identifier: GPL-3.0-or-later
// tavo info: what a test holds, as an author would want to know it before a
// session: the section tree with the questions of each kind, the labels in
// use and every profile with its description.
#include <algorithm>
#include <map>

#include "CliSupport.h"
#include "Commands.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// "выбор: 2, ввод: 1" for the section's own questions, kinds in the order
// they first occur; disabled questions are counted apart.
AnsiString KindCounts(const TtvSection& section) {
  // A vector searched from the front keeps the kinds in the order they first occur, which a map
  // would not. Kinds A, B, A give A: 2, B: 1.
  std::vector<std::pair<AnsiString, int>> kinds;
  int disabled = 0;
  for (int i = 0; i < section.QuestionCount(); ++i) {
    const TQuestion& question = *section.Questions(i);
    // A disabled question goes on to be counted under its kind as well, so this number is a part
    // of the total: with 3 questions, 1 of them disabled, the kinds still add up to 3.
    if (question.Disabled())
      ++disabled;
    const AnsiString label = KindLabel(question);
    auto found = std::find_if(kinds.begin(), kinds.end(),
                              [&](const auto& kind) { return kind.first == label; });
    if (found == kinds.end())
      kinds.emplace_back(label, 1);
    else
      ++found->second;
  }
  AnsiStringList parts;
  for (const auto& [label, count] : kinds)
    parts.push_back(Format("%s: %d", {label, count}));
  AnsiString text = Format(Ansi("вопросов: %d"), {section.QuestionCount()});
  // A section without questions of its own has no kinds to list, and the brackets are left out.
  if (!parts.empty())
    text += " (" + JoinStrings(parts, ", ") + ")";
  if (disabled > 0)
    text += Format(Ansi(", отключено: %d"), {disabled});
  return text;
}

// Prints the section's own line first and then its subsections, each level two spaces deeper.
// RunInfo starts at depth 1, so even the root is indented under the heading.
void PrintSections(const TtvSection& section, int depth) {
  CheckNestingDepth();
  PrintLine(AnsiString(size_t(2 * depth), ' ') + section.DisplayName() + ": " +
            KindCounts(section));
  for (int i = 0; i < section.SectionCount(); ++i)
    PrintSections(*section.Sections(i), depth + 1);
}

void PrintLabels(const TtvSection& root) {
  // Labels compare without regard to letter case; the first spelling shows.
  std::map<AnsiString, std::pair<AnsiString, int>> labels;
  for (int i = 0; i < root.FlatQuestionCount(); ++i)
    for (const AnsiString& label : root.FlatQuestions(i)->Labels()) {
      // A new key starts with an empty spelling and a count of 0, so the test below holds for the
      // first occurrence alone. "Реки" followed by "реки" gives one entry, "Реки" with 2.
      auto& entry = labels[AnsiUpperCase(label)];
      if (entry.second++ == 0)
        entry.first = label;
    }
  std::vector<std::pair<AnsiString, int>> sorted;
  for (const auto& [key, entry] : labels)
    sorted.push_back(entry);
  // The map is ordered by its upper-case keys; the list is put in the order of the locale by the
  // spelling shown.
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return CompareTextLocale(a.first, b.first) < 0; });
  if (sorted.empty()) {
    PrintLine(Ansi("Метки: нет"));
    return;
  }
  PrintLine(Ansi("Метки (вопросов с меткой):"));
  for (const auto& [label, count] : sorted)
    PrintLine(Format("  %s (%d)", {label, count}));
}

void PrintProfile(const AnsiString& heading, const TtvTestProfile& profile) {
  PrintLine(heading);
  AnsiStringList lines;
  profile.Describe(lines);
  for (const AnsiString& line : lines)
    PrintLine("  " + line);
}

} // namespace

int RunInfo(const std::vector<std::string>& arguments) {
  const TCommandLine line = ParseCommandLine(arguments, {});
  if (line.Help) {
    // The index is the place of "info" in the table of Commands(); moving the entry there means
    // changing it here.
    PrintUtf8(Commands()[1].Help);
    return kExitSuccess;
  }
  // RunCommandLine catches this, prints the text with a hint at the help and returns kExitUsage.
  if (line.Files.size() != 1)
    throw EUsageError("нужно указать один файл теста");
  const TOpenedTest opened = OpenTestFile(line.Files[0]);
  // Both references point into the opened document, so `opened` has to outlive them.
  const TtvSection& root = opened.Document->Test()->RootSection();
  const TtvTestProfileCollection& profiles = *opened.Document->Collection();
  PrintLine(Format(Ansi("Тест: %s"), {opened.Title}));
  PrintLine(Format(Ansi("Всего вопросов: %d"), {root.FlatQuestionCount()}));
  PrintLine(Ansi("Разделы:"));
  PrintSections(root, 1);
  PrintLabels(root);
  if (profiles.Count() == 0) {
    PrintLine(Ansi("Профили: нет, для сеанса и экспорта берётся стандартный:"));
    // Built only to be described; it is not added to the test's collection.
    TtvTestProfile standard;
    standard.SetStandard();
    PrintProfile("  " + standard.DisplayTitle(), standard);
    return kExitSuccess;
  }
  PrintLine(Ansi("Профили:"));
  // Numbers start at 1, as --profile N of the other commands counts them.
  for (int i = 0; i < profiles.Count(); ++i)
    PrintProfile(Format("  %d. %s", {i + 1, profiles.DisplayTitles(i)}), *profiles.Profiles(i));
  return kExitSuccess;
}
