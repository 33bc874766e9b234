// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/PaperPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "mod/paper/GPO.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {

// A vector picture is never drawn larger than this on its longer side, whatever
// size its document asks for.
constexpr int kMaxVectorSide = 4000;

// The size is passed explicitly, as picture data contains zero bytes that would otherwise end the
// string.
QByteArray ToByteArray(const AnsiString& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Compares piece by piece without joining the stream into one buffer. After a mismatch the
// remaining visits return at once.
bool SameBytes(const TFastMemoryStream& stream, const QByteArray& bytes) {
  qsizetype offset = 0;
  bool same = true;
  stream.VisitContent([&](const char* piece, int32_t count) {
    if (!same)
      return;
    // The length test must come first, since it keeps memcmp from reading past the array when the
    // stream is longer.
    if (offset + count > bytes.size() || std::memcmp(bytes.constData() + offset, piece, count))
      same = false;
    offset += count;
  });
  // The offset test catches a stream that is only the beginning of the bytes.
  return same && offset == bytes.size();
}

TPaperPictureImage Undecoded() {
  TPaperPictureImage picture;
  picture.displayName = Utf8ToQString("<неизвестный>");
  return picture;
}

// The message of a file that does not hold the picture its extension promises.
[[noreturn]] void FailDamaged(const char* kind) {
  throw ETavoError(Format(Ansi("Файл повреждён или не является рисунком %s."), {kind}));
}

// The size is checked before decoding, so an oversized picture is refused before memory for its
// pixels is needed. If the size can't be read, it is invalid, passes the check, and the decoding
// decides.
QImage DecodeChecked(const QByteArray& bytes, const char* format, const char* kind) {
  CheckPictureSize(EncodedImageSize(bytes, format));
  QImage image;
  if (!image.loadFromData(bytes, format) || image.isNull())
    FailDamaged(kind);
  return image;
}

QByteArray ReadWholeFile(const QString& fileName) {
  TFileStream file(ToPath(fileName), FileOpenMode::Read);
  return ToByteArray(ReadStreamAsString(file));
}

} // namespace

// An undecoded picture still reports a fixed square, so the layout can reserve room for its
// placeholder.
QSize TPaperPictureImage::Size() const {
  if (!decoded)
    return QSize(kUndecodedSize, kUndecodedSize);
  return image.size();
}

// An unknown format name throws, but data that fails to decode does not: the result is then the
// undecoded picture, with decoded still false.
TPaperPictureImage DecodePaperPicture(const TGPO& picture) {
  TFastMemoryStream bytes;
  const AnsiString format = picture.GetData(bytes);
  const bool png = AnsiCompareText(format, kPngFormatName) == 0;
  if (!png && AnsiCompareText(format, kJpegFormatName) != 0)
    throw ETavoError(Format("Unknown graphic class: \"%s\".", {format}));
  TPaperPictureImage result = Undecoded();
  if (result.image.loadFromData(ToByteArray(bytes.ToString()), png ? "PNG" : "JPEG") &&
      !result.image.isNull()) {
    result.decoded = true;
    result.displayName = png ? QStringLiteral("PNG") : QStringLiteral("JPEG");
    result.fileExtension = png ? QStringLiteral("png") : QStringLiteral("jpg");
  }
  return result;
}

TPaperPictureImage DescribePaperPicture(const TGPO& picture) noexcept {
  try {
    if (picture.HasData())
      return DecodePaperPicture(picture);
  } catch (...) {
  }
  // Making the undecoded picture allocates a string and may itself throw, so it has its own guard.
  // The last resort is a default picture.
  try {
    return Undecoded();
  } catch (...) {
    return TPaperPictureImage();
  }
}

qint64 PictureDataSize(const TGPO& picture) {
  qint64 size = 0;
  picture.Data().VisitContent([&size](const char*, int32_t count) { size += count; });
  return size;
}

// Each side is checked alone and the maximum itself is allowed. Null and invalid sizes pass, so
// callers must deal with those themselves.
void CheckPictureSize(QSize size) {
  if (size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide)
    return;
  throw ETavoError(Format(Ansi("Рисунок слишком велик: %d x %d точек. Наибольший размер "
                               "рисунка — %d x %d точек."),
                          {size.width(), size.height(), kMaxPictureSide, kMaxPictureSide}));
}

// Asks the reader for the size without decoding the image; the result is an invalid QSize when it
// can't be determined.
QSize EncodedImageSize(const QByteArray& bytes, const char* format) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly))
    return QSize();
  QImageReader reader(&buffer, format);
  return reader.size();
}

// SetData comes last, so the picture keeps its old data if the size check or the encoding fails.
void SetPicturePng(TGPO& picture, const QImage& image) {
  CheckPictureSize(image.size());
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // For PNG the quality chooses the compression: 0 is the strongest (level 9).
  if (image.isNull() || !image.save(&buffer, "PNG", 0))
    throw ETavoError(Ansi("Не удалось сохранить рисунок в формате PNG."));
  TFastStringStream stream(AnsiString(png.constData(), static_cast<size_t>(png.size())));
  picture.SetData(kPngFormatName, stream);
}

std::unique_ptr<TGPO> PictureFromImage(const QImage& image) {
  auto picture = std::make_unique<TGPO>();
  SetPicturePng(*picture, image);
  return picture;
}

