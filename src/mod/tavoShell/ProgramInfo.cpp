// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoShell/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "ProgramInfoConfig.h"
#include "mod/uniShell/UiText.h"

// Supplies the version and the addresses that the about window shows and opens. SiteAddress
// chooses between the build setting and the installed documentation. SiteName and SitePageAddress
// then branch on whether the result is a local file address.
QString TProgramInfo::ProgramVersion() {
  return QStringLiteral("2.3.1");
}

QString TProgramInfo::SiteAddress() {
  QString address = Utf8ToQString(TAVO_SITE_ADDRESS);
  if (address.isEmpty())
    return InstalledDocsAddress(QCoreApplication::applicationDirPath());
  // SitePageAddress joins by plain concatenation, so without this slash the tag would run into the
  // last part of the address.
  if (!address.endsWith(QLatin1Char('/')))
    address += QLatin1Char('/');
  return address;
}

QString TProgramInfo::SiteName() {
  const QUrl url(SiteAddress());
  if (url.isLocalFile() || url.host().isEmpty())
    return Utf8ToQString("Документация Таво");
  return url.host();
}

QString InstalledDocsAddress(const QString& programDir) {
  const QString docs =
      QDir::cleanPath(QDir(programDir).filePath(Utf8ToQString(TAVO_DOCS_FROM_PROGRAM)));
  return QUrl::fromLocalFile(docs).toString() + QLatin1Char('/');
}

QString SitePageAddress(const QString& siteAddress, const QString& linkTag) {
  const QString address = siteAddress + linkTag;
  const QUrl url(address);
  if (!url.isLocalFile())
    return address;
  const QString path = url.toLocalFile();
  const QFileInfo page(path);
  // For "third_parties/" as an existing folder this gives "third_parties/index.html"; whether that
  // file exists is not checked.
  if (page.isDir())
    return QUrl::fromLocalFile(QDir(path).filePath(QStringLiteral("index.html"))).toString();
  // Reached only for a path that is not a folder. If neither the page nor its ".html" twin exists,
  // the address is returned unchanged.
  if (!page.exists() && QFileInfo::exists(path + QStringLiteral(".html")))
    return QUrl::fromLocalFile(path + QStringLiteral(".html")).toString();
  return address;
}
