// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoShell/AboutForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mod/tavoShell/LoadedModules.h"
#include "mod/tavoShell/ModuleForm.h"
#include "mod/tavoShell/ProgramInfo.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/LinkLabel.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"

namespace {

// Builds the about dialog and opens its links. ShowAbout makes the form on the stack; its
// constructor creates the widgets and centres the window, then a saved position is restored and
// the dialog runs modally. Link clicks go to OpenSite and OpenThirdParties, which join a tag to
// the site address through SitePageAddress, while the modules button leads to ShowModules. These
// three actions run inside RunGuarded with the form as its widget.
QFont ArialFont(int pixels) {
  QFont font(QStringLiteral("Arial"));
  // Pixels rather than points keep the text in proportion to the picture, whose label is also
  // sized in pixels.
  font.setPixelSize(pixels);
  return font;
}

} // namespace

TAboutForm::TAboutForm(const QString& linkTag, const QString& subheading, QWidget* parent)
    : QDialog(parent), linkTag_(linkTag) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(Utf8ToQString("О программе"));
  BuildUi(subheading);
  // This is only the default place: ShowAbout calls RestoreFormPosition after construction, so a
  // saved position can replace it.
  CenterOnScreen(*this);
}

void TAboutForm::BuildUi(const QString& subheading) {
  // First, before any layout exists: a missing picture leaves nothing behind.
  const QPixmap picture = LoadPngResource(QStringLiteral("TAVOSHELL_ABOUT_IMAGE"));
  auto* layout = new QVBoxLayout(this);
  // The dialog takes the layout's size hint and cannot be resized by the user; it follows the
  // contents, for example when the modules button is hidden.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(16, 16, 16, 12);

  auto* top = new QHBoxLayout;
  top->setSpacing(16);
  imgIcon_ = new QLabel(this);
  imgIcon_->setObjectName(QStringLiteral("imgIcon"));
  imgIcon_->setFixedSize(56, 64);
  imgIcon_->setPixmap(picture);
  imgIcon_->setAccessibleName(Utf8ToQString("Таво"));
  top->addWidget(imgIcon_, 0, Qt::AlignTop);

  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* lblTitle = new QLabel(Utf8ToQString("Таво"), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setFont(ArialFont(37));
  titles->addWidget(lblTitle);
  lblSubheading_ = new QLabel(subheading, this);
  lblSubheading_->setObjectName(QStringLiteral("lblSubheading"));
  lblSubheading_->setFont(ArialFont(13));
  titles->addWidget(lblSubheading_);
  // Both values go into one arg call, so they are substituted in a single pass and a percent sign
  // in either is left alone: "Версия 2.3.1".
  lblVersion_ = new QLabel(
      Utf8ToQString("%1 %2").arg(Utf8ToQString("Версия"), TProgramInfo::ProgramVersion()), this);
  lblVersion_->setObjectName(QStringLiteral("lblVersion"));
  lblVersion_->setFont(ArialFont(13));
  titles->addWidget(lblVersion_);
  titles->addStretch(1);
  top->addLayout(titles);
  top->addSpacing(24);

  auto* links = new QGridLayout;
  links->setVerticalSpacing(6);
  auto* lblSiteCaption = new QLabel(Utf8ToQString("Веб-сайт:"), this);
  links->addWidget(lblSiteCaption, 0, 0);
  lblSite_ = new TLinkLabel(TProgramInfo::SiteName(), true, this);
  lblSite_->setObjectName(QStringLiteral("lblSite"));
  lblSite_->setToolTip(TProgramInfo::SiteAddress());
  lblSiteCaption->setBuddy(lblSite_);
  links->addWidget(lblSite_, 0, 1);
  lblThirdParties_ = new TLinkLabel(Utf8ToQString("Сторонние компоненты"), false, this);
  lblThirdParties_->setObjectName(QStringLiteral("lblThirdParties"));
  // Resolved in the same way as in OpenThirdParties, so the hint shows the page that a click
  // opens.
  lblThirdParties_->setToolTip(
      SitePageAddress(TProgramInfo::SiteAddress(), QStringLiteral("third_parties/")));
  links->addWidget(lblThirdParties_, 1, 0, 1, 2);
  // Row 2 is empty and takes the spare height, which keeps the two links together at the top.
  links->setRowStretch(2, 1);
  auto* linkColumn = new QVBoxLayout;
  linkColumn->addSpacing(14);
  linkColumn->addLayout(links);
  top->addLayout(linkColumn);
  layout->addLayout(top);
  layout->addSpacing(16);

  auto* buttons = new QHBoxLayout;
  btnModules_ = new QPushButton(Utf8ToQString("Модули..."), this);
  btnModules_->setObjectName(QStringLiteral("btnModules"));
  // Buttons in a dialog are auto-default otherwise, and this one would take over Enter when
  // focused. Now Enter stays with the close button.
  btnModules_->setAutoDefault(false);
  // Shown only when the program runs as several separately loaded modules.
  btnModules_->setVisible(!LoadedModuleNames().isEmpty());
  buttons->addWidget(btnModules_);
  buttons->addStretch(1);
  btnClose_ = new QPushButton(Utf8ToQString("Закрыть"), this);
  btnClose_->setObjectName(QStringLiteral("btnClose"));
  btnClose_->setDefault(true);
  buttons->addWidget(btnClose_);
  layout->addLayout(buttons);

  connect(lblSite_, &TLinkLabel::Clicked, this, &TAboutForm::OpenSite);
  connect(lblThirdParties_, &TLinkLabel::Clicked, this, &TAboutForm::OpenThirdParties);
  connect(btnModules_, &QPushButton::clicked, this, [this] { RunGuarded(this, ShowModules); });
  // Escape also ends in reject, so both ways of closing give the same dialog result.
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

  // Each call places its second widget right after its first, so the chain must be built in this
  // order: close, modules, site, third parties.
  setTabOrder(btnClose_, btnModules_);
  setTabOrder(btnModules_, lblSite_);
  setTabOrder(lblSite_, lblThirdParties_);
  btnClose_->setFocus();
}

void TAboutForm::OpenSite() {
  // The address is worked out at the click and inside the guard, so an error while building it is
  // handled like one while opening it.
  RunGuarded(this, [this] { OpenInShell(SitePageAddress(TProgramInfo::SiteAddress(), linkTag_)); });
}

void TAboutForm::OpenThirdParties() {
  RunGuarded(this, [] {
    OpenInShell(SitePageAddress(TProgramInfo::SiteAddress(), QStringLiteral("third_parties/")));
  });
}

void ShowAbout(const QString& linkTag, const QString& subheading) {
  // With no active window the parent is null and the dialog stands on its own.
  TAboutForm form(linkTag, subheading, QApplication::activeWindow());
  RestoreFormPosition(form);
  ShowModalWithSavedPosition(form);
}
