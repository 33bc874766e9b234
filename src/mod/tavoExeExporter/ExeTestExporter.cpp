// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/ExeTestExporter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "mod/tavoExeExporter/ExePayload.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"
#include "tech/MiscUtils/OutputFile.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/MiscUtils/TextUtils.h"
#include "tech/crypt/SecureRandom.h"
#include "tech/zip/DeflateStream.h"

namespace {

constexpr char kPlayerCategory[] = "catTestPlayer";

// Removes the questions the profile does not use, then (last to first) treats
// each subsection the same way and drops it when nothing is left in it.
void RemoveUnused(TtvSection& section, const TtvTestProfile& profile) {
  CheckNestingDepth();
  for (int i = section.QuestionCount() - 1; i >= 0; --i)
    if (!TtvRuntimeSupport::IsQuestionUsable(*section.Questions(i), profile))
      section.DeleteQuestion(i);
  for (int i = section.SectionCount() - 1; i >= 0; --i) {
    TtvSection& subsection = *section.Sections(i);
    RemoveUnused(subsection, profile);
    if (subsection.IsEmpty())
      section.DeleteSection(i);
  }
}

// The players that remain in the running, each with the names it supports.
struct TCandidate {
  const TClassDescriptor* Player;
  AnsiStringList Questions;
  AnsiStringList Modifiers;
};

bool Lists(const AnsiStringList& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const AnsiString& listed) { return SameName(listed, name); });
}

class TPlayerFilter {
public:
  explicit TPlayerFilter(std::vector<TCandidate> candidates) : candidates_(std::move(candidates)) {}
  bool Empty() const { return candidates_.empty(); }
  const TClassDescriptor& First() const { return *candidates_.front().Player; }

  void RequireQuestion(std::string_view name) {
    std::erase_if(candidates_, [&](const TCandidate& c) { return !Lists(c.Questions, name); });
  }
  void RequireModifiers(const TtvModifierList& modifiers) {
    for (int i = 0; i < modifiers.Count() && !Empty(); ++i) {
      const AnsiString name = ObjectRegistryName(*modifiers.Items(i));
      std::erase_if(candidates_, [&](const TCandidate& c) { return !Lists(c.Modifiers, name); });
    }
  }
  // The section's modifiers, its questions' kinds and modifiers, then its
  // subsections, until no player is left.
  void RequireSection(const TtvSection& section) {
    CheckNestingDepth();
    RequireModifiers(section.Modifiers());
    for (int i = 0; i < section.QuestionCount() && !Empty(); ++i) {
      const TQuestion& question = *section.Questions(i);
      RequireQuestion(question.QuestionClass().RegistryName());
      RequireModifiers(question.Modifiers());
    }
    for (int i = 0; i < section.SectionCount() && !Empty(); ++i)
      RequireSection(*section.Sections(i));
  }

private:
  std::vector<TCandidate> candidates_;
};

AnsiStringList NameList(const TCategoryDescriptor& category, std::string_view property) {
  AnsiStringList names;
  SplitByChar(category.GetProperty(property).Value(), ',', names);
  return names;
}

} // namespace

void TExeTestExporter::ExportDocument(const TtvTestDocument& document,
                                      const std::filesystem::path& fileName) {
  TV_ASSERT(document.Test() != nullptr && document.Collection() != nullptr);
  std::unique_ptr<TtvTestProfile> profile;
  if (profile_ != nullptr) {
    profile = profile_->Clone();
  } else if (document.Collection()->Count() == 0) {
    profile = std::make_unique<TtvTestProfile>();
    profile->SetStandard();
  } else {
    profile = document.Collection()->Profiles(0);
  }
  // The stored-object copy keeps the test's title (its name), which a plain
  // clone of the data would not.
  std::unique_ptr<TStoredObject> copy = document.Test()->CloneStoredObject();
  auto* test = dynamic_cast<TtvTest*>(copy.get());
  TV_ASSERT(test != nullptr);
  PrepareTestForProfile(*test, *profile);
  if (test->RootSection().IsEmpty())
    throw ETavoError(TtvRuntimeSupport::NoQuestionsMessage());
  const TClassDescriptor& player = SelectPlayer(*test, *profile);
  WriteExeFile(*test, *profile, player, fileName);
}

