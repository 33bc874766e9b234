// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/PaperClipboard.h"

#include <QImage>
#include <QMimeData>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/paper/ui/PaperPicture.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/Format.h"

namespace {

// These names are also stored in pictures as their source format, so changing one would break the
// match with pictures that already carry it.
constexpr const char* kRichTextFormat = "Rich Text Format";
constexpr const char* kOfficeDrawingShapeFormat = "Office Drawing Shape Format";
constexpr const char* kDrawingFormat = "Drawing Format";
// The rich formats a picture's source may come from, in the order they are taken.
constexpr const char* kSourceFormats[] = {kRichTextFormat, kOfficeDrawingShapeFormat,
                                          kDrawingFormat};

QString SvgMimeType() {
  return QStringLiteral("image/svg+xml");
}

// The length is passed explicitly, so zero bytes inside binary data are kept.
QByteArray ToByteArray(const AnsiString& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

AnsiString ToAnsiBytes(const QByteArray& bytes) {
  return AnsiString(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The largest size the encoded images on the clipboard give in their headers.
// A picture too large to be decoded comes as a null image: its size says why.
QSize LargestOfferedImage(const QMimeData& data) {
  QSize largest(0, 0);
  for (const QString& format : data.formats()) {
    // SVG also begins with "image/" but is a vector picture, with no bitmap header to read.
    if (!format.startsWith(QStringLiteral("image/")) || format == SvgMimeType())
      continue;
    const QSize size = EncodedImageSize(data.data(format));
    // The areas are compared in 64 bits: 50000 by 50000 is 2,500,000,000, more than a 32-bit int
    // holds. With no readable header the result stays 0 by 0.
    if (size.isValid() &&
        size.width() * qint64(size.height()) > largest.width() * qint64(largest.height()))
      largest = size;
  }
  return largest;
}

} // namespace

QString PaperFragmentMimeType() {
  return QStringLiteral("application/x-rUzavo-Fragment");
}

// Used both to write and to look up a source, so the two sides agree on the type. Names without a
// type of their own are wrapped: "Office Drawing Shape Format" becomes
// application/x-qt-windows-mime;value="Office Drawing Shape Format".
QString SourceFormatMimeType(std::string_view sourceFormat) {
  if (sourceFormat == kRichTextFormat)
    return QStringLiteral("text/rtf");
  if (sourceFormat == kDrawingFormat)
    return QStringLiteral("application/x-openoffice-drawing;windows_formatname=\"Drawing Format\"");
  // The name goes between quotes in the MIME type, so a quote, a backslash or anything but
  // printable ASCII would spoil it. An empty name throws too, which is why FragmentMimeData tests
  // for one first.
  bool valid = !sourceFormat.empty();
  for (char c : sourceFormat)
    valid = valid && c >= 32 && c < 127 && c != '"' && c != '\\';
  if (!valid)
    throw ETavoError(Format("Can't register clipboard format \"%s\".", {sourceFormat}));
  // The form in which Qt shows formats registered by name on other systems.
  return QStringLiteral("application/x-qt-windows-mime;value=\"") +
         QString::fromLatin1(sourceFormat.data(), static_cast<qsizetype>(sourceFormat.size())) +
         QStringLiteral("\"");
}

bool TPasteKinds::Has(TPasteKind kind) const {
  switch (kind) {
  case TPasteKind::Fragment:
    return fragment;
  case TPasteKind::VectorPicture:
    return vectorPicture;
  case TPasteKind::BitmapPicture:
    return bitmapPicture;
  case TPasteKind::Text:
    return text;
  }
  return false;
}

// Looks only at what is offered and decodes nothing, so a kind reported here may still turn out to
// be unreadable when pasted.
TPasteKinds AvailablePasteKinds(const QMimeData& data) {
  TPasteKinds kinds;
  kinds.fragment = data.hasFormat(PaperFragmentMimeType());
  kinds.vectorPicture = data.hasFormat(SvgMimeType());
  kinds.bitmapPicture = data.hasImage();
  kinds.text = data.hasText();
  return kinds;
}

// The program's own fragment comes first, as it holds whole paper objects. Text goes before
// pictures, so a clipboard with both is pasted as text.
std::optional<TPasteKind> PreferredPasteKind(const QMimeData& data) {
  const TPasteKinds kinds = AvailablePasteKinds(data);
  if (kinds.fragment)
    return TPasteKind::Fragment;
  if (kinds.text)
    return TPasteKind::Text;
  if (kinds.vectorPicture) {
    // A bitmap beside a vector picture with no rich source is the better copy.
    if (kinds.bitmapPicture && !data.hasFormat(SourceFormatMimeType(kRichTextFormat)) &&
        !data.hasFormat(SourceFormatMimeType(kOfficeDrawingShapeFormat)))
      return TPasteKind::BitmapPicture;
    return TPasteKind::VectorPicture;
  }
  if (kinds.bitmapPicture)
    return TPasteKind::BitmapPicture;
  return std::nullopt;
}

// Offers the same fragment in several forms, so that each receiver can take the one it
// understands. The caller owns the result.
std::unique_ptr<QMimeData> FragmentMimeData(const TPaper& fragment) {
  auto data = std::make_unique<QMimeData>();
  TFastMemoryStream bag;
  SaveObject(fragment, bag);
  data->setData(PaperFragmentMimeType(), ToByteArray(bag.ToString()));
  // Only a picture standing alone is offered as a picture; in a mixed fragment it travels inside
  // the bag.
  if (fragment.Count() == 1) {
    if (auto picture = dynamic_cast<const TGPO*>(fragment.Objects(0))) {
      // The source goes as it is: MIME data carries its length, so no
      // terminating zero is added (it would grow at every copy and paste).
      if (picture->HasSourceData() && picture->SourceSize() > 0 && !picture->SourceFormat().empty())
        data->setData(SourceFormatMimeType(picture->SourceFormat()),
                      ToByteArray(picture->GetSourceData()));
      if (picture->HasData()) {
        // A picture that cannot be decoded loses only its bitmap form; the bag and the source are
        // still offered.
        const TPaperPictureImage image = DecodePaperPicture(*picture);
        if (image.decoded)
          data->setImageData(image.image);
      }
    }
  }
  // The platform's text has bare line feeds for line breaks.
  const QString text = ToQString(fragment.GetTextWithLineBreaks());
  // An empty text is not offered, because PreferredPasteKind takes text before pictures and would
  // choose it over a lone picture.
  if (!text.isEmpty()) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    data->setText(lines);
  }
  return data;
}

void TakePictureSource(TGPO& picture, const QMimeData& data) {
  // The first format found wins, and its name and data are set together so that they always match.
  for (const char* format : kSourceFormats) {
    const QString mime = SourceFormatMimeType(format);
    if (data.hasFormat(mime)) {
      picture.SetSourceFormat(format);
      picture.SetSourceData(ToAnsiBytes(data.data(mime)));
      return;
    }
  }
  // With no source on offer both are emptied, so the picture carries none.
  picture.SetSourceFormat("");
  picture.SetSourceData("");
}

void SanitizeFragment(TPaper& fragment) {
  // Goes from the last object down, so taking one out does not shift the indexes still to be
  // visited.
  for (int i = fragment.Count() - 1; i >= 0; --i) {
    TPaperObject* object = fragment.Objects(i);
    if (auto picture = dynamic_cast<TGPO*>(object)) {
      if (!picture->HasData())
        fragment.RemoveAndMerge(picture);
    } else if (auto run = dynamic_cast<TTPO*>(object)) {
      AnsiString text = run->Text();
      // The cast matters where char is signed: a Cyrillic letter of code page 1251 such as 0xC0
      // would read as -64 and be erased as a control character. Tabs and line ends inside a run
      // are erased too.
      std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
      run->SetText(text);
    }
  }
}

// Gives a new paper that the caller owns; a kind the clipboard does not offer leaves it empty.
std::unique_ptr<TPaper> PaperFromMimeData(const QMimeData& data, TPasteKind kind) {
  auto paper = std::make_unique<TPaper>();
  if (!AvailablePasteKinds(data).Has(kind))
    return paper;
  switch (kind) {
  case TPasteKind::Fragment: {
    const QByteArray bytes = data.data(PaperFragmentMimeType());
    TFastStringStream stream(ToAnsiBytes(bytes));
    LoadObject(stream, bytes.size(), *paper);
    SanitizeFragment(*paper);
    break;
  }
  case TPasteKind::Text: {
    // Text that code page 1251 cannot hold is left out; the platform's line
    // breaks (LF, CR LF or CR) all become carriage returns, which make line feeds.
    QString text = AnsiPart(data.text());
    // The pairs must be replaced first. If LF were turned into CR before that, "a\r\nb" would
    // become "a\r\rb" and gain an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    paper->SetPlainText(FromQString(text));
    break;
  }
  case TPasteKind::BitmapPicture: {
    const QImage image = qvariant_cast<QImage>(data.imageData());
    // This has to come before PictureFromImage, which knows only the null image and not the size
    // given in the headers.
    if (image.isNull())
      CheckPictureSize(LargestOfferedImage(data));
    std::unique_ptr<TGPO> picture = PictureFromImage(image);
    TakePictureSource(*picture, data);
    paper->Add(std::move(picture));
    break;
  }
  case TPasteKind::VectorPicture: {
    const QByteArray svg = data.data(SvgMimeType());
    QSize size;
    // A bitmap offered beside the SVG sets the size to draw it at. Without one, or when it is
    // null, size is still empty and the SVG's own size is used.
    if (data.hasImage())
      size = qvariant_cast<QImage>(data.imageData()).size();
    if (size.isEmpty())
      size = VectorPictureSize(svg);
    std::unique_ptr<TGPO> picture = PictureFromImage(RenderVectorPicture(svg, size));
    // The drawn bitmap is what the paper shows; the source is taken from the clipboard separately,
    // as for a pasted bitmap.
    TakePictureSource(*picture, data);
    paper->Add(std::move(picture));
    break;
  }
  }
  return paper;
}
