// SPDX-License-Identifier: GPL-3.0-or-later
// The archived work: its stored layout (a zlib-packed block inside the stored
// object), the round trip of every record, the older header format whose work
// options become a profile, section paths, and every refusal of bad data.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlanTestSupport.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/archive/tvArcTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvAlterants.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/profiles/tvWorkOptions.h"
#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/zip/DeflateStream.h"
#include "tech/zip/InflateStream.h"

namespace {

// Builds sample archived works, saves and loads them through the storage helpers, and compares the
// result with the original or with expected values. MakeArc supplies the filled work for the round
// trip and the layout test. The other tests write stored bytes by hand with TBagWriter, which lets
// them produce an old header format, a damaged packed block or a version number that the classes
// do not write themselves. Session classes must be registered before polymorphic records such as
// alterants and answers are read back, so MakeArc and the tests that load handmade data register
// them first.
std::unique_ptr<TtvArcTest> MakeArc() {
  RegisterSessionClasses();
  auto arc = std::make_unique<TtvArcTest>();
  TtvArcHeader& header = arc->Header();
  header.LaunchDate = 45000.25;
  header.ArchiveDate = 45001.5;
  header.TestID = 12;
  header.TestName = Ansi("Реки");
  // The second value is the index of the parent section, with -1 for none. The middle section has
  // an empty name so that such a name goes through storage too.
  const std::pair<const char*, int32_t> sections[] = {{"Тест", -1}, {"", 0}, {"Глава", 1}};
  for (const auto& [name, parent] : sections) {
    auto section = std::make_unique<TtvArcSectionHeader>();
    section->Name = Ansi(name);
    section->ParentSection = parent;
    header.AddSectionHeader(std::move(section));
  }
  for (int i = 0; i < 2; ++i) {
    auto question = std::make_unique<TtvArcQuestionHeader>();
    question->Tag = i + 1;
    question->QuestionClassName = "TestQuestion";
    // The questions land in sections 0 and 2, skipping the unnamed one.
    question->SectionIndex = 2 * i;
    header.AddQuestionHeader(std::move(question));
  }
  header.Profile().SetStandard();
  header.Profile().SetTitle(Ansi("Контрольная"));
  header.Profile().Configuration().SetTimeLimitMinutes(40);
  header.Respondents = {101, 102};
  header.Instructors = {7};
  for (int i = 0; i < 2; ++i) {
    TtvArcUser& user = arc->AddUser(std::make_unique<TtvArcUser>());
    user.SID = 101 + i;
    user.LastName = Ansi(i ? "Петрова" : "Иванов");
    user.Finished = i == 0;
    // The value has its top bit set, so a slip in width or sign during storage would show up in
    // the comparison.
    user.RegIP = 0xC0A80001u + i;
    user.RegPort = 50000;
    user.LastDate = 45000.5;
    user.QuestionsTotal = 2;
    user.WeightRight = 1.5f;
    user.Mark = Ansi("хор");
  }
  for (int i = 0; i < 3; ++i) {
    TtvArcItem& item = arc->AddItem(std::make_unique<TtvArcItem>());
    // Items 0 and 1 belong to respondent 101 and item 2 to respondent 102, with ordinals 0, 1 and
    // 0.
    item.SID = 101 + i / 2;
    item.Ordinal = i % 2;
    item.BaseIndex = i % 2;
    item.Alterants().Add(std::make_unique<TtvaltSetWeight>(5));
    item.Alterants().Add(std::make_unique<TtvaltShuffle>(std::vector<int32_t>{1, 0}));
    // Item 1 stays without an answer, so that a null answer is stored and loaded as well.
    if (i != 1) {
      auto answer = std::make_unique<TTestQuestionState>();
      answer->SetIndices({i % 2});
      item.SetAnswer(std::move(answer));
    }
    item.PartRight = i == 0 ? 1 : 0;
    item.Weight = 5;
    item.Title = "Choose";
  }
  return arc;
}

std::string Inflated(const std::string& packed) {
  TFastStringStream source(packed);
  TInflateStream inflate(&source, TInflateStream::kZlibFormat);
  std::string plain;
  char buffer[4096];
  // Reads until the stream returns nothing more; a negative result would end the loop too.
  for (int32_t n; (n = inflate.Read(buffer, sizeof buffer)) > 0;)
    plain.append(buffer, static_cast<size_t>(n));
  return plain;
}

// The windowBits argument selects the container: callers pass kZlibFormat for the form the archive
// accepts, or kRawDeflate for one it must refuse.
std::string Deflated(const std::string& plain, int windowBits) {
  TFastMemoryStream packed;
  TDeflateStream deflate(&packed, TDeflateStream::kDefaultLevel, windowBits);
  deflate.WriteBytes(plain);
  // The compressor holds output back until it is finished, so the packed bytes may be taken only
  // after this call.
  deflate.Finish();
  return packed.ToString();
}

// A stored archived work whose packed block holds these bytes.
std::string StoredArc(const std::string& packed, uint16_t version = 1) {
  return Block("tvArcTest", [&](TBagWriter& w) {
    w.WriteVersion(2); // the stored object's part
    // The version parameter changes this second number alone, which is the archived work's own;
    // the first one stays valid.
    w.WriteVersion(version);
    TFastStringStream data(packed);
    w.WriteBinary(data, "ArcData");
  });
}

TEST(ArcTest, RoundTripOfEveryRecord) {
  std::unique_ptr<TtvArcTest> arc = MakeArc();
  TtvArcTest loaded;
  LoadBytes(SaveBytes(*arc), loaded);
  // Compares the whole objects; the checks that follow name literal values, so they also hold the
  // fields to what MakeArc set and not merely to each other.
  EXPECT_TRUE(ObjectsEqual(loaded, *arc));
  EXPECT_EQ(AnsiToUtf8(loaded.Header().TestName), "Реки");
  EXPECT_EQ(loaded.Header().TestID, 12);
  EXPECT_EQ(loaded.Header().Respondents, (std::vector<int64_t>{101, 102}));
  EXPECT_EQ(loaded.Header().Instructors, (std::vector<int64_t>{7}));
  ASSERT_EQ(loaded.Header().SectionHeaderCount(), 3);
  ASSERT_EQ(loaded.Header().QuestionHeaderCount(), 2);
  // MakeArc gave question i the section 2 * i, hence 2 for question 1.
  EXPECT_EQ(loaded.Header().QuestionHeaders(1).SectionIndex, 2);
  ASSERT_EQ(loaded.UserCount(), 2);
  EXPECT_EQ(AnsiToUtf8(loaded.Users(1).LastName), "Петрова");
  EXPECT_EQ(loaded.Users(1).RegIP, 0xC0A80002u);
  ASSERT_EQ(loaded.ItemCount(), 3);
  EXPECT_EQ(loaded.Items(1).Answer(), nullptr);
  // The answer must come back as its concrete class, which the loader has to pick from the stored
  // data.
  ASSERT_NE(dynamic_cast<TTestQuestionState*>(loaded.Items(2).Answer()), nullptr);
  // The profile the work ran under can be shown.
  EXPECT_EQ(AnsiToUtf8(loaded.Header().Profile().Title()), "Контрольная");
  EXPECT_EQ(loaded.Header().Profile().Configuration().TimeLimitMinutes(), 40);
  // MakeArc adds no modifier itself; the one expected here comes from SetStandard.
  EXPECT_EQ(loaded.Header().Profile().ModifierList().Count(), 1);
  // An item's alterants rebuild that respondent's copy.
  std::unique_ptr<TQuestion> copy = std::make_unique<TTestQuestion>();
  // The reference is for filling in the answers. ApplyAll is handed the owning pointer and not the
  // question, so the checks after it go through copy again.
  auto& choice = static_cast<TTestQuestion&>(*copy);
  choice.AddAnswer().Content().SetPlainText("a");
  choice.AddAnswer().Content().SetPlainText("b");
  // The item carries two alterants: one sets the weight to 5, the other shuffles by {1, 0}.
  // Answers "a", "b" thus become "b", "a", and answer 0 reads "b".
  loaded.Items(0).Alterants().ApplyAll(copy);
  EXPECT_EQ(copy->Points(), 5);
  EXPECT_EQ(static_cast<TTestQuestion&>(*copy).GetAnswer(0).Content().GetPlainText(), "b");

  // Loading replaces everything the object held.
  LoadBytes(SaveBytes(TtvArcTest()), loaded);
  // The same object still held two users and three items from the load above, so zeros here mean
  // that the old records were dropped and not added to.
  EXPECT_EQ(loaded.UserCount(), 0);
  EXPECT_EQ(loaded.ItemCount(), 0);
  EXPECT_EQ(loaded.Header().SectionHeaderCount(), 0);
}

TEST(ArcTest, StoredLayout) {
  std::unique_ptr<TtvArcTest> arc = MakeArc();
  const std::string stored = SaveBytes(*arc);
  TFastStringStream stream(stored);
  // The outer layer is read by hand in the order in which it is stored: two version numbers, then
  // one binary field with the packed block.
  TBagReader reader(stream, stream.Size());
  EXPECT_EQ(reader.ClassName(), "tvArcTest");
  EXPECT_EQ(reader.ReadVersion(), 2); // the stored object's part
  EXPECT_EQ(reader.ReadVersion(), 1);
  TFastMemoryStream packedStream;
  reader.ReadBinary(packedStream);
  const std::string packed = packedStream.ToString();
  // A zlib stream: a header whose check bits make it a multiple of 31.
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]) & 0x0F, 8); // deflate
  // The two header bytes are taken as one big-endian number. For example 0x78 0x9C is 120 * 256 +
  // 156 = 30876, which is 31 * 996.
  EXPECT_EQ((static_cast<unsigned char>(packed[0]) * 256 + static_cast<unsigned char>(packed[1])) %
                31,
            0);
  const std::string plain = Inflated(packed);
  TFastStringStream inner(plain);
  TBagReader records(inner, inner.Size());
  std::unique_ptr<TBagReader> header = records.OpenObject();
  EXPECT_EQ(header->ClassName(), "tvArcHeader");
  EXPECT_EQ(header->ReadVersion(), 2);
  // Nothing but the version was read from the header. The reads that follow expect the parent
  // reader to stand right after the whole object once it is committed.
  header->Commit();
  // The nested reader is released before the parent is used again.
  header.reset();
  // The user count stands in front of the user records, and the item count likewise in front of
  // the items.
  EXPECT_EQ(records.ReadInteger(), 2);
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TBagReader> user = records.OpenObject();
    EXPECT_EQ(user->ClassName(), "tvArcUser");
    user->Commit();
  }
  EXPECT_EQ(records.ReadInteger(), 3);
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<TBagReader> item = records.OpenObject();
    EXPECT_EQ(item->ClassName(), "tvArcItem");
    item->Commit();
  }
  // No bytes may be left over, so a field added after the items would have to be reflected here.
  EXPECT_EQ(records.Remaining(), 0);

  // The descriptor can be looked up because MakeArc registered the session classes at the start of
  // the test.
  const TClassDescriptor& descriptor = ClassRegistry().GetDescriptor("tvArcTest");
  EXPECT_EQ(AnsiToUtf8(descriptor.GetCategory("catStoredObject").GetProperty("Title").Value()),
            "Работа");
  EXPECT_FALSE(descriptor.GetCategory("catStoredObject").GetProperty("Icon16").Value().empty());
}

