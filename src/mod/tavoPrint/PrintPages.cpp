// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QTextLayout>
#include <QUrl>

#include <algorithm>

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

// The body's HTML in pieces at the starts of its questions and sections (of
// the test's page and of the handout), kPiece of them a piece; each piece
// keeps the head of the page with its styles.
constexpr int kPiece = 20;

std::vector<QString> SplitBodyHtml(const QString& html) {
  static const QRegularExpression kStart(QStringLiteral(
      "<(table class=\"(questionHeader|sectionHeader)\"|p class=\"question\"|h1)[ >]"));
  const qsizetype bodyTag = html.indexOf(QStringLiteral("<body"));
  const qsizetype headEnd = bodyTag < 0 ? -1 : html.indexOf(QLatin1Char('>'), bodyTag);
  if (headEnd < 0)
    return {html};
  const QString head = html.left(headEnd + 1);
  std::vector<qsizetype> cuts;
  int count = 0;
  for (auto match = kStart.globalMatch(html, headEnd + 1); match.hasNext();)
    if (const qsizetype at = match.next().capturedStart(); ++count % kPiece == 0)
      cuts.push_back(at);
  std::vector<QString> pieces;
  qsizetype from = 0;
  for (const qsizetype cut : cuts) {
    pieces.push_back((from == 0 ? QString() : head) + html.mid(from, cut - from));
    from = cut;
  }
  pieces.push_back((from == 0 ? QString() : head) + html.mid(from));
  return pieces;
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

  // The body in pieces of a few questions each, laid out one below the
  // other as one long sheet as wide as the body and then cut into pages:
  // the layout engine's work on one large document grows faster than its
  // size, on pieces only as fast.
  QFont font(QStringLiteral("Times New Roman"), 12);
  font.setStyleHint(QFont::Serif);
  std::map<QString, QImage> fitted;
  for (const auto& [name, picture] : source.Pictures)
    // A picture wider than the paper is shown as wide as the body.
    fitted[name] = picture.width() > body_.width()
                       ? picture.scaledToWidth(int(body_.width()), Qt::SmoothTransformation)
                       : picture;
  double top = 0;
  for (const QString& html : SplitBodyHtml(source.Html)) {
    TBodyPiece piece;
    piece.Document = std::make_unique<QTextDocument>();
    QTextDocument& document = *piece.Document;
    document.documentLayout()->setPaintDevice(layoutDevice_.get());
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    for (const auto& [name, picture] : fitted)
      if (html.contains(name))
        document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
    document.setTextWidth(body_.width());
    document.setHtml(html);
    piece.Top = top;
    top += document.documentLayout()->documentSize().height();
    pieces_.push_back(std::move(piece));
  }
  CutPages(source.KeepTogetherAnchor);

  // The part of every page: the last one that starts on it or before.
  pageParts_.assign(pageCount_, QString());
  if (!source.Parts.empty()) {
    std::map<QString, QString> lines;
    for (const TPrintSource::TPart& part : source.Parts)
      lines[part.Anchor] = part.HeaderLine;
    std::vector<std::pair<int, QString>> starts;
    for (const auto& [anchor, top] : AnchorTops())
      if (const auto found = lines.find(anchor); found != lines.end())
        starts.emplace_back(PageAt(top), found->second);
    for (const auto& [page, line] : starts)
      for (int p = std::max(page, 0); p < pageCount_; ++p)
        pageParts_[p] = line;
  }
}

std::vector<std::pair<QString, double>> TPrintPages::AnchorTops() const {
  std::vector<std::pair<QString, double>> tops;
  for (const TBodyPiece& piece : pieces_) {
    QAbstractTextDocumentLayout* layout = piece.Document->documentLayout();
    for (QTextBlock block = piece.Document->begin(); block.isValid(); block = block.next())
      for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        for (const QString& anchor : fragment.fragment().charFormat().anchorNames())
          tops.emplace_back(anchor, piece.Top + layout->blockBoundingRect(block).top());
  }
  return tops;
}

