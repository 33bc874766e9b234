// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/RegionalSettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace {

// The locale categories that would take precedence over LANG.
constexpr const char* kOverridingCategories[] = {
    "LC_ALL",     "LC_MESSAGES",    "LC_TIME",  "LC_NUMERIC",        "LC_MONETARY",
    "LC_COLLATE", "LC_MEASUREMENT", "LC_PAPER", "LC_IDENTIFICATION", "LC_NAME",
    "LC_ADDRESS", "LC_TELEPHONE"};

} // namespace

// Reads the character type before the loop removes LC_ALL, then pins it in LC_CTYPE so that the
// new LANG does not decide it. LC_ALL=de_DE.UTF-8 ends as LC_CTYPE=de_DE.UTF-8 with
// LANG=ru_RU.UTF-8.
void UseRussianEnvironment() {
  // The character type in force, by the precedence of the C library.
  QByteArray characterType = qgetenv("LC_ALL");
  // A variable set to an empty string counts as unset, as in the C library.
  if (characterType.isEmpty())
    characterType = qgetenv("LC_CTYPE");
  if (characterType.isEmpty())
    characterType = qgetenv("LANG");
  for (const char* category : kOverridingCategories)
    qunsetenv(category);
  if (!characterType.isEmpty())
    qputenv("LC_CTYPE", characterType);
  qputenv("LANG", "ru_RU.UTF-8");
  // gettext prefers LANGUAGE to the locale variables, so a list left by the user would win over
  // LANG.
  qputenv("LANGUAGE", "ru");
}

void ApplyRegionalSettings() {
  // Done on every call, ahead of the early return below.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  static bool translated = false;
  if (translated || QCoreApplication::instance() == nullptr)
    return;
  // Set before loading, so a failed load is not retried; a call without an application object
  // leaves it false for a later one.
  translated = true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_ru"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}