// A header of the first format: work options, a mark scale and a modifier
// list instead of the profile and the identifier arrays.
std::string FirstFormatHeader(const std::function<void(TBagWriter&)>& writeOptions) {
  // The fields must be written in exactly this order, because a reader takes them by position. The
  // options object is opened here and filled by the callback, so a test can vary its version and
  // values while the rest of the header stays the same.
  return Block("tvArcHeader", [&](TBagWriter& w) {
    w.WriteVersion(1);
    w.WriteDateTime(45000, "LaunchDate");
    w.WriteDateTime(45002, "ArchiveDate");
    w.WriteOID(3, "TestID");
    w.WriteString("T", "TestName");
    std::unique_ptr<TBagWriter> options = w.BeginObject("tvWorkOptions", "WorkOptions");
    writeOptions(*options);
    // The nested object has to be committed and its writer released before w writes the next
    // field.
    options->Commit();
    options.reset();
    TtvMarkScale scale;
    // Two marks with their lower bounds: "2" from 0 and "5" from 0.8. The loading test relies on
    // this when it asks for the mark at 0.9.
    scale.SetItems({{"2", 0}, {"5", 0.8f}});
    w.WriteObject(scale, "MarkScale");
    TtvModifierList modifiers;
    modifiers.Add(std::make_unique<TtvmodNoCorrectAnswer>());
    w.WriteObject(modifiers, "ModifierList");
    w.WriteInteger(1, "SectionHeaderCount");
    TtvArcSectionHeader section;
    section.Name = "S";
    w.WriteObject(section, "SectionHeaders[0]");
    w.WriteInteger(0, "QuestionHeaderCount");
  });
}

