// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pages of a printout: an HTML body laid out by QTextDocument into pages
// of the page set-up's size and margins, with the test's title as the header
// and the date, time and "Стр. N из M" as the footer of every page. The same
// pages are drawn in the preview, on the printer and into PDF files, so what
// the preview shows is what comes out.
#include <QDateTime>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QTextDocument;
class TtvTestDocument;

// The paper: its size and its margins in millimetres (the page set-up's).
struct TPrintPageSetup {
  QPageSize PageSize = QPageSize(QPageSize::A4);
  QMarginsF MarginsMm = QMarginsF(15, 15, 15, 15);
};

// What is printed: the body as HTML with the pictures it refers to by name,
// and the title of the header. A part of the body that starts with an anchor
// (<a name="...">) listed in Parts adds its line to the header of every page
// from the one it starts on (the "Вариант N" of handouts).
struct TPrintSource {
  struct TPart {
    QString Anchor;
    QString HeaderLine;
  };
  QString Html;
  std::map<QString, QImage> Pictures; // by the name the body uses ("images/1.png")
  QString Title;
  std::vector<TPart> Parts;
  // What starts with an anchor of this name, up to the next one, is kept on
  // one page when it takes up no more than half of it (a question of a
  // handout with its options).
  QString KeepTogetherAnchor;
};

class TPrintPages {
public:
  // Lays the source out. `builtAt` is the moment the footer of every page
  // shows.
  TPrintPages(const TPrintSource& source, const TPrintPageSetup& setup, const QDateTime& builtAt);
  ~TPrintPages();
  TPrintPages(const TPrintPages&) = delete;
  TPrintPages& operator=(const TPrintPages&) = delete;

  int PageCount() const { return pageCount_; }
  const QString& Title() const { return title_; }
  const QDateTime& BuiltAt() const { return builtAt_; }
  const TPrintPageSetup& Setup() const { return setup_; }
  // The size of a page in the layout's units (LayoutDpi pixels per inch).
  QSizeF PageSize() const { return pageSize_; }
  static constexpr double LayoutDpi = 96;
  // The header line of the page (0-based): the title and the part's line.
  QString HeaderText(int page) const;

  // Draws the page (0-based) with the painter in the layout's units: the
  // caller scales the painter to its device. White paper is not painted.
  void DrawPage(QPainter& painter, int page) const;
  // Draws every page onto the paged device (a printer, a PDF writer) with
  // its page layout set to the full page: one sheet per page.
  void PrintTo(QPagedPaintDevice& device) const;

private:
  void LayOut(const TPrintSource& source);
  // Cuts the laid out body into pages at the gaps between lines.
  void CutPages(const QString& keepTogether);
  // The body's anchors by name with the top of their paragraphs.
  std::vector<std::pair<QString, double>> AnchorTops() const;
  // The page (0-based) that shows the body from `top` down.
  int PageAt(double top) const;

  TPrintPageSetup setup_;
  QDateTime builtAt_;
  QString title_;
  QSizeF pageSize_;
  QRectF body_; // where the body goes on every page
  std::unique_ptr<QImage> layoutDevice_;
  struct TBodyPiece {
    std::unique_ptr<QTextDocument> Document;
    double Top = 0; // in the body, laid out as one long sheet
  };
  std::vector<TBodyPiece> pieces_;
  std::vector<QString> pageParts_; // the part's header line of every page
  std::vector<double> pageTops_;   // where each page's body begins, then the end
  double headerHeight_ = 0, footerHeight_ = 0;
  int pageCount_ = 0;
};

// The footer's date: "d-mmm-yyyy hh:nn" with the Russian short month names
// of the regional settings ("2-янв-2027 09:05").
QString FormatPrintDate(const QDateTime& moment);
// The header and footer of a page, as HTML.
QString PrintHeaderHtml(const QString& title);
QString PrintFooterHtml(const QString& date, int page, int pageCount);

// The printout of a test: the page of the HTML export ("images" as its
// picture folder) with the pictures of its archive drawn onto white. Fails
// with the export's messages, and with "File \"%s\" has unknown format." for
// a picture that is neither PNG nor JPEG.
TPrintSource TestPrintSource(const TtvTestDocument& document);
std::unique_ptr<TPrintPages> BuildPrintPages(const TtvTestDocument& document,
                                             const TPrintPageSetup& setup,
                                             const QDateTime& builtAt);

// Writes the pages as a PDF file through a temporary file beside it, so that
// a failure leaves a previous file as it was. The PDF's title is the pages'.
void WritePdfFile(const TPrintPages& pages, const std::filesystem::path& fileName);
