// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoHtmlExport/OpaquePicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <mutex>

namespace {

thread_local bool tQuiet = false;
QtMessageHandler gPreviousHandler = nullptr;

void MessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!tQuiet && gPreviousHandler)
    gPreviousHandler(type, context, message);
}

// While it lives, what Qt and libpng say about the picture is dropped. Qt's
// messages on this thread are kept from the message handler (those of other
// threads go where they went before). libpng writes its errors straight to
// standard error, since Qt gives it no handler for them, so standard error
// points at /dev/null meanwhile: for the whole program, but only for as long as
// one picture is decoded and encoded.
class TQuietImageLibraries {
public:
  TQuietImageLibraries() {
    static std::once_flag installed;
    std::call_once(installed, [] { gPreviousHandler = qInstallMessageHandler(MessageHandler); });
    tQuiet = true;
    std::fflush(stderr);
    savedError_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedError_ >= 0 && null >= 0)
      ::dup2(null, 2);
    if (null >= 0)
      ::close(null);
  }
  ~TQuietImageLibraries() {
    if (savedError_ >= 0) {
      ::dup2(savedError_, 2);
      ::close(savedError_);
    }
    tQuiet = false;
  }
  TQuietImageLibraries(const TQuietImageLibraries&) = delete;
  TQuietImageLibraries& operator=(const TQuietImageLibraries&) = delete;

private:
  int savedError_ = -1;
};

TFlattenedPng Failed() {
  return {TFlattenedPng::Failed, {}};
}

} // namespace

TFlattenedPng FlattenTransparentPng(std::string_view png) {
  if (png.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return Failed();
  const TQuietImageLibraries quiet;
  const QByteArray bytes = QByteArray::fromRawData(png.data(), static_cast<qsizetype>(png.size()));
  QBuffer source;
  source.setData(bytes);
  if (!source.open(QIODevice::ReadOnly))
    return Failed();
  // The reader refuses images larger than its allocation limit before
  // allocating them, so a small member cannot claim gigabytes.
  QImageReader reader(&source, "png");
  QImage image;
  if (!reader.read(&image) || image.isNull())
    return Failed();
  if (!image.hasAlphaChannel())
    return {};

  QImage opaque(image.size(), QImage::Format_RGB888);
  if (opaque.isNull())
    return Failed();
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
    return Failed();
  return {TFlattenedPng::Flattened,
          std::string(encoded.constData(), static_cast<size_t>(encoded.size()))};
}
