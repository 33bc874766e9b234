// SPDX-License-Identifier: GPL-3.0-or-later
// Predicates as objects: their stored form field by field, reading older and
// newer data, the composite's list, defaults, registration and class-info.
#include <gtest/gtest.h>

#include <functional>

#include "PredicateTestSupport.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

using Strings = std::vector<std::string>;

// Registers before constructing, because loading, cloning and CreatePredicate find classes by
// registry name. P has to be named at the call: the generic lambdas passed as `set` give nothing
// to deduce it from. The caller owns the result and sees it through the base class.
template <class P> std::unique_ptr<TQuestionPredicate> Make(std::function<void(P&)> set = {}) {
  predtest::Register();
  auto predicate = std::make_unique<P>();
  if (set)
    set(*predicate);
  return predicate;
}

// The dynamic class (typeid of a call result would evaluate it inside typeid).
const std::type_info& ClassOf(const TQuestionPredicate& predicate) {
  return typeid(predicate);
}

// The returned string is used as a byte buffer: it holds the whole block, starting with the class
// name that ReadFields reads back first.
std::string Save(const TSolidInterfacedObject& object) {
  TFastMemoryStream stream;
  SaveObject(object, stream);
  return stream.ToString();
}

// Reads into an object that already exists, so a test can check what loading does to the state the
// object had before. The class name in the bytes has to fit that object.
void Load(const std::string& bytes, TSolidInterfacedObject& object) {
  TFastStringStream stream(bytes);
  LoadObject(stream, stream.Size(), object);
}

// The block's class name, then its fields in order as "V1" (version), "I5"
// (integer), "B1" (Boolean), "S:text", "L5" (64-bit integer), "O:class"
// (nested block); `kinds` says what to read, one letter per field.
Strings ReadFields(const std::string& bytes, const std::string& kinds) {
  TFastStringStream stream(bytes);
  TBagReader reader(stream, stream.Size());
  Strings fields{reader.ClassName()};
  for (char kind : kinds) {
    // A letter without a case reads nothing, so a mistyped `kinds` shows up as a wrong field list
    // or as bytes left over at the end.
    switch (kind) {
    case 'V':
      fields.push_back("V" + std::to_string(reader.ReadVersion()));
      break;
    case 'I':
      fields.push_back("I" + std::to_string(reader.ReadInteger()));
      break;
    case 'B':
      // std::to_string has no Boolean overload; the value is promoted to int and gives "B1" or
      // "B0".
      fields.push_back("B" + std::to_string(reader.ReadBoolean()));
      break;
    case 'S':
      fields.push_back("S:" + AnsiToUtf8(reader.ReadString()));
      break;
    case 'L':
      // The tag case stores 1234567890123, far above the 32-bit limit of 2147483647, so narrowing
      // the field on either side would change this text.
      fields.push_back("L" + std::to_string(reader.ReadInt64()));
      break;
    case 'O': {
      // Records just the class of the nested block. Its fields stay unread, and Commit closes it
      // so that the outer reader goes on behind it: in "VVIOOVB" the second O, the V and the B are
      // read after such a skip.
      std::unique_ptr<TBagReader> nested = reader.OpenObject();
      fields.push_back("O:" + nested->ClassName());
      nested->Commit();
      break;
    }
    }
  }
  // Catches a field appended to a stored form without a matching letter in `kinds`. EXPECT is
  // needed here, since the ASSERT macros return without a value and this function returns a list.
  EXPECT_EQ(reader.Remaining(), 0) << "fields left unread";
  return fields;
}

// One predicate with its expected stored form. `make` is a factory, so a test gets its own fresh
// object. `fields` has one entry more than `kinds` has letters, because the class name comes
// first.
struct FormCase {
  const char* name;
  std::function<std::unique_ptr<TQuestionPredicate>()> make;
  std::string kinds;
  Strings fields;
};

