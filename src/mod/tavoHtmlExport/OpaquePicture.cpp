#include "mod/tavoHtmlExport/OpaquePicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <limits>

std::optional<std::string> FlattenTransparentPng(std::string_view png) {
  if (png.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  const QByteArray bytes = QByteArray::fromRawData(png.data(), static_cast<qsizetype>(png.size()));
  QBuffer source;
  source.setData(bytes);
  if (!source.open(QIODevice::ReadOnly))
    return std::nullopt;
  // The reader refuses images larger than its allocation limit before
  // allocating them, so a small member cannot claim gigabytes.
  QImageReader reader(&source, "png");
  QImage image;
  if (!reader.read(&image) || image.isNull() || !image.hasAlphaChannel())
    return std::nullopt;

  QImage opaque(image.size(), QImage::Format_RGB888);
  opaque.fill(Qt::white);
  {
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
  }
  QByteArray encoded;
  QBuffer target(&encoded);
  target.open(QIODevice::WriteOnly);
  QImageWriter writer(&target, "png");
  if (!writer.write(opaque))
    return std::nullopt;
  return std::string(encoded.constData(), static_cast<size_t>(encoded.size()));
}
