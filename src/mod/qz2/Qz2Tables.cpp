// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/Qz2Tables.h"

#include <cxxabi.h>

#include <cstdlib>
#include <span>
#include <typeinfo>

#include "mod/paper/GPO.h"
#include "mod/paper/PaperObject.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoScript/tvmodScript.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Translates between the type names in a test file and the program's classes, through one small
// table for each family of objects. Writing goes from an object to its name by exact class,
// reading goes from a name to a class and then to a new object of the family's base type. Both
// directions scan the same rows, and whatever a table lacks ends in an ETavoError that names it.
// Picture formats have a table of their own, which pairs two strings instead of a string and a
// class.
struct TEntry {
  std::string_view Name;
  const TClassRef& (*Class)();
};

// The tables hold this function's address rather than the class reference itself, so the reference
// is fetched at lookup time and filling the tables does not depend on the order in which static
// objects are initialised.
template <class T> const TClassRef& Ref() {
  return ClassRefOf<T>();
}

// The strings are part of the file format: changing one makes files that carry the old name fail
// as an unknown type. A kind added here also needs its branch in TTestParser::ReadQuestion, or its
// own items are not read.
const TEntry kQuestionKinds[] = {
    {"select", &Ref<TTestQuestion>},      {"input", &Ref<TSimpleQuestion>},
    {"match", &Ref<TBindQuestion>},       {"order", &Ref<TSequenceQuestion>},
    {"classify", &Ref<TArrangeQuestion>},
};

const TEntry kContentKinds[] = {
    {"text", &Ref<TTPO>},
    {"br", &Ref<TLPO>},
    {"img", &Ref<TGPO>},
};

const TEntry kPatternKinds[] = {
    {"text", &Ref<TBasicTextPattern>},
    {"regexp", &Ref<TRegExpTextPattern>},
};

const TEntry kModifierKinds[] = {
    {"suppressSingleChoiceHint", &Ref<TtvmodNoSingleChoiceHint>},
    {"addNegativeChoice", &Ref<TtvmodNoCorrectAnswer>},
    {"setNegativeChoiceContent", &Ref<TtvmodSetNoCorrectAnswerContent>},
    {"shuffleChoices", &Ref<TtvmodShuffle>},
    {"setEvaluationModel", &Ref<TtvmodSetEvaluationModel>},
    {"setWeight", &Ref<TtvmodSetWeight>},
    {"script", &Ref<TtvmodScript>},
};

const TEntry kEvaluationModels[] = {
    {"dichotomic", &Ref<TevmDichotomic>},
    {"lax", &Ref<TevmLax>},
};

struct TImageFormat {
  std::string_view FormatName;
  std::string_view Extension;
};

// The extension is what a picture's name in the file ends with; the format name is what
// TGPO::SetData is given.
const TImageFormat kImageFormats[] = {
    {"PNGObject", "png"},
    {"JPEGImage", "jpg"},
};

// Gives null when no row matches; the callers turn that into a message of their own.
const TEntry* FindByName(std::span<const TEntry> table, std::string_view name) {
  for (const TEntry& entry : table)
    if (SameTextAnsi(entry.Name, name))
      return &entry;
  return nullptr;
}

// typeid on the reference gives the object's dynamic class, and the comparison is exact: an object
// of a class derived from a listed one is not found, so it cannot be written under its base's
// name.
const TEntry* FindByObject(std::span<const TEntry> table, const TSolidInterfacedObject& object) {
  for (const TEntry& entry : table)
    if (entry.Class().Type() == typeid(object))
      return &entry;
  return nullptr;
}

// For messages about classes the tables do not know: the registry name, or for
// a class never registered the C++ name without its "T".
AnsiString ClassNameOf(const TSolidInterfacedObject& object) {
  if (const TClassRef* ref = ClassRegistry().FindClassOf(object))
    return RegistryName(*ref);
  int status = 0;
  // The demangler allocates its result with malloc, hence the free below, after the text has been
  // copied into name. On failure the pointer is null, the mangled name is used instead, and
  // free(nullptr) does nothing.
  char* demangled = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
  AnsiString name = status == 0 && demangled ? demangled : typeid(object).name();
  std::free(demangled);
  // Drops enclosing namespaces: "app::TFoo" becomes "TFoo", and then "Foo" below.
  size_t scope = name.rfind("::");
  if (scope != AnsiString::npos)
    name.erase(0, scope + 2);
  if (!name.empty() && (name[0] == 'T' || name[0] == 't'))
    name.erase(0, 1);
  return name;
}

