/*
 * Fixes the C number format on every call and installs Qt's Russian translation at most once.
 */
#include "mod/uniShell/RegionalSettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

void ApplyRegionalSettings() {
  std::setlocale(LC_NUMERIC, "C");
  static bool translated = false;
  if (translated || QCoreApplication::instance() == nullptr)
    return;
  // Set before loading, so a failed load is not tried again.
  translated = true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_ru"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}
