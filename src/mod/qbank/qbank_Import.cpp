// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/qbank_Import.h"

#include <cctype>

#include "mod/qbank/BankBuilder.h"
#include "mod/qbank/BankText.h"
#include "mod/qbank/GiftReader.h"
#include "mod/qbank/MoodleReader.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {

// Loads a question bank from a file or from bytes and returns the document with its report. The
// format is told from the content, not from the file name, and DetectBankFormat throws when
// neither fits, so a reader starts only on input that has passed this check. Both readers fill the
// same kind of builder, from which the document and the report are then taken.
constexpr int64_t kMaxBankSize = int64_t{512} << 20;

[[noreturn]] void FailFormat() {
  throw ETavoError(Ansi("Файл не является файлом GIFT или Moodle XML."));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

TBankFormat DetectBankFormat(std::string_view bytes) {
  std::string_view text = WithoutByteOrderMark(bytes);
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  // A leading "<" settles it: the text is then Moodle XML or an error, never GIFT.
  if (text.starts_with('<')) {
    // The document element after the declaration, comments and white space.
    size_t i = 0;
    while (i < text.size()) {
      if (IsBlank(text[i])) {
        ++i;
        continue;
      }
      if (text[i] != '<')
        FailFormat();
      const std::string_view rest = text.substr(i);
      // The comment test must precede the one for "<!", because a comment may contain ">" and ends
      // only at "-->".
      const std::string_view end = rest.starts_with("<?")     ? "?>"
                                   : rest.starts_with("<!--") ? "-->"
                                   : rest.starts_with("<!")   ? ">"
                                                              : "";
      if (end.empty()) {
        // The name must end after "quiz": "<quiz>" and "<quiz " match, "<quizzes>" does not.
        if (rest.substr(1, 4) == "quiz" &&
            (rest.size() <= 5 || !std::isalnum(static_cast<unsigned char>(rest[5]))))
          return TBankFormat::MoodleXml;
        FailFormat();
      }
      // The search starts behind the two opening characters, so the "?" of "<?" cannot serve as
      // part of the closing "?>".
      const size_t close = text.find(end, i + 2);
      if (close == std::string_view::npos)
        FailFormat();
      i = close + end.size();
    }
    FailFormat();
  }
  if (text.find('\0') != std::string_view::npos || !IsValidUtf8(text))
    FailFormat();
  // GIFT: some line outside a comment opens an answer block.
  bool content = false;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && IsBlank(line.front()))
      line.remove_prefix(1);
    if (line.starts_with("//") || line.starts_with("$CATEGORY:") || line.empty())
      continue;
    content = true;
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == '\\')
        ++i;
      else if (line[i] == '{')
        return TBankFormat::Gift;
  }
  // A file of only blank lines, comments and categories gets its own message; one with text but no
  // answer block is refused as a wrong format.
  if (!content)
    throw ETavoError(Ansi("В файле нет ни одного вопроса, который можно импортировать."));
  FailFormat();
}

TImportedBank ImportQuestionBank(std::string_view bytes) {
  TImportedBank result;
  result.Format = DetectBankFormat(bytes);
  TBankBuilder builder;
  if (result.Format == TBankFormat::Gift)
    ReadGift(bytes, builder);
  else
    ReadMoodleXml(bytes, builder);
  result.Document = builder.Finish();
  result.Report = builder.Report();
  return result;
}

TImportedBank ImportQuestionBankFile(const std::filesystem::path& fileName) {
  TFileStream file(fileName, FileOpenMode::Read);
  // Checked before reading, so an oversized file is never loaded into memory.
  if (file.Size() > kMaxBankSize)
    throw ETavoError(Ansi("Файл слишком велик для импорта."));
  return ImportQuestionBank(ReadStreamAsString(file));
}
