// SPDX-License-Identifier: GPL-3.0-or-later
// The strip's start-up and place on the screen, document windows below it,
// the page setup and the program's regional settings.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QTreeView>

#include <clocale>
#include <cstdio>
#include <thread>

#include "ShellTestForms.h"
#include "TestSupport.h"
#include "mod/uniShell/DesktopStrip.h"
#include "mod/uniShell/PageMargins.h"
#include "mod/uniShell/PageSetup.h"
#include "mod/uniShell/RegionalSettings.h"

namespace {

// The order is that of GetPageMargins: top, left, bottom, right. QMarginsF takes left, top, right,
// bottom, so the same margins are written differently in the two types.
struct TMargins {
  double top, left, bottom, right;
  bool operator==(const TMargins&) const = default;
};

TMargins CurrentMargins() {
  TMargins m{};
  GetPageMargins(m.top, m.left, m.bottom, m.right);
  return m;
}

// Puts the margins of the program's start back when a test ends.
struct TMarginsRestorer {
  // A destructor does this so that it also happens when a test returns early. The handlers set by
  // the test refer to its local variables and must not stay installed after it.
  ~TMarginsRestorer() {
    SetPageMargins(15, 15, 15, 15);
    SetPageSetupDialogHandler({});
  }
};

} // namespace

TEST(MainFormStartup, ChecksPassAndTheStripSpansTheTopOfTheWorkArea) {
  const QString startDir = QDir::currentPath();
  TMainForm main;
  ASSERT_TRUE(main.RunStartupChecks());
  EXPECT_TRUE(main.Initialized());
  EXPECT_EQ(main.ProgramDir(), QCoreApplication::applicationDirPath());
  EXPECT_FALSE(main.ProgramDir().endsWith(QLatin1Char('/')));
  EXPECT_EQ(QDir::currentPath(), startDir);

  const QRect area = main.screen()->availableGeometry();
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(main.frameGeometry().top(), area.top());
  EXPECT_EQ(main.frameGeometry().left(), area.left());
  EXPECT_EQ(main.frameGeometry().width(), area.width());
  EXPECT_EQ(main.minimumHeight(), main.maximumHeight());
  EXPECT_LT(main.height(), area.height() / 4);
}

