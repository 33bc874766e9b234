// SPDX-License-Identifier: GPL-3.0-or-later
// The about window, its links and the module list.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "TestSupport.h"
#include "mod/tavoShell/AboutForm.h"
#include "mod/tavoShell/LoadedModules.h"
#include "mod/tavoShell/ModuleForm.h"
#include "mod/tavoShell/ProgramInfo.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/LinkLabel.h"
#include "mod/uniShell/VisualUtils.h"

namespace {

// Checks the about window, the addresses behind its links and the list of loaded modules, reaching
// the controls by object name as a user would see them. Links are followed with a real click or
// key press, and a recorder registered with QDesktopServices catches the address instead of a
// browser. The module dialog is modal, so a runner installed beforehand reads it in place of an
// event loop. Address building and name shortening are also checked directly with fixed inputs.
template <class T> T* Find(QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Stands in for the desktop: records what it was asked to open.
class TOpenedUrls final : public QObject {
  Q_OBJECT
public:
  // Qt calls the handler by its slot name, which is why the class needs Q_OBJECT, a public slot
  // spelled exactly "Open" and the moc include at the end.
  TOpenedUrls() {
    for (const char* scheme : {"file", "http", "https"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  // Gives the schemes back, so that links opened by later tests do not go to a recorder that no
  // longer exists.
  ~TOpenedUrls() override {
    for (const char* scheme : {"file", "http", "https"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QList<QUrl> opened;

public slots:
  void Open(const QUrl& url) { opened.append(url); }
};

// The macro must expand to a string literal, since it is joined to "/docs/" at compile time. The
// final slash matters because link tags are appended to this address.
QString DocsAddress() {
  return QUrl::fromLocalFile(QStringLiteral(TAVO_SOURCE_DIR "/docs/")).toString();
}

} // namespace

TEST(About, ShowsTheProgramAndItsVersion) {
  TAboutForm form(QStringLiteral("redirect-from-editor-about"),
                  QString::fromUtf8("Редактор тестов"));
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("О программе"));
  EXPECT_EQ(Find<QLabel>(form, "lblSubheading")->text(), QString::fromUtf8("Редактор тестов"));
  EXPECT_EQ(Find<QLabel>(form, "lblVersion")->text(), QString::fromUtf8("Версия 2.3.1"));
  const QPixmap picture = Find<QLabel>(form, "imgIcon")->pixmap();
  EXPECT_EQ(picture.size(), QSize(56, 64));
  EXPECT_EQ(LoadPngResource(QStringLiteral("TAVOSHELL_ABOUT_IMAGE")).size(), QSize(56, 64));
  // Tags are joined straight to the address, so without the final slash the last folder and the
  // tag would run together.
  EXPECT_TRUE(TProgramInfo::SiteAddress().endsWith(QLatin1Char('/')));
}

TEST(About, TheLinksOpenTheSiteWithTheirTags) {
  // Declared before the form, so it is in place for every click and is destroyed after the form.
  TOpenedUrls desktop;
  TAboutForm form(QStringLiteral("redirect-from-editor-about"),
                  QString::fromUtf8("Редактор тестов"));
  form.show();
  // One link is followed with the mouse and the other with the keyboard, which covers both ways of
  // activating a link label.
  QTest::mouseClick(Find<TLinkLabel>(form, "lblSite"), Qt::LeftButton);
  auto* thirdParties = Find<TLinkLabel>(form, "lblThirdParties");
  thirdParties->setFocus();
  QTest::keyClick(thirdParties, Qt::Key_Space);
  ASSERT_EQ(desktop.opened.size(), 2);
  const QString site = TProgramInfo::SiteAddress();
  EXPECT_EQ(desktop.opened[0].toString(),
            SitePageAddress(site, QStringLiteral("redirect-from-editor-about")));
  EXPECT_TRUE(desktop.opened[0].toString().startsWith(site));
  EXPECT_TRUE(desktop.opened[0].toString().contains(QStringLiteral("redirect-from-editor-about")));
  // Only the beginning is compared, which leaves room for a page name after the folder.
  EXPECT_TRUE(desktop.opened[1].toString().startsWith(site + QStringLiteral("third_parties/")));
}

TEST(About, TheInstalledDocumentationIsFoundFromTheProgramsFolder) {
  // Wherever the programs are installed, the documentation is beside them
  // under share/doc, never at a prefix fixed when the program was built.
  EXPECT_EQ(InstalledDocsAddress(QStringLiteral("/usr/bin")),
            QStringLiteral("file:///usr/share/doc/tavo/"));
  // A trailing slash on the programs' folder makes no difference: "bin" is dropped either way and
  // share/doc/tavo/ takes its place.
  EXPECT_EQ(InstalledDocsAddress(QStringLiteral("/opt/tavo/bin/")),
            QStringLiteral("file:///opt/tavo/share/doc/tavo/"));
}

TEST(About, EveryLinkTagOpensARealPageOfTheInstalledDocumentation) {
  // The documentation folder as it is installed.
  for (const char* tag : {"redirect-from-editor-about", "third_parties/", ""}) {
    // The empty tag stands for the root of the documentation, which must lead to a page as well.
    SCOPED_TRACE(tag);
    const QUrl page(SitePageAddress(DocsAddress(), QString::fromLatin1(tag)));
    ASSERT_TRUE(page.isLocalFile());
    const QFileInfo file(page.toLocalFile());
    EXPECT_TRUE(file.isFile()) << page.toString().toStdString();
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".html")));
  }
  // A web address is left as it is.
  EXPECT_EQ(
      SitePageAddress(QStringLiteral("https://tavo.example/"), QStringLiteral("third_parties/")),
      QStringLiteral("https://tavo.example/third_parties/"));
}

TEST(Modules, TheListShowsTheLoadedLibrariesButNotTheProgram) {
  const QStringList loaded = LoadedModuleNames();
  ASSERT_FALSE(loaded.isEmpty());
  // The test itself uses QtCore, so that library is bound to be loaded whatever else the system
  // brings in.
  EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Core")));
  for (const QString& name : loaded) {
    EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
    EXPECT_FALSE(name.contains(QStringLiteral(".so"))) << name.toStdString();
    EXPECT_NE(name, QStringLiteral("test_tavoShell"));
    // The vdso is mapped by the kernel and has no file on disk, so it is not a library to list.
    EXPECT_FALSE(name.startsWith(QStringLiteral("linux-vdso")));
  }

  TAboutForm about(QStringLiteral("redirect-from-editor-about"), QString());
  about.show();
  auto* modules = Find<QPushButton>(about, "btnModules");
  ASSERT_TRUE(modules->isVisible());
  QString count;
  QStringList lines;
  // Must be installed before the click, which would otherwise block in the modal dialog. The texts
  // are copied out here because the dialog is only at hand during this call.
  SetModalDialogRunner([&](QDialog& dialog) {
    count = Find<QLabel>(dialog, "lblModuleCount")->text();
    lines = Find<QPlainTextEdit>(dialog, "memModules")->toPlainText().split(QLatin1Char('\n'));
    return 0;
  });
  QTest::mouseClick(modules, Qt::LeftButton);
  // The runner refers to local variables of this test and must not stay installed after it.
  SetModalDialogRunner({});
  EXPECT_EQ(count, QString::fromUtf8("Загружено модулей: %1").arg(loaded.size()));
  ASSERT_EQ(lines.size(), loaded.size());
  // Comparing each line with the one before proves the whole order; equal neighbours are allowed.
  for (int i = 1; i < lines.size(); ++i)
    EXPECT_LE(lines[i - 1].compare(lines[i], Qt::CaseInsensitive), 0);
}

TEST(Modules, NamesLoseTheirFolderAndExtension) {
  // The name ends where ".so" begins, not at the last dot: libpcre2-8.so.0.11.2 gives libpcre2-8.
  // Hyphens, digits and plus signs before that point stay.
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/usr/lib/x86_64-linux-gnu/libQt6Core.so.6", "libQt6Core"},
      {"/lib64/ld-linux-x86-64.so.2", "ld-linux-x86-64"},
      {"/usr/lib/x86_64-linux-gnu/libpcre2-8.so.0.11.2", "libpcre2-8"},
      {"/usr/lib/x86_64-linux-gnu/libstdc++.so.6", "libstdc++"},
      {"/opt/tavo/libplugin.so", "libplugin"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ModuleDisplayName(QString::fromLatin1(c.path)), QString::fromLatin1(c.name));

  TModuleForm form;
  // The names go in unsorted, and the form orders them itself without regard to case. By character
  // code "Libexpat" would come first, as capitals precede small letters.
  form.SetModules({QStringLiteral("libz"), QStringLiteral("Libexpat"), QStringLiteral("libc")});
  EXPECT_EQ(Find<QPlainTextEdit>(form, "memModules")->toPlainText(),
            QStringLiteral("libc\nLibexpat\nlibz"));
  EXPECT_EQ(Find<QLabel>(form, "lblModuleCount")->text(),
            QString::fromUtf8("Загружено модулей: 3"));
}

#include "AboutFormTest.moc"
