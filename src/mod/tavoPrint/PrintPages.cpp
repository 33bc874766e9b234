#include "mod/tavoPrint/PrintPages.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoHtmlExport/HtmlTestExporter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/OutputFile.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/MiscUtils/TextUtils.h"
#include "tech/zip/ZipReader.h"

namespace {

constexpr double kMmPerInch = 25.4;
// The header's and footer's distance from the body: 2em of their 12pt font.
constexpr double kHeaderGap = 2 * 12 * TPrintPages::LayoutDpi / 72;

double MmToLayout(double mm) {
  return mm * TPrintPages::LayoutDpi / kMmPerInch;
}

QString Escaped(const QString& text) {
  return text.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\""));
}

QFont HeaderFont() {
  QFont font(QStringLiteral("Arial"), 12);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// A small document of the header or footer, as wide as the body.
std::unique_ptr<QTextDocument> MarginDocument(const QString& html, double width,
                                              QPaintDevice* device) {
  auto document = std::make_unique<QTextDocument>();
  document->documentLayout()->setPaintDevice(device);
  document->setDocumentMargin(0);
  document->setDefaultFont(HeaderFont());
  document->setHtml(html);
  document->setTextWidth(width);
  return document;
}

void DrawDocumentAt(QPainter& painter, QTextDocument& document, const QPointF& at) {
  painter.save();
  painter.translate(at);
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, Qt::black);
  document.documentLayout()->draw(&painter, context);
  painter.restore();
}

} // namespace

QString FormatPrintDate(const QDateTime& moment) {
  // The abbreviations of the Russian regional settings, without the dot that
  // some of them carry in the middle of a date.
  QString month = QLocale(QLocale::Russian, QLocale::Russia)
                      .standaloneMonthName(moment.date().month(), QLocale::ShortFormat);
  if (month.endsWith(QLatin1Char('.')))
    month.chop(1);
  return QStringLiteral("%1-%2-%3 %4")
      .arg(moment.date().day())
      .arg(month)
      .arg(moment.date().year(), 4, 10, QLatin1Char('0'))
      .arg(moment.time().toString(QStringLiteral("hh:mm")));
}

QString PrintHeaderHtml(const QString& title) {
  return QStringLiteral("<html><body style=\"margin-bottom: 2em; background-color: #FFFFFF; "
                        "font: Arial 12pt\">%1</body></html>")
      .arg(Escaped(title));
}

namespace {

QString PrintHeaderHtml(const QString& title, const QString& part) {
  if (part.isEmpty())
    return PrintHeaderHtml(title);
  return QStringLiteral("<html><body style=\"margin-bottom: 2em; background-color: #FFFFFF; "
                        "font: Arial 12pt\"><table width=\"100%\" cellpadding=\"0\" "
                        "cellspacing=\"0\"><tr><td>%1</td><td align=\"right\"><b>%2</b></td>"
                        "</tr></table></body></html>")
      .arg(Escaped(title), Escaped(part));
}

} // namespace

QString PrintFooterHtml(const QString& date, int page, int pageCount) {
  return QStringLiteral("<html><body style=\"margin-top: 2em; background-color: #FFFFFF; font: "
                        "Arial 12pt\"><table width=\"100%\" cellpadding=\"0\" "
                        "cellspacing=\"0\"><tr><td>%1</td><td align=\"right\">")
             .arg(Escaped(date)) +
         QString::fromUtf8("Стр. %1 из %2").arg(page).arg(pageCount) +
         QStringLiteral("</td></tr></table></body></html>");
}

TPrintPages::TPrintPages(const TPrintSource& source, const TPrintPageSetup& setup,
                         const QDateTime& builtAt)
    : setup_(setup), builtAt_(builtAt), title_(source.Title) {
  LayOut(source);
}

TPrintPages::~TPrintPages() = default;

