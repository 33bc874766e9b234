// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The properties of a picture of a paper: its format, its size in pixels when
// it can be decoded, and the bytes it takes in the paper.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TGPO;

class TImagePropertiesForm final : public QDialog {
  Q_OBJECT
public:
  // The picture stays the caller's; the form reads it once.
  explicit TImagePropertiesForm(TGPO& picture, QWidget* parent = nullptr);
  TImagePropertiesForm(const TImagePropertiesForm&) = delete;
  TImagePropertiesForm& operator=(const TImagePropertiesForm&) = delete;

private:
  void BuildUi();
  void ShowPicture(TGPO& picture);

  QLineEdit* edFormat_ = nullptr;
  QLineEdit* edWidth_ = nullptr;
  QLineEdit* edHeight_ = nullptr;
  QLineEdit* edSize_ = nullptr;
  QPushButton* btnClose_ = nullptr;
};