// The varying part of an old options object. A value of -1 in timeLimit or samples stands for no
// limit, and an empty initialiser for flags leaves all ten off.
struct TOptionsFields {
  uint16_t version;
  int32_t timeLimit, samples;
  bool flags[10]; // StrictOrder ... ClientShowDiagram in stored order
};

void WriteOptions(TBagWriter& w, const TOptionsFields& f) {
  w.WriteVersion(f.version);
  w.WriteInteger(f.timeLimit, "TimeLimitMinutes");
  // The four lists carry different numbers, so the test can tell which were taken over: the header
  // is expected to hold 11 and 12 as respondents and 14 as instructor, while the excluded 13
  // appears in neither.
  WriteSIDs(w, "Respondents", {11, 12});
  WriteSIDs(w, "ExcludeRespondents", {13});
  WriteSIDs(w, "Instructors", {14});
  WriteSIDs(w, "ExcludeInstructors", {});
  w.WriteInteger(f.samples, "SamplesPerSection");
  for (int i = 0; i < 10; ++i)
    w.WriteBoolean(f.flags[i], "Flag");
  // The policy object exists from version 2 on. For version 1 the stream ends after the flags, and
  // the loaded profile is expected to have a policy with nothing switched on.
  if (f.version >= 2) {
    TtvStudentResultPolicy policy;
    policy.SetResultsAvailable(true);
    policy.SetTotalMarkAvailable(true);
    w.WriteObject(policy, "ResultPolicy");
  }
}

