// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoPrint/Handout.h"

#include <QPainter>
#include <QUrl>

#include "mod/paper/GPO.h"
#include "mod/qz2/Qz2Tables.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/session/tvPlan.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "mod/tavoPrint/HandoutHtml.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

QString Russian(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Only element text may be built from this: quotes come back as plain characters, which would end
// an attribute value early. Text that literally holds "&quot;" survives, because its ampersand has
// already become "&amp;" and the replacement no longer matches.
QString Escaped(const QString& text) {
  return text.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\""));
}

// Takes the index from 0 and numbers from 1, so index 0 gives "variant1". The heading and the
// entry in Parts both call this, which keeps the two names equal.
QString VariantAnchor(int variant) {
  return QStringLiteral("variant%1").arg(variant + 1);
}

QString KeyAnchor(int variant) {
  return QStringLiteral("key%1").arg(variant + 1);
}

// Plain text, not HTML: it goes into Parts as it is, and the pages escape it themselves.
QString KeyCaption(int variant) {
  return Russian("Ответы: ") + VariantCaption(variant);
}

// The pictures of a page, each kept once however many copies show it.
class TPictureKeeper {
public:
  explicit TPictureKeeper(QString folder) : folder_(std::move(folder)) {}

  // Looks the picture up by its bytes and hands out the next number only for bytes not met before:
  // pictures A, B, A in PNG form give 1.png, 2.png and 1.png again. The result pairs the address
  // for the page with the bare file name.
  THandoutPicture Name(const TGPO& picture) {
    TFastMemoryStream bytes;
    const AnsiString format = picture.GetData(bytes);
    const AnsiString content = bytes.ToString();
    const QByteArray data(content.data(), qsizetype(content.size()));
    auto found = names_.find(data);
    if (found == names_.end()) {
      const QString fileName = QStringLiteral("%1.%2")
                                   .arg(names_.size() + 1)
                                   .arg(QString::fromLatin1(ImageExtensionOf(format)));
      files_[fileName] = data;
      found = names_.emplace(data, fileName).first;
    }
    return {folder_ + QLatin1Char('/') + found->second, found->second};
  }
  // The returned function holds a pointer to this keeper, so it must not outlive it. Namers of one
  // keeper share its numbering.
  THandoutPictureNamer Namer() {
    return [this](const TGPO& picture) { return Name(picture); };
  }
  const std::map<QString, QByteArray>& Files() const { return files_; }

private:
  // Joined into addresses unchanged, so a caller whose folder name needs percent-encoding passes
  // it already encoded.
  QString folder_;
  std::map<QByteArray, QString> names_; // by the picture's bytes
  std::map<QString, QByteArray> files_; // by file name
};

// The heading of a variant's first page: the title, the name line.
QString VariantHeading(const QString& title, const QString& anchor, const QString& breakStyle) {
  // All the values go in with one call of arg, so a title that contains "%1" is not taken for a
  // place to fill. The break style lands directly after "<h1" and may be empty.
  return QStringLiteral("<h1%1><a name=\"%2\">%3</a></h1>"
                        "<p class=\"student\">%4 ______________________________ &nbsp; "
                        "%5 ________</p>")
      .arg(breakStyle, anchor, Escaped(title), Russian("Фамилия, имя:"), Russian("Класс:"));
}

// Each question of a printed page begins with this anchor, which keeps it
// on one page.
const char* const kQuestionAnchor = "question";

// Numbers the questions from 1 in the order of Copies, the same numbering as KeyTable uses. The
// web page passes no anchor.
QString QuestionsHtml(const THandout::TVariant& variant, const THandoutPictureNamer& pictures,
                      const QString& anchor = {}) {
  QString html;
  for (size_t i = 0; i < variant.Copies.size(); ++i)
    html += HandoutQuestionHtml(*variant.Copies[i], int(i) + 1, pictures, anchor);
  return html;
}

QString KeyTable(const THandout::TVariant& variant) {
  QString rows;
  // The number is filled in before the answer, so a "%" sequence in the answer's text is never
  // scanned for places to fill.
  for (size_t i = 0; i < variant.Copies.size(); ++i)
    rows += QStringLiteral("<tr><td class=\"name\" valign=\"top\">%1.</td><td>%2</td></tr>")
                .arg(i + 1)
                .arg(Escaped(KeyText(*variant.Copies[i])));
  return QStringLiteral("<table class=\"key\" cellpadding=\"3\" cellspacing=\"0\">%1</table>")
      .arg(rows);
}

