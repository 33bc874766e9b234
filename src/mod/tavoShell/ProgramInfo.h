// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's fixed facts for the about window.
#include <QString>

class TProgramInfo final {
public:
  TProgramInfo() = delete;

  static QString ProgramVersion();
  // The publisher's web address, ending with "/". It is a build setting
  // (TAVO_SITE_ADDRESS); by default the documentation installed with the
  // program, found from the running program's folder.
  static QString SiteAddress();
  // What the site link shows: the host of a web address, or
  // "Документация Таво" for the installed documentation.
  static QString SiteName();
};

// The file: address, ending with "/", of the documentation installed beside
// programs in PROGRAMDIR (<prefix>/bin gives <prefix>/share/doc/tavo/).
QString InstalledDocsAddress(const QString& programDir);

// The address a link of the about window opens: the site address followed by
// the link tag. On the installed documentation (a file: address) a folder
// stands for its index.html and a missing page for the same name with
// ".html", so that every link tag opens a real page.
QString SitePageAddress(const QString& siteAddress, const QString& linkTag);
