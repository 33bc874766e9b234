// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print preview: the pages of a printout one at a time, with first,
// previous, next and last page, the zoom steps ("10%" ... "1600%", "50%" at
// the start; the left mouse button zooms in, the right one out, the wheel
// scrolls), "Напечатать" (closes with OK) and "Отмена". Beyond printing, the
// preview saves the printout as a PDF file, and for a test offers the student
// handout: the variants of a profile's session instead of the test itself.
#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TPrintPages;
class TPreviewPage;

// What the preview prints: the test, or the handout of `Variants` variants
// drawn by the profile at `Profile` (0-based) of the offered ones.
struct TPrintChoice {
  bool Handout = false;
  int Profile = 0;
  int Variants = 1;
};
// Makes the pages for a choice.
using TPrintPageBuilder = std::function<std::unique_ptr<TPrintPages>(const TPrintChoice& choice)>;

class TPrintPreviewForm final : public QDialog {
  Q_OBJECT
public:
  // The preview of the pages that `builder` makes, starting with the test
  // itself. `profiles` are the titles of the profiles a handout can be drawn
  // by; none: no handout is offered.
  TPrintPreviewForm(const QString& title, TPrintPageBuilder builder, const QStringList& profiles,
                    QWidget* parent = nullptr);
  ~TPrintPreviewForm() override;
  TPrintPreviewForm(const TPrintPreviewForm&) = delete;
  TPrintPreviewForm& operator=(const TPrintPreviewForm&) = delete;

  const TPrintPages* Pages() const { return pages_.get(); }
  int CurrentPage() const { return currentPage_; } // 1-based; 0 without pages
  double Zoom() const { return zoom_; }
  const TPrintChoice& Choice() const { return choice_; }
  // Hands the pages over to the caller (after OK, to print them).
  std::unique_ptr<TPrintPages> TakePages();

  void GoToPage(int page);
  // One zoom step larger or smaller, as the mouse buttons do.
  void ZoomIn();
  void ZoomOut();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void BuildUi(const QStringList& profiles);
  void Rebuild();
  void ApplyZoom();
  void LayOutPage();
  void SaveAsPdf();

  TPrintPageBuilder builder_;
  std::unique_ptr<TPrintPages> pages_;
  TPrintChoice choice_;
  int currentPage_ = 0;
  double zoom_ = 0.5;
  QString title_;

  QScrollArea* sbxPages_ = nullptr;
  QWidget* pnlPaper_ = nullptr;
  TPreviewPage* pbxPage_ = nullptr;
  QToolButton* btnFirst_ = nullptr;
  QToolButton* btnPrevious_ = nullptr;
  QLabel* lblPage_ = nullptr;
  QToolButton* btnNext_ = nullptr;
  QToolButton* btnLast_ = nullptr;
  QComboBox* cbxZoom_ = nullptr;
  QCheckBox* chkHandout_ = nullptr;
  QComboBox* cbxProfile_ = nullptr;
  QSpinBox* speVariants_ = nullptr;
  QPushButton* btnPdf_ = nullptr;
  QPushButton* btnPrint_ = nullptr;
};