void TPrintPages::CutPages(const QString& keepTogether) {
  // What a page must not end inside, in the body's coordinates (table cells
  // too), by their tops: every line, and every paragraph up to a third of a
  // page, which thus stays on one page (a question's text with its picture;
  // and the layout engine draws a paragraph's line above the page too,
  // which would be hidden, but found in the text of the page); where a
  // page must begin.
  constexpr double kNear = 0.5;
  const double height = body_.height();
  struct TLine {
    double Top, Bottom;
  };
  std::vector<TLine> lines;
  std::vector<double> breaks;
  double end = 0;
  for (const TBodyPiece& piece : pieces_) {
    QAbstractTextDocumentLayout* layout = piece.Document->documentLayout();
    for (QTextBlock block = piece.Document->begin(); block.isValid(); block = block.next()) {
      const QRectF bounds = layout->blockBoundingRect(block).translated(0, piece.Top);
      if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        breaks.push_back(bounds.top());
      if (bounds.height() <= height / 3)
        lines.push_back({bounds.top(), bounds.bottom()});
      const QTextLayout* lineLayout = block.layout();
      const double first = lineLayout->boundingRect().top();
      for (int i = 0; i < lineLayout->lineCount(); ++i) {
        const QTextLine line = lineLayout->lineAt(i);
        const double top = bounds.top() + line.y() - first;
        lines.push_back({top, top + line.height()});
        end = std::max(end, top + line.height());
      }
    }
  }
  // What runs from one keep-together anchor to the next (or to a page
  // break) stays on one page when it takes up to half of one.
  if (!keepTogether.isEmpty()) {
    std::vector<double> starts;
    for (const auto& [anchor, top] : AnchorTops())
      if (anchor == keepTogether)
        starts.push_back(top);
    std::sort(starts.begin(), starts.end());
    for (size_t i = 0; i < starts.size(); ++i) {
      double stop = i + 1 < starts.size() ? starts[i + 1] : end;
      for (const double at : breaks)
        if (at > starts[i] + kNear)
          stop = std::min(stop, at);
      if (stop - starts[i] <= height / 2)
        lines.push_back({starts[i], stop - kNear});
    }
  }
  std::sort(lines.begin(), lines.end(),
            [](const TLine& a, const TLine& b) { return a.Top < b.Top; });
  std::sort(breaks.begin(), breaks.end());
  const auto firstFrom = [&](double top) {
    return std::lower_bound(lines.begin(), lines.end(), top,
                            [](const TLine& line, double at) { return line.Top < at; });
  };

  // Each page as full as it gets without cutting a line in two (a line
  // taller than a page is cut) and ending before a page break; a break
  // at the top of a page, after the gap the layout left above it, makes no
  // empty page.
  pageTops_ = {0};
  auto nextBreak = breaks.begin();
  for (double start = 0; start < end - kNear;) {
    double cut = start + height;
    const auto from = firstFrom(start + kNear);
    for (; nextBreak != breaks.end() && *nextBreak <= start + kNear; ++nextBreak) {
    }
    if (nextBreak != breaks.end() && *nextBreak < cut &&
        firstFrom(start - kNear) < firstFrom(*nextBreak - kNear))
      cut = *nextBreak;
    for (bool moved = true; moved;) {
      moved = false;
      for (auto line = from; line != lines.end() && line->Top < cut - kNear; ++line)
        if (line->Bottom > cut + kNear) {
          cut = line->Top;
          moved = true;
          break;
        }
    }
    pageTops_.push_back(cut);
    start = cut;
  }
  if (pageTops_.size() == 1)
    pageTops_.push_back(height); // an empty body still prints one page
  pageCount_ = int(pageTops_.size()) - 1;
}

int TPrintPages::PageAt(double top) const {
  const auto after = std::upper_bound(pageTops_.begin(), pageTops_.end(), top + 0.5);
  return std::clamp(int(after - pageTops_.begin()) - 1, 0, pageCount_ - 1);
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
  const double pageTop = pageTops_[page], pageBottom = pageTops_[page + 1];
  painter.setClipRect(QRectF(body_.left(), body_.top(), body_.width(), pageBottom - pageTop));
  for (const TBodyPiece& piece : pieces_) {
    const double height = piece.Document->documentLayout()->documentSize().height();
    if (piece.Top >= pageBottom || piece.Top + height <= pageTop)
      continue;
    painter.save();
    painter.translate(body_.left(), body_.top() - pageTop + piece.Top);
    QAbstractTextDocumentLayout::PaintContext context;
    // Short of the cut by a little: what begins at the cut is the next page's.
    context.clip = QRectF(0, pageTop - piece.Top, body_.width(), pageBottom - pageTop - 0.5);
    context.palette.setColor(QPalette::Text, Qt::black);
    piece.Document->documentLayout()->draw(&painter, context);
    painter.restore();
  }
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