// The style of the printed pages (the layout engine's share of CSS).
const char* const kPrintStyle = "h1 { font-size: 16pt; margin-bottom: 6pt }"
                                ".student { margin-bottom: 12pt }"
                                ".question { margin-top: 14pt; margin-bottom: 2pt }"
                                ".instruction { margin-top: 0; margin-bottom: 2pt }"
                                ".answer { margin-top: 6pt }"
                                ".caption { margin-top: 4pt; margin-bottom: 0 }"
                                "td.box { font-size: 14pt; padding-right: 2pt }"
                                "td.name { padding-right: 4pt }"
                                "td.gap { width: 24pt }";

QString PrintPage(const QString& body) {
  return QStringLiteral("<html><head><style>%1</style></head><body>%2</body></html>")
      .arg(QString::fromLatin1(kPrintStyle), body);
}

// The leading space separates the attribute from the tag name, since the text is pasted right
// after "<h1".
const char* const kPageBreak = " style=\"page-break-before: always\"";

// Every key after the first starts a new page. The first does so only with breakFirst, when it
// follows the students' pages; a key printed alone has nothing before it to break from.
QString KeyPagesHtml(const std::vector<THandout::TVariant>& variants, bool breakFirst) {
  QString html;
  for (size_t v = 0; v < variants.size(); ++v)
    html += QStringLiteral("<h1%1><a name=\"%2\">%3</a></h1>")
                .arg(v > 0 || breakFirst ? QString::fromLatin1(kPageBreak) : QString(),
                     KeyAnchor(int(v)), Escaped(KeyCaption(int(v)))) +
            KeyTable(variants[v]);
  return html;
}

// Paper has no transparency: a picture is drawn onto white.
QImage OpaquePicture(const QByteArray& bytes) {
  QImage picture;
  picture.loadFromData(bytes);
  QImage opaque(picture.size(), QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so the white must be laid down before drawing;
  // otherwise transparent places would show leftover memory.
  opaque.fill(Qt::white);
  // The painter is a temporary that ends with this statement, so drawing is complete before the
  // image is returned.
  QPainter(&opaque).drawImage(0, 0, picture);
  return opaque;
}

// The selector "section + section" matches from the second section on, so the first starts without
// a page break or a line above it. On paper the page break alone separates the sections, and the
// line is dropped.
const char* const kWebStyle =
    "body { font-family: serif; font-size: 1rem; line-height: 1.4; max-width: 45em;"
    " margin: 0 auto; padding: 0.5em; color: black; background: white;"
    " overflow-wrap: break-word }"
    "h1 { font-size: 1.4em; margin: 0.5em 0 0.25em }"
    ".variantNumber { font-weight: bold; margin: 0 }"
    ".question { margin: 1.25em 0 0.25em }"
    ".instruction, .caption { margin: 0.25em 0 }"
    "table { border-collapse: collapse; max-width: 100% }"
    "td { padding: 0.15em 0.25em; vertical-align: top }"
    "td.box { font-size: 1.2em; line-height: 1 }"
    "td.gap { width: 1em }"
    "img { max-width: 100%; height: auto; vertical-align: middle }"
    "section + section { break-before: page; page-break-before: always;"
    " margin-top: 2em; border-top: 1px solid black }"
    "@media print { section + section { border-top: none; margin-top: 0 } }";

// The title comes as plain text and is escaped here, while the body must be finished HTML. One
// call of arg fills all three places, so a "%20" from an encoded folder name in the body is not
// mistaken for place number 20.
QString WebDocument(const QString& title, const QString& body) {
  return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                        "<meta name=\"viewport\" content=\"width=device-width, "
                        "initial-scale=1\">\n<title>%1</title>\n<style>%2</style>\n</head>\n"
                        "<body>\n%3</body>\n</html>\n")
      .arg(Escaped(title), QString::fromLatin1(kWebStyle), body);
}

} // namespace

QString VariantCaption(int variant) {
  return Russian("Вариант %1").arg(variant + 1);
}

THandout::TVariant::TVariant() = default;
// Being noexcept lets the vector of variants move its elements when it grows.
THandout::TVariant::TVariant(TVariant&&) noexcept = default;
THandout::TVariant::~TVariant() = default;

