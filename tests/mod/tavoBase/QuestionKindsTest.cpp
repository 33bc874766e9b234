// SPDX-License-Identifier: GPL-3.0-or-later
// The five question kinds as the class registry knows them.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"

// Each kind is made by its name with its default evaluation model and its
// state; its class-info names its editor and viewer forms, its title, its
// label in the question list and its place among the kinds; a new question
// gets its formulation.
TEST(QuestionKinds, EachIsMadeByNameAndDescribedByItsClassInfo) {
  const struct {
    const char* name;
    void (*registration)();
    const char* title;
    const char* typeLabel;
    int64_t priority;
    const char* evaluationModel;
    const char* newText;
  } kinds[] = {
      {"TestQuestion", tavoBase_Test_Register, "Вопрос с выбором ответа", "выбор", 1000,
       "evmDichotomic", ""},
      {"SimpleQuestion", tavoBase_Simple_Register, "Вопрос с вводом ответа", "ввод", 2000, "evmLax",
       ""},
      {"BindQuestion", tavoBase_Bind_Register, "Вопрос на соответствие", "соотв.", 3000,
       "evmDichotomic", "Установить соответствие."},
      {"SequenceQuestion", tavoBase_Sequence_Register, "Вопрос на упорядочение", "упор.", 4000,
       "evmDichotomic", "Установить верную последовательность."},
      {"ArrangeQuestion", tavoBase_Arrange_Register, "Вопрос на классификацию", "класс.", 5000,
       "evmDichotomic", "Провести классификацию."},
  };
  // The name the registry knows an object's class by ("" when it knows none).
  const auto registryName = [](const TSolidInterfacedObject* object) -> std::string {
    const TClassRef* classRef = object ? ClassRegistry().FindClassOf(*object) : nullptr;
    return classRef ? RegistryName(*classRef) : std::string();
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::string name = kind.name;
    kind.registration();
    auto question = CreateRegisteredObject<TQuestion>(name);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(registryName(question.get()), name);
    EXPECT_EQ(registryName(question->EvaluationModel()), kind.evaluationModel);
    EXPECT_EQ(registryName(&question->State()), name + "State");
    EXPECT_TRUE(question->IsEvaluationModelAllowed("EVMLAX"));
    EXPECT_TRUE(question->IsEvaluationModelAllowed("evmDichotomic"));
    EXPECT_FALSE(question->IsEvaluationModelAllowed("evmOther"));
    EXPECT_EQ(question->EditorClassName(), name + "EditorForm");
    EXPECT_EQ(question->ViewerClassName(), name + "Form");

    const TClassDescriptor& descriptor = ClassRegistry().GetDescriptor(name);
    const TCategoryDescriptor& category = descriptor.GetCategory("catQuestion");
    EXPECT_EQ(AnsiToUtf8(category.GetProperty("Title").Value()), kind.title);
    EXPECT_EQ(AnsiToUtf8(category.GetProperty("TypeLabel").Value()), kind.typeLabel);
    EXPECT_EQ(CategoryPriority(descriptor, "catQuestion"), kind.priority);

    question->InitializeNew();
    EXPECT_EQ(AnsiToUtf8(question->GetText()), kind.newText);
  }
}
