// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about window: the program picture, title, subheading and version, the
// links to the publisher's site and to the list of third-party components,
// and the list of loaded modules.
#include <QDialog>

class QLabel;
class QPushButton;
class TLinkLabel;

class TAboutForm final : public QDialog {
  Q_OBJECT
public:
  // `linkTag` is appended to the site address by the site link
  // ("redirect-from-editor-about" for the editor).
  TAboutForm(const QString& linkTag, const QString& subheading, QWidget* parent = nullptr);

private:
  void BuildUi(const QString& subheading);
  void OpenSite();
  void OpenThirdParties();

  QString linkTag_;
  QLabel* imgIcon_ = nullptr;
  QLabel* lblSubheading_ = nullptr;
  QLabel* lblVersion_ = nullptr;
  TLinkLabel* lblSite_ = nullptr;
  TLinkLabel* lblThirdParties_ = nullptr;
  QPushButton* btnModules_ = nullptr;
  QPushButton* btnClose_ = nullptr;
};

// Shows the about window modally where it was last left.
void ShowAbout(const QString& linkTag, const QString& subheading);