// Draws up every variant once, here. The printed pages, the web pages and the keys all read these
// stored copies, so a key matches its questions however often either is produced.
THandout::THandout(TtvTest& test, TtvTestProfile& profile, int variants, const QString& title)
    : title_(title) {
  TV_ASSERT(variants >= 1 && variants <= kMaxVariants);
  for (int v = 0; v < variants; ++v) {
    TVariant variant;
    variant.Plan = TtvRuntimeSupport::CreatePlan(test, profile, 0);
    // Copies follow the order of the plan's items, and their position becomes the question number
    // on the pages and in the key.
    for (int i = 0; i < variant.Plan->Count(); ++i)
      variant.Copies.push_back(TtvRuntimeSupport::RebuildSessionCopy(test, variant.Plan->Items(i)));
    variants_.push_back(std::move(variant));
  }
}

THandout::~THandout() = default;

// One keeper serves all variants, so a picture shared between them is stored once. Parts are
// listed in page order: the variants first, then the keys if asked for.
TPrintSource THandout::StudentSource(bool withKey) const {
  // This folder name must equal the prefix given to the entries of Pictures below, or the
  // addresses in the HTML would find no picture.
  TPictureKeeper keeper(QStringLiteral("images"));
  TPrintSource source;
  source.Title = title_;
  QString body;
  for (int v = 0; v < VariantCount(); ++v) {
    body += VariantHeading(title_, VariantAnchor(v),
                           v > 0 ? QString::fromLatin1(kPageBreak) : QString()) +
            QuestionsHtml(variants_[v], keeper.Namer(), QString::fromLatin1(kQuestionAnchor));
    source.Parts.push_back({VariantAnchor(v), VariantCaption(v)});
  }
  if (withKey) {
    body += KeyPagesHtml(variants_, true);
    for (int v = 0; v < VariantCount(); ++v)
      source.Parts.push_back({KeyAnchor(v), KeyCaption(v)});
  }
  source.Html = PrintPage(body);
  // Must be the anchor that QuestionsHtml was given above, since it marks where each question
  // begins.
  source.KeepTogetherAnchor = QString::fromLatin1(kQuestionAnchor);
  // Runs after the body is built, because the keeper learns of pictures only while the questions
  // are being written.
  for (const auto& [name, bytes] : keeper.Files())
    source.Pictures[QStringLiteral("images/") + name] = OpaquePicture(bytes);
  return source;
}

// Needs no pictures, as the key tables hold only escaped text.
TPrintSource THandout::KeySource() const {
  TPrintSource source;
  source.Title = title_;
  source.Html = PrintPage(KeyPagesHtml(variants_, false));
  for (int v = 0; v < VariantCount(); ++v)
    source.Parts.push_back({KeyAnchor(v), KeyCaption(v)});
  return source;
}

QString THandout::WebPage(const QString& pictureFolder,
                          std::map<QString, QByteArray>& pictures) const {
  // The folder's name as the start of an address: "#", "?", "%" and spaces
  // must not be taken for parts of it.
  TPictureKeeper keeper(
      QString::fromLatin1(QUrl::toPercentEncoding(pictureFolder, "-._~!$&'()*+,;=@")));
  QString body;
  for (int v = 0; v < VariantCount(); ++v)
    body +=
        QStringLiteral("<section>\n<h1>%1</h1>\n<p class=\"variantNumber\">%2</p>\n"
                       "<p class=\"student\">%3 ____________________ %4 ______</p>\n")
            .arg(Escaped(title_), VariantCaption(v), Russian("Фамилия, имя:"), Russian("Класс:")) +
        QuestionsHtml(variants_[v], keeper.Namer()) + QStringLiteral("\n</section>\n");
  // Replaces whatever the caller's map held. The keys are bare file names without the folder, and
  // the bytes are the pictures' own, not redrawn onto white as for printing.
  pictures = keeper.Files();
  return WebDocument(title_, body);
}

// Leaves the title unescaped, since WebDocument escapes it; the captions go straight into the body
// and are escaped here.
QString THandout::KeyWebPage() const {
  QString body;
  for (int v = 0; v < VariantCount(); ++v)
    body += QStringLiteral("<section>\n<h1>%1</h1>\n").arg(Escaped(KeyCaption(v))) +
            KeyTable(variants_[v]) + QStringLiteral("\n</section>\n");
  return WebDocument(title_ + QStringLiteral(" - ") + Russian("ответы"), body);
}