TEST(ArcTest, FirstHeaderFormatBecomesAProfile) {
  RegisterSessionClasses();
  struct Case {
    const char* name;
    TOptionsFields options;
    int32_t timeLimit, perSection;
    bool policy; // the options' policy, else every flag off
  };
  //                       strict edit   shuffle weights titles instant overall hide  full  diagram
  const bool someOn[10] = {true, true, false, true, false, true, false, true, true, false};
  // The exact opposite of someOn, so that over the two rounds a flag is tried both on and off, and
  // a setting stuck at one value fails in one of them.
  const bool otherOn[10] = {false, false, true, false, true, false, true, false, false, true};
  // The last three columns are the expected results. A stored -1 becomes 0 in the profile, while
  // 15 and 3 pass unchanged; samples per section turn into questions per section.
  const Case cases[] = {
      {"no limits, no policy", {1, -1, -1, {}}, 0, 0, false},
      {"limits kept, some flags", {1, 15, 3, {}}, 15, 3, false},
      {"with a policy", {2, 30, -1, {}}, 30, 0, true},
  };
  for (int round = 0; round < 2; ++round) {
    const bool* flags = round == 0 ? someOn : otherOn;
    // Taken by value because the flags of the round are copied into it, while the table itself is
    // const.
    for (Case c : cases) {
      SCOPED_TRACE(std::string(c.name) + (round ? ", other flags" : ""));
      std::copy(flags, flags + 10, c.options.flags);
      TtvArcHeader header;
      // The header is filled beforehand with a standard profile and one extra result flag. Loading
      // must clear these: the checks below expect one modifier, the one from the stored list, and
      // a policy without that flag.
      header.Profile().SetStandard();
      header.Profile().ResultPolicy().SetQuestionResultsAvailable(true);
      LoadBytes(FirstFormatHeader([&](TBagWriter& w) { WriteOptions(w, c.options); }), header);
      const TtvTestProfile& profile = header.Profile();
      EXPECT_EQ(profile.Title(), "");
      const TtvWorkConfiguration& configuration = profile.Configuration();
      EXPECT_EQ(configuration.TimeLimitMinutes(), c.timeLimit);
      EXPECT_EQ(configuration.QuestionsPerSection(), c.perSection);
      // The index is the flag's place in the stored order, so flags 1 to 6 map to six settings.
      // Flags 0, 7, 8 and 9 are written to complete the record but are not compared here.
      EXPECT_EQ(configuration.EditableAnswers(), flags[1]);
      EXPECT_EQ(configuration.ShuffleQuestions(), flags[2]);
      EXPECT_EQ(configuration.WeightsAvailable(), flags[3]);
      EXPECT_EQ(configuration.ClientBrowsableQuestions(), flags[4]);
      EXPECT_EQ(configuration.InstantQuestionResults(), flags[5]);
      EXPECT_EQ(configuration.InstantOverallPercent(), flags[6]);
      EXPECT_FALSE(configuration.UseLabelExpression());
      TtvStudentResultPolicy expected;
      // Mirrors WriteOptions, which switches on these same two flags when it writes a policy.
      expected.SetResultsAvailable(c.policy);
      expected.SetTotalMarkAvailable(c.policy);
      EXPECT_TRUE(ObjectsEqual(profile.ResultPolicy(), expected));
      EXPECT_EQ(profile.MarkScale().Count(), 2);
      // 0.9 lies above the 0.8 at which "5" begins.
      EXPECT_EQ(profile.MarkScale().MarkFor(0.9), "5");
      ASSERT_EQ(profile.ModifierList().Count(), 1);
      EXPECT_NE(dynamic_cast<TtvmodNoCorrectAnswer*>(profile.ModifierList().Items(0)), nullptr);
      EXPECT_EQ(header.Respondents, (std::vector<int64_t>{11, 12}));
      EXPECT_EQ(header.Instructors, (std::vector<int64_t>{14}));
      ASSERT_EQ(header.SectionHeaderCount(), 1);
      EXPECT_EQ(header.SectionHeaders(0).Name, "S");
      EXPECT_EQ(header.TestID, 3);
    }
  }
  // A limit below -1 is no limit the profile can take.
  TtvArcHeader header;
  // Only -1 is expected to be translated to 0. The value -2 reaches the profile's own setter, and
  // the error raised there must come out of the load unchanged.
  EXPECT_TAVO_ERROR(LoadBytes(FirstFormatHeader([](TBagWriter& w) {
                                WriteOptions(w, {1, -2, 0, {}});
                              }),
                              header),
                    "tvWorkConfiguration.SetTimeLimitMinutes: Invalid argument: -2.");
}