// Shared by the field-by-field test and the copy test, so a new predicate class added here gets
// both checks. The first V is the version of the common base and the second that of the next class
// level; the "true" predicate has no level of its own and stores a single V.
std::vector<FormCase> FormCases() {
  return {
      {"true", [] { return Make<TTrueQuestionPredicate>(); }, "V", {"TrueQuestionPredicate", "V1"}},
      {"problem",
       [] { return Make<TProblemQuestionPredicate>(); },
       "VV",
       {"ProblemQuestionPredicate", "V1", "V1"}},
      {"enabled",
       [] { return Make<TEnabledQuestionPredicate>(); },
       "VV",
       {"EnabledQuestionPredicate", "V1", "V1"}},
      {"disabled",
       [] { return Make<TDisabledQuestionPredicate>(); },
       "VV",
       {"DisabledQuestionPredicate", "V1", "V1"}},
      {"text",
       [] { return Make<TTextQuestionPredicate>([](auto& p) { p.SetText(Ansi("Кот")); }); },
       "VVS",
       {"TextQuestionPredicate", "V1", "V1", "S:Кот"}},
      {"label",
       [] {
         // The expression is an object of its own and is stored as a nested block, hence O and not
         // S.
         return Make<TLabelQuestionPredicate>([](auto& p) { p.Expression().SetText("a | b"); });
       },
       "VVO",
       {"LabelQuestionPredicate", "V1", "V1", "O:LabelExpression"}},
      {"modifier",
       [] {
         return Make<TModifierQuestionPredicate>(
             [](auto& p) { p.SetModifierClassName("tvmodShuffle"); });
       },
       "VVS",
       {"ModifierQuestionPredicate", "V1", "V1", "S:tvmodShuffle"}},
      {"weight",
       [] {
         // The two weights differ from each other and from the defaults 1 and 1000, so swapped
         // fields or a value that was not stored cannot pass unnoticed.
         return Make<TWeightQuestionPredicate>([](auto& p) {
           p.SetMinWeight(3);
           p.SetMaxWeight(70);
         });
       },
       "VVII",
       {"WeightQuestionPredicate", "V1", "V1", "I3", "I70"}},
      {"type",
       [] {
         return Make<TTypeQuestionPredicate>(
             [](auto& p) { p.SetQuestionClassName("BindQuestion"); });
       },
       "VVS",
       {"TypeQuestionPredicate", "V1", "V1", "S:BindQuestion"}},
      {"tag",
       [] { return Make<TTagQuestionPredicate>([](auto& p) { p.SetTag(1234567890123); }); },
       "VVL",
       {"TagQuestionPredicate", "V1", "V1", "L1234567890123"}},
      // The composite's list, then the and/or's own field.
      {"and/or",
       [] {
         // The stored order follows the class levels: base version, composite version, member
         // count, the members, and last the and/or version with its flag. The flag therefore lies
         // behind a list of variable length, and a reader has to consume exactly the counted
         // members to reach it.
         return Make<TAndOrQuestionPredicate>([](auto& p) {
           p.SetIsAnd(true);
           p.Add(std::make_unique<TTrueQuestionPredicate>());
           p.Add(std::make_unique<TTagQuestionPredicate>());
         });
       },
       "VVIOOVB",
       {"AndOrQuestionPredicate", "V1", "V1", "I2", "O:TrueQuestionPredicate",
        "O:TagQuestionPredicate", "V1", "B1"}},
  };
}

TEST(PredicateStorage, StoredFormFieldByField) {
  for (const FormCase& c : FormCases()) {
    SCOPED_TRACE(c.name);
    // Keep the expected lists literal: they pin the format of data already stored. A change in the
    // order or type of a field has to fail here, even when saving and loading still agree with
    // each other.
    EXPECT_EQ(ReadFields(Save(*c.make()), c.kinds), c.fields);
  }
}

