// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoPrint/ui/PrintPreviewForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "mod/tavoExeExporter/ui/TestExportController.h"
#include "mod/tavoPrint/Handout.h"
#include "mod/tavoPrint/PrintPages.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FileUtils.h"

namespace {

// Shows a printout one page at a time and lets the user zoom, switch between the test and its
// handout, save a PDF or confirm printing. A change in the handout controls goes through choice_
// to the builder in Rebuild, which replaces pages_ and has GoToPage and LayOutPage refresh the
// view. The paint box holds a plain pointer to the pages, so code that replaces or gives away
// pages_ must call its Show too. Page numbers count from 1 here, with 0 for no page, while
// TPrintPages counts from 0. Accepting the dialog prints nothing by itself: the caller fetches the
// pages with TakePages.
const char* const kZoomSteps[] = {"10%",  "25%",  "50%",  "75%",  "88%",  "100%",
                                  "150%", "200%", "300%", "400%", "800%", "1600%"};
// A 0-based index into kZoomSteps, so a step inserted before it changes the starting zoom.
constexpr int kStartZoom = 2; // "50%"
constexpr int kWheelStep = 50;

} // namespace

// The paint box: the current page drawn over its whole size.
class TPreviewPage final : public QWidget {
public:
  explicit TPreviewPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbxPage"));
    setAccessibleName(Utf8ToQString("Страница"));
  }
  // Keeps the pointer without owning it. The repaint comes later from the event loop, so the pages
  // must stay alive until the next Show. A null pointer or page 0 leaves blank paper.
  void Show(const TPrintPages* pages, int page) {
    pages_ = pages;
    page_ = page;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // DrawPage does not paint the paper, so the white has to come first.
    painter.fillRect(rect(), Qt::white);
    if (pages_ == nullptr || page_ < 1)
      return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the page to the widget whatever its size: a page 794 units wide in a widget of 397
    // pixels is drawn at a scale of 0.5.
    painter.scale(width() / pages_->PageSize().width(), height() / pages_->PageSize().height());
    pages_->DrawPage(painter, page_ - 1);
  }

private:
  const TPrintPages* pages_ = nullptr;
  int page_ = 0;
};

TPrintPreviewForm::TPrintPreviewForm(const QString& title, TPrintPageBuilder builder,
                                     const QStringList& profiles, QWidget* parent)
    : QDialog(parent), builder_(std::move(builder)), title_(title) {
  BuildUi(profiles);
  Rebuild();
  // This may already reach ApplyZoom through the combo box's signal. The direct call below sets
  // the zoom even when the index does not change and no signal comes.
  cbxZoom_->setCurrentIndex(kStartZoom);
  ApplyZoom();
}

// Defined here, where TPrintPages is a complete type, as deleting the pages needs.
TPrintPreviewForm::~TPrintPreviewForm() = default;

