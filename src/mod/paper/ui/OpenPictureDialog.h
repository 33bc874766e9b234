// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file dialog that inserts pictures: Qt's own file dialog (not the
// desktop's, which could not take the panel) with a preview panel at the right
// that shows the chosen picture, its size, and a button for a larger view.
#include <QDialog>
#include <QFileDialog>
#include <QImage>

class QLabel;
class QToolButton;

// Draws a picture, or a text in its place; painting never fails: a picture
// that could not be drawn shows "Ошибка при отображении рисунка".
class TSilentPaintPanel final : public QWidget {
  Q_OBJECT
public:
  explicit TSilentPaintPanel(QWidget* parent = nullptr);
  // Pictures larger than the panel are scaled down, or, when stretched, every
  // picture fills the panel; either way proportionally and centred.
  void SetStretch(bool value) { stretch_ = value; }
  void SetPicture(const QImage& image);
  void SetText(const QString& text);
  // The error text in place of a picture that could not be drawn.
  void SetFailed();
  const QImage& Picture() const { return image_; }
  const QString& Text() const { return text_; }

signals:
  void DoubleClicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  QImage image_;
  QString text_;
  bool stretch_ = false;
};

// Russian captions on Qt's own file dialog, whatever translations the program
// has loaded; the accept button says what the dialog does.
void SetFileDialogLabels(QFileDialog& dialog, const QString& accept);

// The larger view of a picture: a sizeable tool window closed with Esc.
class TPicturePreviewForm final : public QDialog {
  Q_OBJECT
public:
  TPicturePreviewForm(const QImage& image, QWidget* parent = nullptr);
};

class TOpenPictureDialogCustom final : public QFileDialog {
  Q_OBJECT
public:
  explicit TOpenPictureDialogCustom(QWidget* parent = nullptr);
  TOpenPictureDialogCustom(const TOpenPictureDialogCustom&) = delete;
  TOpenPictureDialogCustom& operator=(const TOpenPictureDialogCustom&) = delete;

  // The size the dialog opens with when it has none remembered, and the width
  // of its list of places.
  static constexpr QSize kStartSize{900, 520};
  static constexpr int kPlacesWidth = 170;
  static constexpr int kMinNameWidth = 160;

  // Shows the file in the preview panel (the dialog calls it when the
  // selection moves).
  void ShowPreview(const QString& fileName);
  // Shows the file named in the file name box, in the dialog's folder unless
  // the name is a whole path.
  void ShowTypedPreview(const QString& typed);
  void OpenPreview();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildPreviewPanel();
  void SetRoomySize();
  void FitListColumns();

  QLabel* lblPictureSize_ = nullptr;
  QToolButton* btnPreview_ = nullptr;
  TSilentPaintPanel* pnlPicture_ = nullptr;
};
