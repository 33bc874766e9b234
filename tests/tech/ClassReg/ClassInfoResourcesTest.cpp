// SPDX-License-Identifier: GPL-3.0-or-later
// The class-info texts and icons built into the program.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "tech/ClassReg/ClassInfoLoader.h"
#include "tech/ClassReg/ClassRegistry.h"

namespace {

// Builds the number from the highest byte down, so b[at] ends up lowest: little-endian on every
// host. The cast keeps bytes from 0x80 up from being sign-extended into the bits above them. The
// bytes 28 00 00 00 (hex) give 40. Nothing checks the range, so the caller must make sure that at
// + 4 does not pass the end.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}
// The two-byte form of U32, with the same byte order and the same demand on the caller: the bytes
// 04 00 give 4.
uint16_t U16(const std::string& b, size_t at) {
  return uint16_t(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Property values are in the program's code page while the literals in this test are UTF-8, so the
// value is converted before it is compared. The result is a string of its own and does not depend
// on the descriptor loaded here.
std::string Utf8Value(const char* cls, const char* category, const char* property) {
  return AnsiToUtf8(LoadClassDescriptor(cls, ProgramResources())
                        ->GetCategory(category)
                        .GetProperty(property)
                        .Value());
}

TEST(ClassInfoResources, EveryClassInfoIsPresentAndParses) {
  const TResourceModule& module = ProgramResources();
  std::vector<AnsiString> names = module.Names("classinfo");
  // The exact count makes an added or lost class-info fail here, so it has to be updated together
  // with the resources.
  EXPECT_EQ(names.size(), 109u);
  int empty = 0, binaries = 0;
  for (const AnsiString& name : names) {
    const std::string& text = module.Get("classinfo", name);
    // CR LF line ends only, and the last line ends too.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        // The test for i > 0 comes first because a text may begin with LF; there is no character
        // before it to look at.
        EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << name;
      }
      if (text[i] == '\r') {
        EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << name;
      }
    }
    // An empty text passes, as it has no last line to end.
    EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << name;
    auto descriptor = LoadClassDescriptor(name, module);
    // A class-info without sections is valid. It is counted here, and the loop below then has
    // nothing to do for it.
    if (descriptor->CategoryCount() == 0)
      ++empty;
    for (int c = 0; c < descriptor->CategoryCount(); ++c) {
      const TCategoryDescriptor& category = descriptor->Categories(c);
      for (int p = 0; p < category.PropertyCount(); ++p) {
        const AnsiString& value = category.Properties(p).Value();
        // The signature "BM" at the start is what tells an icon from a text value.
        if (!value.starts_with("BM"))
          continue;
        ++binaries;
        // A whole BMP file of 16 x 16 pixels.
        SCOPED_TRACE(name + "_" + category.Name() + "_" + category.Properties(p).Name());
        // An assertion rather than an expectation: the fields read below lie inside the 14-byte
        // file header and the 40-byte info header, and a shorter value would be read past its end.
        ASSERT_GE(value.size(), 54u);
        // The file states its own length at offset 2, so a value cut short or lengthened while
        // loading is noticed here.
        EXPECT_EQ(U32(value, 2), value.size());
        // The size of the info header tells its layout; the offsets 18 to 30 below hold for this
        // one.
        EXPECT_EQ(U32(value, 14), 40u);
        EXPECT_EQ(U32(value, 18), 16u);
        EXPECT_EQ(U32(value, 22), 16u);
        uint16_t bits = U16(value, 28);
        EXPECT_EQ(U32(value, 30), 0u); // uncompressed
        // Each row of a BMP is padded to a multiple of 4 bytes. With 4 bits per pixel, (64 + 31) /
        // 32 * 4 gives 8 bytes; with 24 bits, (384 + 31) / 32 * 4 gives 48.
        uint32_t stride = (16 * bits + 31) / 32 * 4;
        // The pixels start at the offset stored at 10 and must run exactly to the end of the file.
        // With 4 bits and a full palette of 16 colours that is 118 + 16 * 8 = 246 bytes.
        EXPECT_EQ(U32(value, 10) + 16 * stride, value.size());
        // The colour depth is fixed for question icons alone; other icons need only agree with
        // their own header.
        if (SameName(category.Name(), "catQuestion")) {
          EXPECT_EQ(bits, 4);
        }
      }
    }
  }
  // Of the 109 class-infos, the other 66 have at least one section.
  EXPECT_EQ(empty, 43);
  EXPECT_EQ(binaries, 21);
  // Every binary property has a class-info that names it.
  EXPECT_EQ(module.Names("binaryprop").size(), 21u);
}

// Each row holds what differs between the question kinds. The names of the editor, the viewer and
// the icon are derived from the row's name, and the list of evaluation models is the same for all
// of them.
TEST(ClassInfoResources, QuestionKinds) {
  struct Row {
    const char* name;
    const char* title;
    const char* priority;
    const char* typeLabel;
    const char* defaultModel;
  } rows[] = {
      {"TestQuestion", "Вопрос с выбором ответа", "1000", "выбор", "evmDichotomic"},
      {"SimpleQuestion", "Вопрос с вводом ответа", "2000", "ввод", "evmLax"},
      {"BindQuestion", "Вопрос на соответствие", "3000", "соотв.", "evmDichotomic"},
      {"SequenceQuestion", "Вопрос на упорядочение", "4000", "упор.", "evmDichotomic"},
      {"ArrangeQuestion", "Вопрос на классификацию", "5000", "класс.", "evmDichotomic"},
  };
  // Compared by position, so this is also the order in which the properties must stand in each
  // class-info.
  const char* keys[] = {"Title",
                        "Priority",
                        "TypeLabel",
                        "EditorClass",
                        "ViewerClass",
                        "EvaluationModelClasses",
                        "DefaultEvaluationModelClass",
                        "Icon"};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto d = LoadClassDescriptor(r.name, ProgramResources());
    ASSERT_EQ(d->CategoryCount(), 1);
    const TCategoryDescriptor& c = d->GetCategory("catQuestion");
    // Must hold before the loop below indexes eight properties, and must equal the length of keys.
    ASSERT_EQ(c.PropertyCount(), 8);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(c.Properties(i).Name(), keys[i]);
    EXPECT_EQ(AnsiToUtf8(c.GetProperty("Title").Value()), r.title);
    EXPECT_EQ(c.GetProperty("Priority").Value(), r.priority);
    EXPECT_EQ(AnsiToUtf8(c.GetProperty("TypeLabel").Value()), r.typeLabel);
    // TestQuestion, for example, gives TestQuestionEditorForm here and TestQuestionForm for the
    // viewer.
    EXPECT_EQ(c.GetProperty("EditorClass").Value(), std::string(r.name) + "EditorForm");
    EXPECT_EQ(c.GetProperty("ViewerClass").Value(), std::string(r.name) + "Form");
    EXPECT_EQ(c.GetProperty("EvaluationModelClasses").Value(), "evmDichotomic,evmLax");
    EXPECT_EQ(c.GetProperty("DefaultEvaluationModelClass").Value(), r.defaultModel);
    // The loaded value is the content of a binary resource, whose name joins class, category and
    // property with underscores, as in TestQuestion_catQuestion_Icon.
    EXPECT_EQ(c.GetProperty("Icon").Value(),
              ProgramResources().Get("binaryprop", std::string(r.name) + "_catQuestion_Icon"));
  }
}

