// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Importing a question bank: a GIFT text file or a Moodle XML file, told apart
// by their content, read into a new test document.
#include <filesystem>
#include <memory>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

class TtvTestDocument;

enum class TBankFormat { Gift, MoodleXml };

struct TImportedBank {
  TBankFormat Format = TBankFormat::Gift;
  std::unique_ptr<TtvTestDocument> Document; // the test and an empty profile collection
  // What was not imported or not carried, one line per question.
  AnsiStringList Report;
};

// The format of the bytes: an XML document whose element is <quiz> is Moodle
// XML, text with an answer block in braces is GIFT. Anything else fails with
// "Файл не является файлом GIFT или Moodle XML.".
TBankFormat DetectBankFormat(std::string_view bytes);

// A bank without a single question that can be imported fails with "В файле
// нет ни одного вопроса, который можно импортировать."; other failures carry
// the reader's message. Nothing is left behind on failure.
TImportedBank ImportQuestionBank(std::string_view bytes);
// The file's content as above; files over 512 MiB fail with "Файл слишком
// велик для импорта.".
TImportedBank ImportQuestionBankFile(const std::filesystem::path& fileName);