TEST(ArcTest, SectionPaths) {
  TtvArcHeader header;
  // Six headers with indices 0 to 5. Parent 7 of "D" is out of range, and "E" at 4 and "F" at 5
  // name each other as parent.
  const std::pair<const char*, int32_t> sections[] = {{"A", -1}, {"B", 0}, {"", 1},
                                                      {"D", 7},  {"E", 5}, {"F", 4}};
  for (const auto& [name, parent] : sections) {
    auto section = std::make_unique<TtvArcSectionHeader>();
    section->Name = Ansi(name);
    section->ParentSection = parent;
    header.AddSectionHeader(std::move(section));
  }
  // A path starts at the section itself and climbs to the root: index 2 goes to 1, then to 0, and
  // stops at -1, with a placeholder for the empty name. The loop case gives six names, as many as
  // there are headers. Index 6 is one past the last header and gives an empty path.
  const std::pair<int, const char*> paths[] = {
      {0, "A"},
      {2, "<безымянный> - B - A"},
      {3, "D"},                     // its parent is no header
      {4, "E - F - E - F - E - F"}, // a loop of parents ends
      {6, ""},
  };
  for (const auto& [index, path] : paths)
    EXPECT_EQ(AnsiToUtf8(header.SectionPath(index)), path) << index;
}