TEST(ClassInfoResources, SampleValues) {
  // Priorities and flags are compared as text too, so "2500" or "T" must match to the character.
  struct Row {
    const char* cls;
    const char* category;
    const char* property;
    const char* value;
  } rows[] = {
      {"evmLax", "catEvaluationModel", "Title",
       "Мягкое оценивание (учет степени правильности ответа)"},
      {"tvmodNoCorrectAnswer", "catModifier", "Title",
       "Добавление варианта \"Верных ответов нет\""},
      {"tvmodNoCorrectAnswer", "catModifier", "EditorClass", ""},
      {"tvmodSetNoCorrectAnswerContent", "catModifier", "Priority", "2500"},
      {"WeightQuestionPredicate", "catQuestionPredicate", "Title", "Вес от [...] до [...]"},
      {"TypeQuestionPredicate", "catQuestionPredicate", "Title", "Тип = [...]"},
      {"ProblemQuestionPredicate", "catQuestionPredicate", "Title", "<ProblemQuestionPredicate>"},
      {"ProblemQuestionPredicate", "catQuestionPredicate", "Priority", "0"},
      {"ProblemPredicateVerifierForPaperQuestion", "catQuestionPredicateVerifier", "QuestionClass",
       "PaperQuestion"},
      {"LabelPredicateVerifierForQuestion", "catQuestionPredicateVerifier", "PredicateClass",
       "LabelQuestionPredicate"},
      {"tvRunTestFromEditorCommand", "catTestEditorCommand", "SeparatorBefore", "T"},
      {"tvExportTestToHtmlFromEditorCommand", "catTestEditorCommand", "Priority", "4050"},
      {"tvTestPlayerFull", "catTestPlayer", "Priority", "1000000"},
      {"tvTestPlayerFull", "catTestPlayer", "SupportedModifierClasses",
       "tvmodNoSingleChoiceHint,tvmodNoCorrectAnswer,tvmodShuffle,tvmodSetEvaluationModel,"
       "tvmodSetWeight,tvmodSetNoCorrectAnswerContent,tvmodScript"},
      {"tvTestPlayerBasic", "catTestPlayer", "SupportedQuestionClasses",
       "TestQuestion,SimpleQuestion,BindQuestion,SequenceQuestion,ArrangeQuestion"},
      {"tvTestProfileCollection", "catStoredObject", "Title", "Набор профилей тестирования"},
      {"tvOpenTestCommand", "catNavigatorCommand", "Icon16", ""},
      {"tvRunTestCommand", "catNavigatorCommand", "Title", "Выполнить..."},
      {"tvRunTestCommand", "catNavigatorCommand", "ToolButtonHint", "Выполнить"},
      {"tvExportTestToExeCommand", "catNavigatorCommand", "MultipleObjectsAllowed", "T"},
      {"tvViewArchivedProfileCommand", "catNavigatorCommand", "StoredObjectClasses", "tvArcTest"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Utf8Value(r.cls, r.category, r.property), r.value)
        << r.cls << " " << r.category << " " << r.property;
}

TEST(ClassInfoResources, ClassesWithSeveralSections) {
  struct Row {
    const char* cls;
    // Names in the order of the text; an empty list stands for a class-info without sections.
    std::vector<std::string> sections;
  } rows[] = {
      {"tvTest", {"catStoredObject", "catCreatable"}},
      {"Dir", {"catStoredObject", "catDirectory", "catCreatable"}},
      {"tvPascalScriptVM", {}},
      {"TestQuestionState", {}},
  };
  for (const Row& r : rows) {
    auto d = LoadClassDescriptor(r.cls, ProgramResources());
    std::vector<std::string> sections;
    for (int i = 0; i < d->CategoryCount(); ++i) {
      sections.push_back(d->Categories(i).Name());
      // In these classes just the first section carries properties. The later ones, such as
      // catCreatable, mark the class by being there.
      if (i > 0) {
        EXPECT_EQ(d->Categories(i).PropertyCount(), 0) << r.cls;
      }
    }
    EXPECT_EQ(sections, r.sections) << r.cls;
  }
}

TEST(ClassInfoResources, NamesAreFoundWithoutRegardToCase) {
  const TResourceModule& module = ProgramResources();
  // Without this assertion two failed searches would both give null, and the comparison below
  // would pass.
  ASSERT_NE(module.Find("classinfo", "TestQuestion"), nullptr);
  // Equal addresses show that both spellings lead to the same stored entry, not to equal copies.
  EXPECT_EQ(module.Find("CLASSINFO", "testquestion"), module.Find("classinfo", "TestQuestion"));
  EXPECT_EQ(module.Find("BinaryProp", "testquestion_CATQUESTION_icon"),
            module.Find("binaryprop", "TestQuestion_catQuestion_Icon"));
  // A name counts within its type: TestQuestion exists as a class-info but not as a binary
  // property.
  EXPECT_EQ(module.Find("binaryprop", "TestQuestion"), nullptr);
  // Find answers null for an unknown name, while Get throws and quotes the name as the caller
  // spelt it.
  EXPECT_TAVO_ERROR(module.Get("classinfo", "NoSuchClass"),
                    "Resource \"NoSuchClass\" of type \"classinfo\" not found.");
}

} // namespace
