// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExeTestSupport.h"

#include <mutex>

#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifier.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {
// Adds nothing to its base; being a type of its own lets it be registered under its own class
// reference.
class TtvmodFake : public TtvModifier {};
} // namespace
TV_CLASS_REF(TtvmodFake, TtvModifier);

void RegisterExportClasses() {
  static std::once_flag once;
  // Tests may call this repeatedly: the registrations run once, and concurrent callers wait until
  // they are finished. Should one throw, the next call starts over.
  std::call_once(once, [] {
    tavoStartup_RegisterScripts();
    tavoStartup_RegisterExport();
    // Static, so the resource data outlives this lambda whatever the registry keeps of it.
    static const TResourceModule module = [] {
      TResourceModule m;
      m.Add("classinfo", "tvmodFake", "[catModifier]\r\nTitle=Fake\r\nPriority=0\r\n");
      return m;
    }();
    ClassRegistry().RegisterClass(ClassRefOf<TtvmodFake>(), module);
  });
}

const std::string& FakeBasicPlayer() {
  // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the E
  // would join 7F and give 0x7FE, too large for a char.
  static const std::string bytes = "\x7F"
                                   "ELF basic player stand-in";
  return bytes;
}

// Differs from the basic player in text and length, 17 + 9000 = 9017 bytes, so a test can tell
// which one was written.
const std::string& FakeFullPlayer() {
  // Long enough to span several digest blocks.
  static const std::string bytes = std::string("\x7F"
                                               "ELF full player ") +
                                   std::string(9000, 'F');
  return bytes;
}

const TPlayerProgramSource& FakePlayers() {
  static const TPlayerProgramTable table = [] {
    TPlayerProgramTable t;
    t.Add("tvTestPlayerBasic_exe", FakeBasicPlayer());
    t.Add("TVTESTPLAYERFULL_EXE", FakeFullPlayer());
    return t;
  }();
  return table;
}

std::unique_ptr<TQuestion> MakeChoice(std::string_view utf8Text, std::string_view labels,
                                      bool disabled) {
  auto question = std::make_unique<TTestQuestion>();
  question->Formulation().Add(std::make_unique<TTPO>(Ansi(utf8Text)));
  question->AddAnswer().Content().Add(std::make_unique<TTPO>("42"));
  // A zero-based answer index: 0 marks "42", the one option, as right.
  question->TestState().Add(0);
  AnsiStringList words;
  SplitByChar(Ansi(labels), ' ', words);
  // Empty pieces are skipped, so doubled blanks give no empty label.
  for (const AnsiString& word : words)
    if (!word.empty())
      question->AddLabel(word);
  question->SetDisabled(disabled);
  return question;
}

namespace {
std::unique_ptr<TContentItem> Item(std::string_view text) {
  auto item = std::make_unique<TContentItem>();
  item->Content().Add(std::make_unique<TTPO>(text));
  return item;
}
} // namespace

void AddEveryKind(TtvSection& section) {
  section.AddQuestion(MakeChoice("choice"));
  auto input = std::make_unique<TSimpleQuestion>();
  input->Formulation().Add(std::make_unique<TTPO>("input"));
  auto pattern = std::make_unique<TBasicTextPattern>();
  // Defaults go in before the criterion, which they could otherwise overwrite.
  pattern->SetDefaults();
  pattern->SetCriterionText("x");
  input->RightAnswer().Add(std::move(pattern));
  section.AddQuestion(std::move(input));
  auto match = std::make_unique<TBindQuestion>();
  match->Formulation().Add(std::make_unique<TTPO>("match"));
  match->Left().Add(Item("a"));
  match->Right().Add(Item("b"));
  section.AddQuestion(std::move(match));
  auto order = std::make_unique<TSequenceQuestion>();
  order->Formulation().Add(std::make_unique<TTPO>("order"));
  order->Sequence().Add(Item("1"));
  order->Sequence().Add(Item("2"));
  section.AddQuestion(std::move(order));
  auto classify = std::make_unique<TArrangeQuestion>();
  classify->Formulation().Add(std::make_unique<TTPO>("classify"));
  auto category = std::make_unique<TArrangeCategory>();
  category->Title().Content().Add(std::make_unique<TTPO>("c"));
  category->Data().Add(Item("d"));
  classify->AddCategory(std::move(category));
  section.AddQuestion(std::move(classify));
}

ExePayload::TContent ReadExeFile(const std::string& path) {
  TFileStream file(path, FileOpenMode::Read);
  return ExePayload::Read(file);
}

std::string Outline(const TtvSection& section) {
  std::string out = AnsiToUtf8(section.Name()) + "[";
  for (int i = 0; i < section.QuestionCount(); ++i) {
    if (i > 0)
      out += " ";
    out += AnsiToUtf8(section.Questions(i)->GetText());
  }
  out += "]";
  // Subsections follow the closing bracket, so depth is not shown: s2 inside s1 and s2 beside s1
  // both give "root[] s1[] s2[]".
  for (int i = 0; i < section.SectionCount(); ++i)
    out += " " + Outline(*section.Sections(i));
  return out;
}
