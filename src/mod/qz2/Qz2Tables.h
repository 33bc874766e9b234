// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed name tables of the test file: which class each element or type
// name stands for. The writer and the reader use the same tables, so what is
// written always reads back. Lookups by name ignore the case of letters;
// lookups by object go by its exact class.
#include <memory>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

class TClassRef;
class TEvaluationModel;
class TPaperObject;
class TQuestion;
class TTextPattern;
class TtvModifier;

// Question kinds: "select", "input", "match", "order", "classify".
// "Unknown question class: \"%s\"." (the class's registry name).
std::string_view QuestionTypeOf(const TQuestion& question);
// "Unknown question class: \"%s\"." (the name) when the registry name is none
// of the five kinds'.
std::string_view QuestionTypeOfRegistryName(std::string_view registryName);
// "Unknown question type: \"%s\".".
const TClassRef& QuestionClassOfType(std::string_view type);
std::unique_ptr<TQuestion> CreateQuestionOfType(std::string_view type);

// Paper objects: "text", "br", "img".
// "Unknown content class: \"%s\".".
std::string_view ContentTypeOf(const TPaperObject& object);
// "Unknown content type: \"%s\".".
std::unique_ptr<TPaperObject> CreateContentOfType(std::string_view type);

// Picture formats: "PNGObject" is "png", "JPEGImage" is "jpg".
// "Unknown image class: \"%s\".".
std::string_view ImageExtensionOf(std::string_view formatName);
// "Unknown image format: \"%s\".".
std::string_view ImageFormatOfExtension(std::string_view extension);

// Text patterns: "text", "regexp".
// "Unknown pattern class: \"%s\".".
std::string_view PatternTypeOf(const TTextPattern& pattern);
// "Unknown pattern type: \"%s\".".
std::unique_ptr<TTextPattern> CreatePatternOfType(std::string_view type);

// Modifiers: "suppressSingleChoiceHint", "addNegativeChoice",
// "setNegativeChoiceContent", "shuffleChoices", "setEvaluationModel",
// "setWeight", "script".
// "Unknown modifier class: \"%s\".".
std::string_view ModifierTypeOf(const TtvModifier& modifier);
// "Unknown modifier type: \"%s\".".
std::unique_ptr<TtvModifier> CreateModifierOfType(std::string_view type);

// Evaluation models: "dichotomic", "lax".
// "Unknown evaluation model class: \"%s\".".
std::string_view EvaluationModelTypeOf(const TEvaluationModel& model);
// "Unknown evaluation model type: \"%s\".".
std::unique_ptr<TEvaluationModel> CreateEvaluationModelOfType(std::string_view type);
