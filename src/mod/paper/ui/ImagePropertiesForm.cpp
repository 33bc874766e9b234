// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/ImagePropertiesForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mod/paper/GPO.h"
#include "mod/paper/ui/PaperPicture.h"
#include "mod/uniShell/UiText.h"

// Shows a picture's format, pixel size and byte count in the read-only fields of a small dialog.
// The constructor builds the fields first, since ShowPicture writes into them, and then fills them
// from the picture. The form keeps no pointer to the picture, so it is needed only during
// construction.
TImagePropertiesForm::TImagePropertiesForm(TGPO& picture, QWidget* parent) : QDialog(parent) {
  BuildUi();
  ShowPicture(picture);
}

void TImagePropertiesForm::BuildUi() {
  setObjectName(QStringLiteral("ImagePropertiesForm"));
  setWindowTitle(Utf8ToQString("Свойства рисунка"));
  auto* fields = new QFormLayout;
  auto addField = [&](QLineEdit*& edit, const char* name, const char* caption) {
    edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setMinimumWidth(160);
    auto* label = new QLabel(Utf8ToQString(caption), this);
    label->setBuddy(edit);
    // The caption without its closing colon serves as the field's name for assistive tools.
    edit->setAccessibleName(label->text().chopped(1));
    fields->addRow(label, edit);
  };
  addField(edFormat_, "edFormat", "Формат:");
  addField(edWidth_, "edWidth", "Ширина:");
  addField(edHeight_, "edHeight", "Высота:");
  addField(edSize_, "edSize", "Размер в байтах:");

  auto* buttons = new QDialogButtonBox(this);
  // The reject role makes the button send rejected, which is connected to closing the dialog;
  // there is nothing to accept here.
  btnClose_ = buttons->addButton(Utf8ToQString("Закрыть"), QDialogButtonBox::RejectRole);
  btnClose_->setObjectName(QStringLiteral("btnClose"));
  btnClose_->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(buttons);
  // A fixed border: the window keeps the size of its fields.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  btnClose_->setFocus();
}

void TImagePropertiesForm::ShowPicture(TGPO& picture) {
  const TPaperPictureImage image = DescribePaperPicture(picture);
  edFormat_->setText(image.displayName);
  // A picture that cannot be decoded still shows its format and byte count; width and height then
  // stay empty.
  if (image.decoded) {
    edWidth_->setText(QString::number(image.image.width()));
    edHeight_->setText(QString::number(image.image.height()));
  }
  edSize_->setText(QString::number(PictureDataSize(picture) + picture.CompressedSourceSize()));
}
