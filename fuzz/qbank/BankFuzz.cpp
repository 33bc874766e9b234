// SPDX-License-Identifier: GPL-3.0-or-later
#include "BankFuzz.h"

#include <memory>

#include "mod/qbank/BankBuilder.h"
#include "mod/qbank/qbank_Export.h"
#include "mod/qbank/qbank_Import.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

// The expected count comes from the export report, so questions the writer declines to export do
// not count as lost.
void FuzzBankReader(std::string_view bytes,
                    const std::function<void(std::string_view, TBankBuilder&)>& read) {
  tavoStartup_RegisterScripts();
  std::unique_ptr<TtvTestDocument> document;
  // Only reading and Finish() are covered here; a data error thrown later by WriteQuestionBank is
  // not caught and ends the run.
  try {
    TBankBuilder builder;
    read(bytes, builder);
    document = builder.Finish();
  } catch (const ETavoError&) {
    return;
  }
  for (TBankFormat format : {TBankFormat::Gift, TBankFormat::MoodleXml}) {
    AnsiStringList report;
    const std::string bank = WriteQuestionBank(*document->Test(), format, report);
    int written = document->Test()->RootSection().FlatQuestionCount();
    // Each report line with this phrase takes off one question: five questions and two such lines
    // leave 3 to read back. Other lines change nothing.
    for (const AnsiString& line : report)
      written -= line.find(Ansi("не экспортирован")) != AnsiString::npos ? 1 : 0;
    if (written == 0)
      continue;
    try {
      // The importer gets only the text, so the format it reports is compared too.
      const TImportedBank back = ImportQuestionBank(bank);
      if (back.Format != format ||
          back.Document->Test()->RootSection().FlatQuestionCount() != written)
        __builtin_trap();
    } catch (const ETavoError&) {
      __builtin_trap(); // what the writer makes always reads back
    }
  }
}