// Undoes blending over white. Alpha is 1 minus the smallest channel, the least opacity that can
// give the colour, and each channel is solved from c = alpha * o + (1 - alpha). For example, (255,
// 128, 128) gives alpha 127 and the colour (255, 0, 0), which over white looks the same.
QImage WhiteToTransparent(const QImage& image) {
  QImage source = image.convertToFormat(QImage::Format_RGB32);
  QImage result(source.size(), QImage::Format_ARGB32);
  if (result.isNull())
    return result;
  for (int y = 0; y < source.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const double r = qRed(in[x]) / 255.0, g = qGreen(in[x]) / 255.0, b = qBlue(in[x]) / 255.0;
      const double alpha = 1 - std::min({r, g, b});
      // Pure white has alpha 0 and must be handled before restore, which divides by alpha.
      if (alpha <= 0) {
        out[x] = qRgba(0, 0, 0, 0);
        continue;
      }
      auto restore = [alpha](double c) {
        return static_cast<int>(std::lround(std::clamp((c - 1) / alpha + 1, 0.0, 1.0) * 255));
      };
      out[x] =
          qRgba(restore(r), restore(g), restore(b), static_cast<int>(std::lround(alpha * 255)));
    }
  }
  return result;
}

// An invalid document gives an invalid size, which RenderVectorPicture then rejects as empty.
QSize VectorPictureSize(const QByteArray& svg) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid())
    return QSize();
  return renderer.defaultSize();
}

QImage RenderVectorPicture(const QByteArray& svg, QSize size) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid() || size.isEmpty())
    FailDamaged("SVG");
  // Shrinks to the limit in proportion: 8000 x 2000 becomes 4000 x 1000.
  if (size.width() > kMaxVectorSide || size.height() > kMaxVectorSide)
    size.scale(kMaxVectorSide, kMaxVectorSide, Qt::KeepAspectRatio);
  // Scaling a very thin picture can round its short side to 0, as 100000 x 1 does, so both sides
  // are raised to at least 1.
  QImage canvas(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  if (canvas.isNull())
    FailDamaged("SVG");
  canvas.fill(Qt::white);
  {
    // The braces end the painter before the canvas is read below; it must not still be active on
    // the image then.
    QPainter painter(&canvas);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(canvas.size())));
  }
  return WhiteToTransparent(canvas);
}

// The extension alone chooses the path. PNG and JPEG files keep their original bytes, while BMP
// and SVG are stored as PNG. The whole body is inside the try, so failures in reading, decoding or
// storing are reported with the file name.
std::unique_ptr<TGPO> PictureFromFile(const QString& fileName) {
  try {
    const QString extension = QFileInfo(fileName).suffix().toLower();
    auto picture = std::make_unique<TGPO>();
    if (extension == QStringLiteral("png") || extension == QStringLiteral("jpg") ||
        extension == QStringLiteral("jpeg")) {
      const bool png = extension == QStringLiteral("png");
      const QByteArray bytes = ReadWholeFile(fileName);
      // The decoded image is dropped: the call is there to throw on damaged or oversized files
      // before their bytes are stored.
      DecodeChecked(bytes, png ? "PNG" : "JPEG", png ? "PNG" : "JPEG");
      TFastStringStream stream(AnsiString(bytes.constData(), static_cast<size_t>(bytes.size())));
      picture->SetData(png ? kPngFormatName : kJpegFormatName, stream);
    } else if (extension == QStringLiteral("bmp")) {
      SetPicturePng(*picture, DecodeChecked(ReadWholeFile(fileName), "BMP", "BMP"));
    } else if (extension == QStringLiteral("svg")) {
      // This platform's vector pictures are SVG documents (metafiles elsewhere).
      const QByteArray bytes = ReadWholeFile(fileName);
      SetPicturePng(*picture, RenderVectorPicture(bytes, VectorPictureSize(bytes)));
    } else {
      throw ETavoError(
          Format(Ansi("Неизвестное расширение \"%s\"."), {FromQString(AnsiPart(extension))}));
    }
    return picture;
  } catch (...) {
    const QString reason = ErrorText(std::current_exception());
    throw ETavoError(Format(Ansi("Ошибка при загрузке файла \"%s\": %s"),
                            {FromQString(AnsiPart(fileName)), FromQString(AnsiPart(reason))}));
  }
}

// The address finds the entry, but the bytes confirm it, since a picture's data may change or
// another picture may come to occupy the same address. Failed decodings are cached too and are not
// tried again until the data changes.
const TPaperPictureImage& TPaperPictureCache::Get(const TGPO& picture) {
  auto found = entries_.find(&picture);
  if (found != entries_.end() && SameBytes(picture.Data(), found->second.data)) {
    found->second.used = true;
    return found->second.image;
  }
  TEntry entry;
  entry.data = ToByteArray(picture.Data().ToString());
  entry.image = DescribePaperPicture(picture);
  entry.used = true;
  // The entry is complete before the map is touched, so an exception while copying the data leaves
  // no half-filled entry behind.
  TEntry& stored = entries_[&picture];
  stored = std::move(entry);
  return stored.image;
}

// Drops entries that Get has not returned since the previous sweep and clears the mark on the
// others. A layout's graphic blocks hold references to these images, so a layout still in use must
// have fetched its pictures since the last sweep.
void TPaperPictureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}