TEST(PredicateStorage, CopiesEqualTheOriginal) {
  for (const FormCase& c : FormCases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TQuestionPredicate> original = c.make();
    // The copy is requested through a base reference, so the class check below shows that the
    // dynamic class is kept.
    std::unique_ptr<TQuestionPredicate> copy = CloneObject(*original);
    EXPECT_EQ(ClassOf(*copy), ClassOf(*original));
    EXPECT_TRUE(ObjectsEqual(*original, *copy));
    // A copy made from defaults differs unless the predicate has no fields.
    std::unique_ptr<TQuestionPredicate> fresh = CreatePredicate(ObjectRegistryName(*original));
    // The number of letters tells whether there is data: "V" and "VV" are versions alone, so
    // original and fresh object must be equal, while "VVS" has three letters and must differ. This
    // works as long as the sample values in FormCases differ from those of a newly created
    // predicate.
    EXPECT_EQ(ObjectsEqual(*original, *fresh), c.kinds.size() <= 2);
  }
  // A nested copy keeps the members' own data.
  auto composite = std::make_unique<TAndOrQuestionPredicate>();
  // Add takes ownership and returns the stored member, so the text set through this reference
  // lands inside the composite.
  auto& text = static_cast<TTextQuestionPredicate&>(
      composite->Add(std::make_unique<TTextQuestionPredicate>()));
  text.SetText("abc");
  auto copy = CloneObject(*composite);
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_EQ(static_cast<TTextQuestionPredicate&>(copy->Items(0)).Text(), "abc");
}