void TPrintPages::LayOut(const TPrintSource& source) {
  const QSizeF paperMm = setup_.PageSize.size(QPageSize::Millimeter);
  pageSize_ = QSizeF(MmToLayout(paperMm.width()), MmToLayout(paperMm.height()));
  const QMarginsF& m = setup_.MarginsMm;
  const QRectF inside(MmToLayout(m.left()), MmToLayout(m.top()),
                      pageSize_.width() - MmToLayout(m.left() + m.right()),
                      pageSize_.height() - MmToLayout(m.top() + m.bottom()));

  // Fonts are measured for a device of the layout's resolution, whatever
  // the screen, so that the pages are the same on every machine.
  layoutDevice_ = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
  const int dotsPerMeter = qRound(LayoutDpi / 0.0254);
  layoutDevice_->setDotsPerMeterX(dotsPerMeter);
  layoutDevice_->setDotsPerMeterY(dotsPerMeter);

  const QString anyPart = source.Parts.empty() ? QString() : source.Parts.front().HeaderLine;
  headerHeight_ =
      MarginDocument(PrintHeaderHtml(title_, anyPart), inside.width(), layoutDevice_.get())
          ->size()
          .height() +
      kHeaderGap;
  footerHeight_ = MarginDocument(PrintFooterHtml(FormatPrintDate(builtAt_), 1, 1), inside.width(),
                                 layoutDevice_.get())
                      ->size()
                      .height() +
                  kHeaderGap;
  const double bodyHeight = inside.height() - headerHeight_ - footerHeight_;
  if (bodyHeight < MmToLayout(20))
    throw ETavoError(Ansi("Поля страницы слишком велики для печати."));
  body_ = QRectF(inside.left(), inside.top() + headerHeight_, inside.width(), bodyHeight);

  bodyDocument_ = std::make_unique<QTextDocument>();
  bodyDocument_->documentLayout()->setPaintDevice(layoutDevice_.get());
  bodyDocument_->setDocumentMargin(0);
  QFont font(QStringLiteral("Times New Roman"), 12);
  font.setStyleHint(QFont::Serif);
  bodyDocument_->setDefaultFont(font);
  for (const auto& [name, picture] : source.Pictures) {
    // A picture wider than the paper is shown as wide as the body.
    const QImage fitted = picture.width() > body_.width()
                              ? picture.scaledToWidth(int(body_.width()), Qt::SmoothTransformation)
                              : picture;
    bodyDocument_->addResource(QTextDocument::ImageResource, QUrl(name), fitted);
  }
  bodyDocument_->setHtml(source.Html);
  bodyDocument_->setPageSize(body_.size());
  pageCount_ = bodyDocument_->pageCount();

  // The part of every page: the last one that starts on it or before.
  pageParts_.assign(pageCount_, QString());
  if (!source.Parts.empty()) {
    std::map<QString, QString> lines;
    for (const TPrintSource::TPart& part : source.Parts)
      lines[part.Anchor] = part.HeaderLine;
    std::vector<std::pair<int, QString>> starts;
    QAbstractTextDocumentLayout* layout = bodyDocument_->documentLayout();
    for (QTextBlock block = bodyDocument_->begin(); block.isValid(); block = block.next())
      for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        for (const QString& anchor : fragment.fragment().charFormat().anchorNames())
          if (const auto found = lines.find(anchor); found != lines.end())
            starts.emplace_back(int(layout->blockBoundingRect(block).top() / bodyHeight),
                                found->second);
    for (const auto& [page, line] : starts)
      for (int p = std::max(page, 0); p < pageCount_; ++p)
        pageParts_[p] = line;
  }
}

QString TPrintPages::HeaderText(int page) const {
  const QString& part = pageParts_.at(page);
  return part.isEmpty() ? title_ : title_ + QStringLiteral(" - ") + part;
}

void TPrintPages::DrawPage(QPainter& painter, int page) const {
  TV_ASSERT(page >= 0 && page < pageCount_);
  const double left = body_.left();
  const double top = MmToLayout(setup_.MarginsMm.top());
  auto header =
      MarginDocument(PrintHeaderHtml(title_, pageParts_[page]), body_.width(), layoutDevice_.get());
  DrawDocumentAt(painter, *header, QPointF(left, top));
  auto footer = MarginDocument(PrintFooterHtml(FormatPrintDate(builtAt_), page + 1, pageCount_),
                               body_.width(), layoutDevice_.get());
  DrawDocumentAt(painter, *footer,
                 QPointF(left, pageSize_.height() - MmToLayout(setup_.MarginsMm.bottom()) -
                                   footer->size().height()));

  painter.save();
  const double bodyHeight = body_.height();
  painter.translate(body_.left(), body_.top() - page * bodyHeight);
  const QRectF clip(0, page * bodyHeight, body_.width(), bodyHeight);
  painter.setClipRect(clip);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = clip;
  context.palette.setColor(QPalette::Text, Qt::black);
  bodyDocument_->documentLayout()->draw(&painter, context);
  painter.restore();
}

