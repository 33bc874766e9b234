// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures of a paper as the windows see them: the image decoded from a
// picture's Data, a picture made from a file or from an image, and the cache
// that keeps a viewer from decoding every picture again at every layout.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <unordered_map>

class TGPO;

// The picture formats a paper stores, by the name of the class that decodes them.
inline constexpr const char* kPngFormatName = "PNGObject";
inline constexpr const char* kJpegFormatName = "JPEGImage";

struct TPaperPictureImage {
  QImage image;          // null when the picture could not be decoded
  QString displayName;   // "PNG", "JPEG", or "<неизвестный>"
  QString fileExtension; // "png", "jpg", or empty when not decoded
  bool decoded = false;
  // A picture that cannot be decoded is shown as a box of this size.
  static constexpr int kUndecodedSize = 64;
  QSize Size() const;
};

// Decodes the picture's Data with the class it names ("PngObject" or
// "JPEGImage", letter case ignored); another name fails with "Unknown graphic
// class: \"%s\".". Damaged image bytes give a picture that is not decoded.
TPaperPictureImage DecodePaperPicture(const TGPO& picture);
// The same, but any failure gives the undecoded picture (for layout and painting).
TPaperPictureImage DescribePaperPicture(const TGPO& picture) noexcept;

// The bytes of the picture's Data.
qint64 PictureDataSize(const TGPO& picture);

// The largest picture a paper keeps, on each side: one of this size takes
// 100 MB once decoded, near the most the image readers decode at all.
inline constexpr int kMaxPictureSide = 5000;
// Fails with "Рисунок слишком велик: ..." (its size and the largest one) when
// a side of the size is over kMaxPictureSide.
void CheckPictureSize(QSize size);
// The size an encoded image (PNG, JPEG, BMP, ...) gives in its header, read
// without decoding it; an invalid size when the header cannot be read.
QSize EncodedImageSize(const QByteArray& bytes, const char* format = nullptr);

// The image stored as a PNG with the highest compression under "PNGObject".
void SetPicturePng(TGPO& picture, const QImage& image);
std::unique_ptr<TGPO> PictureFromImage(const QImage& image);
// A vector picture drawn on white becomes a PNG with an alpha channel: white
// turns transparent and every other colour is restored against white.
QImage WhiteToTransparent(const QImage& image);
// A vector picture (SVG) drawn stretched onto a 24-bit white image of the size,
// then made transparent where it is white.
QImage RenderVectorPicture(const QByteArray& svg, QSize size);
// The size an SVG document asks for; an empty size when it cannot be read.
QSize VectorPictureSize(const QByteArray& svg);

// A new picture from a file; the extension decides (letter case ignored):
// "png", "jpg"/"jpeg" are checked by decoding and stored byte for byte, "bmp"
// becomes a PNG, "svg" (the vector format of this platform) a PNG with an alpha
// channel; another extension fails with "Неизвестное расширение \"%s\".". Every
// failure is raised as "Ошибка при загрузке файла \"%s\": %s".
std::unique_ptr<TGPO> PictureFromFile(const QString& fileName);

// Decoded pictures by picture object. An entry counts only while the
// picture's Data is byte for byte the one it was decoded from, so a changed or
// a new picture at a reused address is decoded again.
class TPaperPictureCache {
public:
  const TPaperPictureImage& Get(const TGPO& picture);
  // Forgets the pictures not asked for since the last call.
  void Sweep();
  void Clear() { entries_.clear(); }
  int Count() const { return static_cast<int>(entries_.size()); }

private:
  struct TEntry {
    QByteArray data;
    TPaperPictureImage image;
    bool used = false;
  };
  std::unordered_map<const TGPO*, TEntry> entries_;
};