TEST(ArcTest, BadDataIsRefused) {
  RegisterSessionClasses();
  // The smallest valid content of the packed block: a default header and two zero counts. The
  // refusals below start from it, so the damage done to it is what causes the error.
  const std::string plain = [] {
    TFastMemoryStream stream;
    TBagWriter writer(stream, "tvArcTest");
    TtvArcHeader header;
    writer.WriteObject(header, "Header");
    writer.WriteInteger(0, "UserCount");
    writer.WriteInteger(0, "ItemCount");
    writer.Commit();
    return stream.ToString();
  }();
  const std::string packed = Deflated(plain, TDeflateStream::kZlibFormat);
  TtvArcTest arc;
  // The well-formed block reads.
  LoadBytes(StoredArc(packed), arc);
  const char* const decompression = "Decompression error.";
  EXPECT_TAVO_ERROR(LoadBytes(StoredArc("not a zlib stream"), arc), decompression);
  // A zlib stream ends with a four-byte checksum, so cutting five bytes removes that and the last
  // byte of the compressed data.
  EXPECT_TAVO_ERROR(LoadBytes(StoredArc(packed.substr(0, packed.size() - 5)), arc), decompression);
  // The same content without the zlib header and checksum; a reader expecting the zlib form must
  // not accept it.
  EXPECT_TAVO_ERROR(LoadBytes(StoredArc(Deflated(plain, TDeflateStream::kRawDeflate)), arc),
                    decompression);
  EXPECT_TAVO_ERROR(LoadBytes(StoredArc(packed, 2), arc), kNewerFormat);

  // Makes a callback for Block that writes a version number and nothing else. The refusal
  // therefore has to come from the version check, before any further field is read.
  auto version = [](uint16_t v) { return [v](TBagWriter& w) { w.WriteVersion(v); }; };
  TtvArcHeader header;
  TtvArcSectionHeader section;
  TtvArcQuestionHeader question;
  TtvArcUser user;
  TtvArcItem item;
  TtvWorkOptions options;
  struct Case {
    const char* className;
    uint16_t version;
    TSolidInterfacedObject* object;
  };
  // Each version is one above the newest the class reads: 3 for the header and the work options,
  // which are at 2, and 2 for the rest. When a class gains a format, its number here must rise as
  // well.
  const Case newer[] = {{"tvArcHeader", 3, &header},
                        {"tvArcSectionHeader", 2, &section},
                        {"tvArcQuestionHeader", 2, &question},
                        {"tvArcUser", 2, &user},
                        {"tvArcItem", 2, &item},
                        {"tvWorkOptions", 3, &options}};
  for (const Case& c : newer) {
    SCOPED_TRACE(c.className);
    EXPECT_TAVO_ERROR(LoadBytes(Block(c.className, version(c.version)), *c.object), kNewerFormat);
  }

  // Identifier arrays whose count is negative or too large for its bytes.
  for (int32_t count : {-1, 0x20000000}) {
    const std::string bytes = Block("tvArcHeader", [&](TBagWriter& w) {
      w.WriteVersion(2);
      w.WriteDateTime(0, "LaunchDate");
      w.WriteDateTime(0, "ArchiveDate");
      w.WriteOID(0, "TestID");
      w.WriteString("", "TestName");
      w.WriteInteger(0, "SectionHeaderCount");
      w.WriteInteger(0, "QuestionHeaderCount");
      TtvTestProfile profile;
      w.WriteObject(profile, "Profile");
      // All fields before the count are valid, so reading gets as far as the count; no identifiers
      // follow it.
      w.WriteInteger(count, "Length(Respondents)");
    });
    EXPECT_TAVO_ERROR(LoadBytes(bytes, header),
                      "ReadSIDs: Invalid SID count: " + std::to_string(count) + ".");
  }
}

} // namespace
