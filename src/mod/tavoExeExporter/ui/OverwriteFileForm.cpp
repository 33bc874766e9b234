// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/ui/OverwriteFileForm.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/UiText.h"

namespace {

// Long paths are shortened in the middle, so the question keeps its end
// ("...?") and the file's own name.
constexpr int kQuestionWidth = 560;

} // namespace

TOverwriteFileForm::TOverwriteFileForm(const QString& question, QWidget* parent) : QDialog(parent) {
  BuildUi(question);
}

void TOverwriteFileForm::BuildUi(const QString& question) {
  setWindowTitle(Utf8ToQString("Подтверждение"));
  setAccessibleName(windowTitle());
  setObjectName(QStringLiteral("OverwriteFileForm"));

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  top->addWidget(icon, 0, Qt::AlignTop);
  lblQuestion_ = new QLabel(this);
  lblQuestion_->setObjectName(QStringLiteral("lblQuestion"));
  lblQuestion_->setText(
      QFontMetrics(lblQuestion_->font()).elidedText(question, Qt::ElideMiddle, kQuestionWidth));
  lblQuestion_->setToolTip(question);
  lblQuestion_->setAccessibleName(question);
  top->addWidget(lblQuestion_, 1);
  layout->addLayout(top);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  const struct {
    const char* name;
    const char* caption;
    TOverwriteChoice choice;
  } kButtons[] = {
      {"btnReplace", "Заменить", TOverwriteChoice::Replace},
      {"btnSkip", "Пропустить", TOverwriteChoice::Skip},
      {"btnReplaceAll", "Заменить все", TOverwriteChoice::ReplaceAll},
      {"btnSkipAll", "Пропустить все", TOverwriteChoice::SkipAll},
      {"btnCancel", "Отмена", TOverwriteChoice::Cancel},
  };
  for (const auto& entry : kButtons) {
    auto* button = new QPushButton(Utf8ToQString(entry.caption), this);
    button->setObjectName(QString::fromLatin1(entry.name));
    const TOverwriteChoice choice = entry.choice;
    connect(button, &QPushButton::clicked, this, [this, choice] {
      choice_ = choice;
      if (choice == TOverwriteChoice::Cancel)
        reject();
      else
        accept();
    });
    buttons->addWidget(button);
    if (choice == TOverwriteChoice::Replace)
      button->setDefault(true);
  }
  layout->addLayout(buttons);
}

TOverwriteChoice TOverwriteFileForm::Ask(QWidget* parent, const QString& question) {
  TOverwriteFileForm form(question, parent);
  ShowDialog(form);
  return form.Choice();
}