void TPrintPreviewForm::BuildUi(const QStringList& profiles) {
  setObjectName(QStringLiteral("PrintPreviewForm"));
  const QString caption = Utf8ToQString("Предварительный просмотр");
  setWindowTitle(title_.isEmpty() ? caption : title_ + QStringLiteral(" - ") + caption);
  setAccessibleName(windowTitle());
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setMinimumSize(591, 367);
  resize(900, 700);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  sbxPages_ = new QScrollArea(this);
  sbxPages_->setObjectName(QStringLiteral("sbxPages"));
  sbxPages_->setAccessibleName(Utf8ToQString("Страницы"));
  // The paper's size is set by LayOutPage alone; a resizable widget would be stretched to the
  // window instead.
  sbxPages_->setWidgetResizable(false);
  sbxPages_->setAlignment(Qt::AlignCenter);
  sbxPages_->setBackgroundRole(QPalette::Dark);
  pnlPaper_ = new QWidget;
  pnlPaper_->setObjectName(QStringLiteral("pnlPaper"));
  auto* paperLayout = new QVBoxLayout(pnlPaper_);
  paperLayout->setContentsMargins(0, 0, 0, 0);
  pbxPage_ = new TPreviewPage(pnlPaper_);
  paperLayout->addWidget(pbxPage_);
  sbxPages_->setWidget(pnlPaper_);
  // The filter sits on the page and on the area around it, so clicks and the wheel work the same
  // on both.
  pbxPage_->installEventFilter(this);
  sbxPages_->viewport()->installEventFilter(this);
  layout->addWidget(sbxPages_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(6, 6, 6, 6);
  // Each call appends its button to the row at once, so the order of the calls is the order on the
  // screen, with the page label made between them.
  const auto navigation = [this, bottom](const char* name, QStyle::StandardPixmap icon,
                                         const char* hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(style()->standardIcon(icon));
    button->setToolTip(Utf8ToQString(hint));
    button->setAccessibleName(Utf8ToQString(hint));
    bottom->addWidget(button);
    return button;
  };
  btnFirst_ = navigation("btnFirst", QStyle::SP_MediaSkipBackward, "Первая страница");
  btnPrevious_ = navigation("btnPrevious", QStyle::SP_MediaSeekBackward, "Предыдущая страница");
  lblPage_ = new QLabel(this);
  lblPage_->setObjectName(QStringLiteral("lblPage"));
  lblPage_->setMinimumWidth(110);
  lblPage_->setAlignment(Qt::AlignCenter);
  bottom->addWidget(lblPage_);
  btnNext_ = navigation("btnNext", QStyle::SP_MediaSeekForward, "Следующая страница");
  btnLast_ = navigation("btnLast", QStyle::SP_MediaSkipForward, "Последняя страница");
  connect(btnFirst_, &QToolButton::clicked, this, [this] { GoToPage(1); });
  connect(btnPrevious_, &QToolButton::clicked, this, [this] { GoToPage(currentPage_ - 1); });
  connect(btnNext_, &QToolButton::clicked, this, [this] { GoToPage(currentPage_ + 1); });
  connect(btnLast_, &QToolButton::clicked, this,
          [this] { GoToPage(pages_ ? pages_->PageCount() : 0); });

  bottom->addSpacing(12);
  auto* lblZoom = new QLabel(Utf8ToQString("&Масштаб:"), this);
  bottom->addWidget(lblZoom);
  cbxZoom_ = new QComboBox(this);
  cbxZoom_->setObjectName(QStringLiteral("cbxZoom"));
  cbxZoom_->setAccessibleName(Utf8ToQString("Масштаб"));
  for (const char* step : kZoomSteps)
    cbxZoom_->addItem(QString::fromLatin1(step));
  lblZoom->setBuddy(cbxZoom_);
  bottom->addWidget(cbxZoom_);
  // Connected after the steps are added, because the first item added changes the index and would
  // call ApplyZoom too early.
  connect(cbxZoom_, &QComboBox::currentIndexChanged, this, [this] { ApplyZoom(); });

  // The handout in a row of its own above the buttons, so that neither
  // row is crowded in a window of the minimum width.
  if (!profiles.isEmpty()) {
    auto* handout = new QHBoxLayout;
    handout->setContentsMargins(6, 6, 6, 0);
    chkHandout_ = new QCheckBox(Utf8ToQString("Для &учащихся, по профилю:"), this);
    chkHandout_->setObjectName(QStringLiteral("chkHandout"));
    chkHandout_->setToolTip(
        Utf8ToQString("Варианты заданий без ответов, по сеансу профиля, и ключи к ним"));
    handout->addWidget(chkHandout_);
    cbxProfile_ = new QComboBox(this);
    cbxProfile_->setObjectName(QStringLiteral("cbxProfile"));
    cbxProfile_->setAccessibleName(Utf8ToQString("Профиль тестирования"));
    cbxProfile_->addItems(profiles);
    cbxProfile_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    handout->addWidget(cbxProfile_);
    auto* lblVariants = new QLabel(Utf8ToQString("&Вариантов:"), this);
    handout->addSpacing(12);
    handout->addWidget(lblVariants);
    speVariants_ = new QSpinBox(this);
    speVariants_->setObjectName(QStringLiteral("speVariants"));
    speVariants_->setAccessibleName(Utf8ToQString("Вариантов"));
    speVariants_->setRange(1, THandout::kMaxVariants);
    // A number typed digit by digit draws its variants once, when it is done.
    speVariants_->setKeyboardTracking(false);
    lblVariants->setBuddy(speVariants_);
    handout->addWidget(speVariants_);
    handout->addStretch();
    layout->addLayout(handout);
    // Reads all three controls whichever of them changed, so choice_ always matches the row, then
    // builds the pages anew. It is connected after the controls are filled, so that filling them
    // does not start a rebuild.
    const auto changed = [this] {
      choice_.Handout = chkHandout_->isChecked();
      choice_.Profile = cbxProfile_->currentIndex();
      choice_.Variants = speVariants_->value();
      cbxProfile_->setEnabled(choice_.Handout);
      speVariants_->setEnabled(choice_.Handout);
      Rebuild();
    };
    connect(chkHandout_, &QCheckBox::toggled, this, changed);
    connect(cbxProfile_, &QComboBox::currentIndexChanged, this, changed);
    connect(speVariants_, &QSpinBox::valueChanged, this, changed);
    cbxProfile_->setEnabled(false);
    speVariants_->setEnabled(false);
  }

  bottom->addStretch();
  btnPdf_ = new QPushButton(Utf8ToQString("Сохранить в PDF..."), this);
  btnPdf_->setObjectName(QStringLiteral("btnPdf"));
  bottom->addWidget(btnPdf_);
  connect(btnPdf_, &QPushButton::clicked, this,
          [this] { RunGuarded(this, [this] { SaveAsPdf(); }); });
  btnPrint_ = new QPushButton(Utf8ToQString("Напечатать"), this);
  btnPrint_->setObjectName(QStringLiteral("btnPrint"));
  btnPrint_->setDefault(true);
  bottom->addWidget(btnPrint_);
  connect(btnPrint_, &QPushButton::clicked, this, &QDialog::accept);
  auto* btnCancel = new QPushButton(Utf8ToQString("Отмена"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  bottom->addWidget(btnCancel);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Added last, which puts the buttons below the handout row although their layout was created
  // earlier.
  layout->addLayout(bottom);
}

// The paint box lets go of the pages first, since the caller may destroy them while the form still
// exists. Afterwards the form has no pages.
std::unique_ptr<TPrintPages> TPrintPreviewForm::TakePages() {
  pbxPage_->Show(nullptr, 0);
  return std::move(pages_);
}

// Builds into a local pointer, so that a failed build does not touch the pages on the screen. With
// no earlier pages to keep, a failure leaves an empty preview showing page 0 of 0.
void TPrintPreviewForm::Rebuild() {
  std::unique_ptr<TPrintPages> pages;
  const bool built = RunGuarded(this, [&] {
    // Lives inside the guarded call, so it is gone by the time a failure is handled.
    THourglassCursor wait;
    pages = builder_(choice_);
  });
  // A handout that cannot be drawn (no usable question) leaves the pages
  // shown before.
  if (!built && pages_ != nullptr)
    return;
  // This destroys the old pages while the paint box still points at them; GoToPage must follow
  // before control returns to the event loop and a repaint.
  pages_ = std::move(pages);
  GoToPage(pages_ && pages_->PageCount() > 0 ? 1 : 0);
  LayOutPage();
}

void TPrintPreviewForm::GoToPage(int page) {
  const int count = pages_ ? pages_->PageCount() : 0;
  // With 5 pages, a request for 0 gives 1 and a request for 6 gives 5. Without pages both bounds
  // are 0, which also turns off all the buttons set below.
  currentPage_ = std::clamp(page, count > 0 ? 1 : 0, count);
  pbxPage_->Show(pages_.get(), currentPage_);
  lblPage_->setText(Utf8ToQString("Стр. %1 из %2").arg(currentPage_).arg(count));
  lblPage_->setAccessibleName(lblPage_->text());
  btnFirst_->setEnabled(currentPage_ > 1);
  btnPrevious_->setEnabled(currentPage_ > 1);
  btnNext_->setEnabled(currentPage_ < count);
  btnLast_->setEnabled(currentPage_ < count);
  btnPrint_->setEnabled(count > 0);
  btnPdf_->setEnabled(count > 0);
}

// Moves the combo box by one step and leaves the rest to its signal, which calls ApplyZoom. At the
// last step nothing happens, and ZoomOut stops likewise at the first.
void TPrintPreviewForm::ZoomIn() {
  if (cbxZoom_->currentIndex() + 1 < cbxZoom_->count())
    cbxZoom_->setCurrentIndex(cbxZoom_->currentIndex() + 1);
}

void TPrintPreviewForm::ZoomOut() {
  if (cbxZoom_->currentIndex() > 0)
    cbxZoom_->setCurrentIndex(cbxZoom_->currentIndex() - 1);
}

void TPrintPreviewForm::ApplyZoom() {
  QString step = cbxZoom_->currentText();
  // Drops the percent sign, so "50%" becomes 50 and then 0.5. Each entry of kZoomSteps must
  // therefore end in exactly one such sign.
  step.chop(1);
  zoom_ = step.toDouble() / 100;
  LayOutPage();
}

// Sizes the paper from the page, the screen's resolution and the zoom; the paint box fills it and
// scales its drawing to match. At 96 dpi and 50%, a page of 794 by 1123 becomes 397 by 562 pixels.
// That same size, A4 at 96 dpi, stands in when there are no pages.
void TPrintPreviewForm::LayOutPage() {
  sbxPages_->horizontalScrollBar()->setValue(0);
  sbxPages_->verticalScrollBar()->setValue(0);
  const QSizeF page = pages_ ? pages_->PageSize() : QSizeF(794, 1123);
  // The page's layout units are 1/96 inch; the screen's own resolution
  // makes a page at 100% as large as the paper.
  const double scaleX = logicalDpiX() / TPrintPages::LayoutDpi;
  const double scaleY = logicalDpiY() / TPrintPages::LayoutDpi;
  pnlPaper_->setFixedSize(qRound(page.width() * scaleX * zoom_),
                          qRound(page.height() * scaleY * zoom_));
}

// Goes through LayOutPage, so resizing the window also scrolls back to the top left corner.
void TPrintPreviewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOutPage();
}

// A left click zooms in and a right click zooms out. Returning true stops the event here, so the
// scroll area does not add its own scrolling to the wheel step.
bool TPrintPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton)
      ZoomIn();
    else if (mouse->button() == Qt::RightButton)
      ZoomOut();
    return true;
  }
  if (event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // One notch is 120 units of the angle. Turning the wheel away from the user is positive and
    // moves up, so a delta of -240 is two notches and scrolls down by 100 pixels.
    const int notches = wheel->angleDelta().y() / 120;
    QScrollBar* bar = sbxPages_->verticalScrollBar();
    bar->setValue(bar->value() - notches * kWheelStep);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TPrintPreviewForm::SaveAsPdf() {
  if (!pages_)
    return;
  // The suffix keeps the name suggested for a handout apart from that of the test itself.
  const QString name = choice_.Handout ? title_ + Utf8ToQString(" - для учащихся") : title_;
  const std::optional<std::filesystem::path> target =
      AskExportFileName(this, {ToQString(MakeValidFileName(FromQString(name))),
                               Ansi("Файлы PDF (*.pdf)|*.pdf|Все файлы|*.*"), "pdf"});
  if (!target)
    return;
  // Set after the file name has been asked for, so that the dialog is used with the normal cursor.
  // The file is written from the pages on the screen, without a new layout.
  THourglassCursor wait;
  WritePdfFile(*pages_, *target);
}