TEST(BasicForm, DocumentWindowsKeepBelowTheStrip) {
  struct Case {
    QRect area, strip, expected;
  } cases[] = {
      {{0, 0, 1024, 768}, {0, 0, 1024, 60}, {0, 59, 1024, 709}},
      {{0, 30, 1024, 738}, {0, 30, 1024, 60}, {0, 89, 1024, 679}},
      {{0, 0, 1024, 768}, {0, 0, 1024, 769}, {}},
      // The desktop left the strip's band out of the work area already.
      {{0, 60, 1024, 708}, {0, 0, 1024, 60}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MaximizedBelowStrip(c.area, c.strip), c.expected);

  TMainForm main;
  main.PlaceAtTopOfWorkArea();
  main.show();
  const QRect strip = main.frameGeometry();
  const int below = strip.top() + strip.height() - 1;
  auto* window = new TFakeForm(QStringLiteral("Документ"));
  window->move(40, 0);
  window->show();
  EXPECT_EQ(window->frameGeometry().top(), below);
  EXPECT_EQ(window->frameGeometry().left(), 40);

  window->showMaximized();
  EXPECT_EQ(window->frameGeometry().top(), below);
  EXPECT_EQ(window->frameGeometry().bottom(), main.screen()->availableGeometry().bottom());

  // The student window covers everything, the strip too.
  auto* student = new TFakeForm(QStringLiteral("Тестирование"));
  student->SetMaximizeOverMainWindow(true);
  student->showMaximized();
  EXPECT_LT(student->frameGeometry().top(), below);
}

TEST(DesktopStrip, TheStripStaysAtTheTopOfWhatTheDesktopsPanelsLeave) {
  struct Case {
    QRect workArea, reserved, expected;
  } cases[] = {
      {{0, 0, 1600, 1000}, {}, {0, 0, 1600, 50}},
      // Its own band, left out of the work area, keeps the strip where it is.
      {{0, 50, 1600, 950}, {0, 0, 1600, 50}, {0, 0, 1600, 50}},
      // Below a panel of the desktop, also once the band is reserved.
      {{0, 27, 1600, 973}, {}, {0, 27, 1600, 50}},
      {{0, 77, 1600, 923}, {0, 27, 1600, 50}, {0, 27, 1600, 50}},
      // A panel that grew after the strip reserved its band pushes it down.
      {{0, 40, 1600, 960}, {0, 0, 1600, 30}, {0, 40, 1600, 50}},
      // A second monitor's work area.
      {{1600, 0, 1280, 1024}, {}, {1600, 0, 1280, 50}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripBounds(c.workArea, c.reserved, 50), c.expected) << c.workArea.y();

  using TStrut = std::array<uint32_t, 12>;
  EXPECT_EQ(TopStrut({0, 0, 1600, 50}, {0, 0, 1600, 1000}),
            (TStrut{0, 0, 50, 0, 0, 0, 0, 0, 0, 1599, 0, 0}));
  EXPECT_EQ(TopStrut({0, 27, 1600, 50}, {0, 0, 1600, 1000}),
            (TStrut{0, 0, 77, 0, 0, 0, 0, 0, 0, 1599, 0, 0}));
  EXPECT_EQ(TopStrut({1600, 0, 1280, 40}, {0, 0, 2880, 1024}),
            (TStrut{0, 0, 40, 0, 0, 0, 0, 0, 1600, 2879, 0, 0}));
}

TEST(PageSetup, KeepsWholeMillimetresUpToFiftyAndCancelChangesNothing) {
  TMarginsRestorer restore;
  TMainForm main;
  EXPECT_EQ(CurrentMargins(), (TMargins{15, 15, 15, 15}));

  QMarginsF shown;
  // The handler stands in for the dialog: it gets the current margins, changes them in place and
  // returns true for OK or false for Cancel.
  SetPageSetupDialogHandler([&](QWidget*, QMarginsF& margins) {
    shown = margins;
    margins = QMarginsF(12.4, 80, 0.3, 49.6); // left, top, right, bottom
    return true;
  });
  Action(main, "FilePageSetup")->trigger();
  EXPECT_EQ(shown, QMarginsF(15, 15, 15, 15));
  // Left 12.4 is rounded to 12, top 80 is cut to 50, right 0.3 becomes 0 and bottom 49.6 becomes
  // 50. Here they stand as top, left, bottom, right.
  EXPECT_EQ(CurrentMargins(), (TMargins{50, 12, 50, 0}));

  SetPageSetupDialogHandler([&](QWidget*, QMarginsF& margins) {
    shown = margins;
    margins = QMarginsF(1, 2, 3, 4);
    return false;
  });
  Action(main, "FilePageSetup")->trigger();
  // The dialog opens with the margins as they were kept, not as they were typed. The 1, 2, 3, 4 of
  // the cancelled one are dropped.
  EXPECT_EQ(shown, QMarginsF(12, 50, 0, 50));
  EXPECT_EQ(CurrentMargins(), (TMargins{50, 12, 50, 0}));
}

TEST(PageSetup, MarginsBelongToTheMainThread) {
  bool refused = false;
  std::thread other([&] {
    double top = 0, left = 0, bottom = 0, right = 0;
    // The exception has to be caught inside the thread, because one that leaves a thread's
    // function ends the program. The flag is read only after join.
    try {
      GetPageMargins(top, left, bottom, right);
    } catch (const EProgrammingError&) {
      refused = true;
    }
  });
  other.join();
  EXPECT_TRUE(refused);
}

// The desktop library takes the user's locale for the C library at start; on
// a Russian desktop numbers would then be written with a comma, and the
// program's own number texts would change from machine to machine.
TEST(RegionalSettings, NumbersKeepTheirPointOnARussianDesktop) {
  TempDir locales;
  const int made = QProcess::execute(QStringLiteral("localedef"),
                                     {QStringLiteral("-i"), QStringLiteral("ru_RU"),
                                      QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                      QString::fromStdString(locales.File("ru_RU.UTF-8"))});
  // The C library looks in LOCPATH for locales, so this must be set before setlocale is called.
  TEnvironmentSetting path("LOCPATH", locales.Path().c_str());
  if (made != 0 || std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr)
    GTEST_SKIP() << "the Russian locale cannot be made here (localedef and the locales package)";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  ASSERT_STREQ(text, "1,5"); // what the desktop's locale alone would write

  ApplyRegionalSettings();
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ(text, "1.5");
  // Reading is checked as well as writing: with a decimal comma strtod would stop at the point and
  // return 2.
  EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
  // The locale belongs to the whole process, so it is set back for the tests that follow.
  std::setlocale(LC_ALL, "C");
}

// Whatever the desktop's language, Qt reads Russian from the environment at
// start (the file dialogs' dates and sizes); the session's character type
// stays.
TEST(RegionalSettings, TheEnvironmentSaysRussianAndKeepsTheCharacterType) {
  struct Case {
    const char *all, *ctype, *lang, *time;
    const char* expectedCtype; // nullptr: none
  } cases[] = {
      {"en_US.UTF-8", nullptr, "de_DE.UTF-8", "en_GB.UTF-8", "en_US.UTF-8"},
      {nullptr, "uk_UA.UTF-8", "en_US.UTF-8", nullptr, "uk_UA.UTF-8"},
      {nullptr, nullptr, "en_US.UTF-8", "C", "en_US.UTF-8"},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedCtype ? c.expectedCtype : "none");
    TEnvironmentSetting all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang),
        time("LC_TIME", c.time), messages("LC_MESSAGES", "en_US.UTF-8"), language("LANGUAGE", "en");
    UseRussianEnvironment();
    EXPECT_TRUE(qgetenv("LC_ALL").isEmpty());
    EXPECT_TRUE(qgetenv("LC_TIME").isEmpty());
    EXPECT_TRUE(qgetenv("LC_MESSAGES").isEmpty());
    EXPECT_EQ(qgetenv("LANG"), QByteArray("ru_RU.UTF-8"));
    EXPECT_EQ(qgetenv("LANGUAGE"), QByteArray("ru"));
    EXPECT_EQ(qgetenv("LC_CTYPE"), QByteArray(c.expectedCtype));
    // What Qt makes of it at start.
    EXPECT_EQ(QLocale(QString::fromLatin1(qgetenv("LANG"))).language(), QLocale::Russian);
  }
}

TEST(RegionalSettings, QtsOwnTextsAndTheDefaultLocaleAreRussian) {
  ApplyRegionalSettings();
  EXPECT_EQ(QLocale().language(), QLocale::Russian);
  EXPECT_EQ(QLocale().toString(QDate(2027, 1, 2), QLocale::ShortFormat),
            QStringLiteral("02.01.2027"));
  if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                         QStringLiteral("/qtbase_ru.qm")))
    GTEST_SKIP() << "Qt's Russian translations are not installed (qt6-translations-l10n)";
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Имя"));
  EXPECT_EQ(dialog.labelText(QFileDialog::Reject), QString::fromUtf8("Отмена"));
}