// The message must hold one %s, which takes the class name. The returned view points at a string
// literal of the table, so it stays valid after the object is gone.
std::string_view TypeOf(std::span<const TEntry> table, const TSolidInterfacedObject& object,
                        std::string_view message) {
  const TEntry* entry = FindByObject(table, object);
  if (!entry)
    throw ETavoError(Format(message, {ClassNameOf(object)}));
  return entry->Name;
}

// The counterpart of TypeOf for reading; here the %s of the message takes the type name as the
// file gave it.
const TClassRef& ClassOfType(std::span<const TEntry> table, std::string_view type,
                             std::string_view message) {
  const TEntry* entry = FindByName(table, type);
  if (!entry)
    throw ETavoError(Format(message, {type}));
  return entry->Class();
}

// Creates through the registry's common base and narrows to the family's base. The first pointer
// keeps ownership until the cast has been checked, and lets go before the second takes over, so
// the object never has two owners.
template <class Base> std::unique_ptr<Base> CreateAs(const TClassRef& classRef) {
  std::unique_ptr<TSolidInterfacedObject> object = classRef.Create();
  Base* typed = dynamic_cast<Base*>(object.get());
  TV_ASSERT(typed != nullptr);
  object.release();
  return std::unique_ptr<Base>(typed);
}

} // namespace

std::string_view QuestionTypeOf(const TQuestion& question) {
  return TypeOf(kQuestionKinds, question, "Unknown question class: \"%s\".");
}

// Needs no object: it compares the registry name of each kind's class with the given one, for
// callers that hold only the name.
std::string_view QuestionTypeOfRegistryName(std::string_view registryName) {
  for (const TEntry& entry : kQuestionKinds)
    if (SameTextAnsi(RegistryName(entry.Class()), registryName))
      return entry.Name;
  throw ETavoError(Format("Unknown question class: \"%s\".", {registryName}));
}

// Gives the class without creating a question, which the parser needs when an evaluation model
// lists the question types it applies to.
const TClassRef& QuestionClassOfType(std::string_view type) {
  return ClassOfType(kQuestionKinds, type, "Unknown question type: \"%s\".");
}

std::unique_ptr<TQuestion> CreateQuestionOfType(std::string_view type) {
  return CreateAs<TQuestion>(QuestionClassOfType(type));
}

std::string_view ContentTypeOf(const TPaperObject& object) {
  return TypeOf(kContentKinds, object, "Unknown content class: \"%s\".");
}

std::unique_ptr<TPaperObject> CreateContentOfType(std::string_view type) {
  return CreateAs<TPaperObject>(ClassOfType(kContentKinds, type, "Unknown content type: \"%s\"."));
}

std::string_view ImageExtensionOf(std::string_view formatName) {
  for (const TImageFormat& format : kImageFormats)
    if (SameTextAnsi(format.FormatName, formatName))
      return format.Extension;
  throw ETavoError(Format("Unknown image class: \"%s\".", {formatName}));
}

// The reverse of ImageExtensionOf. Only the listed spellings are known: "JPG" finds "JPEGImage",
// while "jpeg" throws.
std::string_view ImageFormatOfExtension(std::string_view extension) {
  for (const TImageFormat& format : kImageFormats)
    if (SameTextAnsi(format.Extension, extension))
      return format.FormatName;
  throw ETavoError(Format("Unknown image format: \"%s\".", {extension}));
}

std::string_view PatternTypeOf(const TTextPattern& pattern) {
  return TypeOf(kPatternKinds, pattern, "Unknown pattern class: \"%s\".");
}

std::unique_ptr<TTextPattern> CreatePatternOfType(std::string_view type) {
  return CreateAs<TTextPattern>(ClassOfType(kPatternKinds, type, "Unknown pattern type: \"%s\"."));
}

std::string_view ModifierTypeOf(const TtvModifier& modifier) {
  return TypeOf(kModifierKinds, modifier, "Unknown modifier class: \"%s\".");
}

std::unique_ptr<TtvModifier> CreateModifierOfType(std::string_view type) {
  return CreateAs<TtvModifier>(ClassOfType(kModifierKinds, type, "Unknown modifier type: \"%s\"."));
}

std::string_view EvaluationModelTypeOf(const TEvaluationModel& model) {
  return TypeOf(kEvaluationModels, model, "Unknown evaluation model class: \"%s\".");
}

std::unique_ptr<TEvaluationModel> CreateEvaluationModelOfType(std::string_view type) {
  return CreateAs<TEvaluationModel>(
      ClassOfType(kEvaluationModels, type, "Unknown evaluation model type: \"%s\"."));
}