// The blocks are written by hand because the objects cannot produce them: the setters refuse
// negative values, and saving writes the current versions.
TEST(PredicateStorage, ReadingRefusesWhatItCannotRead) {
  predtest::Register();
  struct Case {
    const char* name;
    const char* className;
    std::function<void(TBagWriter&)> write;
    const char* message; // nullptr: any data error
  };
  const Case cases[] = {
      {"newer base", "TrueQuestionPredicate", [](TBagWriter& w) { w.WriteVersion(2); },
       kNewerFormat},
      {"newer problem predicate", "ProblemQuestionPredicate",
       [](TBagWriter& w) {
         // Version 1 for the base passes, so the 2 that follows is what the class's own level has
         // to refuse.
         w.WriteVersion(1);
         w.WriteVersion(2);
       },
       kNewerFormat},
      {"newer text predicate", "TextQuestionPredicate",
       [](TBagWriter& w) {
         w.WriteVersion(1);
         w.WriteVersion(2);
         // The fields after the newer version are complete and valid, which leaves the version
         // number as the sole reason for refusal.
         w.WriteString("a", "Text");
       },
       kNewerFormat},
      {"newer composite", "AndOrQuestionPredicate",
       [](TBagWriter& w) {
         w.WriteVersion(1);
         w.WriteVersion(2);
         w.WriteInteger(0, "PredicateCount");
         w.WriteVersion(1);
         w.WriteBoolean(true, "IsAnd");
       },
       kNewerFormat},
      {"newer and/or", "AndOrQuestionPredicate",
       [](TBagWriter& w) {
         w.WriteVersion(1);
         w.WriteVersion(1);
         w.WriteInteger(0, "PredicateCount");
         // Here the base, the composite and the empty list are all readable; the refusal must come
         // from the last level, after the members.
         w.WriteVersion(2);
         w.WriteBoolean(true, "IsAnd");
       },
       kNewerFormat},
      {"negative tag", "TagQuestionPredicate",
       [](TBagWriter& w) {
         w.WriteVersion(1);
         w.WriteVersion(1);
         w.WriteInt64(-1, "Tag");
       },
       "TagQuestionPredicate.LoadData: Invalid tag: -1."},
      {"negative weight", "WeightQuestionPredicate",
       [](TBagWriter& w) {
         w.WriteVersion(1);
         w.WriteVersion(1);
         // The first weight is valid and the second is not, so the message with -5 proves that the
         // maximum is checked on its own.
         w.WriteInteger(1, "MinWeight");
         w.WriteInteger(-5, "MaxWeight");
       },
       "WeightQuestionPredicate.LoadData: Invalid weight: -5."},
      {"member of an unknown class", "AndOrQuestionPredicate",
       [](TBagWriter& w) {
         w.WriteVersion(1);
         w.WriteVersion(1);
         w.WriteInteger(1, "PredicateCount");
         auto nested = w.BeginObject("NoSuchPredicate", "Predicates[0]");
         nested->WriteVersion(1);
         nested->Commit();
       },
       "Can't find class \"NoSuchPredicate\"."},
      {"member that is no predicate", "AndOrQuestionPredicate",
       [](TBagWriter& w) {
         w.WriteVersion(1);
         w.WriteVersion(1);
         w.WriteInteger(1, "PredicateCount");
         // This class is registered, as a modifier. The lookup by name succeeds and the conversion
         // to a predicate fails, which gives a different message from the unknown class above.
         auto nested = w.BeginObject("tvmodShuffle", "Predicates[0]");
         nested->WriteVersion(1);
         nested->Commit();
       },
       "Can't convert class \"tvmodShuffle\" to \"QuestionPredicate\"."},
      {"more members counted than stored", "AndOrQuestionPredicate",
       [](TBagWriter& w) {
         w.WriteVersion(1);
         w.WriteVersion(1);
         // The count promises a billion members and the block holds one. Reading has to end with a
         // data error once the block runs out; the exact wording is left open by the nullptr.
         w.WriteInteger(1000000000, "PredicateCount");
         auto nested = w.BeginObject("TrueQuestionPredicate", "Predicates[0]");
         nested->WriteVersion(1);
         nested->Commit();
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Block(c.className, c.write);
    // The target is created from the same name as the block, so a class mismatch between the two
    // cannot be the cause of the error.
    std::unique_ptr<TQuestionPredicate> predicate = CreatePredicate(c.className);
    if (c.message)
      EXPECT_TAVO_ERROR(Load(bytes, *predicate), c.message);
    else
      EXPECT_THROW(Load(bytes, *predicate), ETavoError);
  }
}

TEST(PredicateStorage, ReadingReplacesTheMembers) {
  // IsAnd is left at its constructed value, false, while the target below is set to true, so the
  // load has to overwrite the flag as well.
  auto stored = Make<TAndOrQuestionPredicate>(
      [](auto& p) { p.Add(std::make_unique<TTagQuestionPredicate>()); });
  auto target = Make<TAndOrQuestionPredicate>([](auto& p) {
    p.SetIsAnd(true);
    p.Add(std::make_unique<TTrueQuestionPredicate>());
    p.Add(std::make_unique<TTrueQuestionPredicate>());
  });
  Load(Save(*stored), *target);
  auto& composite = static_cast<TAndOrQuestionPredicate&>(*target);
  // The target had two members and the stored list has one. Appending would give 3, and reusing
  // the old members would leave the wrong class at index 0.
  ASSERT_EQ(composite.Count(), 1);
  EXPECT_EQ(ClassOf(composite.Items(0)), typeid(TTagQuestionPredicate));
  EXPECT_FALSE(composite.IsAnd());
}

TEST(PredicateStorage, DeepStoredCompositeStopsWithTheNestingMessage) {
  predtest::Register();
  constexpr int kDepth = 100000;
  // Written level by level: each and/or block holds the next as its only member.
  TFastMemoryStream stream;
  // Holds the chain of open blocks, outermost first. A parent stays open until its nested block is
  // committed, because its own last fields are still to be written.
  std::vector<std::unique_ptr<TBagWriter>> writers;
  writers.push_back(std::make_unique<TBagWriter>(stream, "AndOrQuestionPredicate"));
  for (int level = 0; level < kDepth; ++level) {
    // Refers to the writer itself and not to the vector's slot, so it stays valid when push_back
    // below moves the pointers.
    TBagWriter& writer = *writers.back();
    writer.WriteVersion(1);
    writer.WriteVersion(1);
    // The innermost level, kDepth - 1, counts 0 members and ends the chain; the other levels count
    // 1.
    writer.WriteInteger(level + 1 < kDepth ? 1 : 0, "PredicateCount");
    if (level + 1 < kDepth)
      writers.push_back(writer.BeginObject("AndOrQuestionPredicate", "Predicates[0]"));
  }
  // Closes from the innermost block outwards. The and/or version and flag follow the members in
  // the stored form, so they can be written only now, and a nested block must be committed before
  // its parent.
  while (!writers.empty()) {
    writers.back()->WriteVersion(1);
    writers.back()->WriteBoolean(true, "IsAnd");
    writers.back()->Commit();
    writers.pop_back();
  }
  // Loading recurses into the members, so the reader has to stop at its nesting limit with an
  // ordinary error; 100000 levels of recursion could otherwise exhaust the stack.
  TAndOrQuestionPredicate predicate;
  EXPECT_TAVO_ERROR(Load(stream.ToString(), predicate),
                    "Превышена допустимая глубина вложенности.");
}

TEST(PredicateStorage, SettersDefaultsAndTheCompositeList) {
  predtest::Register();
  TWeightQuestionPredicate weight;
  // A negative value from code is a programming error, whereas the same value in stored data is
  // reported as a data error by the reading test above.
  EXPECT_PROGRAMMING_ERROR(weight.SetMinWeight(-1));
  EXPECT_PROGRAMMING_ERROR(weight.SetMaxWeight(-1));
  // Zero is the lowest weight accepted. It also moves the minimum off its default, so the 1
  // expected below must come from SetDefaults.
  weight.SetMinWeight(0);
  weight.SetDefaults();
  EXPECT_EQ(weight.MinWeight(), 1);
  EXPECT_EQ(weight.MaxWeight(), 1000);
  TTagQuestionPredicate tag;
  EXPECT_PROGRAMMING_ERROR(tag.SetTag(-1));
  tag.SetTag(0);

  TAndOrQuestionPredicate composite;
  // The defaults include a member, a text predicate with an empty text, so the later Add brings
  // the count to 2.
  composite.SetDefaults();
  EXPECT_TRUE(composite.IsAnd());
  ASSERT_EQ(composite.Count(), 1);
  ASSERT_EQ(ClassOf(composite.Items(0)), typeid(TTextQuestionPredicate));
  EXPECT_EQ(static_cast<TTextQuestionPredicate&>(composite.Items(0)).Text(), "");

  auto nested = std::make_unique<TAndOrQuestionPredicate>();
  // The tag predicate sits one level down; ContainsClass must not find it there.
  nested->Add(std::make_unique<TTagQuestionPredicate>());
  composite.Add(std::move(nested));
  EXPECT_TRUE(composite.ContainsClass(ClassRefOf<TTextQuestionPredicate>()));
  EXPECT_TRUE(composite.ContainsClass(ClassRefOf<TAndOrQuestionPredicate>()));
  // Exactly that class, and direct members only.
  EXPECT_FALSE(composite.ContainsClass(ClassRefOf<TQuestionPredicate>()));
  EXPECT_FALSE(composite.ContainsClass(ClassRefOf<TTagQuestionPredicate>()));
  // With two members the valid indexes are 0 and 1, so these are the nearest values outside on
  // both sides.
  for (int index : {-1, 2})
    EXPECT_PROGRAMMING_ERROR(composite.Items(index));
  EXPECT_PROGRAMMING_ERROR(composite.Delete(2));
  EXPECT_PROGRAMMING_ERROR(composite.Add(nullptr));
  // Removing index 0 moves the nested and/or down from 1 to 0.
  composite.Delete(0);
  ASSERT_EQ(composite.Count(), 1);
  EXPECT_EQ(ClassOf(composite.Items(0)), typeid(TAndOrQuestionPredicate));
  composite.Clear();
  EXPECT_EQ(composite.Count(), 0);
}

TEST(PredicateStorage, RegisteredClassesAndTheirClassInfo) {
  predtest::Register();
  struct Case {
    const char* name;
    const TClassRef& classRef;
    const char* title;
    int priority;
    const char* editor;
  };
  // Priority 0 marks the internal predicates, with the class name in angle brackets as title and
  // no editor. The others have a positive priority, which also sets their place in the condition
  // menu.
  const Case cases[] = {
      {"ProblemQuestionPredicate", ClassRefOf<TProblemQuestionPredicate>(),
       "<ProblemQuestionPredicate>", 0, ""},
      {"AndOrQuestionPredicate", ClassRefOf<TAndOrQuestionPredicate>(), "<AndOrQuestionPredicate>",
       0, ""},
      {"TrueQuestionPredicate", ClassRefOf<TTrueQuestionPredicate>(), "<TrueQuestionPredicate>", 0,
       ""},
      {"TextQuestionPredicate", ClassRefOf<TTextQuestionPredicate>(), "Содержит текст", 1000,
       "TextQuestionPredicateEditorForm"},
      {"LabelQuestionPredicate", ClassRefOf<TLabelQuestionPredicate>(), "Содержит метки", 1200,
       "LabelQuestionPredicateEditorForm"},
      {"DisabledQuestionPredicate", ClassRefOf<TDisabledQuestionPredicate>(),
       "Запрещено использование", 1500, "PlainQuestionPredicateEditorForm"},
      {"EnabledQuestionPredicate", ClassRefOf<TEnabledQuestionPredicate>(),
       "Разрешено использование", 1700, "PlainQuestionPredicateEditorForm"},
      {"ModifierQuestionPredicate", ClassRefOf<TModifierQuestionPredicate>(),
       "Содержит модификатор", 2500, "ModifierQuestionPredicateEditorForm"},
      {"WeightQuestionPredicate", ClassRefOf<TWeightQuestionPredicate>(), "Вес от [...] до [...]",
       3000, "WeightQuestionPredicateEditorForm"},
      {"TypeQuestionPredicate", ClassRefOf<TTypeQuestionPredicate>(), "Тип = [...]", 5000,
       "TypeQuestionPredicateEditorForm"},
      {"TagQuestionPredicate", ClassRefOf<TTagQuestionPredicate>(), "Код = [...]", 6000,
       "TagQuestionPredicateEditorForm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TQuestionPredicate> predicate = CreatePredicate(c.name);
    EXPECT_EQ(std::type_index(ClassOf(*predicate)), c.classRef.Type());
    EXPECT_EQ(AnsiToUtf8(PredicateTitle(c.classRef)), c.title);
    const TCategoryDescriptor& category =
        ClassRegistry().GetDescriptor(c.classRef).GetCategory("catQuestionPredicate");
    // Category properties are stored as text, so the number is compared in its decimal form.
    EXPECT_EQ(category.GetProperty("Priority").Value(), std::to_string(c.priority));
    EXPECT_EQ(category.GetProperty("EditorClass").Value(), c.editor);
  }
  EXPECT_TAVO_ERROR(CreatePredicate("tvmodShuffle"),
                    "Can't convert class \"tvmodShuffle\" to \"QuestionPredicate\".");
  EXPECT_TAVO_ERROR(CreatePredicate("NoSuchPredicate"), "Can't find class \"NoSuchPredicate\".");
  // The condition menu: by priority, without the internal ones.
  TClassDescriptorList list;
  ClassRegistry().ListCategory("catQuestionPredicate", list);
  // Sorting puts the lower priority first, so "disabled" (1500) comes before "enabled" (1700). The
  // filter below then drops the three classes with priority 0 and keeps eight titles.
  SortByPriority(list, "catQuestionPredicate");
  Strings menu;
  for (const TClassDescriptor* descriptor : list)
    if (CategoryPriority(*descriptor, "catQuestionPredicate") > 0)
      menu.push_back(
          AnsiToUtf8(descriptor->GetCategory("catQuestionPredicate").GetProperty("Title").Value()));
  EXPECT_EQ(menu, (Strings{"Содержит текст", "Содержит метки", "Запрещено использование",
                           "Разрешено использование", "Содержит модификатор",
                           "Вес от [...] до [...]", "Тип = [...]", "Код = [...]"}));
}

} // namespace