// The student's program is a Linux program: no ".exe" ending, which desktops
// take for a Windows program that nothing here opens. A name the author types
// is kept as typed.
AnsiString TExeTestExporter::DefaultExtension() const {
  return "";
}

AnsiString TExeTestExporter::FileFilter() const {
  return Ansi("Программы|*|Все файлы|*");
}

AnsiString TExeTestExporter::FolderPrompt() const {
  return Ansi("Экспортировать выбранные тесты в папку:");
}

AnsiString TExeTestExporter::FormatExportError(std::string_view testTitle,
                                               std::string_view message) const {
  return Format(Ansi("Ошибка при экспорте теста \"%s\": %s"), {testTitle, message});
}

void TExeTestExporter::PrepareTestForProfile(TtvTest& test, TtvTestProfile& profile) {
  TtvSection& root = test.RootSection();
  RemoveUnused(root, profile);
  std::vector<TQuestion*> questions;
  root.CollectQuestions(questions);
  for (TQuestion* question : questions)
    question->ClearLabels();
  root.StripAuthorData();
  TtvWorkConfiguration& configuration = profile.Configuration();
  configuration.SetUseLabelExpression(false);
  configuration.LabelExpression().Clear();
  profile.SetTitle("");
  profile.StripAuthorData();
}

const TClassDescriptor& TExeTestExporter::SelectPlayer(const TtvTest& test,
                                                       const TtvTestProfile& profile) {
  TClassDescriptorList players;
  ClassRegistry().ListCategory(kPlayerCategory, players);
  SortByPriority(players, kPlayerCategory);
  std::vector<TCandidate> candidates;
  for (const TClassDescriptor* player : players) {
    const TCategoryDescriptor& category = player->GetCategory(kPlayerCategory);
    candidates.push_back({player, NameList(category, "SupportedQuestionClasses"),
                          NameList(category, "SupportedModifierClasses")});
  }
  TPlayerFilter filter(std::move(candidates));
  filter.RequireModifiers(profile.ModifierList());
  if (!filter.Empty())
    filter.RequireSection(test.RootSection());
  if (filter.Empty())
    throw ETavoError(Ansi("Отсутствует модуль, необходимый для экспорта теста."));
  return filter.First();
}

AnsiString TExeTestExporter::ProgramName(const TClassDescriptor& player) {
  return Format("%s_exe", {player.Name()});
}

void TExeTestExporter::WriteExeFile(const TtvTest& test, const TtvTestProfile& profile,
                                    const TClassDescriptor& player,
                                    const std::filesystem::path& fileName) const {
  // On Linux the players are data linked into this program rather than
  // resources of an executable; the name and the lookup ignoring case stay.
  const AnsiString programName = ProgramName(player);
  const std::optional<std::string_view> program = programs_.FindProgram(programName);
  if (!program)
    throw EResNotFound(
        Format("Resource \"%s\" of type \"%s\" not found.", {programName, "RCDATA"}));

  // A program the student can start, as far as the umask lets others use it.
  TOutputFile output(fileName, TOutputFile::Kind::Program);
  TStream& file = output.Stream();
  file.WriteBytes(*program);
  const int64_t start = file.Position();
  file.WriteBytes(ExePayload::Marker());

  TFastMemoryStream payload;
  ExePayload::Build(test.Name(), test, profile, payload);
  // A player refuses a larger payload as damaged; better to say so now than
  // to hand out a program that cannot run.
  if (payload.Size() > payloadLimit_)
    throw ETavoError(Ansi("Тест слишком велик для экспорта в программу."));
  TDeflateStream compressor(&file, 9, TDeflateStream::kZlibFormat);
  payload.VisitContent(
      [&](const char* bytes, int32_t count) { compressor.WriteBuffer(bytes, count); });
  compressor.Finish();
  // The players limit the compressed bytes too, and bytes that do not
  // compress (pictures) come out a little longer than they went in.
  if (file.Position() - start - ExePayload::MarkerSize > payloadLimit_)
    throw ETavoError(Ansi("Тест слишком велик для экспорта в программу."));
  WriteInt32(file, static_cast<int32_t>(file.Position() - start));

  file.SetPosition(0);
  file.WriteBytes(StreamDigest(DigestRipeMD160, file));
  output.Commit();
}