void TPrintPages::PrintTo(QPagedPaintDevice& device) const {
  device.setPageLayout(QPageLayout(setup_.PageSize, QPageLayout::Portrait, QMarginsF()));
  QPainter painter;
  if (!painter.begin(&device))
    throw ETavoError(Ansi("Не удалось начать печать."));
  const double scaleX = device.logicalDpiX() / LayoutDpi;
  const double scaleY = device.logicalDpiY() / LayoutDpi;
  for (int page = 0; page < pageCount_; ++page) {
    if (page > 0 && !device.newPage())
      throw ETavoError(Ansi("Не удалось начать новую страницу печати."));
    painter.save();
    painter.scale(scaleX, scaleY);
    DrawPage(painter, page);
    painter.restore();
  }
  if (!painter.end())
    throw ETavoError(Ansi("Не удалось завершить печать."));
}

TPrintSource TestPrintSource(const TtvTestDocument& document) {
  TFastMemoryStream archive;
  SaveTestDocument(document, archive, wfSanitizeControls | wfHardSpaces | wfStoreMembers);
  TFastMemoryStream page;
  archive.SetPosition(0);
  TransformTestArchive(archive, page, document.Test()->Name(), "images");

  TPrintSource source;
  const AnsiString html = page.ToString();
  source.Html = QString::fromUtf8(html.data(), qsizetype(html.size()));
  source.Title = QString::fromStdString(AnsiToUtf8(document.Test()->Name()));
  // The page tells correct options from the others by their list markers,
  // which the layout engine takes per list only: the markers become text.
  source.Html.replace(QStringLiteral("<ul class=\"choiceList\">"),
                      QStringLiteral("<ul class=\"choiceList\" style=\"list-style-type: none\">"));
  source.Html.replace(QStringLiteral("<li class=\"correct choice\">"),
                      QStringLiteral("<li class=\"correct choice\">&#9679;&nbsp;"));
  source.Html.replace(QStringLiteral("<li class=\"incorrect choice\">"),
                      QStringLiteral("<li class=\"incorrect choice\">&#9675;&nbsp;"));
  // The pictures the page asks for, each drawn onto white: paper has no
  // transparency.
  archive.SetPosition(0);
  TZipReader reader(&archive);
  static const QRegularExpression kSource(QStringLiteral("<img[^>]*\\ssrc=\"(images/[^\"]+)\""));
  for (auto match = kSource.globalMatch(source.Html); match.hasNext();) {
    const QString name = match.next().captured(1);
    if (source.Pictures.count(name) != 0)
      continue;
    const QString ending = name.right(4).toLower();
    const AnsiString member = Utf8ToAnsi(name.toStdString());
    if (ending != QStringLiteral(".png") && ending != QStringLiteral(".jpg"))
      throw ETavoError(Format("File \"%s\" has unknown format.", {member}));
    reader.OpenEntry(member);
    const AnsiString bytes = ReadStreamAsString(*reader.EntryStream());
    reader.CloseEntry();
    QImage picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()),
                         ending == QStringLiteral(".png") ? "PNG" : "JPEG");
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    source.Pictures[name] = opaque;
  }
  return source;
}

std::unique_ptr<TPrintPages> BuildPrintPages(const TtvTestDocument& document,
                                             const TPrintPageSetup& setup,
                                             const QDateTime& builtAt) {
  return std::make_unique<TPrintPages>(TestPrintSource(document), setup, builtAt);
}

void WritePdfFile(const TPrintPages& pages, const std::filesystem::path& fileName) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setTitle(pages.Title());
    writer.setCreator(QStringLiteral("Tavo"));
    pages.PrintTo(writer);
  }
  TOutputFile output(fileName);
  output.Stream().WriteBytes(std::string_view(buffer.data().constData(), buffer.data().size()));
  output.Commit();
}
