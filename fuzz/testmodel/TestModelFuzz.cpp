// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes read as the stored form of a test, a stored question, a
// section or a modifier list (as carried on the clipboard, in an exported test
// or in an archived work). The first byte chooses the object; the rest is its
// object data block. A small question kind of this program ("FuzzQuestion":
// a paper question whose state is a list of integers) is registered so that
// question blocks get past their class name.
//
// Loading either succeeds or fails with a data error; afterwards no bracket or
// loading counter is left open, the section tree is consistent, and a loaded
// object saves and loads back to an equal one.
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/StoredQuestion.h"
#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

class TFuzzQuestionState : public TQuestionState {
public:
  std::vector<int32_t> values;
  void SaveData(TBagWriter& writer) override {
    TQuestionState::SaveData(writer);
    writer.WriteVersion(1);
    writer.WriteInteger(static_cast<int32_t>(values.size()), "Count");
    for (int32_t value : values)
      writer.WriteInteger(value, "Item");
  }

protected:
  void ReadData(TBagReader& reader) override {
    TQuestionState::ReadData(reader);
    CheckFormat(reader.ReadVersion() < 2);
    values = ReadIntegerArray(reader);
  }
};

class TFuzzQuestion : public TPaperQuestion {
public:
  static const TQuestionClass& Class();
  TFuzzQuestion() : TPaperQuestion(Class()) {}
  bool IsStateCompatible(const TQuestionState& state) const override {
    return dynamic_cast<const TFuzzQuestionState*>(&state) != nullptr;
  }
};

} // namespace

TV_CLASS_REF(TFuzzQuestionState, TQuestionState);
TV_CLASS_REF(TFuzzQuestion, TPaperQuestion);

namespace {

const TQuestionClass& TFuzzQuestion::Class() {
  static const TQuestionClassOf<TFuzzQuestion, TFuzzQuestionState> instance;
  return instance;
}

void Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    static const TResourceModule module = [] {
      TResourceModule m;
      m.Add("classinfo", "FuzzQuestion",
            "[catQuestion]\r\nEvaluationModelClasses=evmDichotomic,evmLax\r\n"
            "DefaultEvaluationModelClass=evmDichotomic\r\n");
      m.Add("classinfo", "FuzzQuestionState", "");
      return m;
    }();
    ClassRegistry().RegisterClasses({ClassRefOf<TFuzzQuestion>(), ClassRefOf<TFuzzQuestionState>()},
                                    module);
  });
}

// The tree holds together: parents, sections of questions and the flat index.
void CheckTree(TtvSection& root) {
  std::vector<TtvSection*> sections;
  root.CollectSections(sections, true);
  size_t questions = 0;
  for (TtvSection* section : sections) {
    for (int i = 0; i < section->SectionCount(); ++i)
      if (section->Sections(i)->Parent() != section)
        std::abort();
    for (int i = 0; i < section->QuestionCount(); ++i) {
      TQuestion* question = section->Questions(i);
      if (question->Section() != section || root.FlatIndexOf(question) < 0)
        std::abort();
      if (question->Points() < 1 || question->Points() > TQuestion::MaxWeight())
        std::abort();
    }
    questions += static_cast<size_t>(section->QuestionCount());
  }
  if (questions != static_cast<size_t>(root.FlatQuestionCount()))
    std::abort();
}

template <class T> void RoundTrip(T& object) {
  TFastMemoryStream saved;
  SaveObject(object, saved);
  saved.SetPosition(0);
  T again;
  LoadObject(saved, saved.Size(), again);
  if (!ObjectsEqual(again, object))
    std::abort();
}

template <class T> void Exercise(TStream& stream, void (*check)(T&)) {
  T object;
  try {
    LoadObject(stream, stream.Size() - stream.Position(), object);
  } catch (const ETavoError&) {
    if (object.IsModifying())
      std::abort();
    return;
  }
  if (object.IsModifying())
    std::abort();
  try {
    check(object);
    RoundTrip(object);
  } catch (const ETavoError& error) {
    // Only the nesting guard may stop the walks of what was loaded, at about
    // the depth where it stopped the loader.
    if (error.Message() != Ansi("Превышена допустимая глубина вложенности."))
      std::abort();
  }
}

void CheckTest(TtvTest& test) {
  if (test.IsLoading())
    std::abort();
  CheckTree(test.RootSection());
}
void CheckSection(TtvSection& section) {
  CheckTree(section);
}
void CheckStoredQuestion(TStoredQuestion& stored) {
  if (stored.Question() == nullptr || stored.Question()->Section() != nullptr)
    std::abort();
  stored.Question()->GetText();
}
void CheckModifiers(TtvModifierList&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Register();
  if (size == 0)
    return 0;
  TFastStringStream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  switch (data[0] % 4) {
  case 0:
    Exercise<TtvTest>(stream, CheckTest);
    break;
  case 1:
    Exercise<TStoredQuestion>(stream, CheckStoredQuestion);
    break;
  case 2:
    Exercise<TtvSection>(stream, CheckSection);
    break;
  default:
    Exercise<TtvModifierList>(stream, CheckModifiers);
    break;
  }
  return 0;
}
