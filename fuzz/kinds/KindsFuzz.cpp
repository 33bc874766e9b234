// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes read as a stored matching, ordering or classification
// question, one of their states or session records, or a content package (as
// carried in an exported test or an archived result). The first byte chooses
// the class, the rest is its object data block. What reads without error must
// save and read back equal; a question must then compose a session copy that
// its own correct state scores 1 and a student copy that scores within 0 ... 1;
// a record is applied to a small authored question of its kind. A question's
// clone must equal what the binary form gives.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/tvaltSpawnArrangeQuestion.h"
#include "mod/tavoBase/kinds/tvaltSpawnBindQuestion.h"
#include "mod/tavoBase/kinds/tvaltSpawnSequenceQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

std::unique_ptr<TContentItem> Item(const char* text) {
  auto item = std::make_unique<TContentItem>();
  item->Content().SetPlainText(text);
  return item;
}

// Small authored questions for the records to be applied to.
std::unique_ptr<TQuestion> AuthoredFor(const TtvAlterant& record) {
  if (dynamic_cast<const TtvaltSpawnBindQuestion*>(&record)) {
    auto question = std::make_unique<TBindQuestion>();
    for (const char* text : {"a", "b", "c"}) {
      question->Left().Add(Item(text));
      question->Right().Add(Item(text));
    }
    question->Right().Add(Item("d"));
    return question;
  }
  if (dynamic_cast<const TtvaltSpawnSequenceQuestion*>(&record)) {
    auto question = std::make_unique<TSequenceQuestion>();
    for (const char* text : {"a", "b", "c"})
      question->Sequence().Add(Item(text));
    question->Trash().Add(Item("x"));
    return question;
  }
  auto question = std::make_unique<TArrangeQuestion>();
  for (int c = 0; c < 2; ++c) {
    auto category = std::make_unique<TArrangeCategory>();
    category->Data().Add(Item("a"));
    category->Data().Add(Item("b"));
    question->AddCategory(std::move(category));
  }
  return question;
}

void CheckQuestion(TQuestion& question) {
  // The kinds clone their items directly: the same data as the binary form.
  if (!ObjectsEqual(*question.CloneQuestion(), *CloneObject(question)))
    std::abort();
  // A matching question with fewer right items than base items cannot be
  // drawn from: composing its copy is refused as a broken contract.
  if (auto* bind = dynamic_cast<TBindQuestion*>(&question))
    if (bind->Right().Count() < bind->Left().Count()) {
      TtvAlterantList alterants;
      try {
        question.MakeSessionCopy(alterants);
      } catch (const EProgrammingError&) {
        return;
      }
      std::abort();
    }
  question.SetEvaluationModel(std::make_unique<TevmLax>());
  TtvAlterantList alterants;
  std::unique_ptr<TQuestion> copy;
  try {
    copy = question.MakeSessionCopy(alterants);
  } catch (const ETavoError&) {
    return; // a stored modifier that refuses its data
  }
  if (!copy->IsStateCompatible(copy->State()) || copy->Evaluate(copy->State()) != 1.0f)
    std::abort();
  std::unique_ptr<TQuestion> rebuilt = question.CloneQuestion();
  alterants.ApplyAll(rebuilt);
  if (!ObjectsEqual(*rebuilt, *copy))
    std::abort();
  std::unique_ptr<TQuestion> student = copy->CloneQuestion();
  student->StripForStudent();
  const float score = copy->Evaluate(student->State());
  if (!(score >= 0 && score <= 1))
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoBase_Bind_Register();
  tavoBase_Sequence_Register();
  tavoBase_Arrange_Register();
  if (size == 0)
    return 0;
  const std::function<std::unique_ptr<TSolidInterfacedObject>()> makers[] = {
      [] { return std::make_unique<TBindQuestion>(); },
      [] { return std::make_unique<TSequenceQuestion>(); },
      [] { return std::make_unique<TArrangeQuestion>(); },
      [] { return std::make_unique<TBindQuestionState>(); },
      [] { return std::make_unique<TSequenceQuestionState>(); },
      [] { return std::make_unique<TArrangeQuestionState>(); },
      [] { return std::make_unique<TtvaltSpawnBindQuestion>(); },
      [] { return std::make_unique<TtvaltSpawnSequenceQuestion>(); },
      [] { return std::make_unique<TtvaltSpawnArrangeQuestion>(); },
      [] { return std::make_unique<TContentPackage>(); },
  };
  std::unique_ptr<TSolidInterfacedObject> object = makers[data[0] % std::size(makers)]();
  auto* versioned = dynamic_cast<TVersionManager*>(object.get());
  TFastStringStream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    LoadObject(stream, stream.Size(), *object);
  } catch (const ETavoError&) {
    if (versioned->IsModifying())
      std::abort();
    return 0;
  }
  if (versioned->IsModifying())
    std::abort();

  TFastMemoryStream saved;
  SaveObject(*object, saved);
  saved.SetPosition(0);
  std::unique_ptr<TSolidInterfacedObject> again = CloneObject(*object);
  LoadObject(saved, saved.Size(), *again);
  if (!ObjectsEqual(*again, *object))
    std::abort();

  if (auto* question = dynamic_cast<TQuestion*>(object.get())) {
    CheckQuestion(*question);
  } else if (auto* record = dynamic_cast<TtvAlterant*>(object.get())) {
    std::unique_ptr<TQuestion> target = AuthoredFor(*record);
    try {
      record->Apply(target);
    } catch (const EProgrammingError&) {
      // A record that does not fit the question it is applied to.
    }
  }
  return 0;
}
