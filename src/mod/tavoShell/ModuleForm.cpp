// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoShell/ModuleForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mod/tavoShell/LoadedModules.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"

// Shows the loaded libraries in a read-only text box with their count above it. The constructor
// only builds empty widgets; ShowModules then fills them through SetModules before it runs the
// dialog modally. The names are collected once per showing, so the list does not change while the
// window is open.
TModuleForm::TModuleForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ModuleForm"));
  setWindowTitle(Utf8ToQString("Модули"));
  BuildUi();
}

void TModuleForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  lblModuleCount_ = new QLabel(this);
  lblModuleCount_->setObjectName(QStringLiteral("lblModuleCount"));
  layout->addWidget(lblModuleCount_);

  memModules_ = new QPlainTextEdit(this);
  memModules_->setObjectName(QStringLiteral("memModules"));
  memModules_->setAccessibleName(Utf8ToQString("Модули"));
  memModules_->setReadOnly(true);
  // Keeps one name to a line; a long name scrolls sideways instead of breaking.
  memModules_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memModules_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lblModuleCount_->setBuddy(memModules_);
  layout->addWidget(memModules_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* btnClose = new QPushButton(Utf8ToQString("Закрыть"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(btnClose);
  layout->addLayout(buttons);

  // The designed size is the smallest; Escape closes (the cancel button).
  resize(380, 320);
  // Takes the size just set, 380 by 320, so it must follow the resize.
  setMinimumSize(size());
}

void TModuleForm::SetModules(QStringList names) {
  // The parameter is a copy, so sorting leaves the caller's list as it was, and Modules() later
  // returns the names in the order shown.
  names.sort(Qt::CaseInsensitive);
  modules_ = names;
  memModules_->setPlainText(names.join(QLatin1Char('\n')));
  lblModuleCount_->setText(Utf8ToQString("Загружено модулей: %1").arg(names.size()));
}

void ShowModules() {
  TModuleForm form(QApplication::activeWindow());
  form.SetModules(LoadedModuleNames());
  // Centring comes first as the fallback; in the reverse order it would undo the restored
  // position.
  CenterOnScreen(form);
  RestoreFormPosition(form);
  ShowModalWithSavedPosition(form);
}
